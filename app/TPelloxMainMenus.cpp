// The main window's menus, its navigation pane and what their entries do.

#include "TPelloxMain.h"

#include "ProgramWiring.h"
#include "RebuildAll.h"
#include "SupportAddresses.h"
#include "TCompanySelector.h"
#include "TFormRegistry.h"
#include "TNavigationPane.h"
#include "TStatusBarPanels.h"
#include "TfrmAboutBox.h"
#include "Wirrel.h"
#include "components/TLauncher.h"
#include "session/Clock.h"
#include "data/TableBuilder.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Table.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "host/HostMessages.h"
#include "host/TdmKELBTbls.h"
#include "logon/AccessCodes.h"
#include "logon/TLogonDlg.h"
#include "services/IAccountingServices.h"
#include "services/IInventoryServices.h"
#include "services/IMaintenanceServices.h"
#include "services/IReportServices.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"
#include "TWindowList.h"
#include "ui/WorkWindows.h"
#include "ui/ToolBarOverflow.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Sets the wait cursor for its lifetime.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set must be paired with exactly one restore.
    // The destructor does that on every way out of the scope, an exception included.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that an outer scope had set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Holds MaintenanceRunning while a backup or restore runs.
class MaintenanceMark {
public:
    // The destructor writes false and not the value found here, so marks must not be nested: the
    // inner one would end the outer one's claim.
    explicit MaintenanceMark(bool& flag) : m_flag(flag) { m_flag = true; }
    ~MaintenanceMark() { m_flag = false; }
    MaintenanceMark(const MaintenanceMark&) = delete;
    MaintenanceMark& operator=(const MaintenanceMark&) = delete;

private:
    bool& m_flag;
};

const QString kRebuildSucceeded = QStringLiteral("Rebuilding all tables completed successfully.");
const QString kRebuildFailed = QStringLiteral("Rebuilding all tables completed with errors.\rView error log for details.");

} // namespace

// The search goes through all descendants of the window, so it finds the entries made by
// AddMenuItem and AddNavAction and also the ones the menu bar owns, such as mnuMessage.
// UpdateMenus uses several results without a null test, so an object name changed where the entry
// is built must be changed there too.
QAction* TPelloxMain::Action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QAction* TPelloxMain::AddMenuItem(QMenu* menu, const char* name, const QString& caption,
                                  void (TPelloxMain::*handler)())
{
    // The window owns the action; the menu only lists it. The same holds for navigation actions,
    // which is why one action can stand in several places.
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // With a null handler the caller either connects its own slot to the returned action or leaves
    // an entry that does nothing when triggered.
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    menu->addAction(action);
    return action;
}

