// A job on a thread of its own: the window's event loop goes on while it runs, a cancel
// stops it at its next check, and a job that ends by itself hands its result over.

#include "ui/BackgroundJob.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Works until it is cancelled, marking that it has started.
TBackgroundJob::Work UntilCancelled(std::atomic<bool>& started)
{
    return [&started](const std::atomic<bool>& cancelled) {
        started.store(true);
        while (!cancelled.load())
            std::atomic_signal_fence(std::memory_order_seq_cst);
    };
}

} // namespace

TEST(BackgroundJob, TheEventLoopRunsWhileTheJobWorksAndACancelStopsIt)
{
    TBackgroundJob job;
    std::atomic<bool> started{false};
    bool eventRan = false;
    bool runningThen = false;
    // An event posted to the window's thread: it is handled while the job still works
    // (the job ends only when cancelled), and cancels it.
    QTimer::singleShot(0, &job, [&] {
        eventRan = true;
        runningThen = job.Running();
        job.Cancel();
    });
    EXPECT_FALSE(job.RunAndWait(UntilCancelled(started)));
    EXPECT_TRUE(eventRan);
    EXPECT_TRUE(runningThen);
    EXPECT_TRUE(job.Cancelled());
    EXPECT_FALSE(job.Running());
}

TEST(BackgroundJob, AFinishedJobHandsOverItsResultAndAReplacedOneIsStopped)
{
    TBackgroundJob job;
    int result = 0;
    EXPECT_TRUE(job.RunAndWait([&result](const std::atomic<bool>&) { result = 42; }));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(job.Cancelled());

    // A job started over a running one: the first is cancelled, only the second's end
    // is reported.
    std::atomic<bool> started{false};
    int finished = 0;
    QObject::connect(&job, &TBackgroundJob::Finished, [&finished] { ++finished; });
    job.Start(UntilCancelled(started));
    EXPECT_TRUE(job.RunAndWait([&result](const std::atomic<bool>&) { result = 7; }));
    EXPECT_EQ(result, 7);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);

    // Destroying a running job cancels it and waits for it.
    std::atomic<bool> begun{false};
    {
        TBackgroundJob running;
        running.Start(UntilCancelled(begun));
    }
}
