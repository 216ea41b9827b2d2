/*
 * Checks a timer-driven launcher that fires once when its chosen conditions on date, time, month
 * day or week day are met. A tick of an enabled launcher calls OnTimer and, if the launcher is
 * still enabled and due, disables it and then runs BeforeLaunch, Launch and AfterExecute in that
 * order. A status travels along: it is handed to Launch by reference and passed on to
 * AfterExecute. Most tests call Tick by hand against a fixed clock, so no real time has to pass;
 * one lets the real timer run.
 */
#include "DataRootTest.h"
#include "components/TLauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <stdexcept>

namespace {

// Takes the year first, whereas the launcher's own date values, such as {5, 3, 2024}, are day,
// month, year.
QDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

class LauncherTest : public DataRootTest {
protected:
    // Records the handlers' calls in order.
    void Wire(TLauncher& launcher, bool cancel = false, int launchStatus = 0)
    {
        // cancel is captured by value because the handler runs after Wire has returned; a
        // reference to the parameter would dangle.
        launcher.BeforeLaunch = [this, cancel](TLauncher*, bool& c) {
            m_calls << QStringLiteral("before");
            c = cancel;
        };
        launcher.Launch = [this, launchStatus](TLauncher* l, int& status) {
            // Noting the enabled state at the time of the call shows that the launcher is disabled
            // before Launch runs, not after it.
            m_calls << QStringLiteral("launch enabled=%1").arg(l->Enabled());
            status = launchStatus;
        };
        launcher.AfterExecute = [this](TLauncher*, int result) {
            m_calls << QStringLiteral("after %1").arg(result);
        };
    }
    QStringList m_calls;
};

TEST_F(LauncherTest, StartsAtTheMomentOfCreationWithTheDocumentedDefaults)
{
    // The clock has to be fixed before the launcher is created, since the constructor reads its
    // date and time from it.
    Clock::SetFixed(At(2024, 3, 5, 14, 7, 9, 250));
    TLauncher launcher;
    EXPECT_EQ(launcher.Date().Day, 5);
    EXPECT_EQ(launcher.Date().Month, 3);
    EXPECT_EQ(launcher.Date().Year, 2024);
    EXPECT_EQ(launcher.Time().Hour, 14);
    EXPECT_EQ(launcher.Time().Min, 7);
    EXPECT_EQ(launcher.Time().Sec, 9);
    EXPECT_EQ(launcher.Time().MSec, 250);
    EXPECT_EQ(launcher.Checks(), TLauncher::TApplyChecks(TLauncher::lcTime));
    EXPECT_TRUE(launcher.Enabled());
    EXPECT_EQ(launcher.Interval(), 1000);
    EXPECT_EQ(launcher.MonthDay(), 1);
    EXPECT_EQ(launcher.WeekDay(), TLauncher::ldSunday);
    // -1 means that no launch has set a status yet.
    EXPECT_EQ(launcher.Status(), -1);
    EXPECT_FALSE(launcher.Wait());
    EXPECT_EQ(launcher.GetLaunchDateTime(), At(2024, 3, 5, 14, 7, 9, 250));
}

TEST_F(LauncherTest, OvernightMomentFiresAtTheFirstTickAfterItExactlyOnce)
{
    // The moment 23:59:59.999 is chosen to fall between two ticks and just before midnight. The
    // ticks come at 23:59:58.999, at 23:59:59.998, which is 1 ms early, and at 00:00:00.998 of the
    // next day. The last must fire although its time of day is smaller than the one set, so date
    // and time have to be compared as one moment.
    Clock::SetFixed(At(2024, 3, 5, 23, 59, 58, 999));
    TLauncher launcher;
    // Stays disabled until the date, time and handlers are all in place, so that no tick can meet
    // a half-set launcher.
    launcher.SetEnabled(false);
    launcher.SetChecks(TLauncher::lcDate | TLauncher::lcTime);
    launcher.SetDate({5, 3, 2024});
    launcher.SetTime({23, 59, 59, 999});
    launcher.SetWait(true);
    Wire(launcher, false, 7);
    int ticks = 0;
    launcher.OnTimer = [&ticks](TLauncher*) { ++ticks; };
    launcher.SetEnabled(true);
    EXPECT_EQ(launcher.GetLaunchDateTime(), At(2024, 3, 5, 23, 59, 59, 999));

    launcher.Tick();                 // 23:59:58.999
    Clock::Advance(999);
    launcher.Tick();                 // 23:59:59.998
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_TRUE(launcher.Enabled());

    Clock::Advance(1000);            // 00:00:00.998 of the next day
    launcher.Tick();
    // The 7 that Launch put in the status reaches AfterExecute and is then kept in Status.
    EXPECT_EQ(m_calls, QStringList({"before", "launch enabled=0", "after 7"}));
    EXPECT_EQ(launcher.Status(), 7);
    EXPECT_FALSE(launcher.Enabled());

    for (int i = 0; i < 3; ++i) {
        Clock::Advance(1000);
        launcher.Tick();
    }
    EXPECT_EQ(m_calls.size(), 3);
    // Two early ticks and the one that fired; the three in the loop do not even reach OnTimer.
    EXPECT_EQ(ticks, 3) << "a disabled launcher has no ticks";
}

TEST_F(LauncherTest, CancelledLaunchSetsStatusMinusTwoAndSkipsLaunch)
{
    Clock::SetFixed(At(2024, 3, 5, 12, 0, 0));
    TLauncher launcher;
    // An hour before the fixed clock, so the launcher is due at its first tick. Several tests
    // below use the same setup.
    launcher.SetTime({11, 0, 0, 0});
    Wire(launcher, true);
    launcher.Tick();
    // Cancelling skips Launch alone: AfterExecute still runs, with -2, and the launcher is
    // disabled just as after a launch.
    EXPECT_EQ(m_calls, QStringList({"before", "after -2"}));
    EXPECT_EQ(launcher.Status(), -2);
    EXPECT_FALSE(launcher.Enabled());
}

TEST_F(LauncherTest, StatusPassesIntoLaunchAndFiringWithoutHandlersOnlyDisables)
{
    Clock::SetFixed(At(2024, 3, 5, 12, 0, 0));
    TLauncher launcher;
    launcher.SetTime({11, 0, 0, 0});
    int seen = 0;
    // This handler leaves the status untouched, so the -1 it receives is also what remains
    // afterwards.
    launcher.Launch = [&seen](TLauncher*, int& status) { seen = status; };
    launcher.Tick();
    EXPECT_EQ(seen, -1) << "Launch receives the status held so far";
    EXPECT_EQ(launcher.Status(), -1);

    TLauncher bare;
    bare.SetTime({11, 0, 0, 0});
    bare.Tick();
    EXPECT_FALSE(bare.Enabled());
}

TEST_F(LauncherTest, OnTimerThatDisablesTheLauncherPreventsTheLaunch)
{
    Clock::SetFixed(At(2024, 3, 5, 12, 0, 0));
    TLauncher launcher;
    launcher.SetTime({11, 0, 0, 0});
    Wire(launcher);
    // OnTimer runs before the launch, so the enabled state has to be read again after it returns.
    // Relying on the state from the start of the tick would launch anyway.
    launcher.OnTimer = [](TLauncher* l) { l->SetEnabled(false); };
    launcher.Tick();
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(LauncherTest, LaunchMayRearmTheLauncher)
{
    Clock::SetFixed(At(2024, 3, 5, 12, 0, 0));
    TLauncher launcher;
    launcher.SetChecks(TLauncher::lcDate | TLauncher::lcTime);
    launcher.SetDate({5, 3, 2024});
    launcher.SetTime({11, 0, 0, 0});
    // Enabling from inside Launch lasts because the launcher was disabled before the call;
    // disabling it afterwards would undo this. The date moves as well, to 6 March at 11:00, which
    // is not yet due at the fixed time.
    launcher.Launch = [](TLauncher* l, int&) {
        l->SetDate({6, 3, 2024});
        l->SetEnabled(true);
    };
    launcher.Tick();
    EXPECT_TRUE(launcher.Enabled());
    EXPECT_EQ(launcher.Date().Day, 6);
}

// One setting of the launcher and a moment to test it at. The checks decide which of the other
// fields count, so the rest hold filler values.
struct DueCase {
    const char* name;
    TLauncher::TApplyChecks checks;
    TLauncher::TDateNum date;
    TLauncher::TTimeNum time;
    TLauncher::TLaunchWeekDay weekDay;
    int monthDay;
    QDateTime now;
    bool due;
};

TEST_F(LauncherTest, DueRules)
{
    using L = TLauncher;
    const L::TDateNum anyDate{1, 1, 2000};
    const L::TTimeNum noon{12, 0, 0, 0};
    // The checks that are set must hold together, and with none set the launcher is due. Date and
    // time count as one moment, so 1 May at 01:00 is past 30 April at noon. Month day 31 stands
    // for the last day of a shorter month, such as 29 February 2024, but 30 is not moved in this
    // way. A date or time that cannot exist, such as hour 24, is not due even when it is long
    // past.
    const DueCase cases[] = {
        {"time only, before", L::lcTime, anyDate, noon, L::ldSunday, 1, At(2024, 4, 30, 11, 59, 59, 999), false},
        {"time only, at", L::lcTime, anyDate, noon, L::ldSunday, 1, At(2024, 4, 30, 12, 0, 0), true},
        {"time only ignores the date", L::lcTime, {1, 1, 2030}, noon, L::ldSunday, 1, At(2024, 4, 30, 13, 0, 0), true},
        {"date only, earlier day", L::lcDate, {30, 4, 2024}, noon, L::ldSunday, 1, At(2024, 4, 29, 23, 0, 0), false},
        {"date only, that day at any time", L::lcDate, {30, 4, 2024}, noon, L::ldSunday, 1, At(2024, 4, 30, 0, 0, 1), true},
        {"date and time, earlier time that day", L::lcDate | L::lcTime, {30, 4, 2024}, noon, L::ldSunday, 1, At(2024, 4, 30, 11, 0, 0), false},
        {"date and time, a later day before the time", L::lcDate | L::lcTime, {30, 4, 2024}, noon, L::ldSunday, 1, At(2024, 5, 1, 1, 0, 0), true},
        {"date and time, exactly at the moment", L::lcDate | L::lcTime, {5, 3, 2024}, {23, 59, 59, 999}, L::ldSunday, 1, At(2024, 3, 5, 23, 59, 59, 999), true},
        {"date and time, a process date days past", L::lcDate | L::lcTime, {5, 3, 2024}, {23, 59, 59, 999}, L::ldSunday, 1, At(2024, 3, 9, 8, 0, 0), true},
        {"month day 31 on 30 April", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2024, 4, 30, 9, 0, 0), true},
        {"month day 31 on 29 April", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2024, 4, 29, 9, 0, 0), false},
        {"month day 31 on 31 March", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2024, 3, 31, 9, 0, 0), true},
        {"month day 31 on 30 March", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2024, 3, 30, 9, 0, 0), false},
        {"month day 31 on 29 February of a leap year", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2024, 2, 29, 9, 0, 0), true},
        {"month day 31 on 28 February of a leap year", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2024, 2, 28, 9, 0, 0), false},
        {"month day 31 on 28 February", L::lcMonthDay, anyDate, noon, L::ldSunday, 31, At(2023, 2, 28, 9, 0, 0), true},
        {"month day 30 does not move to 28 February", L::lcMonthDay, anyDate, noon, L::ldSunday, 30, At(2023, 2, 28, 9, 0, 0), false},
        {"month day 15 on the 15th", L::lcMonthDay, anyDate, noon, L::ldSunday, 15, At(2024, 6, 15, 9, 0, 0), true},
        {"week day Sunday on a Sunday", L::lcWeekDay, anyDate, noon, L::ldSunday, 1, At(2024, 4, 28, 9, 0, 0), true},
        {"week day Sunday on a Saturday", L::lcWeekDay, anyDate, noon, L::ldSunday, 1, At(2024, 4, 27, 9, 0, 0), false},
        {"week day Saturday on a Saturday", L::lcWeekDay, anyDate, noon, L::ldSaturday, 1, At(2024, 4, 27, 9, 0, 0), true},
        {"week day and time, right day too early", L::lcWeekDay | L::lcTime, anyDate, noon, L::ldTuesday, 1, At(2024, 4, 30, 9, 0, 0), false},
        {"week day and time, right day and time", L::lcWeekDay | L::lcTime, anyDate, noon, L::ldTuesday, 1, At(2024, 4, 30, 12, 0, 0), true},
        {"no checks at all", L::TApplyChecks(), anyDate, noon, L::ldSunday, 1, At(2024, 4, 30, 9, 0, 0), true},
        {"impossible date is never due", L::lcDate | L::lcTime, {0, 0, 0}, {23, 59, 59, 999}, L::ldSunday, 1, At(2030, 1, 1, 0, 0, 0), false},
        {"impossible time is never due", L::lcTime, anyDate, {24, 0, 0, 0}, L::ldSunday, 1, At(2024, 4, 30, 23, 59, 59), false},
    };
    for (const DueCase& c : cases) {
        // IsDue is given the moment, but Tick reads the clock, so both must hold the same time for
        // their results to agree.
        Clock::SetFixed(c.now);
        TLauncher launcher;
        launcher.SetChecks(c.checks);
        launcher.SetDate(c.date);
        launcher.SetTime(c.time);
        launcher.SetWeekDay(c.weekDay);
        launcher.SetMonthDay(c.monthDay);
        EXPECT_EQ(launcher.IsDue(c.now), c.due) << c.name;
        bool fired = false;
        // AfterExecute serves as the sign of firing, since it runs even when no Launch handler is
        // set.
        launcher.AfterExecute = [&fired](TLauncher*, int) { fired = true; };
        launcher.Tick();
        EXPECT_EQ(fired, c.due) << c.name;
    }
}