// Runs before BuildNavigation, which looks up the Tools menu by its object name to put the page
// menus in front of it, and after the MDI area is made, since the window list is given that
// pointer.
void TPelloxMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Records which window class an entry opens. UpdateAvailability walks this table, so an entry
    // recorded here has its enabled state overwritten on each update, while an entry left out
    // keeps the state set directly on it.
    const auto window = [this](QAction* action, const QString& formClass) { m_windowOf.insert(action, formClass); };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    AddMenuItem(file, "mnuUserLogOn", QStringLiteral("&User Log On"), &TPelloxMain::mnuUserLogOnClick);
    AddMenuItem(file, "mnuClose", QStringLiteral("&Close"), &TPelloxMain::mnuCloseClick);
    file->addSeparator();
    AddMenuItem(file, "mnuImport", QStringLiteral("&Import..."), nullptr)->setEnabled(false);
    AddMenuItem(file, "mnuExport", QStringLiteral("&Export..."), nullptr)->setEnabled(false);
    file->addSeparator();
    // Exit goes through QWidget::close and so through closeEvent, the same path as the close
    // button of the window frame. Ending the program directly would skip the closing of the work
    // windows.
    QAction* exit = AddMenuItem(file, "mnuExit", QStringLiteral("E&xit"), nullptr);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    AddMenuItem(view, "mnuLogFile", QStringLiteral("&Log File"), &TPelloxMain::mnuLogFileClick);
    connect(AddMenuItem(view, "mnuCommLog", QStringLiteral("&Communication Log"), nullptr), &QAction::triggered, this,
            [] { WirrelViewLog(); });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    QAction* recover = AddMenuItem(tools, "mnuRecover", QStringLiteral("Re&cover"), nullptr);
    connect(recover, &QAction::triggered, this, [this] { ShowModalForm(QStringLiteral("TfrmRecoverList")); });
    window(recover, QStringLiteral("TfrmRecoverList"));
    tools->addSeparator();
    window(AddMenuItem(tools, "mnuBackup", QStringLiteral("&Backup"), &TPelloxMain::mnuBackupClick), QStringLiteral("TfrmBack"));
    window(AddMenuItem(tools, "mnuRestore", QStringLiteral("&Restore"), &TPelloxMain::mnuRestoreClick),
           QStringLiteral("TfrmRest"));
    QAction* resync = AddMenuItem(tools, "mnuResyncInventory", QStringLiteral("Resync &Inventory"), nullptr);
    resync->setVisible(false);
    resync->setEnabled(false);
    AddMenuItem(tools, "mnuRebuildAll", QStringLiteral("Rebuild &All"), &TPelloxMain::mnuRebuildAllClick);
    tools->addSeparator();
    QAction* purgeDays = AddMenuItem(tools, "mnuPurgeDays", QStringLiteral("Purge &Days"), nullptr);
    connect(purgeDays, &QAction::triggered, this, [this] {
        if (RequireBillingStation())
            ShowModalForm(QStringLiteral("TfrmPurgeMaint"));
    });
    window(purgeDays, QStringLiteral("TfrmPurgeMaint"));
    AddMenuItem(tools, "mnuPurge", QStringLiteral("&Purge"), &TPelloxMain::mnuPurgeClick);
    tools->addSeparator();
    QAction* printer = AddMenuItem(tools, "mnuPrinter", QStringLiteral("Pri&nter"), nullptr);
    connect(printer, &QAction::triggered, this, [this] { ShowModalForm(QStringLiteral("TfrmPrinterSetup")); });
    window(printer, QStringLiteral("TfrmPrinterSetup"));
    QAction* system = AddMenuItem(tools, "mnuSystem", QStringLiteral("&System"), nullptr);
    // ShowModalForm returns only after the window has closed, so the caption is set again once the
    // clerk has finished there.
    connect(system, &QAction::triggered, this, [this] {
        ShowModalForm(QStringLiteral("TfrmSystemMaint"));
        setWindowTitle(kCaption);
    });
    window(system, QStringLiteral("TfrmSystemMaint"));
    window(AddMenuItem(tools, "mnuDefaultLocation", QStringLiteral("Default &Location"),
                       &TPelloxMain::mnuDefaultLocationClick),
           QStringLiteral("TfrmSysMaint"));

    QAction* message = bar->addAction(QStringLiteral("&Message"));
    message->setObjectName(QStringLiteral("mnuMessage"));
    // Viewing messages can change whether some are still waiting, so the panel is brought up to
    // date as soon as the viewer returns.
    connect(message, &QAction::triggered, this, [this] {
        WirrelViewMsg();
        UpdateMessagePanel();
    });

    QMenu* windows = bar->addMenu(QStringLiteral("&Window"));
    windows->setObjectName(QStringLiteral("Window1"));
    AddMenuItem(windows, "mnuWindowClose", QStringLiteral("C&lose"), &TPelloxMain::mnuWindowCloseClick);
    AddMenuItem(windows, "mnuCloseAll", QStringLiteral("Close &All"), &TPelloxMain::mnuCloseAllClick);
    InstallWindowList(windows, m_mdiArea);

    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("Help1"));
    QAction* help = AddMenuItem(m_helpMenu, "mnuHelp", QStringLiteral("&Help"), &TPelloxMain::mnuHelpClick);
    // F1 anywhere in the program asks for help.
    help->setShortcut(QKeySequence::HelpContents);
    help->setShortcutContext(Qt::ApplicationShortcut);
    AddMenuItem(m_helpMenu, "mnuSupport", QStringLiteral("&KELB Support on the Web"), &TPelloxMain::mnuSupportClick);
    AddMenuItem(m_helpMenu, "mnuContact", QStringLiteral("Contact &Us"), &TPelloxMain::mnuContactClick);
    AddMenuItem(m_helpMenu, "mnuReleaseNotes", QStringLiteral("Release Notes"), &TPelloxMain::mnuReleaseNotesClick);
    AddMenuItem(m_helpMenu, "mnuLiveChat", QStringLiteral("L&ive Chat"), &TPelloxMain::mnuLiveChatClick);
    m_helpMenu->addSeparator();
    QAction* commAbout = AddMenuItem(m_helpMenu, "mnuCommAbout", QStringLiteral("C&ommunications About..."), nullptr);
    commAbout->setVisible(false);
    connect(commAbout, &QAction::triggered, this, [] { WirrelAbout(); });
    AddMenuItem(m_helpMenu, "mnuAbout", QStringLiteral("&About..."), &TPelloxMain::mnuAboutClick);

    // F10 opens the menu bar on its first menu, as on any desktop: the arrow keys then
    // reach every menu, the page menus too, which have no letter of their own.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("actMenuBar"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, bar, [bar] {
        // The list is read at each key press, so menus added after this point are seen too. Hidden
        // menus are skipped, and with none visible the key does nothing.
        const QList<QAction*> menus = bar->actions();
        const auto first = std::find_if(menus.begin(), menus.end(), [](QAction* menu) { return menu->isVisible(); });
        if (first != menus.end())
            bar->setActiveAction(*first);
    });
    // The action belongs to no menu; adding it to the window itself is what makes its shortcut
    // work.
    addAction(menuKey);

    Admin1 = bar->addMenu(QStringLiteral("Admin"));
    Admin1->setObjectName(QStringLiteral("Admin1"));
    AddMenuItem(Admin1, "mnuLoadBodyTable", QStringLiteral("Load Body Table"), &TPelloxMain::mnuLoadBodyTableClick);
}

