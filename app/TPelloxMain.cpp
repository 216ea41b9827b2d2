#include "TPelloxMain.h"

#include <QIcon>
#include <QKeyEvent>

#include "ExceptionText.h"
#include "ui/DialogFrames.h"
#include "ui/ProgramTitle.h"
#include "OldSettingsMove.h"
#include "OvernightSchedule.h"
#include "ProgramWiring.h"
#include "RegistrationResponder.h"
#include "SingleInstance.h"
#include "StartupSequence.h"
#include "StationControlFiles.h"
#include "TCompanySelector.h"
#include "TIdleEventFilter.h"
#include "TNavigationPane.h"
#include "TPelloxApplication.h"
#include "TStatusBarPanels.h"
#include "TWindowList.h"
#include "TfrmAboutBox.h"
#include "Wirrel.h"
#include "components/TLauncher.h"
#include "crypto/CipherErrors.h"
#include "crypto/StationDataCheck.h"
#include "crypto/TInitEnc.h"
#include "data/DatabaseRoutines.h"
#include "data/TableBuilder.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/FileUtils.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "schema/RegistrationAddressSet.h"
#include "records/WriteErrorLog.h"
#include "reference/ReferenceData.h"
#include "services/IAccountingServices.h"
#include "services/ICredentialCache.h"
#include "services/IInventoryServices.h"
#include "services/IMaintenanceServices.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"
#include "ui/WorkWindows.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusTipEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

const QString TPelloxMain::kCaption = QStringLiteral("KELB Vozorezodizid ZARN");

namespace {

const QString kCredentialRegistryKey = QStringLiteral("\\Software\\KELB\\BRANNIC");
constexpr int kLogonRetryMs = 5000;
constexpr int kFlashMs = 250;

} // namespace

QIcon TPelloxMain::ProgramIcon()
{
    return QIcon(QStringLiteral(":/zarn/zarn.png"));
}

TPelloxMain::TPelloxMain(StartupSequence& startup, QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this)), m_context(startup.Context())
{
    TerminateApplication = [] { QCoreApplication::exit(0); };
    // The program's own icon, on this window and every other one.
    QApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(ProgramIcon());
    m_dialogFrames = std::make_unique<DialogFrames>();
    BuildWindow();
    InstallChildForms(this);
    InstallMessagePanel(this);
    FormCreate(startup);
}

TPelloxMain::~TPelloxMain()
{
    FormClose();
    FormDestroy();
    if (&ChildForms() == this)
        InstallChildForms(nullptr);
    if (InstalledMessagePanel() == this)
        InstallMessagePanel(nullptr);
}

