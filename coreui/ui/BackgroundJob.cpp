#include "ui/BackgroundJob.h"

#include <QEventLoop>
#include <QThread>

TBackgroundJob::TBackgroundJob(QObject* parent) : QObject(parent)
{
}

TBackgroundJob::~TBackgroundJob()
{
    Stop();
}

void TBackgroundJob::Stop()
{
    if (!m_thread)
        return;
    m_cancelled->store(true);
    m_thread->wait();
    m_thread.reset();
}

void TBackgroundJob::Start(Work work)
{
    Stop();
    // Each job has a flag of its own: a job cancelled and replaced keeps its own.
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    m_thread.reset(QThread::create([work = std::move(work), cancelled] { work(*cancelled); }));
    const int job = ++m_job;
    // Only the job started last reports its end.
    connect(m_thread.get(), &QThread::finished, this, [this, job] {
        if (job == m_job)
            emit Finished();
    });
    m_thread->start();
}

void TBackgroundJob::Cancel()
{
    m_cancelled->store(true);
}

bool TBackgroundJob::Running() const
{
    return m_thread && m_thread->isRunning();
}

bool TBackgroundJob::RunAndWait(Work work)
{
    QEventLoop loop;
    const QMetaObject::Connection done = connect(this, &TBackgroundJob::Finished, &loop, &QEventLoop::quit);
    Start(std::move(work));
    // The end comes as a queued signal, so it cannot pass before the loop runs.
    loop.exec();
    disconnect(done);
    m_thread->wait();
    return !Cancelled();
}