// The counterpart of AddMenuItem for the pane: it takes any callable and a shortcut but places the
// action nowhere. BuildNavigation puts it on a page. An empty QKeySequence leaves the action
// without a shortcut.
QAction* TPelloxMain::AddNavAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                                   std::function<void()> handler)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void TPelloxMain::BuildNavigation()
{
    // Qt's key codes for A to Z equal the capital letters' character codes, so 'R' (0x52) gives
    // Qt::Key_R. The letter must be passed as a capital; a small one has a different code.
    const auto ctrl = [](char letter) { return QKeySequence(Qt::CTRL | Qt::Key(letter)); };
    // Ctrl+S and Ctrl+P stay the desktop's save and print.
    const auto ctrlShift = [](char letter) { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(letter)); };
    // The returned handler outlives this function, so it holds its own copy of the class name.
    // Handlers made by child refuse to open a window before a logon; those made by modal have no
    // such test.
    const auto child = [this](const QString& formClass) { return [this, formClass] { LoggedOnChildForm(formClass); }; };
    const auto modal = [this](const QString& formClass) { return [this, formClass] { ShowModalForm(formClass); }; };

    QAction* actRegistration = AddNavAction("actRegistration", QStringLiteral("&Registration"), ctrl('R'),
                                            child(QStringLiteral("TfrmRegistrationsSel")));
    QAction* actInquiry = AddNavAction("actInquiry", QStringLiteral("&Inquiry"), ctrl('I'),
                                       child(QStringLiteral("TFrmKelbInquiry")));
    QAction* actInventory = AddNavAction("actInventory", QStringLiteral("In&ventory"), ctrl('T'),
                                         child(QStringLiteral("TfrmInvList")));
    QAction* actAccounting = AddNavAction("actAccounting", QStringLiteral("&Accounting"), ctrl('A'),
                                          child(QStringLiteral("TfrmAIAccountingList")));
    // Has its own handler because a second step follows the opening. The logon test of
    // LoggedOnChildForm is repeated here, and the reminder about the shipping information comes
    // after the window is open: it informs and does not keep the clerk out.
    QAction* actInvOrder = AddNavAction("actInvOrder", QStringLiteral("Inventory &Order"), ctrl('O'), [this] {
        if (!LoggedOn()) {
            ShowNoCompanyMessage();
            return;
        }
        ShowChildForm(QStringLiteral("TfrmInvOrd"));
        if (!InventoryServices().HasShipContact())
            ShowMessageOk(QStringLiteral("Please update the Shipping Information before placing an Inventory Order."),
                          mtInformation);
    });
    QAction* actDocDestruction = AddNavAction("actDocDestruction", QStringLiteral("&Doc Destruction"), QKeySequence(),
                                              modal(QStringLiteral("TfrmDDChk")));
    QAction* actReportRegistration = AddNavAction("actReportRegistration", QStringLiteral("&Registration"), ctrl('R'),
                                                  child(QStringLiteral("TfrmRegtRepSel")));
    QAction* actReportInvSum = AddNavAction("actReportInvSum", QStringLiteral("Inventory &Summary"), ctrlShift('S'), [this] {
        // The report previews itself on the report printer of its purpose and closes.
        ShowModalForm(QStringLiteral("TrptInvSum"));
    });
    QAction* actReportInvDetail = AddNavAction("actReportInvDetail", QStringLiteral("Inventory De&tail"), ctrl('D'),
                                               [this] {
                                                   // The report follows only an accepted list. Cancel
                                                   // and an unregistered list window both give 0, which
                                                   // is not QDialog::Accepted, so neither prints
                                                   // anything.
                                                   if (ShowModalForm(QStringLiteral("TfrmInvReportList")) == QDialog::Accepted)
                                                       ShowModalForm(QStringLiteral("TrptInvDetail"));
                                               });
    QAction* actBundle = AddNavAction("actBundle", QStringLiteral("&Bundle"), ctrl('B'),
                                      modal(QStringLiteral("TfrmBundleReportList")));
    QAction* actCompleteRpt = AddNavAction("actCompleteRpt", QStringLiteral("Transaction Report"), QKeySequence(),
                                           modal(QStringLiteral("TfrmTransRpt")));
    QAction* actComSetup = AddNavAction("actComSetup", QStringLiteral("&Setup"), ctrlShift('U'), [] {
        WirrelConfiguration();
        WirrelEnableAutoAuthentication();
    });
    QAction* actPassUpdate = AddNavAction("actPassUpdate", QStringLiteral("&Password Update"), ctrlShift('P'), [this] {
        // The credential cache is changed only when the host reports the new password as taken;
        // with any other result the old one must stay, since the program's own sign-ons use it.
        // The result is passed on to ShowHostLinkError in every case.
        const int result = WirrelKelbHostUpdatePw(Global->GetCompanyKelbCode(), Global->GetProductCode(), QString());
        if (result == wirrel::kPasswordUpdated)
            KeepChangedPassword();
        ShowHostLinkError(result);
    });
    // The selector is refreshed after the modal window has closed, so that companies added or
    // changed there appear in it. On a station that is not the billing station nothing opens and
    // nothing is refreshed.
    QAction* actCompany = AddNavAction("actCompany", QStringLiteral("Compa&ny"), ctrl('N'), [this] {
        if (!RequireBillingStation())
            return;
        ShowModalForm(QStringLiteral("TfrmCompany"));
        RefreshCompanies();
    });
    QAction* actInsurance = AddNavAction("actInsurance", QStringLiteral("&Insurance"), ctrl('I'),
                                         modal(QStringLiteral("TfrmInsurance")));
    QAction* actOwner = AddNavAction("actOwner", QStringLiteral("&Owner"), ctrl('O'), modal(QStringLiteral("TfrmOwner")));
    QAction* actLien = AddNavAction("actLien", QStringLiteral("&Lien"), ctrl('L'), modal(QStringLiteral("TfrmLienholder")));
    QAction* actTemplate = AddNavAction("actTemplate", QStringLiteral("&Templates"), ctrl('T'),
                                        modal(QStringLiteral("TfrmRegTemplatesSel")));
    QAction* actGarageTown = AddNavAction("actGarageTown", QStringLiteral("Garage Town"), QKeySequence(),
                                          modal(QStringLiteral("TfrmGarageMaint")));

    // The window behind each entry, for UpdateAvailability. The two Communication entries,
    // actComSetup and actPassUpdate, call the host library instead of opening a registered window,
    // so they are left out and are not disabled there. For actReportInvDetail the list window
    // counts, as it is the one that opens first. A new entry that opens a window needs a line here
    // as well as its handler.
    const QList<std::pair<QAction*, QString>> windows{
        {actRegistration, QStringLiteral("TfrmRegistrationsSel")}, {actInquiry, QStringLiteral("TFrmKelbInquiry")},
        {actInventory, QStringLiteral("TfrmInvList")},             {actAccounting, QStringLiteral("TfrmAIAccountingList")},
        {actInvOrder, QStringLiteral("TfrmInvOrd")},               {actDocDestruction, QStringLiteral("TfrmDDChk")},
        {actReportRegistration, QStringLiteral("TfrmRegtRepSel")}, {actReportInvSum, QStringLiteral("TrptInvSum")},
        {actReportInvDetail, QStringLiteral("TfrmInvReportList")}, {actBundle, QStringLiteral("TfrmBundleReportList")},
        {actCompleteRpt, QStringLiteral("TfrmTransRpt")},          {actCompany, QStringLiteral("TfrmCompany")},
        {actInsurance, QStringLiteral("TfrmInsurance")},           {actOwner, QStringLiteral("TfrmOwner")},
        {actLien, QStringLiteral("TfrmLienholder")},               {actTemplate, QStringLiteral("TfrmRegTemplatesSel")},
        {actGarageTown, QStringLiteral("TfrmGarageMaint")},
    };
    for (const auto& [action, formClass] : windows)
        m_windowOf.insert(action, formClass);

    QWidget* process = nvpMain->AddPage(QStringLiteral("Process"));
    nvpMain->AddButton(process, actInquiry);
    nvpMain->AddButton(process, actRegistration);
    nvpMain->AddButton(process, actAccounting);
    nvpMain->AddButton(process, actInventory, QStringLiteral("Inven&tory"));
    nvpMain->AddButton(process, actInvOrder);
    // The Accounting button shows only for a company whose interface is enabled.
    actAccounting->setVisible(false);

    QWidget* report = nvpMain->AddPage(QStringLiteral("Report"));
    nvpMain->AddButton(report, actReportRegistration);
    nvpMain->AddButton(report, actReportInvSum, QStringLiteral("Inventory &Sum."));
    nvpMain->AddButton(report, actBundle);
    nvpMain->AddButton(report, actDocDestruction);
    nvpMain->AddButton(report, actReportInvDetail);
    nvpMain->AddButton(report, actCompleteRpt);

    QWidget* communication = nvpMain->AddPage(QStringLiteral("Communication"));
    nvpMain->AddButton(communication, actComSetup);
    nvpMain->AddButton(communication, actPassUpdate);

    QWidget* maintenance = nvpMain->AddPage(QStringLiteral("Maintenance"));
    nvpMain->AddButton(maintenance, actCompany);
    nvpMain->AddButton(maintenance, actInsurance);
    nvpMain->AddButton(maintenance, actOwner);
    nvpMain->AddButton(maintenance, actLien);
    nvpMain->AddButton(maintenance, actGarageTown);
    nvpMain->AddButton(maintenance, actTemplate);

    // Each page is a menu as well, before Tools: every entry is reached from the keyboard
    // wherever the focus is.
    QMenu* tools = menuBar()->findChild<QMenu*>(QStringLiteral("Tools1"));
    // Runs after all buttons are placed, because addActions takes the page's actions as they are
    // now. Menu and pane share the same action objects, so enabling, disabling or hiding one shows
    // in both places. Each menu is inserted directly before Tools, which keeps the page order:
    // Process, Report, Communication, Maintenance, Tools.
    for (int i = 0; i < nvpMain->count(); ++i) {
        QWidget* page = nvpMain->widget(i);
        auto* menu = new QMenu(nvpMain->itemText(i), menuBar());
        // The page text becomes part of the object name: Process gives mnuProcessPage. Renaming a
        // page therefore also changes the name by which its menu is found.
        menu->setObjectName(QStringLiteral("mnu") + nvpMain->itemText(i) + QStringLiteral("Page"));
        menu->addActions(page->actions());
        if (tools != nullptr)
            menuBar()->insertMenu(tools->menuAction(), menu);
        else
            menuBar()->addMenu(menu);
    }

    // The first pass, now that the window tables of the menus and of the pane are both filled.
    // UpdateMenus repeats it whenever the state changes.
    UpdateAvailability();
}