void TPelloxMain::BuildWindow()
{
    setObjectName(QStringLiteral("PelloxMain"));
    setWindowTitle(kCaption);
    setMinimumSize(600, 440);
    // A window that closes hands the work back to the one used before it.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    resize(1024, 720);

    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setBackground(QColor(0x6b, 0x7f, 0x94));
    m_statusPanels = std::make_unique<TStatusBarPanels>(statusBar());

    // The company bar: the selector with its label, the termination countdown and the
    // message panel.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* bar = new QWidget(central);
    bar->setObjectName(QStringLiteral("pnlCompany"));
    Label1 = new QLabel(QStringLiteral("Active Company"), bar);
    Label1->setObjectName(QStringLiteral("Label1"));
    dblcbCompanySel = new TCompanySelector(bar);
    dblcbCompanySel->setEnabled(false);
    Label1->setBuddy(dblcbCompanySel);
    lblTerminate = new QLabel(QStringLiteral("Terminating: "), bar);
    lblTerminate->setObjectName(QStringLiteral("lblTerminate"));
    lblTerminateTime = new QLabel(QStringLiteral("00:00"), bar);
    lblTerminateTime->setObjectName(QStringLiteral("lblTerminateTime"));
    for (QLabel* label : {lblTerminate, lblTerminateTime}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->hide();
    }
    MessagePanel = new QPushButton(QStringLiteral("Click for Messages"), bar);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    MessagePanel->setFlat(true);
    MessagePanel->setMinimumWidth(140);
    {
        QPalette palette = MessagePanel->palette();
        palette.setColor(QPalette::ButtonText, Qt::red);
        MessagePanel->setPalette(palette);
    }
    MessagePanel->hide();
    connect(MessagePanel, &QPushButton::clicked, this, &TPelloxMain::MessagePanelClick);

    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    barLayout->setSpacing(8);
    barLayout->addWidget(Label1);
    barLayout->addWidget(dblcbCompanySel);
    barLayout->addWidget(lblTerminate);
    barLayout->addWidget(lblTerminateTime);
    barLayout->addStretch();
    barLayout->addWidget(MessagePanel);

    nvpMain = new TNavigationPane(central);
    nvpMain->hide();

    auto* work = new QHBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    work->addWidget(nvpMain);
    work->addWidget(m_mdiArea, 1);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(work, 1);
    setCentralWidget(central);

    connect(dblcbCompanySel, &TCompanySelector::Chosen, this, &TPelloxMain::dblcbCompanySelChange);
    connect(dblcbCompanySel, &TCompanySelector::CloseUp, this, &TPelloxMain::dblcbCompanySelCloseUp);

    // Timers, all disabled until they are needed.
    tmCheckMaint = new QTimer(this);
    tmCheckMaint->setObjectName(QStringLiteral("tmCheckMaint"));
    tmCheckMaint->setInterval(TMaintenanceWatch::kWatchInterval);
    connect(tmCheckMaint, &QTimer::timeout, this, &TPelloxMain::tmCheckMaintTimer);
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    connect(IdleTimer, &QTimer::timeout, this, &TPelloxMain::IdleTimerTimer);
    LogonTimer = new QTimer(this);
    LogonTimer->setObjectName(QStringLiteral("LogonTimer"));
    LogonTimer->setInterval(kLogonRetryMs);
    connect(LogonTimer, &QTimer::timeout, this, &TPelloxMain::LogonTimerTimer);
    FlashTimer = new QTimer(this);
    FlashTimer->setObjectName(QStringLiteral("FlashTimer"));
    FlashTimer->setInterval(kFlashMs);
    connect(FlashTimer, &QTimer::timeout, this, &TPelloxMain::FlashTimerTimer);

    // The overnight launcher: date and time are set when the run is scheduled.
    Launcher = new TLauncher(this);
    Launcher->setObjectName(QStringLiteral("Launcher"));
    Launcher->SetChecks(TLauncher::lcDate | TLauncher::lcTime);
    Launcher->SetWait(true);
    Launcher->SetEnabled(false);
    Launcher->BeforeLaunch = [this](TLauncher*, bool& cancel) { LauncherBeforeLaunch(cancel); };
    Launcher->Launch = [this](TLauncher*, int&) { StartOvernight(); };
    Launcher->AfterExecute = [this](TLauncher*, int) { LauncherAfterExecute(); };

    ErrorLog = new TAutoLog(this);
    ErrorLog->setObjectName(QStringLiteral("ErrorLog"));
    ErrorLog->SetLogFileName(QStringLiteral("Error.log"));
    ErrorLog->SetEnabled(true);
    ErrorLog->SetTimeStamp(true);
    // The record routines write their errors into this log too.
    SetApplicationErrorLog(ErrorLog);

    aevPELLOX = new TIdleEventFilter(this);
    aevPELLOX->setObjectName(QStringLiteral("aevPELLOX"));
    aevPELLOX->OnInput = [this] { ApplicationInput(); };
    aevPELLOX->OnIdle = [this] { ApplicationIdle(); };

    BuildMenus();
    BuildNavigation();
}

