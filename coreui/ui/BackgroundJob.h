#pragma once
// A long piece of work (rendering a page of a file from outside, decoding an image file)
// run on a thread of its own, so that the window that asked for it keeps painting and
// taking clicks, and can cancel it.
//
//   TBackgroundJob job;
//   connect(&job, &TBackgroundJob::Finished, ...);   // back on the window's thread
//   job.Start([](const std::atomic<bool>& cancelled) { ... check cancelled between steps ... });
//   job.Cancel();                                     // the work stops at its next check
//
// The work touches no widget and no object of the window's thread; it hands its result
// over through what it captured, which the window reads after Finished. A job is
// cancelled and waited for when it is destroyed.

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

class TBackgroundJob : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const std::atomic<bool>& cancelled)>;

    explicit TBackgroundJob(QObject* parent = nullptr);
    ~TBackgroundJob() override;
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // Starts the work; a job still running is cancelled and waited for first.
    void Start(Work work);
    // Asks the running work to stop; Finished still comes once it has.
    void Cancel();
    bool Running() const;
    // The last job was cancelled before it finished.
    bool Cancelled() const { return m_cancelled->load(); }

    // Starts the work and waits for it in a local event loop, the window painting
    // meanwhile. False when it was cancelled.
    bool RunAndWait(Work work);

signals:
    // The work has ended (done or cancelled); emitted on the thread that owns the job.
    void Finished();

private:
    void Stop();

    std::unique_ptr<QThread> m_thread;
    int m_job = 0;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};