// The one place that sets the enabled state of entries that open a registered window. It joins two
// conditions, the main window's rule and the presence of the window's class, and can be called at
// any time, since it works the result out afresh.
void TPelloxMain::UpdateAvailability()
{
    // An entry whose window belongs to a subsystem that is not there stays disabled.
    for (auto it = m_windowOf.constBegin(); it != m_windowOf.constEnd(); ++it) {
        const bool rule = m_ruleEnabled.value(it.key(), true);
        it.key()->setEnabled(rule && TFormRegistry::IsAvailable(it.value()));
    }
    // The purge itself belongs to database maintenance.
    if (QAction* purge = Action(QStringLiteral("mnuPurge")))
        purge->setEnabled(HasInstalledMaintenanceServices() && MaintenanceServices().PurgeAvailable());
}

bool TPelloxMain::LaunchTimePassed() const
{
    // Only the billing station launches the overnight run; an F&I station's launcher
    // stays unarmed and its time means nothing.
    if (m_currentStationType != QLatin1String("B"))
        return false;
    // An invalid time means that no launch is set and counts as not passed. The comparison is
    // strict: with a launch at 22:00:00 the result is still false at that very moment and true
    // from the next instant on.
    const QDateTime launch = Launcher->GetLaunchDateTime();
    return launch.isValid() && Clock::Now() > launch;
}