void TPelloxMain::FormCreate(StartupSequence& startup)
{
    m_splash = startup.TakeSplash();
    if (startup.Failed()) {
        // The start-up ended: this window is not to be shown, and none of its entries may
        // run without the modules they work on.
        m_startupFailed = true;
        m_secondInstance = startup.SecondInstance();
        if (m_secondInstance)
            // This window must never be taken for the running one.
            setWindowTitle(QStringLiteral("zzzzzzz"));
        DisableAllActions();
        return;
    }
    m_machineCode = KELBApplication->MachineCode();
    ErrorLog->SetLogFilePath(KELBApplication->LogsFolder());

    // A later instance of this station brings this one to the front.
    if (SingleInstance* instance = startup.Instance())
        connect(instance, &SingleInstance::ActivationRequested, this, [this] {
            if (isMinimized())
                showNormal();
            show();
            raise();
            activateWindow();
        });

    // The TEMP folder of the station control files; the window fills the work area.
    m_tempFolder = KELBApplication->TempFolder();
    FitMainWindow(this);
    m_idleLoggedOff = false;

    // The message panel flashes while it is shown; the status bar goes to the settings
    // object; the Admin menu is hidden.
    FlashTimer->setInterval(kFlashMs);
    if (MessagePanel->isVisible())
        FlashTimer->start();
    else
        FlashTimer->stop();
    Global->SetStatusBar(m_statusPanels.get());
    if (dmPELLOX)
        dmPELLOX->SetStatusPanels(m_statusPanels.get());
    Admin1->menuAction()->setVisible(false);

    // An F&I station that announced itself watches for the billing station's maintenance.
    if (startup.StationFileCreated())
        StartMaintenanceWatch();

    // The settings of the window after the tables.
    setWindowTitle(kCaption);
    LoggedOn() = false;
    m_maintenanceRunning = false;
    m_companyLogonDone = false;
    m_currentStationType = Global->GetStationType();
    m_statusPanels->SetPanelText(1, m_currentStationType == QLatin1String("B") ? QStringLiteral("BILLING")
                                                                               : QStringLiteral("F&I"));
    aevPELLOX->ShowHints = Global->GetShowHints();

    // The handler of unhandled exceptions, unless the enhanced one is asked for.
    if (!Global->GetEnhancedExceptionHandling())
        if (auto* app = qobject_cast<TPelloxApplication*>(QCoreApplication::instance()))
            app->SetExceptionHandler([this](const std::exception_ptr& error) { aevPELLOXException(error); });

    // The chat details of the last logon.
    m_chatCustomerCode.clear();
    m_chatUserName.clear();
    m_chatUserParam.clear();
    m_creationComplete = true;
}

void TPelloxMain::DisableAllActions()
{
    const auto actions = findChildren<QAction*>();
    for (QAction* action : actions)
        action->setEnabled(false);
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setEnabled(false);
    dblcbCompanySel->setEnabled(false);
    MessagePanel->setEnabled(false);
}

void TPelloxMain::aevPELLOXException(const std::exception_ptr& error)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const QString text = ExceptionText(ExceptionKindOf(error), ExceptionMessageOf(error));
    ShowMessageOk(text, mtError);
    ErrorLog->WriteLine(text);
    QCoreApplication::processEvents();
}

void TPelloxMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The splash goes once the window is up; the help entries get the program's title.
    if (m_splash)
        m_splash->close();
    const QString title = ProgramTitle();
    if (QAction* help = Action(QStringLiteral("mnuHelp")))
        help->setText(title + QStringLiteral(" &Help"));
    if (QAction* about = Action(QStringLiteral("mnuAbout")))
        about->setText(QStringLiteral("&About ") + title);
    nvpMain->ShowPage(QStringLiteral("Process"));
}

void TPelloxMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_creationComplete && !m_closed)
        // Activation runs once the event that activated the window has been handled.
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow())
                FormActivate();
        });
}

