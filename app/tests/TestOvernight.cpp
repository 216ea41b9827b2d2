// The station coordination of one program: the maintenance watch of an F&I station, the
// scheduling and launch of the overnight run on the billing station, its wait window and
// the forms closed before it.

#include "GuiTestBase.h"
#include "TCompanySelector.h"
#include "TFormRegistry.h"
#include "TNavigationPane.h"
#include "TPelloxMain.h"
#include "TfrmONMessage.h"
#include "components/TLauncher.h"
#include "data/TdmMASS.h"
#include "env/ConvertError.h"
#include "db/Table.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

namespace {

// The line break inside these texts is a bare carriage return. The tests compare the prompt as a
// whole, so another line end or a changed space in the program's message fails them.
const QString kWarningCountdown = QStringLiteral(
    "WARNING: System maintenance is about to begin on the Billing Clerk station.\r"
    "Clean up and exit. This application will terminate in three minutes.");
// The two spaces after "terminate" belong to the expected text.
const QString kWarningWaitForExchange = QStringLiteral(
    "WARNING: System maintenance is about to begin on the Billing Clerk station.\r"
    "This application will terminate  after the current transmission is completed.");

// Fixture for both kinds of station. Tests drive the timers by calling their slots and moving the
// fixed clock, so no countdown or midnight is waited for in real time. Station kind, settings and
// files that the start must see have to be set before Start() or StartLoggedOn().
class OvernightTest : public GuiTestBase {
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        // At 22:00 on 31 January a launch time of 23:59:59.999 still lies ahead, so a run for that
        // day is not due until a test moves the clock.
        Clock::SetFixed(QDateTime(QDate(2024, 1, 31), QTime(22, 0)));
    }

    TPelloxMain& Start()
    {
        TPelloxMain& window = CreateMainWindow();
        // Counting instead of ending keeps the test process alive and lets a test tell one
        // termination from two. The callback is set after the window is created, so a request made
        // during creation would not reach the counter.
        window.TerminateApplication = [this] { ++m_terminations; };
        return window;
    }

    // Starts the window with one company on file and logs DEMO on at its activation.
    TPelloxMain& StartLoggedOn()
    {
        // The company is added before the activation because the log-on happens there and needs it
        // on file.
        TPelloxMain& window = Start();
        AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"));
        ActivateLoggingOn();
        return window;
    }

    QString Temp() const { return DataRoot() + "TEMP/"; }
    QString MaintenanceFile() const { return Temp() + "PELLOXMaint.ccf"; }
    // The name is built from the station's machine code. Tests that need a second station write a
    // file of the same pattern with another code.
    QString OwnStationFile() const { return Temp() + "MFR" + MachineCode() + ".ccf"; }
    // isVisibleTo() asks whether the widget would show if the main window did, so the answer does
    // not depend on the main window being on screen.
    bool Shows(QWidget* widget) { return widget->isVisibleTo(&Window()); }

    int m_terminations = 0;
};

