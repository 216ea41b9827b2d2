#include "TPelloxMain.h"

#include "ExceptionText.h"
#include "OldSettingsMove.h"
#include "OvernightSchedule.h"
#include "ProgramWiring.h"
#include "RegistrationResponder.h"
#include "SingleInstance.h"
#include "StationControlFiles.h"
#include "TCompanySelector.h"
#include "TIdleEventFilter.h"
#include "TNavigationPane.h"
#include "TPelloxApplication.h"
#include "TStatusBarPanels.h"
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
#include "records/RegistrationAddressSet.h"
#include "records/WriteErrorLog.h"
#include "reference/ReferenceData.h"
#include "services/IAccountingServices.h"
#include "services/ICredentialCache.h"
#include "services/IInventoryServices.h"
#include "services/IMaintenanceServices.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusTipEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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

TPelloxMain::TPelloxMain(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    TerminateApplication = [] { QCoreApplication::exit(0); };
    BuildWindow();
    InstallChildForms(this);
    FormCreate(programFolder);
}

TPelloxMain::~TPelloxMain()
{
    FormClose();
    FormDestroy();
    if (&ChildForms() == this)
        InstallChildForms(nullptr);
}

void TPelloxMain::BuildWindow()
{
    setObjectName(QStringLiteral("PelloxMain"));
    setWindowTitle(kCaption);
    setMinimumSize(600, 440);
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

void TPelloxMain::FormCreate(const QString& programFolder)
{
    // The steps of the creation, in order. A step that ends the program returns with
    // StartupFailed set. Any other exception ends the steps at that point: it is
    // reported, and the window still opens.
    try {
        // 1. Environment: folders and the station machine code.
        m_environment = std::make_unique<TKELBApplication>(programFolder);
        KELBApplication = m_environment.get();
        ErrorLog->SetLogFilePath(KELBApplication->LogsFolder());

        // 2. The settings of an old installation move into the data root, once.
        OldSettingsMove::Run(KELBApplication->ProgramFolder(), KELBApplication->DataRoot());

        // 3. The string-resource libraries; start-up goes on without one that failed.
        CommonStringLibrary = LoadStringLibrary(KELBApplication->ProgramFolder(), QStringLiteral("KELBCOMST.DLL"));
        ProductStringLibrary = LoadStringLibrary(KELBApplication->ProgramFolder(), QStringLiteral("PELLOXSTR.DLL"));

        // 4. The settings and session object.
        m_global = std::make_unique<TGlobal>();
        m_global->SetProductTextSource([](int id, int maxLength) {
            QString text;
            if (ProductStringLibrary.IsLoaded())
                GetResourceString(ProductStringLibrary, id, text, maxLength);
            return text;
        });
        Global = m_global.get();

        // 5. One instance per station: a later one brings the running one to the front.
        m_singleInstance = new SingleInstance(this);
        connect(m_singleInstance, &SingleInstance::ActivationRequested, this, [this] {
            if (isMinimized())
                showNormal();
            show();
            raise();
            activateWindow();
        });
        const QString serverName = SingleInstance::ServerName(SingleInstance::kSemaphoreName,
                                                              KELBApplication->DataRoot(), KELBApplication->MachineCode());
        if (m_singleInstance->ActivatePreviousInstance(serverName)) {
            // This window must never be taken for the running one.
            setWindowTitle(QStringLiteral("zzzzzzz"));
            m_secondInstance = true;
            m_startupFailed = true;
            return;
        }

        // The field cipher with the installation key (the first start creates the key
        // file). Without a usable key no enciphered table may be opened.
        try {
            CreateInitEnc(Global->GetCipherKeyFile());
        } catch (const ECipherKeyError& error) {
            ShowMessageOk(QString::fromStdString(error.what()), mtError);
            m_startupFailed = true;
            return;
        }

        // The shipped reference tables of a fresh data root, before the modules that
        // read them.
        try {
            EnsureReferenceTables(KELBApplication->TblsFolder());
        } catch (const std::exception& error) {
            ErrorLog->WriteLine(QString::fromUtf8(error.what()));
            ShowMessage(QStringLiteral("Error creating tables"));
        }

        // 6. The data modules.
        CreateDataModules();

        // 7. The splash window.
        m_splash = new TfrmAboutBox(nullptr);
        m_splash->setAttribute(Qt::WA_DeleteOnClose);
        m_splash->MakeSplash();
        m_splash->show();
        m_splash->repaint();
        QCoreApplication::processEvents();

        // 8. The key check, then the enciphered-field migration. Either failing ends the
        // program, an exception of theirs included.
        try {
            if (!CheckEncryption()) {
                m_startupFailed = true;
                return;
            }
            if (!MaintenanceServices().RunMigration()) {
                m_startupFailed = true;
                return;
            }
        } catch (...) {
            ReportStartupException(std::current_exception());
            m_startupFailed = true;
            return;
        }

        // 9. The TEMP folder of the station control files; the window fills the work area.
        m_tempFolder = KELBApplication->TempFolder();
        FitMainWindow(this);
        m_idleLoggedOff = false;

        // 10. The database's network control directory is the data root.
        SetSessionNetDir(KELBApplication->DataRoot());

        // 11. The host-communication library.
        QString companyCode;
        if (db::Table* companies = dmMASS->CompanyMainTbl(); companies->Active() && !companies->IsEmpty())
            companyCode = companies->FieldByName(QStringLiteral("KELBCode"))->AsString();
        WirrelInitTerminal2(companyCode, Global->GetProductCode(), QStringLiteral("\\Software\\KELB\\PELLOX"),
                            KELBApplication->ProgramFolder() + QStringLiteral("WIRREL32/"), QString(), QString());
        WirrelEnableAutoAuthentication();
        // The host inside the program answers registrations too; a host program reached
        // over TCP brings its own.
        if (!wirrel::UsesTcpHost())
            wirrel::InstallRegistrationResponders(wirrel::Simulator());

        // 12. The message panel flashes while it is shown; the status bar goes to the
        // settings object; the Admin menu is hidden.
        FlashTimer->setInterval(kFlashMs);
        if (MessagePanel->isVisible())
            FlashTimer->start();
        else
            FlashTimer->stop();
        Global->SetStatusBar(m_statusPanels.get());
        if (dmPELLOX)
            dmPELLOX->SetStatusPanels(m_statusPanels.get());
        Admin1->menuAction()->setVisible(false);

        // 13. An F&I station announces itself (or ends when maintenance has begun).
        if (Global->GetStationType() != QLatin1String("B")) {
            try {
                CreateStationControlFile();
            } catch (...) {
                ReportStartupException(std::current_exception());
                m_startupFailed = true;
            }
            if (m_startupFailed)
                return;
        }

        // 14. The tables; the final settings run whether or not this block fails.
        std::exception_ptr blockError;
        try {
            setWindowTitle(kCaption);
            BuildTables();
            AccountingServices().CreateGenAITables();
        } catch (...) {
            blockError = std::current_exception();
        }
        LoggedOn = false;
        m_maintenanceRunning = false;
        m_companyLogonDone = false;
        m_currentStationType = Global->GetStationType();
        m_statusPanels->SetPanelText(1, m_currentStationType == QLatin1String("B") ? QStringLiteral("BILLING")
                                                                                   : QStringLiteral("F&I"));
        aevPELLOX->ShowHints = Global->GetShowHints();
        if (Global->GetUpdateSuccess())
            WirrelUpdateComplete();
        if (blockError)
            std::rethrow_exception(blockError);

        // 15. The handler of unhandled exceptions, unless the enhanced one is asked for.
        if (!Global->GetEnhancedExceptionHandling())
            if (auto* app = qobject_cast<TPelloxApplication*>(QCoreApplication::instance()))
                app->SetExceptionHandler([this](const std::exception_ptr& error) { aevPELLOXException(error); });

        // 16. The chat details of the last logon.
        m_chatCustomerCode.clear();
        m_chatUserName.clear();
        m_chatUserParam.clear();
        m_creationComplete = true;
    } catch (...) {
        ReportStartupException(std::current_exception());
    }
}

void TPelloxMain::CreateDataModules()
{
    m_mass = std::make_unique<TdmMASS>();
    dmMASS = m_mass.get();
    Global->SetCompanyDirectory(dmMASS->CompanyDirectory());
    m_pellox = std::make_unique<TdmPELLOX>();
    dmPELLOX = m_pellox.get();
    m_pelloxData = std::make_unique<TdmPELLOXData>(dmMASS);
    dmPELLOXData = m_pelloxData.get();
    m_pelloxTbls = std::make_unique<TdmPELLOXTbls>();
    dmPELLOXTbls = m_pelloxTbls.get();
    CreateSubsystemDataModules();
    m_kelbTbls = std::make_unique<TdmKELBTbls>();
    dmKELBTbls = m_kelbTbls.get();
}

bool TPelloxMain::CheckEncryption()
{
    TStationDataResult result;
    try {
        result = StationDataCheck(InitEnc->Cipher(), Global->GetStationData());
    } catch (const ECipherError&) {
        // Text that the cipher cannot take apart does not decipher to the marker word.
        result = {false, QString()};
    }
    if (!result.Passed) {
        ShowMessageOk(QStringLiteral("StationData"), mtConfirmation);
        return false;
    }
    if (!result.ValueToStore.isEmpty())
        Global->SetStationData(result.ValueToStore);
    return true;
}

void TPelloxMain::BuildTables()
{
    // Missing tables are created and old layouts upgraded. A failing step is reported by
    // the builder ("Error creating tables") and start-up goes on; so it does when the
    // builder itself fails.
    try {
        InstallRegistrationAddressSet();
        TableBuilderSteps steps = DefaultTableBuilderSteps();
        const QString dataFolder = dmKELBTbls->KELBData();
        steps.CommHeaderTable = [dataFolder] { TdmKELBTbls::EnsureCommHeaderTable(dataFolder); };
        steps.CommTable = [dataFolder] { TdmKELBTbls::EnsureCommTable(dataFolder); };
        steps.CommRegtTable = [dataFolder] { TdmKELBTbls::EnsureCommRegtTable(dataFolder); };
        WireTableBuilderSteps(steps);
        EnsureTables(steps);
    } catch (const std::exception& error) {
        ErrorLog->WriteLine(QString::fromUtf8(error.what()));
        ShowMessage(QStringLiteral("Error creating tables"));
    }
}

void TPelloxMain::ReportStartupException(const std::exception_ptr& error)
{
    if (auto* app = qobject_cast<TPelloxApplication*>(QCoreApplication::instance())) {
        app->HandleException(error);
        return;
    }
    ShowMessageOk(ExceptionText(ExceptionKindOf(error), ExceptionMessageOf(error)), mtError);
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
    const QString title = QApplication::applicationDisplayName();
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

bool TPelloxMain::event(QEvent* event)
{
    // The long part of the current hint shows in the status bar's third panel.
    if (event->type() == QEvent::StatusTip) {
        m_statusPanels->SetPanelText(2, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TPelloxMain::closeEvent(QCloseEvent* event)
{
    // Asked to close: always allowed. The inventory and registration modules would be
    // freed here.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TPelloxMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // The open windows close first, each by its own close path (an entry dialog saves its
    // row), while the data modules they work on still stand.
    m_mdiArea->closeAllSubWindows();
    FreeClosingDataModules();
    tmCheckMaint->stop();
    IdleTimer->stop();
    LogonTimer->stop();
    FlashTimer->stop();
    Launcher->SetEnabled(false);
    if (dmMASS && dmMASS->CompanyMainTbl()->Active())
        dmMASS->CompanyMainTbl()->Close();
    // This station's control file goes, unless another instance of it runs.
    if (!m_secondInstance && !m_tempFolder.isEmpty() && m_environment) {
        if (m_currentStationType.isEmpty() && m_global)
            m_currentStationType = m_global->GetStationType();
        const QString file = m_currentStationType == QLatin1String("B")
                               ? StationControlFiles::kMaintenanceFile
                               : StationControlFiles::StationFileName(m_environment->MachineCode());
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
    if (Global)
        Global->SetCompanyDirectory(nullptr);
    FreeClosingDataModules();
    FreeSubsystemDataModules();
    dmKELBTbls = nullptr;
    m_kelbTbls.reset();
    dmPELLOXTbls = nullptr;
    m_pelloxTbls.reset();
    dmPELLOXData = nullptr;
    m_pelloxData.reset();
    dmPELLOX = nullptr;
    m_pellox.reset();
    dmMASS = nullptr;
    m_mass.reset();
    FreeInitEnc();
    Global = nullptr;
    m_global.reset();
    FreeStringLibrary(ProductStringLibrary);
    FreeStringLibrary(CommonStringLibrary);
    FreeIniFiles();
    KELBApplication = nullptr;
    m_environment.reset();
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
        ActiveCompanyId = companyId;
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
    if (!LoggedOn && CompanyTableOpen() && dmMASS->CompanyMainTbl()->RecordCount() == 1) {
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
    ActiveCompanyId = Global->GetCompanySel();
    if (ActiveCompanyId > 0)
        LocateCompany(ActiveCompanyId);

    // The logon.
    if (!LoggedOn && !m_idleLoggedOff) {
        if (!m_companyLogonDone) {
            if (!m_activationLogonRefused && !Logon())
                m_activationLogonRefused = true;
        } else {
            LoggedOn = true;
        }
    }

    if (!LoggedOn)
        return;
    const QString procDate = Global->GetOverNightProcDate();
    ScheduleOvernight(procDate);
    if (OvernightSchedule::IsOvernightOverdue(Clock::Today(), procDate)) {
        // The launcher fires at its next tick and runs the overnight run.
        while (m_overnightPending && Launcher->Enabled() && Launcher->IsDue(Clock::Now()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ActiveCompanyId = Global->GetCompanySel();
    if (ActiveCompanyId != 0 && LocateCompany(ActiveCompanyId))
        dblcbCompanySel->ShowCompany(ActiveCompanyId);
    else
        dblcbCompanySel->ClearShown();
    Global->SetCompanyKelbCode(dmMASS->GetCompanyKelbCode(ActiveCompanyId));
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
    m_companyLogonDone = CurrentTableCompanyId() == ActiveCompanyId && (LoggedOn || m_overnightPending);
}

void TPelloxMain::dblcbCompanySelCloseUp(bool choiceMade)
{
    if (choiceMade && CurrentTableCompanyId() != ActiveCompanyId) {
        if (!m_companyLogonDone)
            Logon();
        if (LoggedOn) {
            const int chosen = CurrentTableCompanyId();
            if (chosen != ActiveCompanyId)
                CloseAllChildForms();
            ActiveCompanyId = chosen;
            Global->SetCompanySel(chosen);
            if (CompanyTableOpen() && chosen != 0)
                Global->SetCompanyKelbCode(dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("KELBCode"))->AsString());
            dblcbCompanySel->ShowCompany(chosen);
        }
        UpdateMenus();
    }
    // Every close-up.
    UpdateAccountingButton(CurrentTableCompanyId() != ActiveCompanyId);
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
                if (LoggedOn)
                    FormActivate();
            });
    } else if (!LoggedOn && CompanyTableOpen() && !dmMASS->CompanyMainTbl()->IsEmpty()) {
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