void TPelloxMain::keyPressEvent(QKeyEvent* event)
{
    // A key no window took: the navigation pane's shortcut of it, from anywhere in the
    // window (the pane's own page takes it first while the focus is in the pane).
    const QKeySequence key(event->keyCombination());
    if (QAction* action = nvpMain ? nvpMain->ActionForKey(key) : nullptr) {
        event->accept();
        action->trigger();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TPelloxMain::event(QEvent* event)
{
    // The long part of the current hint shows in the status bar's third panel.
    if (event->type() == QEvent::StatusTip) {
        m_statusPanels->SetPanelText(2, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // While the menu bar holds the focus (a menu left with Escape), every page's entries
    // are reached through it, so a key two pages share would match twice and do nothing:
    // the window takes the key as a key press and its shown page decides.
    if (event->type() == QEvent::ShortcutOverride && nvpMain != nullptr && QApplication::focusWidget() == menuBar()) {
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        if (nvpMain->ActionForKey(key) != nullptr) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::event(event);
}

void TPelloxMain::closeEvent(QCloseEvent* event)
{
    // The close box, Exit and Ctrl+Q. While a window holds changes not saved yet the clerk
    // is asked first; the windows then close, each saving by its own close path, and one
    // whose save failed keeps the program open with it.
    if (!m_closed && !CloseWorkWindowsForExit()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

bool TPelloxMain::CloseWorkWindowsForExit()
{
    QStringList holding;
    for (QMdiSubWindow* child : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        auto* window = dynamic_cast<IHeldEdits*>(child->widget());
        if (window != nullptr && child->isVisible() && window->HoldsEdits())
            holding << child->windowTitle();
    }
    if (!holding.isEmpty()
        && ShowMessageOkCancel(QStringLiteral("Changes that are not saved yet: %1.").arg(holding.join(QStringLiteral(", ")))
                                   + QLatin1Char('\r')
                                   + QStringLiteral("OK saves them as the windows close and exits; Cancel keeps the program open."),
                               mtConfirmation)
               != mrOk)
        return false;
    m_mdiArea->closeAllSubWindows();
    for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
        if (child->isVisible()) {
            BringToFront(m_mdiArea, child);
            return false;
        }
    }
    return true;
}

void TPelloxMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // The open windows close first, each by its own close path (an entry dialog saves its
    // row), while the data modules they work on still stand.
    m_mdiArea->closeAllSubWindows();
    m_context.FreeClosingModules();
    tmCheckMaint->stop();
    IdleTimer->stop();
    LogonTimer->stop();
    FlashTimer->stop();
    Launcher->SetEnabled(false);
    if (dmMASS && dmMASS->CompanyMainTbl()->Active())
        dmMASS->CompanyMainTbl()->Close();
    // This station's control file goes, unless another instance of it runs.
    if (!m_secondInstance && !m_tempFolder.isEmpty()) {
        if (m_currentStationType.isEmpty() && Global)
            m_currentStationType = Global->GetStationType();
        const QString file = m_currentStationType == QLatin1String("B")
                               ? StationControlFiles::kMaintenanceFile
                               : StationControlFiles::StationFileName(m_machineCode);
        StationControlFiles::Delete(m_tempFolder + file);
    }
}

void TPelloxMain::FormDestroy()
{
    SetApplicationErrorLog(nullptr);
    if (auto* app = qobject_cast<TPelloxApplication*>(QCoreApplication::instance()))
        app->SetExceptionHandler({});
    if (m_splash)
        delete m_splash.data();
    if (m_waitWindow)
        delete m_waitWindow.data();
    // Every child window goes before the data modules, also one closed whose deletion is
    // still pending.
    const auto children = m_mdiArea->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly);
    for (QMdiSubWindow* child : children)
        delete child;
    m_context.FreeClosingModules();
    // The modules outlive the window (the application context frees them): they let go
    // of its status bar.
    if (m_creationComplete) {
        if (dmPELLOX)
            dmPELLOX->SetStatusPanels(nullptr);
        if (Global)
            Global->SetStatusBar(nullptr);
    }
}

// --- the company table of the selector ---------------------------------------------

bool TPelloxMain::CompanyTableOpen() const
{
    return dmMASS && dmMASS->CompanyMainTbl()->Active();
}

int TPelloxMain::CurrentTableCompanyId() const
{
    if (!CompanyTableOpen())
        return 0;
    db::Table* companies = dmMASS->CompanyMainTbl();
    if (companies->IsEmpty())
        return 0;
    return companies->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
}

bool TPelloxMain::LocateCompany(int companyId)
{
    if (!CompanyTableOpen() || companyId == 0)
        return false;
    return dmMASS->CompanyMainTbl()->Locate(QStringLiteral("CompanyId"), {companyId});
}

void TPelloxMain::FillCompanySelector()
{
    QList<TCompanySelector::Entry> entries;
    if (CompanyTableOpen()) {
        db::Table* companies = dmMASS->CompanyMainTbl();
        const int current = CurrentTableCompanyId();
        companies->DisableControls();
        for (companies->First(); !companies->Eof(); companies->Next())
            entries.append({companies->FieldByName(QStringLiteral("CompanyId"))->AsInteger(),
                            companies->FieldByName(QStringLiteral("Name1"))->AsString(),
                            companies->FieldByName(QStringLiteral("City"))->AsString()});
        companies->EnableControls();
        if (current != 0)
            LocateCompany(current);
        else
            companies->First();
    }
    dblcbCompanySel->SetCompanies(entries);
}

void TPelloxMain::OpenCompanies()
{
    if (!dmMASS || !dmMASS->OpenCompanyMainTable())
        return;
    FillCompanySelector();
    db::Table* companies = dmMASS->CompanyMainTbl();
    const int count = companies->RecordCount();
    if (count == 1) {
        companies->First();
        const int companyId = CurrentTableCompanyId();
        dblcbCompanySel->ShowCompany(companyId);
        ActiveCompanyId() = companyId;
        Global->SetCompanySel(companyId);
    }
    if (count > 0)
        dblcbCompanySel->setEnabled(true);
}

void TPelloxMain::RefreshCompanies()
{
    if (CompanyTableOpen()) {
        dmMASS->CompanyMainTbl()->Refresh();
        FillCompanySelector();
        return;
    }
    OpenCompanies();
    if (!LoggedOn() && CompanyTableOpen() && dmMASS->CompanyMainTbl()->RecordCount() == 1) {
        Logon();
        UpdateMenus();
    }
}

void TPelloxMain::OpenCompanyTable()
{
    if (dmMASS && !CompanyTableOpen())
        dmMASS->OpenCompanyMainTable();
}

void TPelloxMain::SetMainWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

// --- activation ----------------------------------------------------------------------

void TPelloxMain::FormActivate()
{
    if (m_maintenanceRunning || !m_creationComplete || m_inActivation || !dmMASS)
        return;
    m_inActivation = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_inActivation};

    // The company table and the company.
    if (CompanyTableOpen()) {
        dmMASS->CompanyMainTbl()->Refresh();
        FillCompanySelector();
    } else if (m_currentStationType == QLatin1String("B")) {
        if (MaintenanceServices().EnsureCompanyExists()) {
            OpenCompanies();
        } else {
            Global->SetCompanySel(0);
            dblcbCompanySel->setEnabled(false);
        }
    } else {
        OpenCompanies();
    }
    ActiveCompanyId() = Global->GetCompanySel();
    if (ActiveCompanyId() > 0)
        LocateCompany(ActiveCompanyId());

    // The logon.
    if (!LoggedOn() && !m_idleLoggedOff) {
        if (!m_companyLogonDone) {
            if (!m_activationLogonRefused && !Logon())
                m_activationLogonRefused = true;
        } else {
            LoggedOn() = true;
        }
    }

    if (!LoggedOn())
        return;
    const QString procDate = Global->GetOverNightProcDate();
    ScheduleOvernight(procDate);
    if (OvernightSchedule::IsOvernightOverdue(Clock::Today(), procDate)) {
        // The launcher fires at its next tick and runs the overnight run.
        while (m_overnightPending && Launcher->Enabled() && Launcher->IsDue(Clock::Now()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ActiveCompanyId() = Global->GetCompanySel();
    if (ActiveCompanyId() != 0 && LocateCompany(ActiveCompanyId()))
        dblcbCompanySel->ShowCompany(ActiveCompanyId());
    else
        dblcbCompanySel->ClearShown();
    Global->SetCompanyKelbCode(dmMASS->GetCompanyKelbCode(ActiveCompanyId()));
    UpdateMenus();
    QCoreApplication::processEvents();
    // A sign-on that failed has the host library show why; closing that message activates
    // this window again, and that activation does not ask the host once more.
    if (m_skipActivationSignOn) {
        m_skipActivationSignOn = false;
        return;
    }
    ICredentialCache& cache = CacheValues();
    WirrelClearToken();
    m_skipActivationSignOn =
        !WirrelPreAuthenticate(cache.CompanyCode(), cache.UserId(), cache.Password(), Global->GetProductCode(),
                               kCredentialRegistryKey, QString(), QString(), QString());
}

// --- the company selector ------------------------------------------------------------

void TPelloxMain::dblcbCompanySelChange(int companyId)
{
    LocateCompany(companyId);
    m_companyLogonDone = CurrentTableCompanyId() == ActiveCompanyId() && (LoggedOn() || m_overnightPending);
}

void TPelloxMain::dblcbCompanySelCloseUp(bool choiceMade)
{
    if (choiceMade && CurrentTableCompanyId() != ActiveCompanyId()) {
        if (!m_companyLogonDone)
            Logon();
        if (LoggedOn()) {
            const int chosen = CurrentTableCompanyId();
            if (chosen != ActiveCompanyId())
                CloseAllChildForms();
            ActiveCompanyId() = chosen;
            Global->SetCompanySel(chosen);
            if (CompanyTableOpen() && chosen != 0)
                Global->SetCompanyKelbCode(dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("KELBCode"))->AsString());
            dblcbCompanySel->ShowCompany(chosen);
        }
        UpdateMenus();
    }
    // Every close-up.
    UpdateAccountingButton(CurrentTableCompanyId() != ActiveCompanyId());
    m_overnightPending = false;
    Global->MigrateDirectImportSettings();
}

// --- logon -----------------------------------------------------------------------------

bool TPelloxMain::Logon()
{
    const bool accepted = m_userLogon.Run(*this);
    if (accepted) {
        m_companyLogonDone = true;
        m_activationLogonRefused = false;
        // Closing the logon form makes this window the active one again, and its
        // activation carries the logon on (the overnight schedule, whose launch time the
        // navigation pane is shown up to, the company code, the menus). A logon that the
        // activation itself ran goes on there; any other (File, User Log On, the company
        // selector, the logon timer) has the activation run once its handler is done,
        // whether or not the platform hands the activation back.
        if (!m_inActivation)
            QTimer::singleShot(0, this, [this] {
                if (LoggedOn())
                    FormActivate();
            });
    } else if (!LoggedOn() && CompanyTableOpen() && !dmMASS->CompanyMainTbl()->IsEmpty()) {
        // A refused or cancelled logon leaves the selector usable: a choice there starts
        // the next logon.
        dblcbCompanySel->setEnabled(true);
    }
    return accepted;
}

QList<LogonCompany> TPelloxMain::LogonCompanies()
{
    return dmMASS ? dmMASS->FillCompanyList() : QList<LogonCompany>();
}

QString TPelloxMain::SelectorCompanyName()
{
    // The selector's text; an emptied selector (after File, Close) stands for the
    // company table's current row, which the logon form then shows.
    const QString shown = dblcbCompanySel->currentText();
    if (!shown.isEmpty() || !CompanyTableOpen() || dmMASS->CompanyMainTbl()->IsEmpty())
        return shown;
    return dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("Name1"))->AsString();
}

QString TPelloxMain::KelbCodeForCompanyName(const QString& name)
{
    return dmMASS ? dmMASS->GetKelbCodeByName(name) : QString();
}

QString TPelloxMain::RejectedLogonKeys()
{
    return AccountingServices().GetRejectedKeys();
}

void TPelloxMain::SetCompanySelectorEnabled(bool enabled)
{
    // An empty selector offers nothing to choose and stays disabled.
    dblcbCompanySel->setEnabled(enabled && dblcbCompanySel->CompanyCount() > 0);
}

void TPelloxMain::OpenSystemMaintenance()
{
    ShowModalForm(QStringLiteral("TfrmSystemMaint"));
    setWindowTitle(kCaption);
}

void TPelloxMain::SelectLogonCompany(const QString& name)
{
    const int companyId = dmMASS ? dmMASS->GetCompanyIdByName(name) : 0;
    if (LocateCompany(companyId))
        dblcbCompanySel->ShowCompany(companyId);
    m_companyLogonDone = true;
    dblcbCompanySelCloseUp(true);
}

void TPelloxMain::KeepChangedPassword()
{
    QString password;
    WirrelGetLastPassword(password);
    if (!password.isEmpty()) {
        ICredentialCache& cache = CacheValues();
        UpdateCachedCredentials(cache, Global->GetProductCode(), cache.UserId(), QStringLiteral("MA"), cache.CompanyCode(),
                                QString(), 0, QString(), password, kCredentialRegistryKey);
    }
    password.fill(QChar(0));
}

void TPelloxMain::AfterLogonAccepted(const QString& companyCode, const QString& userId, const QString& password)
{
    // The decal series of a company that keeps decals.
    if (CompanyTableOpen() && !dmMASS->CompanyMainTbl()->IsEmpty()
        && !dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("CompL2"))->AsBoolean())
        InventoryServices().InvRefreshDecalSeries();

    SetChatCustomer(companyCode);
    QString userName;
    WirrelGetUserName(userName);
    SetChatUserName(userName);
    ICredentialCache& cache = CacheValues();
    UpdateCachedCredentials(cache, Global->GetProductCode(), userId, QStringLiteral("MA"), companyCode, QString(), 0,
                            QString(), password, kCredentialRegistryKey);
    QString ticket;
    RefreshServiceTicket(cache, true, ticket);
    ticket.fill(QChar(0));
    VinServices().CreateVinExplosion();
}
