// The maintenance watch of an F&I station, tick by tick.

#include "TMaintenanceWatch.h"

#include <gtest/gtest.h>

namespace {

using Tick = TMaintenanceWatch::TickResult;

TEST(MaintenanceWatchTest, CountdownShowsTwoFiftyNineFirstAndEndsOneTickAfterZero)
{
    TMaintenanceWatch watch;
    EXPECT_EQ(watch.Tick(false, false), Tick::Nothing);
    EXPECT_EQ(watch.Interval(), 10000);
    EXPECT_FALSE(watch.TerminationPending());

    EXPECT_EQ(watch.Tick(true, false), Tick::BeginCountdown);
    EXPECT_TRUE(watch.TerminationPending());
    EXPECT_EQ(watch.Interval(), 1000);
    EXPECT_EQ(watch.TerminateRemainingMs(), 180000);

    EXPECT_EQ(watch.Tick(true, false), Tick::CountdownStep);
    EXPECT_EQ(watch.RemainingText(), QStringLiteral("02:59"));
    EXPECT_EQ(watch.Tick(false, false), Tick::CountdownStep) << "the file may go; the countdown goes on";
    EXPECT_EQ(watch.RemainingText(), QStringLiteral("02:58"));

    int steps = 2;
    while (watch.TerminateRemainingMs() > 0) {
        ASSERT_EQ(watch.Tick(true, false), Tick::CountdownStep);
        ++steps;
        if (watch.TerminateRemainingMs() == 60000) {
            EXPECT_EQ(watch.RemainingText(), QStringLiteral("01:00"));
        }
        if (watch.TerminateRemainingMs() == 59000) {
            EXPECT_EQ(watch.RemainingText(), QStringLiteral("00:59"));
        }
    }
    EXPECT_EQ(steps, 180);
    EXPECT_EQ(watch.RemainingText(), QStringLiteral("00:00"));
    EXPECT_EQ(watch.Tick(true, false), Tick::Terminate);
}

TEST(MaintenanceWatchTest, CountdownStandsStillWhileAHostExchangeRuns)
{
    TMaintenanceWatch watch;
    ASSERT_EQ(watch.Tick(true, false), Tick::BeginCountdown);
    ASSERT_EQ(watch.Tick(true, false), Tick::CountdownStep);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watch.Tick(true, true), Tick::Nothing);
    EXPECT_EQ(watch.RemainingText(), QStringLiteral("02:59"));
    EXPECT_EQ(watch.Tick(true, false), Tick::CountdownStep);
    EXPECT_EQ(watch.RemainingText(), QStringLiteral("02:58"));
}

TEST(MaintenanceWatchTest, AnExchangeRunningWhenMaintenanceBeginsIsAwaitedWithoutCountdown)
{
    TMaintenanceWatch watch;
    EXPECT_EQ(watch.Tick(true, true), Tick::WaitForExchange);
    EXPECT_TRUE(watch.TerminationPending());
    EXPECT_EQ(watch.Interval(), 10000);
    EXPECT_EQ(watch.TerminateRemainingMs(), 0);
    EXPECT_EQ(watch.Tick(true, true), Tick::Nothing);
    EXPECT_EQ(watch.Tick(true, true), Tick::Nothing);
    // The first tick after the exchange has ended ends the program.
    EXPECT_EQ(watch.Tick(true, false), Tick::Terminate);

    watch.Reset();
    EXPECT_FALSE(watch.TerminationPending());
    EXPECT_EQ(watch.Interval(), 10000);
}

} // namespace