// Brings menus, pane, message panel and Accounting button in line with the logon, the station type
// and the launch time. It reads these and changes none of them, so whoever changes one, as
// mnuCloseClick does, sets all of the state first and calls this last.
void TPelloxMain::UpdateMenus()
{
    // Once the launch time has passed on the billing station the pane disappears even for a clerk
    // who is logged on, and Recover, Backup, Restore and Rebuild All go with it, since they all
    // depend on this value.
    const bool paneVisible = LoggedOn() && !LaunchTimePassed();
    nvpMain->setVisible(paneVisible);
    // Log On and Close stay usable in every state, so a clerk can always start a logon or put the
    // company away.
    Action(QStringLiteral("mnuUserLogOn"))->setEnabled(true);
    Action(QStringLiteral("mnuClose"))->setEnabled(true);
    // The rule is stored and not set on the action, because UpdateAvailability below overwrites
    // the enabled state of every entry that has a window. A direct setEnabled here would be lost.
    m_ruleEnabled.insert(Action(QStringLiteral("mnuRecover")), paneVisible);
    if (paneVisible)
        UpdateMessagePanel();
    // Built on paneVisible, so it already includes the logon and the launch time. A billing
    // station with nobody logged on gets false.
    const bool billing = paneVisible && m_currentStationType == QLatin1String("B");
    m_ruleEnabled.insert(Action(QStringLiteral("mnuBackup")), billing);
    m_ruleEnabled.insert(Action(QStringLiteral("mnuRestore")), billing);
    // Set directly because this entry has no window in m_windowOf; a stored rule for it would
    // never be read.
    Action(QStringLiteral("mnuRebuildAll"))->setEnabled(billing);
    Action(QStringLiteral("mnuImport"))->setEnabled(false);
    Action(QStringLiteral("mnuExport"))->setEnabled(false);
    // Must follow the storing of the rules above, or the entries would show the state of the
    // previous call.
    UpdateAvailability();

    // Zero means that no company is active, the value mnuCloseClick sets; there are then no
    // company tables to create.
    if (ActiveCompanyId() != 0) {
        // The first open creates the company's accounting tables.
        AccountingServices().OpenTables();
        AccountingServices().CloseTables();
    }
    // Closes the accounting tables first, and does so with or without a company. Every call of
    // UpdateMenus, and so every mnuCloseClick, therefore leaves them closed before the button is
    // decided.
    UpdateAccountingButton(true);
}

// Shows the Accounting entry only when a company is selected and its interface is enabled. The
// action is shared, so the entry of the Process menu appears and disappears with the button. The
// caller chooses with closeTablesFirst whether open accounting tables are closed before the
// question is asked.
void TPelloxMain::UpdateAccountingButton(bool closeTablesFirst)
{
    IAccountingServices& accounting = AccountingServices();
    if (closeTablesFirst)
        accounting.CloseTables();
    // Without the settings object the selection counts as 0, which hides the button.
    const QString companySel = QString::number(Global ? Global->GetCompanySel() : 0);
    QAction* button = Action(QStringLiteral("actAccounting"));
    // This compares texts, not numbers, which is enough to tell a selected company from none: "12"
    // sorts after "0" because '1' follows '0', "0" is equal to it, and a negative number sorts
    // before it because '-' comes before the digits. Only the first case passes.
    if (companySel.compare(QLatin1String("0")) > 0) {
        // The company must be handed over before IsInterfaceEnabled is asked, since the answer is
        // wanted for this company and not for the one set earlier.
        accounting.SetCompanyIdText(companySel);
        button->setVisible(accounting.IsInterfaceEnabled());
    } else {
        button->setVisible(false);
    }
}