TEST_F(LauncherTest, ImpossibleDateGivesNoLaunchMoment)
{
    TLauncher launcher;
    // June has 30 days, so the result is an invalid date-time and not one rolled over to 1 July.
    launcher.SetDate({31, 6, 2024});
    EXPECT_FALSE(launcher.GetLaunchDateTime().isValid());
}

TEST_F(LauncherTest, RealTimerTicksAndShowsAHandlerErrorInsteadOfThrowing)
{
    Clock::SetFixed(At(2024, 3, 5, 12, 0, 0));
    TLauncher launcher;
    launcher.SetTime({11, 0, 0, 0});
    // The short interval lets the real timer fire soon after the event loop starts to run.
    launcher.SetInterval(5);
    // Qt does not support exceptions passing through its event loop, so the launcher has to catch
    // this one and show its message instead.
    launcher.Launch = [](TLauncher*, int&) { throw std::runtime_error("launch failed"); };
    bool afterRan = false;
    launcher.AfterExecute = [&afterRan](TLauncher*, int) { afterRan = true; };
    QElapsedTimer guard;
    guard.start();
    // The limit is measured in real time because the launcher's clock is fixed and would not
    // advance. If the timer failed to fire, the loop would end after 10 seconds and the assertion
    // below would report it.
    while (launcher.Enabled() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(launcher.Enabled());
    EXPECT_FALSE(afterRan);
    // One prompt and no more: the launcher was already disabled when the handler threw, so later
    // ticks do not repeat the launch.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("launch failed"));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

TEST_F(LauncherTest, TickOfADisabledLauncherDoesNothing)
{
    Clock::SetFixed(At(2024, 3, 5, 12, 0, 0));
    TLauncher launcher;
    launcher.SetTime({11, 0, 0, 0});
    launcher.SetEnabled(false);
    bool timer = false;
    // Wire leaves OnTimer alone, so this handler stays in place next to the recording ones. The
    // launcher is due, which leaves its being disabled as the reason for silence.
    launcher.OnTimer = [&timer](TLauncher*) { timer = true; };
    Wire(launcher);
    launcher.Tick();
    EXPECT_FALSE(timer);
    EXPECT_TRUE(m_calls.isEmpty());
}

} // namespace