TEST_F(OvernightTest, TheCountdownStartsAtTwoFiftyNinePausesForExchangesAndEndsTheStation)
{
    MakeFandIStation();
    TPelloxMain& window = Start();
    // Asserted here so that the later check for the file's absence proves a removal and not a file
    // that never existed.
    ASSERT_TRUE(QFile::exists(OwnStationFile()));

    window.tmCheckMaintTimer();
    EXPECT_FALSE(window.TerminationPending());
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The file has no content, so its presence alone must start the countdown.
    QFile(MaintenanceFile()).open(QIODevice::WriteOnly);
    window.tmCheckMaintTimer();
    EXPECT_TRUE(window.TerminationPending());
    EXPECT_EQ(m_prompts->Texts(), QStringList{kWarningCountdown});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtWarning);
    EXPECT_TRUE(Shows(window.TerminateLabel()));
    EXPECT_TRUE(Shows(window.TerminateTimeLabel()));
    EXPECT_EQ(window.TerminateLabel()->text(), QStringLiteral("Terminating: "));
    EXPECT_TRUE(window.CheckMaintTimer()->isActive());
    EXPECT_EQ(window.CheckMaintTimer()->interval(), 1000);
    // The tick that finds the file only sets the full 3 x 60 x 1000 ms. The first second is taken
    // off by the next tick, which is why the label then reads 02:59 and not 03:00.
    EXPECT_EQ(window.TerminateRemainingMs(), 180000);

    window.tmCheckMaintTimer();
    EXPECT_EQ(window.TerminateTimeLabel()->text(), QStringLiteral("02:59"));
    // A host exchange freezes the time shown.
    HostExchangeActive() = true;
    // Two ticks during the exchange change nothing, and the first one after it shows 02:58. The
    // paused time is therefore added to the station's three minutes and not caught up later.
    window.tmCheckMaintTimer();
    window.tmCheckMaintTimer();
    EXPECT_EQ(window.TerminateTimeLabel()->text(), QStringLiteral("02:59"));
    HostExchangeActive() = false;
    window.tmCheckMaintTimer();
    EXPECT_EQ(window.TerminateTimeLabel()->text(), QStringLiteral("02:58"));

    // The loop ends only because each tick lowers the remaining time. With the exchange flag still
    // set the time would stand still and the loop would never finish.
    while (window.TerminateRemainingMs() > 0)
        window.tmCheckMaintTimer();
    EXPECT_EQ(window.TerminateTimeLabel()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(m_terminations, 0);
    EXPECT_TRUE(QFile::exists(OwnStationFile()));
    // Reaching 00:00 does not end the program; the tick after it does, so the label shows zero for
    // one interval first.
    window.tmCheckMaintTimer();
    EXPECT_EQ(m_terminations, 1);
    EXPECT_FALSE(window.CheckMaintTimer()->isActive());
    EXPECT_FALSE(QFile::exists(OwnStationFile())) << "closing removed the station's file";
    // The station deletes its own file only. The maintenance file stays, as the billing station
    // creates it and takes it away.
    EXPECT_TRUE(QFile::exists(MaintenanceFile()));
    // Still one prompt after all the ticks: the warning appears when the file is found and is not
    // repeated.
    EXPECT_EQ(m_prompts->Asked().size(), 1);
}

TEST_F(OvernightTest, ARunningExchangeIsAwaitedWithTerminatingAndNoCountdown)
{
    MakeFandIStation();
    TPelloxMain& window = Start();
    // The flag must be set before the tick that finds the file, since that tick chooses between
    // the countdown and the wait for the exchange.
    HostExchangeActive() = true;
    QFile(MaintenanceFile()).open(QIODevice::WriteOnly);
    window.tmCheckMaintTimer();
    EXPECT_EQ(m_prompts->Texts(), QStringList{kWarningWaitForExchange});
    EXPECT_EQ(window.TerminateLabel()->text(), QStringLiteral("Terminating..."));
    EXPECT_TRUE(Shows(window.TerminateLabel()));
    EXPECT_FALSE(Shows(window.TerminateTimeLabel()));
    EXPECT_EQ(window.CheckMaintTimer()->interval(), 10000);
    EXPECT_TRUE(window.CheckMaintTimer()->isActive());

    // A tick during the exchange ends nothing, while the first tick after it terminates at once,
    // without the three minutes.
    window.tmCheckMaintTimer();
    EXPECT_EQ(m_terminations, 0);
    HostExchangeActive() = false;
    window.tmCheckMaintTimer();
    EXPECT_EQ(m_terminations, 1);
    EXPECT_FALSE(QFile::exists(OwnStationFile()));
}

TEST_F(OvernightTest, ScheduleArmsTheLauncherForTheLastMillisecondOfTheProcessDate)
{
    TPelloxMain& window = Start();
    window.ScheduleOvernight(QStringLiteral("20240131"));
    TLauncher* launcher = window.LauncherComponent();
    EXPECT_TRUE(window.OvernightPending());
    EXPECT_TRUE(launcher->Enabled());
    EXPECT_TRUE(launcher->Wait());
    // Compared for equality, so a further check switched on in the launcher would fail here too.
    EXPECT_EQ(launcher->Checks(), TLauncher::lcDate | TLauncher::lcTime);
    EXPECT_EQ(launcher->Date().Day, 31);
    EXPECT_EQ(launcher->Date().Month, 1);
    EXPECT_EQ(launcher->Date().Year, 2024);
    EXPECT_EQ(launcher->GetLaunchDateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));

    // A process date that is no number reaches the exception handler; nothing changes.
    EXPECT_THROW(window.ScheduleOvernight(QStringLiteral("tonight")), EConvertError);
    EXPECT_EQ(launcher->GetLaunchDateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
}