// Makes the panel and its flashing follow the host library's pending state. It can be called as
// often as wanted; the menu update, the Message entry and a click on the panel all end here.
void TPelloxMain::UpdateMessagePanel()
{
    const bool pending = WirrelMessagePending();
    MessagePanel->setVisible(pending);
    if (pending) {
        // Starting a QTimer that already runs begins its interval anew, so frequent calls would
        // keep putting off the next flash. A running timer is left alone.
        if (!FlashTimer->isActive())
            FlashTimer->start();
    } else {
        FlashTimer->stop();
        // The timer may have been stopped in the blank half of a flash. Restoring the text makes
        // the panel readable from its first moment when it is next shown.
        MessagePanel->setText(QStringLiteral("Click for Messages"));
    }
}

void TPelloxMain::FlashTimerTimer()
{
    // The text itself holds the state of the flash: empty becomes the caption and the caption
    // becomes empty, so no separate flag is needed.
    MessagePanel->setText(MessagePanel->text().isEmpty() ? QStringLiteral("Click for Messages") : QString());
}

void TPelloxMain::MessagePanelClick()
{
    WirrelViewMsg();
    UpdateMessagePanel();
}

// Tests the station type and tells the clerk when it does not fit. The caller must stop on false
// and needs no message of its own. The type is the window's kept copy, which
// mnuDefaultLocationClick reads again after a change.
bool TPelloxMain::RequireBillingStation()
{
    if (m_currentStationType == QLatin1String("B"))
        return true;
    ShowMessageOk(QStringLiteral("Your default location must be a Billing Clerk to choose this menu"), mtError);
    return false;
}

void TPelloxMain::ShowNoCompanyMessage()
{
    ShowMessageOk(QStringLiteral("You must choose a company first."), mtError);
}

void TPelloxMain::LoggedOnChildForm(const QString& formClass)
{
    if (LoggedOn())
        ShowChildForm(formClass);
    else
        ShowNoCompanyMessage();
}

QWidget* TPelloxMain::FindChildForm(const QString& formClass) const
{
    // A class that was never opened yields a null pointer, and so does one whose window has been
    // deleted, because QPointer clears itself. Entries therefore need not be removed from the
    // table when a window closes.
    const QPointer<QMdiSubWindow> child = m_childForms.value(formClass);
    return child ? child->widget() : nullptr;
}

// Keeps one window per class. An open one is brought to the front with its contents as they are;
// otherwise one is made, placed and entered in m_childForms. It makes no logon test: callers that
// need one do it first, as LoggedOnChildForm does.
QWidget* TPelloxMain::ShowChildForm(const QString& formClass)
{
    QPointer<QMdiSubWindow> child = m_childForms.value(formClass);
    if (!child) {
        QWidget* form = nullptr;
        {
            WaitCursor wait;
            // The inner scope ends the hourglass as soon as the form is made, also when the class
            // is not registered and null is returned.
            form = TFormRegistry::Create(formClass, nullptr);
        }
        if (!form)
            return nullptr;
        // Form and MDI frame are both deleted on closing. That deletion clears the pointer in
        // m_childForms, so the next request makes a new window instead of reviving a closed one.
        form->setAttribute(Qt::WA_DeleteOnClose);
        child = AddWorkWindow(m_mdiArea, form);
        child->setAttribute(Qt::WA_DeleteOnClose);
        // A work window opens large enough for its buttons, its panes and a screenful of
        // rows, never larger than the work area and wholly inside it; the buttons a
        // narrow work area cannot show are reached through the tool bar's overflow.
        child->resize(child->size().expandedTo(QSize(860, 560)));
        // The minimum above takes the larger value for width and height separately, so a window of
        // 700 by 600 becomes 860 by 600. That can exceed a small work area, which is why the
        // fitting has to come after it.
        FitChildWindow(child, m_mdiArea);
        InstallToolBarOverflowMenus(form);
        // Replaces the cleared entry that an earlier, closed window of the class has left.
        m_childForms.insert(formClass, child);
    }
    BringToFront(m_mdiArea, child);
    return child->widget();
}

