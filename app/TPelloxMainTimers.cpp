// The main window's timers: the idle log-off and the logon retry, the maintenance watch
// of an F&I station, and the overnight launch of the billing station with its station
// control files.

#include "TPelloxMain.h"

#include "OvernightSchedule.h"
#include "StationControlFiles.h"
#include "TCompanySelector.h"
#include "TfrmONMessage.h"
#include "components/TLauncher.h"
#include "data/TdmMASS.h"
#include "db/Table.h"
#include "env/EInOutError.h"
#include "env/TKELBApplication.h"
#include "services/IHostServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStation, "zarn.station", QtInfoMsg)

namespace {

const QString kWarningWaitForExchange = QStringLiteral(
    "WARNING: System maintenance is about to begin on the Billing Clerk station.\r"
    "This application will terminate  after the current transmission is completed.");
const QString kWarningCountdown = QStringLiteral(
    "WARNING: System maintenance is about to begin on the Billing Clerk station.\r"
    "Clean up and exit. This application will terminate in three minutes.");

} // namespace

// --- idle log-off --------------------------------------------------------------------

void TPelloxMain::ApplicationInput()
{
    IdleTimer->stop();
}

void TPelloxMain::ApplicationIdle()
{
    // A running timer keeps running; a stopped one starts again with the setting.
    if (!LoggedOn() || IdleTimer->isActive() || !Global || m_closed)
        return;
    const int minutes = Global->GetIdleInterval();
    if (minutes == 0)
        return;
    IdleTimer->setInterval(minutes * 60000);
    IdleTimer->start();
}

void TPelloxMain::IdleTimerTimer()
{
    const int current = CurrentTableCompanyId();
    m_idleLoggedOff = true;
    IdleTimer->stop();
    mnuCloseClick();
    QCoreApplication::processEvents();
    OpenCompanyTable();
    if (current != 0)
        LocateCompany(current);
    repaint();
    LogonTimer->start();
}

void TPelloxMain::LogonTimerTimer()
{
    LogonTimer->stop();
    if (!LoggedOn() && !m_userLogon.Running())
        dblcbCompanySelCloseUp(true);
}

// --- the station control file and the maintenance watch (F&I stations) ----------------

void TPelloxMain::StartMaintenanceWatch()
{
    HostExchangeActive() = false;
    m_watch.Reset();
    tmCheckMaint->setInterval(TMaintenanceWatch::kWatchInterval);
    tmCheckMaint->start();
}

void TPelloxMain::tmCheckMaintTimer()
{
    const bool maintenance = StationControlFiles::Exists(m_tempFolder + StationControlFiles::kMaintenanceFile);
    switch (m_watch.Tick(maintenance, HostExchangeActive())) {
    case TMaintenanceWatch::TickResult::Nothing:
        break;
    case TMaintenanceWatch::TickResult::WaitForExchange:
        tmCheckMaint->stop();
        tmCheckMaint->setInterval(m_watch.Interval());
        lblTerminate->setText(QStringLiteral("Terminating..."));
        lblTerminate->show();
        tmCheckMaint->start();
        qCInfo(lcStation) << "maintenance begins on the billing station; ending after the current transmission";
        ShowMessageOk(kWarningWaitForExchange, mtWarning);
        break;
    case TMaintenanceWatch::TickResult::BeginCountdown:
        tmCheckMaint->stop();
        tmCheckMaint->setInterval(m_watch.Interval());
        lblTerminate->show();
        lblTerminateTime->show();
        tmCheckMaint->start();
        qCInfo(lcStation) << "maintenance begins on the billing station; ending in three minutes";
        ShowMessageOk(kWarningCountdown, mtWarning);
        break;
    case TMaintenanceWatch::TickResult::CountdownStep:
        lblTerminateTime->setText(m_watch.RemainingText());
        break;
    case TMaintenanceWatch::TickResult::Terminate:
        tmCheckMaint->stop();
        qCInfo(lcStation) << "ending for the maintenance of the billing station";
        close();
        if (TerminateApplication)
            TerminateApplication();
        break;
    }
}

// --- the overnight launch (billing station) --------------------------------------------

void TPelloxMain::ScheduleOvernight(const QString& procDate)
{
    const int n = OvernightSchedule::ProcDateNumber(procDate);
    if (m_currentStationType != QLatin1String("B")) {
        m_overnightPending = false;
        Launcher->SetEnabled(false);
        return;
    }
    m_overnightPending = true;
    Launcher->SetDate({OvernightSchedule::Day(n), OvernightSchedule::Month(n), OvernightSchedule::Year(n)});
    Launcher->SetTime({23, 59, 59, 999});
    Launcher->SetWait(true);
    Launcher->SetEnabled(true);
}

void TPelloxMain::CloseOwnedForms(QWidget* owner)
{
    QList<QWidget*> owned;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window != owner && window->parentWidget() == owner && window->isVisible())
            owned.append(window);
    for (auto it = owned.crbegin(); it != owned.crend(); ++it) {
        QPointer<QWidget> form(*it);
        CloseOwnedForms(form);
        if (form)
            form->close();
    }
}

void TPelloxMain::CloseApplicationForms()
{
    // The application's forms: the MDI children and the windows without an owner, the
    // last made first; never the main window.
    QList<QPointer<QWidget>> forms;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window != this && !window->parentWidget() && window->isVisible()
            && window->objectName().toUpper() != QLatin1String("PELLOXMAIN"))
            forms.append(window);
    const auto children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* child : children)
        forms.append(child);
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        if (!*it)
            continue;
        CloseOwnedForms(*it);
        if (*it)
            (*it)->close();
    }
}

void TPelloxMain::LauncherBeforeLaunch(bool& cancel)
{
    CloseApplicationForms();
    if (!m_idleLoggedOff)
        CloseOwnedForms(this);
    dblcbCompanySel->ClearShown();
    if (CompanyTableOpen())
        dmMASS->CompanyMainTbl()->Close();
    cancel = false;
}

void TPelloxMain::StartOvernight()
{
    if (!StationControlFiles::CreateMaintenanceFile(m_tempFolder + StationControlFiles::kMaintenanceFile, m_machineCode)) {
        ShowMessageOk(QStringLiteral("Unable to create F&I terminator file"), mtError);
        return;
    }
    setEnabled(false);
    if (StationControlFiles::AnyStationFile(m_tempFolder)) {
        // F&I stations still run: the wait window starts the run once they are gone.
        m_waitWindow = new TfrmONMessage(*this, TerminateApplication, nullptr);
        return;
    }
    HostServices().RunOvernightProcess(*this);
}

void TPelloxMain::LauncherAfterExecute()
{
    if (KELBApplication && !QDir::setCurrent(KELBApplication->ProgramFolder()))
        throw EInOutError(3, QStringLiteral("Unable to make %1 the current folder").arg(KELBApplication->ProgramFolder()));
    m_maintenanceRunning = false;
    m_overnightPending = false;
}