TEST_F(OvernightTest, AnFandIStationNeverArmsTheLauncher)
{
    MakeFandIStation();
    TPelloxMain& window = Start();
    // Today, a day far ahead and a day long past: the station kind decides, not the date.
    for (const char* date : {"20240131", "20991231", "19991231"}) {
        // Switched on before each call, so the later check proves that scheduling turns the
        // launcher off and not that it was never on.
        window.LauncherComponent()->SetEnabled(true);
        window.ScheduleOvernight(QLatin1String(date));
        EXPECT_FALSE(window.OvernightPending()) << date;
        EXPECT_FALSE(window.LauncherComponent()->Enabled()) << date;
    }
}

TEST_F(OvernightTest, WithoutFandIStationsTheLaunchRunsTheOvernightAtOnce)
{
    // A plain widget is enough because the test only counts MDI subwindows. The name must be
    // registered before ShowChildForm() asks for it.
    TFormRegistry::Register(QStringLiteral("TfrmRegistrationsSel"), [](QWidget*) { return new QWidget; });
    TPelloxMain& window = StartLoggedOn();
    ASSERT_TRUE(LoggedOn());
    window.ShowChildForm(QStringLiteral("TfrmRegistrationsSel"));
    ASSERT_EQ(window.MdiArea()->subWindowList().size(), 1);
    // A window the main window owns, and one that belongs to the application.
    auto* owned = new QDialog(&window);
    owned->setObjectName(QStringLiteral("OwnedDialog"));
    owned->show();
    QWidget loose;
    loose.setObjectName(QStringLiteral("LooseWindow"));
    loose.show();

    TLauncher* launcher = window.LauncherComponent();
    // One millisecond before the launch time of 23:59:59.999, the tick must not fire.
    Clock::SetFixed(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 998)));
    launcher->Tick();
    EXPECT_TRUE(window.OvernightPending()) << "not yet";
    // The next tick comes 201 ms after the launch time and already on the following day. It must
    // still fire, and the run then takes 1 February as the new process date.
    Clock::SetFixed(QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0, 200)));
    launcher->Tick();

    // Before the launch the forms were closed and the company put away.
    EXPECT_TRUE(WaitUntil([&] { return window.MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_FALSE(owned->isVisible());
    EXPECT_FALSE(loose.isVisible());
    EXPECT_TRUE(window.CompanySelector()->currentText().isEmpty());
    // The run itself: today is the new process date, the run is scheduled for its end,
    // the maintenance file is gone and the window usable again.
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240201"));
    EXPECT_EQ(launcher->GetLaunchDateTime(), QDateTime(QDate(2024, 2, 1), QTime(23, 59, 59, 999)));
    EXPECT_TRUE(launcher->Enabled());
    EXPECT_FALSE(QFile::exists(MaintenanceFile()));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(dmMASS->CompanyMainTbl()->Active());
    EXPECT_EQ(window.WaitWindow(), nullptr);
    // After the launch: the program folder is the current folder, nothing pending.
    EXPECT_FALSE(window.OvernightPending());
    EXPECT_FALSE(window.MaintenanceRunning());
    // canonicalPath() on both sides resolves symbolic links, which could otherwise make the same
    // folder compare as different.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(ProgramFolder()).canonicalPath());
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
}

TEST_F(OvernightTest, AnIdleLoggedOffWindowKeepsItsOwnFormsAtTheLaunch)
{
    TPelloxMain& window = StartLoggedOn();
    window.IdleTimerTimer();
    ASSERT_TRUE(window.IdleLoggedOff());
    auto* owned = new QDialog(&window);
    owned->show();
    // Starts as true so that the false below proves the handler wrote it.
    bool cancel = true;
    window.LauncherBeforeLaunch(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(owned->isVisible());
    // The company table is closed even though the window's own forms stay open.
    EXPECT_FALSE(dmMASS->CompanyMainTbl()->Active());
}

TEST_F(OvernightTest, WhileFandIStationsRunTheWaitWindowHoldsTheRunBack)
{
    TPelloxMain& window = Start();
    window.ScheduleOvernight(QStringLiteral("20240131"));
    // An empty file is enough to count as a running station. The test relies on this machine's own
    // code being a different one.
    const QString otherStation = Temp() + "MFR0A0B0C0D.ccf";
    WriteFile(otherStation, QByteArray());

    window.StartOvernight();
    EXPECT_TRUE(QFile::exists(MaintenanceFile()));
    EXPECT_FALSE(window.isEnabled());
    TfrmONMessage* wait = window.WaitWindow();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Overnight Process"));
    EXPECT_TRUE(wait->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(wait->findChild<QLabel*>(QStringLiteral("lblONMsg1"))->text(),
              QStringLiteral("Vozorezodizid ZARN is running on one or more F&I stations."));
    EXPECT_EQ(wait->findChild<QLabel*>(QStringLiteral("lblONMsg2"))->text(),
              QStringLiteral("Please, exit from these programs so the Overnight Process can begin."));
    EXPECT_EQ(wait->findChild<QLabel*>(QStringLiteral("lblONMsg3"))->text(),
              QStringLiteral("Pressing the Cancel button will terminate this application."));
    EXPECT_EQ(wait->findChild<QPushButton*>(QStringLiteral("btCancel"))->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(wait->tmCheckFandI()->isActive());
    EXPECT_EQ(wait->tmCheckFandI()->interval(), 5000);
    EXPECT_EQ(wait->TempFolder(), Temp());

    // The slot is called directly instead of waiting five seconds. With the file still there the
    // process date stays at 20240131, so no run has begun.
    wait->tmCheckFandITimer();
    EXPECT_TRUE(wait->isVisible()) << "the F&I station still runs";
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240131"));

    QFile::remove(otherStation);
    // The clock moves past midnight before the check that lets the run start, because the run
    // takes its new process date from the clock: 20240201.
    Clock::SetFixed(QDateTime(QDate(2024, 2, 1), QTime(0, 3)));
    wait->tmCheckFandITimer();
    EXPECT_TRUE(WaitUntil([&] { return window.WaitWindow() == nullptr; }));
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240201"));
    EXPECT_FALSE(QFile::exists(MaintenanceFile()));
    EXPECT_TRUE(window.isEnabled());
    // The wait window going away after the run must not be taken for Cancel, which would terminate
    // the program.
    EXPECT_EQ(m_terminations, 0);
}

TEST_F(OvernightTest, CancelInTheWaitWindowGivesUpTheMaintenanceAndEndsTheProgram)
{
    TPelloxMain& window = Start();
    WriteFile(Temp() + "MFR0A0B0C0D.ccf", QByteArray());
    window.StartOvernight();
    ASSERT_NE(window.WaitWindow(), nullptr);
    window.WaitWindow()->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    EXPECT_FALSE(QFile::exists(MaintenanceFile()));
    EXPECT_EQ(m_terminations, 1);
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240131")) << "no run took place";
}

TEST_F(OvernightTest, WithoutTheMaintenanceFileNothingIsLaunched)
{
    TPelloxMain& window = Start();
    // A directory under the file's name makes opening it for writing fail, without any need to
    // change permissions.
    QDir().mkpath(MaintenanceFile());
    window.StartOvernight();
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Unable to create F&I terminator file")});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.WaitWindow(), nullptr);
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240131"));
}

TEST_F(OvernightTest, AnOverdueRunStartsAtActivationBeforeTheWindowIsUsed)
{
    // Written before the start so that the window finds a process date two days behind the fixed
    // clock.
    WriteSettings("[OverNight]\r\nProcDate=20240129\r\n");
    TPelloxMain& window = StartLoggedOn();
    EXPECT_TRUE(LoggedOn());
    // The launcher fired inside the activation and the run took place.
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20240131"));
    // The run goes straight to today: 29 January becomes 31 January, with no separate run for the
    // 30th.
    EXPECT_EQ(window.LauncherComponent()->GetLaunchDateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
    EXPECT_FALSE(QFile::exists(MaintenanceFile()));
    EXPECT_FALSE(window.NavigationPane()->isHidden());
    // Unlike a launch from a window in use, which leaves the selector empty, this one ends with
    // the company selected.
    EXPECT_EQ(window.CompanySelector()->currentText(), QStringLiteral("NORTH SHORE MOTORS"));
}

TEST_F(OvernightTest, AProcessDateThatIsNoRealDayDoesNotHoldTheActivation)
{
    // Month 13: earlier than today as text, but the launcher can never fire for it.
    WriteSettings("[OverNight]\r\nProcDate=20231345\r\n");
    // That this call returns is the main check: an activation that waited for the launcher to fire
    // would hang here.
    TPelloxMain& window = StartLoggedOn();
    EXPECT_TRUE(LoggedOn());
    // The unusable date is left as it was, which shows that no run took place.
    EXPECT_EQ(Global->GetOverNightProcDate(), QStringLiteral("20231345"));
    EXPECT_FALSE(window.NavigationPane()->isHidden());
}

} // namespace