// Owns the form for the length of the call and deletes it on return, so callers get only the
// number and must not expect to read anything from the window afterwards.
int TPelloxMain::ShowModalForm(const QString& formClass)
{
    std::unique_ptr<QWidget> form;
    {
        // The hourglass while the window is made.
        WaitCursor wait;
        form.reset(TFormRegistry::Create(formClass, this));
    }
    // The value equals QDialog::Rejected, so a caller that tests for Accepted treats a missing
    // window like a cancelled one.
    if (!form)
        return 0;
    // The form has the main window as parent, and a plain widget with a parent would be drawn
    // inside it. The flag makes it a window of its own and has to be set before it is shown.
    form->setWindowFlag(Qt::Window);
    // It opens over the work area, large enough for its buttons and panes.
    PlaceModalWindow(form.get(), this);
    InstallToolBarOverflowMenus(form.get());
    if (auto* dialog = qobject_cast<QDialog*>(form.get()))
        return dialog->exec();
    // A window that is no dialog is shown modally until it closes.
    form->setWindowModality(Qt::ApplicationModal);
    // Unlike exec, show returns at once, so the loop below keeps the caller waiting. It handles
    // events, and so stays responsive, and sleeps between them instead of spinning.
    form->show();
    QPointer<QWidget> watched(form.get());
    while (watched && watched->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Such a window has no dialog result, so the caller cannot tell how it was closed.
    return 0;
}

void TPelloxMain::CloseAllChildForms()
{
    // Works on a copy of the list, because closing windows changes the area's own. The reverse
    // order closes the newest window first, so one opened from another goes before it.
    QList<QMdiSubWindow*> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
}

bool TPelloxMain::PasswordEntry()
{
    // The dialog is made at the first request and kept as a child of the main window, so its
    // set-up runs once and later requests reuse it.
    if (!PasswordDlg) {
        PasswordDlg = new TLogonDlg(this);
        PasswordDlg->setObjectName(QStringLiteral("PasswordDlg"));
        PasswordDlg->SetCaption(QStringLiteral("Password Entry"));
        PasswordDlg->SetShowPassword(true);
        PasswordDlg->OnPasswordVerify = [](const QString& password, bool& accepted) { CheckAccessCode(password, accepted); };
    }
    const bool accepted = PasswordDlg->Execute();
    // Since the dialog is reused, the typed text is cleared after every run, accepted or not.
    // Otherwise the next request would open with the earlier password still in it.
    PasswordDlg->ClearPassword();
    return accepted;
}

// --- File ----------------------------------------------------------------------------

void TPelloxMain::mnuUserLogOnClick()
{
    // The menus are updated whether or not the logon was accepted, so the returned value is not
    // needed here.
    Logon();
    UpdateMenus();
}

void TPelloxMain::mnuCloseClick()
{
    // The work windows are closed first and the events this leaves waiting are handled next, while
    // the company and the logon still stand. Only then is the state cleared. Backup, Restore and
    // Rebuild All all begin with this method, so a change of the order affects them too.
    mnuCloseAllClick();
    QCoreApplication::processEvents();
    ActiveCompanyId() = 0;
    LoggedOn() = false;
    // Needed as well as the active company id above: UpdateAccountingButton reads the selection
    // from the settings, and a value left there would keep the Accounting button in view.
    Global->SetCompanySel(0);
    // Closing the company ends its logon: the next activation asks again.
    m_companyLogonDone = false;
    m_activationLogonRefused = false;
    dblcbCompanySel->ClearShown();
    dblcbCompanySel->hidePopup();
    dblcbCompanySelCloseUp(false);
    m_statusPanels->SetPanelText(0, QString());
    // Comes last, when nobody is logged on any more: this call hides the pane and disables the
    // entries that need a company.
    UpdateMenus();
}

// --- View ----------------------------------------------------------------------------

void TPelloxMain::mnuLogFileClick()
{
    QFileDialog OpenLogFiles(this, QStringLiteral("Log File"), KELBApplication->LogsFolder());
    OpenLogFiles.setObjectName(QStringLiteral("OpenLogFiles"));
    OpenLogFiles.setFileMode(QFileDialog::ExistingFile);
    // The filter below spells each letter as a set of two cases, a wildcard form that Qt's own
    // dialog understands and that a native one need not support.
    OpenLogFiles.setOption(QFileDialog::DontUseNativeDialog);
    // Only the logs there are: the log files of the folder, the error log chosen when it
    // exists (whatever the case of its name).
    OpenLogFiles.setNameFilter(QStringLiteral("Log files (*.[lL][oO][gG])"));
    const QString errorLog = Global->GetEnhancedExceptionHandling() ? QStringLiteral("Verbose_error.log")
                                                                    : QStringLiteral("Error.Log");
    // The folder is read for the name as it is really written. On a file system that tells cases
    // apart, selecting Error.Log would not find a file called ERROR.LOG; the comparison finds it
    // and selects the real name.
    const QStringList anyCase = QDir(KELBApplication->LogsFolder()).entryList(QDir::Files);
    for (const QString& name : anyCase)
        if (name.compare(errorLog, Qt::CaseInsensitive) == 0) {
            OpenLogFiles.selectFile(name);
            break;
        }
    if (OpenLogFiles.exec() != QDialog::Accepted || OpenLogFiles.selectedFiles().isEmpty())
        return;
    ReportServices().PreviewTextFile(OpenLogFiles.selectedFiles().first(), QStringLiteral("PELLOX"),
                                     QStringLiteral("Default Printer"));
}

// --- Tools ---------------------------------------------------------------------------

void TPelloxMain::mnuBackupClick()
{
    // Declared first and so destroyed last: the flag stays set through the closing, the backup
    // window and the refresh, and is cleared even if one of them throws.
    MaintenanceMark running(m_maintenanceRunning);
    mnuCloseClick();
    QCoreApplication::processEvents();
    // mnuCloseClick ends the logon but leaves the company table open. It is closed here before the
    // backup window starts, and RefreshCompanies follows once that window is done.
    dmMASS->CompanyMainTbl()->Close();
    AccountingServices().CloseTables();
    ShowModalForm(QStringLiteral("TfrmBack"));
    RefreshCompanies();
}

void TPelloxMain::mnuRestoreClick()
{
    MaintenanceMark running(m_maintenanceRunning);
    mnuCloseClick();
    QCoreApplication::processEvents();
    // As for the backup. The accounting tables need no line of their own here, since mnuCloseClick
    // has closed them through UpdateMenus.
    dmMASS->CompanyMainTbl()->Close();
    ShowModalForm(QStringLiteral("TfrmRest"));
    // The data may have been replaced by now, so the program's tables are seen to before the
    // company list is refreshed from them.
    EnsureProgramTables();
    RefreshCompanies();
}

void TPelloxMain::mnuRebuildAllClick()
{
    // Lives outside the block so that the message is shown after the hourglass has gone.
    bool result = false;
    {
        WaitCursor wait;
        mnuCloseClick();
        QCoreApplication::processEvents();
        dmMASS->CompanyMainTbl()->Close();
        std::unique_ptr<ITableRepair> repair = MaintenanceServices().CreateTableRepair();
        try {
            result = RebuildAll::Run(*repair, InventoryServices(), KELBApplication->DataFolder(),
                                     KELBApplication->BaseFolder());
        } catch (...) {
            // The repair object is released before the companies are refreshed, on this path and
            // on the normal one. After an error the selector is brought back first, then the
            // exception goes on to the caller and no result message appears.
            repair.reset();
            RefreshCompanies();
            throw;
        }
        repair.reset();
        RefreshCompanies();
    }
    ShowMessage(result ? kRebuildSucceeded : kRebuildFailed);
}

void TPelloxMain::mnuPurgeClick()
{
    // Two gates in this order: the access code, then the confirmation. A refused code ends the
    // matter before the question is put, and any answer but Yes leaves the records alone.
    if (!PasswordEntry())
        return;
    if (ConfirmDestructive(QStringLiteral("About to purge registration and inventory records. OK to continue?"))
        == mrYes)
        MaintenanceServices().PurgeRun();
}

void TPelloxMain::mnuDefaultLocationClick()
{
    if (PasswordEntry())
        ShowModalForm(QStringLiteral("TfrmSysMaint"));
    // Read again even when the access code was refused, in which case the value is simply
    // unchanged. RequireBillingStation, LaunchTimePassed and UpdateMenus all decide by this copy,
    // so it must follow the settings after the window has closed.
    m_currentStationType = Global->GetStationType();
    // Only "B" is shown as BILLING; every other value, an empty one included, is shown as F&I.
    m_statusPanels->SetPanelText(1, m_currentStationType == QLatin1String("B") ? QStringLiteral("BILLING")
                                                                               : QStringLiteral("F&I"));
}

// --- Window --------------------------------------------------------------------------

void TPelloxMain::mnuWindowCloseClick()
{
    // The active window is null when no work window is open, and the entry then does nothing.
    if (QMdiSubWindow* active = m_mdiArea->activeSubWindow())
        active->close();
}

void TPelloxMain::mnuCloseAllClick()
{
    CloseAllChildForms();
}

// --- Help ----------------------------------------------------------------------------

void TPelloxMain::mnuHelpClick()
{
    ShowWebHelp();
}

void TPelloxMain::mnuSupportClick()
{
    QString token;
    // The token is requested anew at each click for the current company, product and user, so it
    // matches the present logon.
    WirrelGetToken(Global->GetCompanyKelbCode(), Global->GetProductCode(), Global->GetUserId(), token);
    QString region;
    WirrelGetRegion(region);
    QString address = RemoteSupportUrl(Global->GetRemoteSupportURL(), region, token);
    ShellExecuteDocument(QStringLiteral("Open"), address);
    // The token is a secret: it goes with the address and is not kept.
    token.fill(QChar(0));
    address.fill(QChar(0));
}

void TPelloxMain::mnuContactClick()
{
    ShellExecuteDocument(QStringLiteral("open"), Global->GetContactURL());
}

void TPelloxMain::mnuReleaseNotesClick()
{
    ShellExecuteDocument(QStringLiteral("open"), ReleaseNotesUrl(Global->GetVersionText()));
}

void TPelloxMain::mnuLiveChatClick()
{
    try {
        // Takes the values prepared by SetChatUserName and SetChatCustomer, the name in its
        // formatted form.
        ShellExecuteDocument(QStringLiteral("Open"), LiveChatUrl(m_chatUserParam, m_chatCustomerCode));
    } catch (...) {
        // The chat is a convenience: nothing is reported.
    }
}

void TPelloxMain::mnuAboutClick()
{
    TfrmAboutBox about(this);
    about.exec();
}

void TPelloxMain::SetChatUserName(const QString& userName)
{
    const QString name = userName.trimmed();
    // The comparison is made after trimming, so " clerk1 " and "clerk1" count as the same name and
    // nothing is formatted again.
    if (name == m_chatUserName)
        return;
    m_chatUserName = name;
    // The formatted form must change together with the name. Setting m_chatUserName alone would
    // let the chat address carry the previous user.
    m_chatUserParam = FormatChatName(name);
}

void TPelloxMain::SetChatCustomer(const QString& companyCode)
{
    const QString code = companyCode.trimmed();
    if (code != m_chatCustomerCode)
        m_chatCustomerCode = code;
}

// --- Admin ---------------------------------------------------------------------------

void TPelloxMain::mnuLoadBodyTableClick()
{
    // An empty name means that the clerk cancelled. The data module is tested as well, so without
    // it the choice has no effect.
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Load Body Table"));
    if (!fileName.isEmpty() && dmPELLOXTbls)
        dmPELLOXTbls->LoadBodyTable(fileName);
}
