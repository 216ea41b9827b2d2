// The menus and the navigation pane: which entries are enabled in which state, the pane
// after the overnight launch time, the message panel, Rebuild All, Purge, the help
// addresses and the page-scoped shortcuts.

#include "AccountingModule.h"
#include "AccountingWindowsWiring.h"
#include "GuiTestBase.h"
#include "PrintingWiring.h"
#include "TCompanySelector.h"
#include "TFormRegistry.h"
#include "TNavigationPane.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"
#include "BrowserRecorder.h"
#include "ModalDriver.h"
#include "ProgramWiring.h"
#include "Wirrel.h"
#include "components/IPrinterSystem.h"
#include "components/TLauncher.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "logon/AccessCodes.h"
#include "services/IAccountingServices.h"
#include "services/ICredentialCache.h"
#include "services/IMaintenanceServices.h"
#include "services/IReportServices.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"
#include "data/TdmMASS.h"
#include "db/Table.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStatusTipEvent>
#include <QLineEdit>
#include "TfrmSystemMaint.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QSet>
#include <QMenuBar>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class ScriptedRepair : public ITableRepair {
public:
    bool abort = false;
    void SetAltSourceDirectory(const QString&) override {}
    void SetSourceDirectory(const QString&) override {}
    void SetRepairTempPath(const QString&) override {}
    bool FixAll() override
    {
        if (abort)
            throw EAbort(QStringLiteral("Operation aborted"));
        return true;
    }
};

class ScriptedMaintenance : public IMaintenanceServices {
public:
    bool abortRepair = false;
    int purges = 0;
    bool EnsureCompanyExists() override { return true; }
    bool RunMigration() override { return true; }
    std::unique_ptr<ITableRepair> CreateTableRepair() override
    {
        auto repair = std::make_unique<ScriptedRepair>();
        repair->abort = abortRepair;
        return repair;
    }
    void PurgeRun() override { ++purges; }
};

class ScriptedAccounting : public IAccountingServices {
public:
    bool enabled = true;
    QString companyId;
    QStringList calls;
    void CreateGenAITables() override { calls.append(QStringLiteral("CreateGenAITables")); }
    QString CompanyIdText() const override { return companyId; }
    void SetCompanyIdText(const QString& id) override { companyId = id; }
    void OpenTables() override { calls.append(QStringLiteral("OpenTables:") + companyId); }
    void CloseTables() override { calls.append(QStringLiteral("CloseTables")); }
    bool IsInterfaceEnabled() override { return enabled; }
    QString GetRejectedKeys() override { return QString(); }
};

class MenusTest : public GuiTestBase {
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 1, 31), QTime(10, 0)));
        wirrel::SetWindowHandler([this](const QString& window, const QString&) { m_libraryWindows.append(window); });
    }

    void StartLoggedOn(bool billing = true)
    {
        if (!billing)
            MakeFandIStation();
        CreateMainWindow();
        if (dmMASS->FillCompanyList().isEmpty())
            AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
        ActivateLoggingOn();
        ASSERT_TRUE(LoggedOn());
    }

    bool Enabled(const char* name) { return Window().Action(QLatin1String(name))->isEnabled(); }
    // The object names of the open child windows, in the area's order.
    QStringList OpenChildNames()
    {
        QStringList names;
        for (QMdiSubWindow* child : Window().MdiArea()->subWindowList())
            names.append(child->widget()->objectName());
        return names;
    }
    bool Visible(const char* name) { return Window().Action(QLatin1String(name))->isVisible(); }

    // Once the modal window of that name shows, it is marked shown and closed.
    static void CloseModalWhenShown(const QString& name, bool& shown)
    {
        QTimer::singleShot(0, [name, &shown] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == name && window->isVisible()) {
                    shown = true;
                    window->close();
                }
        });
    }

    static void RegisterFakeWindows(const QStringList& formClasses)
    {
        for (const QString& formClass : formClasses)
            TFormRegistry::Register(formClass, [formClass](QWidget*) {
                auto* form = new QWidget;
                form->setObjectName(formClass);
                return form;
            });
    }

    QStringList m_libraryWindows;
    // The accounting services a test installs, kept until the fixture goes.
    std::unique_ptr<accounting::TAccountingServices> m_accounting;
};

TEST_F(MenusTest, EntriesFollowTheLogonStateTheStationAndTheWindowsThatExist)
{
    RegisterFakeWindows({QStringLiteral("TfrmRecoverList"), QStringLiteral("TfrmBack"), QStringLiteral("TfrmRest"),
                         QStringLiteral("TfrmRegistrationsSel")});
    struct Expect {
        const char* entry;
        bool loggedOff;
        bool billingLoggedOn;
        bool fandILoggedOn;
    };
    const Expect table[] = {
        {"mnuUserLogOn", true, true, true},
        {"mnuClose", true, true, true},
        {"mnuImport", false, false, false},
        {"mnuExport", false, false, false},
        {"mnuRecover", false, true, true},
        {"mnuBackup", false, true, false},
        {"mnuRestore", false, true, false},
        {"mnuRebuildAll", false, true, false},
        {"mnuResyncInventory", false, false, false},
        // Windows of subsystems that are not there stay disabled.
        {"mnuPurgeDays", false, false, false},
        {"mnuPrinter", false, false, false},
        {"mnuSystem", false, false, false},
        {"mnuDefaultLocation", false, false, false},
        // The purge belongs to database maintenance, which is not there either.
        {"mnuPurge", false, false, false},
        {"actRegistration", true, true, true},
        {"actInquiry", false, false, false},
        {"actInventory", false, false, false},
        {"actCompany", false, false, false},
        {"actComSetup", true, true, true},
        {"actPassUpdate", true, true, true},
        {"mnuCommLog", true, true, true},
        {"mnuMessage", true, true, true},
        {"mnuHelp", true, true, true},
    };

    CreateMainWindow();
    Window().UpdateMenus();
    for (const Expect& e : table)
        EXPECT_EQ(Enabled(e.entry), e.loggedOff) << e.entry << " logged off";
    EXPECT_TRUE(Window().NavigationPane()->isHidden());
    DestroyMainWindow();

    for (const bool billing : {true, false}) {
        wirrel::Reset();
        StartLoggedOn(billing);
        for (const Expect& e : table)
            EXPECT_EQ(Enabled(e.entry), billing ? e.billingLoggedOn : e.fandILoggedOn)
                << e.entry << (billing ? " billing" : " F&I");
        EXPECT_FALSE(Window().NavigationPane()->isHidden());
        EXPECT_FALSE(Visible("mnuResyncInventory"));
        EXPECT_FALSE(Visible("mnuCommAbout"));
        EXPECT_FALSE(Visible("actAccounting")) << "no accounting interface is enabled";
        DestroyMainWindow();
        ResetSessionState();
    }
}

TEST_F(MenusTest, TheAccountingButtonShowsForACompanyWhoseInterfaceIsEnabled)
{
    ScriptedAccounting accounting;
    InstallAccountingServices(&accounting);
    StartLoggedOn();
    EXPECT_TRUE(accounting.calls.contains(QStringLiteral("CreateGenAITables")));
    EXPECT_TRUE(Visible("actAccounting"));
    EXPECT_EQ(accounting.companyId, QStringLiteral("1"));
    // Each menu update opens and closes the company's tables once.
    accounting.calls.clear();
    Window().UpdateMenus();
    EXPECT_EQ(accounting.calls.mid(0, 2), (QStringList{QStringLiteral("OpenTables:1"), QStringLiteral("CloseTables")}));

    accounting.enabled = false;
    Window().UpdateMenus();
    EXPECT_FALSE(Visible("actAccounting"));
    accounting.enabled = true;
    Window().mnuCloseClick();
    EXPECT_FALSE(Visible("actAccounting")) << "no company is chosen";
}

TEST_F(MenusTest, TheAccountingButtonOpensTheListOfACompanyWhoseInterfaceIsEnabled)
{
    m_accounting = accounting::InstallAccountingServicesOfModule();
    RegisterAccountingForms(&TFormRegistry::Register);
    StartLoggedOn();
    ASSERT_NE(dmdAI, nullptr) << "the program makes the accounting module";
    EXPECT_FALSE(Visible("actAccounting")) << "the company has no DMS kind";

    ConfigIniFile()->WriteValue(QStringLiteral("AcctIntrfcType1"), QStringLiteral("QJV"), vkText, QStringLiteral("Defaults"));
    accounting::TdmdAI& module = accounting::WorkCompanyModule();
    module.OpenTables();
    for (const char* column : {"UserID", "LoginPassword", "HostDmsIpAddress", "GroupName"})
        module.SetSettingsValue(QString::fromLatin1(column), QStringLiteral("X"));
    module.UpdateEnabledFlags();
    Window().UpdateMenus();
    ASSERT_TRUE(Visible("actAccounting"));

    Window().Action(QStringLiteral("actAccounting"))->trigger();
    QWidget* list = Window().FindChildForm(QStringLiteral("TfrmAIAccountingList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Accounting List"));
    EXPECT_EQ(list->findChild<QTableView*>(QStringLiteral("dbgAccountingList"))->model()->rowCount(), 0);
}

TEST_F(MenusTest, ThePaneHidesOnceTheOvernightLaunchTimeHasPassed)
{
    StartLoggedOn();
    ASSERT_EQ(Window().LauncherComponent()->GetLaunchDateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
    Clock::SetFixed(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
    Window().UpdateMenus();
    EXPECT_FALSE(Window().NavigationPane()->isHidden());
    Clock::SetFixed(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    Window().UpdateMenus();
    EXPECT_TRUE(Window().NavigationPane()->isHidden());
    EXPECT_TRUE(LoggedOn());
    EXPECT_FALSE(Enabled("mnuRecover"));
    EXPECT_FALSE(Enabled("mnuRebuildAll"));
}

TEST_F(MenusTest, AnFandIStationKeepsItsPaneAcrossMidnight)
{
    StartLoggedOn(false);
    Clock::SetFixed(QDateTime(QDate(2024, 2, 3), QTime(8, 0)));
    Window().UpdateMenus();
    EXPECT_FALSE(Window().NavigationPane()->isHidden());
}

TEST_F(MenusTest, TheMessagePanelFlashesWhileTheHostHasMessages)
{
    StartLoggedOn();
    QPushButton* panel = Window().MessagePanelWidget();
    EXPECT_FALSE(panel->isVisibleTo(&Window()));
    EXPECT_FALSE(Window().FlashTimerComponent()->isActive());

    wirrel::Simulator().SetMessagePending(true, QStringLiteral("Host maintenance tonight"));
    Window().UpdateMenus();
    EXPECT_TRUE(panel->isVisibleTo(&Window()));
    EXPECT_TRUE(Window().FlashTimerComponent()->isActive());
    EXPECT_EQ(panel->text(), QStringLiteral("Click for Messages"));
    Window().FlashTimerTimer();
    EXPECT_EQ(panel->text(), QString());
    Window().FlashTimerTimer();
    EXPECT_EQ(panel->text(), QStringLiteral("Click for Messages"));

    // A click shows the messages; the host then has none and the panel goes.
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(m_libraryWindows, QStringList{QStringLiteral("WirrelViewMsg")});
    EXPECT_FALSE(panel->isVisibleTo(&Window()));
    EXPECT_FALSE(Window().FlashTimerComponent()->isActive());
}

TEST_F(MenusTest, RebuildAllReportsAnAbortAsCompletedWithErrors)
{
    ScriptedMaintenance maintenance;
    InstallMaintenanceServices(&maintenance);
    StartLoggedOn();

    const struct {
        bool abort;
        QString message;
    } cases[] = {
        {false, QStringLiteral("Rebuilding all tables completed successfully.")},
        {true, QStringLiteral("Rebuilding all tables completed with errors.\rView error log for details.")},
    };
    for (const auto& c : cases) {
        maintenance.abortRepair = c.abort;
        m_prompts->Clear();
        // The rebuild closes the company; with one company on file the logon comes back.
        ModalDriver logon(kLogonForm);
        logon.Then(CancelDialog());
        Window().mnuRebuildAllClick();
        EXPECT_EQ(logon.Showings(), 1);
        EXPECT_EQ(m_prompts->Texts(), QStringList{c.message});
        EXPECT_TRUE(m_prompts->Asked().first().plain);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(LoggedOn());
        EXPECT_TRUE(Window().CompanySelector()->isEnabled()) << "the company table is open again";
    }
}

TEST_F(MenusTest, PurgeAsksForTheCodeOfTheDayAndAConfirmation)
{
    ScriptedMaintenance maintenance;
    InstallMaintenanceServices(&maintenance);
    StartLoggedOn();
    ASSERT_TRUE(Enabled("mnuPurge"));
    const int code = accesscodes::CodeOfDay(AccessCodeKind::First, Clock::Today());
    const QString wrong = QString::number((code + 1) % 10000);

    const auto enter = [](const QString& text) {
        return [text](QDialog& form) {
            auto* password = form.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
            ASSERT_NE(password, nullptr);
            password->setText(text);
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
            // A refused code keeps the form open; the clerk gives up.
            if (form.isVisible())
                form.reject();
        };
    };
    // A wrong code: no purge, and no question.
    {
        ModalDriver password(QStringLiteral("LogonDlgForm"));
        password.Then(enter(wrong));
        Window().mnuPurgeClick();
        EXPECT_EQ(password.Showings(), 1);
        EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Invalid password, please contact KELB Customer Support.")});
        EXPECT_EQ(maintenance.purges, 0);
    }
    // The right code with leading zeros, then No and Yes to the question.
    for (const int answer : {mrNo, mrYes}) {
        m_prompts->Clear();
        m_prompts->QueueAnswer(answer);
        ModalDriver password(QStringLiteral("LogonDlgForm"));
        password.Then(enter(QStringLiteral("0") + QString::number(code)));
        Window().mnuPurgeClick();
        EXPECT_EQ(m_prompts->Texts(),
                  QStringList{QStringLiteral("About to purge registration and inventory records. OK to continue?")});
        EXPECT_EQ(m_prompts->Asked().first().kind, mtConfirmation);
    }
    EXPECT_EQ(maintenance.purges, 1);
}

TEST_F(MenusTest, BackupRestoreAndPurgeDaysOpenTheirOwnWindowsOnceWired)
{
    WireSubsystems();
    StartLoggedOn();
    // With two companies, the company list comes back after each window without a logon.
    AddCompany(2, QStringLiteral("SOUTH SHORE AUTO"), QStringLiteral("KELB0002"));
    QDir().mkpath(KELBApplication->DataFolder() + QStringLiteral("BACKUP"));
    for (const char* entry : {"mnuBackup", "mnuRestore", "mnuPurgeDays", "mnuPurge"})
        EXPECT_TRUE(Enabled(entry)) << entry;

    const auto click = [](const char* button) {
        return [button](QDialog& form) {
            auto* b = form.findChild<QPushButton*>(QLatin1String(button));
            ASSERT_NE(b, nullptr) << button;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    {
        m_prompts->QueueAnswer(mrOk);
        ModalDriver back(QStringLiteral("TfrmBack"));
        back.Then(click("cmdOK"));
        Window().Action(QStringLiteral("mnuBackup"))->trigger();
        EXPECT_EQ(back.Showings(), 1);
        EXPECT_EQ(m_prompts->LastText(), "Backup Completed Successfully.");
        EXPECT_TRUE(QFileInfo::exists(KELBApplication->DataFolder() + QStringLiteral("BACKUP/PELLOX.ZIP")));
    }
    // The window logged the clerk off; logging on again enables the entries.
    ActivateLoggingOn();
    ASSERT_TRUE(Enabled("mnuRestore"));
    {
        ModalDriver restore(QStringLiteral("TfrmRest"));
        restore.Then(click("cmdCancel"));
        Window().Action(QStringLiteral("mnuRestore"))->trigger();
        EXPECT_EQ(restore.Showings(), 1);
    }
    {
        ModalDriver days(QStringLiteral("TfrmPurgeMaint"));
        days.Then(click("cmdCancel"));
        Window().Action(QStringLiteral("mnuPurgeDays"))->trigger();
        EXPECT_EQ(days.Showings(), 1);
    }
    EXPECT_TRUE(dmMASS->CompanyMainTbl()->Active()) << "the company list is back";
}

TEST_F(MenusTest, OwnerLienAndInsuranceOpenTheirMaintenanceWindows)
{
    WireSubsystems();
    StartLoggedOn();
    const struct {
        const char* action;
        const char* window;
        const char* closeButton;
    } table[] = {
        {"actOwner", "TfrmOwner", "btnCancel"},
        {"actLien", "TfrmLienholder", "btnCancel"},
        {"actInsurance", "TfrmInsurance", "btnExit"},
    };
    for (const auto& c : table) {
        ASSERT_TRUE(Enabled(c.action)) << c.action;
        ModalDriver driver(QLatin1String(c.window));
        driver.Then([&c](QDialog& form) {
            auto* button = form.findChild<QPushButton*>(QLatin1String(c.closeButton));
            ASSERT_NE(button, nullptr) << c.window;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        Window().Action(QLatin1String(c.action))->trigger();
        EXPECT_EQ(driver.Showings(), 1) << c.window;
    }
}

TEST_F(MenusTest, ToolsSystemOpensSystemMaintenanceWhoseAccountingChoiceReachesTheButton)
{
    WireSubsystems();
    // The scanner page is the imaging tests' business: this test leaves the station's
    // scanners alone.
    TfrmSystemMaint::SetScanOptionsFactory({});
    // A company whose interface is on, whatever the program's own accounting module says.
    ScriptedAccounting accounting;
    InstallAccountingServices(&accounting);
    StartLoggedOn();
    ASSERT_TRUE(Enabled("mnuSystem"));
    ASSERT_TRUE(Visible("actAccounting"));
    ModalDriver system(QStringLiteral("frmSystemMaint"));
    system.Then([](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("System Maintenance"));
        QTest::mouseClick(form.findChild<QRadioButton*>(QStringLiteral("rbNone")), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    Window().Action(QStringLiteral("mnuSystem"))->trigger();
    EXPECT_EQ(system.Showings(), 1);
    EXPECT_FALSE(Visible("actAccounting")) << "no interface is chosen for the company";
    EXPECT_TRUE(Global->GetAcctIntrfcType(Global->GetCompanySel()).isEmpty());
}

TEST_F(MenusTest, TheInventoryButtonOpensTheInventoryListOnce)
{
    WireSubsystems();
    StartLoggedOn();
    ASSERT_TRUE(Enabled("actInventory"));
    QAbstractButton* button = nullptr;
    for (QAbstractButton* candidate : Window().NavigationPane()->findChildren<QAbstractButton*>())
        if (QString(candidate->text()).remove(QLatin1Char('&')) == QLatin1String("Inventory"))
            button = candidate;
    ASSERT_NE(button, nullptr);
    const auto inventoryWindows = [this] {
        int count = 0;
        for (QMdiSubWindow* sub : Window().MdiArea()->subWindowList())
            count += sub->widget() && sub->widget()->inherits("TfrmInvList") ? 1 : 0;
        return count;
    };
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(inventoryWindows(), 1);
    EXPECT_EQ(Window().FindChildForm(QStringLiteral("TfrmInvList"))->windowTitle(), "Inventory Selection");
    Window().Action(QStringLiteral("actInventory"))->trigger();
    EXPECT_EQ(inventoryWindows(), 1) << "one instance";

    // Its Exit button closes the window and its frame: no empty frame is left behind.
    QWidget* list = Window().FindChildForm(QStringLiteral("TfrmInvList"));
    QTest::mouseClick(list->findChild<QToolButton*>(QStringLiteral("btnExit")), Qt::LeftButton);
    QTRY_VERIFY(Window().MdiArea()->subWindowList().isEmpty());
}

TEST_F(MenusTest, BillingOnlyEntriesAndTheNoCompanyMessage)
{
    StartLoggedOn(false);
    EXPECT_FALSE(Window().RequireBillingStation());
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Your default location must be a Billing Clerk to choose this menu")});
    m_prompts->Clear();
    Window().mnuCloseClick();
    RegisterFakeWindows({QStringLiteral("TfrmRegistrationsSel")});
    Window().UpdateMenus();
    Window().Action(QStringLiteral("actRegistration"))->trigger();
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("You must choose a company first.")});
    EXPECT_TRUE(Window().MdiArea()->subWindowList().isEmpty());
}

TEST_F(MenusTest, HelpEntriesOpenOnlyWebAddressesAndKeepTheTokenOutOfTheLogs)
{
    BrowserRecorder urls({"http", "https", "file"});
    StartLoggedOn();
    Window().mnuHelpClick();
    Window().mnuContactClick();
    Window().mnuReleaseNotesClick();
    Window().mnuLiveChatClick();
    Window().mnuSupportClick();
    ASSERT_EQ(urls.opened.size(), 5);
    EXPECT_EQ(urls.opened.at(0), QUrl(Global->GetWebhelpURL()));
    EXPECT_EQ(urls.opened.at(1), QUrl(Global->GetContactURL()));
    EXPECT_TRUE(urls.opened.at(2).path().endsWith(QLatin1String("/HELP/BRANNIC0620_CL.PDF"))) << urls.opened.at(2).toString().toStdString();
    EXPECT_TRUE(urls.opened.at(3).toString().contains(QLatin1String("custName=Demo+O+Clerk")));
    EXPECT_TRUE(urls.opened.at(3).toString().endsWith(QLatin1String("customerCMF=KELB0001")));
    // The simulator's region is TEST.
    const QString support = urls.opened.at(4).toString();
    EXPECT_TRUE(support.startsWith(QLatin1String("https://supporttest."))) << support.toStdString();
    EXPECT_TRUE(support.contains(QLatin1String("Token="))) << support.toStdString();
    const QString token = support.mid(support.indexOf(QLatin1String("Token=")) + 6);
    if (!token.isEmpty()) {
        EXPECT_FALSE(ReadFile(DataRoot() + "LOGS/Error.log").contains(token.toUtf8()));
    }

    // An address that is no web address is not opened.
    WriteFile(ProgramIniFile()->FileName(), "[URL]\r\nWebhelp=javascript:alert(1)\r\nContact=/no/such/file.html\r\n");
    Window().mnuHelpClick();
    Window().mnuContactClick();
    EXPECT_EQ(urls.opened.size(), 5);
}

TEST_F(MenusTest, TheSameShortcutOnTwoPagesWorksOnTheShownPage)
{
    RegisterFakeWindows({QStringLiteral("TfrmRegistrationsSel"), QStringLiteral("TfrmRegtRepSel"),
                         QStringLiteral("TfrmInsurance")});
    CreateMainWindow();
    AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"));
    ModalDriver logon(kLogonForm);
    logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    // Shown and activated, the window logs on by itself.
    Window().show();
    Window().activateWindow();
    ASSERT_TRUE(WaitUntil([] { return LoggedOn(); }));
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QApplication::processEvents();

    const auto press = [](char letter) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(letter), Qt::ControlModifier);
        QApplication::processEvents();
    };
    const auto openTitles = [this] { return OpenChildNames(); };

    Window().NavigationPane()->ShowPage(QStringLiteral("Process"));
    press('R');
    EXPECT_EQ(openTitles(), QStringList{QStringLiteral("TfrmRegistrationsSel")});

    Window().NavigationPane()->ShowPage(QStringLiteral("Report"));
    press('R');
    EXPECT_EQ(openTitles(), (QStringList{QStringLiteral("TfrmRegistrationsSel"), QStringLiteral("TfrmRegtRepSel")}));

    // Ctrl+I on the maintenance page is Insurance, not Inquiry (a modal window: it is
    // closed as soon as it shows).
    bool insuranceShown = false;
    CloseModalWhenShown(QStringLiteral("TfrmInsurance"), insuranceShown);
    Window().NavigationPane()->ShowPage(QStringLiteral("Maintenance"));
    press('I');
    EXPECT_TRUE(insuranceShown);
}

TEST_F(MenusTest, EveryNavigationEntryIsAMenuEntryAndItsKeyWorksFromAnywhereInTheWindow)
{
    RegisterFakeWindows({QStringLiteral("TfrmRegistrationsSel"), QStringLiteral("TfrmInvList"),
                         QStringLiteral("TfrmRegtRepSel")});
    StartLoggedOn();
    const auto openNames = [this] { return OpenChildNames(); };
    // The focus in no navigation button: in the company box (where the logon leaves it),
    // in an open window's field, or nowhere.
    Window().NavigationPane()->ShowPage(QStringLiteral("Process"));
    auto* company = Window().findChild<TCompanySelector*>();
    ASSERT_NE(company, nullptr);
    company->setFocus();
    QTest::keyClick(company, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(openNames(), QStringList{QStringLiteral("TfrmRegistrationsSel")});
    QLineEdit field(Window().MdiArea()->subWindowList().first()->widget());
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(openNames(), (QStringList{QStringLiteral("TfrmRegistrationsSel"), QStringLiteral("TfrmInvList")}));
    // On the Report page the same key is its own entry, the reprints.
    Window().NavigationPane()->ShowPage(QStringLiteral("Report"));
    QTest::keyClick(Window().MdiArea(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(openNames().size(), 3);
    EXPECT_EQ(openNames().last(), QStringLiteral("TfrmRegtRepSel"));

    // Each page is a menu of the same entries; Ctrl+S and Ctrl+P are nobody's; Ctrl+Q quits.
    QStringList pages;
    for (const QString& page : {QStringLiteral("Process"), QStringLiteral("Report"), QStringLiteral("Communication"),
                                QStringLiteral("Maintenance")}) {
        auto* menu = Window().menuBar()->findChild<QMenu*>(QStringLiteral("mnu") + page + QStringLiteral("Page"));
        ASSERT_NE(menu, nullptr) << page.toStdString();
        EXPECT_EQ(menu->actions(), Window().NavigationPane()->Page(page)->actions()) << page.toStdString();
        for (QAction* action : menu->actions()) {
            EXPECT_NE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S)) << action->objectName().toStdString();
            EXPECT_NE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P)) << action->objectName().toStdString();
        }
    }
    EXPECT_EQ(Window().Action(QStringLiteral("mnuExit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Within each menu of the bar, no two entries share a mnemonic.
    for (QMenu* menu : Window().menuBar()->findChildren<QMenu*>()) {
        QSet<QChar> letters;
        for (QAction* action : menu->actions()) {
            const QString text = action->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (!action->isVisible() || action->isSeparator() || amp < 0 || amp + 1 >= text.size())
                continue;
            const QChar letter = text.at(amp + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << menu->objectName().toStdString() << ": " << text.toStdString();
            letters.insert(letter);
        }
    }
}

TEST_F(MenusTest, AKeyTwoPagesShareWorksWhileTheMenuBarHoldsTheFocus)
{
    // A menu opened with Alt and its letter and left with Escape leaves the focus in the
    // menu bar, which holds every page's entries: the shown page's entry still answers.
    RegisterFakeWindows({QStringLiteral("TFrmKelbInquiry"), QStringLiteral("TfrmInsurance"),
                         QStringLiteral("TfrmRegistrationsSel"), QStringLiteral("TfrmRegtRepSel")});
    StartLoggedOn();
    Window().show();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    struct Case {
        const char* page;
        Qt::Key key;
        const char* opens;
    };
    for (const Case& c : {Case{"Process", Qt::Key_I, "TFrmKelbInquiry"}, Case{"Report", Qt::Key_R, "TfrmRegtRepSel"}}) {
        Window().NavigationPane()->ShowPage(QLatin1String(c.page));
        Window().menuBar()->setFocus(Qt::MenuBarFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), Window().menuBar());
        QTest::keyClick(Window().menuBar(), c.key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(OpenChildNames().contains(QLatin1String(c.opens))) << c.page;
    }
}

TEST_F(MenusTest, F10OpensTheMenuBarAndTheArrowsReachAPageMenuAndItsEntries)
{
    // Doc Destruction has no key of its own: F10, the arrows to the Report menu and its
    // letter reach it from a field of an open window.
    RegisterFakeWindows({QStringLiteral("TfrmRegistrationsSel"), QStringLiteral("TfrmDDChk")});
    StartLoggedOn();
    Window().show();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(Window().MdiArea(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(OpenChildNames(), QStringList{QStringLiteral("TfrmRegistrationsSel")});
    QLineEdit field(Window().MdiArea()->subWindowList().first()->widget());
    field.show();
    field.setFocus();
    QApplication::processEvents();

    QTest::keyClick(&field, Qt::Key_F10);
    QApplication::processEvents();
    const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(openMenu()->objectName(), QStringLiteral("File1"));
    for (int step = 0; step < 3 && openMenu() != nullptr; ++step) {
        QTest::keyClick(openMenu(), Qt::Key_Right);
        QApplication::processEvents();
    }
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(openMenu()->objectName(), QStringLiteral("mnuReportPage"));

    bool docDestructionShown = false;
    CloseModalWhenShown(QStringLiteral("TfrmDDChk"), docDestructionShown);
    QTest::keyClick(openMenu(), Qt::Key_D);
    QApplication::processEvents();
    EXPECT_TRUE(docDestructionShown);
}

// A report service that records the listings asked for.
class RecordingReports : public IReportServices {
public:
    QStringList listings;
    void PreviewTextFile(const QString& fileName, const QString& printerSection, const QString& printerName) override
    {
        listings.append(fileName + QLatin1Char('|') + printerSection + QLatin1Char('|') + printerName);
    }
};

TEST_F(MenusTest, TheLogFileIsChosenInTheLogsFolderAndListed)
{
    RecordingReports reports;
    InstallReportServices(&reports);
    StartLoggedOn();
    WriteFile(DataRoot() + "LOGS/Error.Log", "12/17/2026 09:30:00 Unhandled exception.\r.\n");
    ModalDriver files(QStringLiteral("OpenLogFiles"));
    files.Then([this](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(QDir(chooser.directory()).canonicalPath(), QDir(DataRoot() + "LOGS").canonicalPath());
        chooser.selectFile(QStringLiteral("Error.Log"));
        static_cast<QDialog&>(chooser).accept();
    });
    Window().mnuLogFileClick();
    EXPECT_EQ(files.Showings(), 1);
    ASSERT_EQ(reports.listings.size(), 1);
    EXPECT_TRUE(reports.listings.first().endsWith(QLatin1String("/Error.Log|PELLOX|Default Printer")))
        << reports.listings.first().toStdString();

    // Cancelled: nothing is listed.
    files.Then(CancelDialog());
    Window().mnuLogFileClick();
    EXPECT_EQ(reports.listings.size(), 1);

    // Without an error log none is offered: the dialog lists the log files there are.
    ASSERT_TRUE(QFile::remove(DataRoot() + "LOGS/Error.Log"));
    WriteFile(DataRoot() + "LOGS/P261217.LOG", "purge\r\n");
    files.Then([](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(chooser.nameFilters(), QStringList{QStringLiteral("Log files (*.[lL][oO][gG])")});
        for (const QString& chosen : chooser.selectedFiles())
            EXPECT_FALSE(chosen.endsWith(QLatin1String("Error.Log"), Qt::CaseInsensitive)) << chosen.toStdString();
        static_cast<QDialog&>(chooser).reject();
    });
    Window().mnuLogFileClick();
    EXPECT_EQ(files.Showings(), 3);
}

TEST_F(MenusTest, BackupHoldsTheMaintenanceMarkWithTheCompanyTablesClosed)
{
    ScriptedAccounting accounting;
    InstallAccountingServices(&accounting);
    CreateMainWindow();
    AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"));
    AddCompany(2, QStringLiteral("SOUTH SHORE AUTO"), QStringLiteral("KELB0002"));
    Global->SetCompanySel(1);
    ActivateLoggingOn();
    ASSERT_TRUE(LoggedOn());

    int shown = 0;
    TFormRegistry::Register(QStringLiteral("TfrmBack"), [&](QWidget* parent) {
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("frmBack"));
        QTimer::singleShot(0, dialog, [&, dialog] {
            ++shown;
            EXPECT_TRUE(Window().MaintenanceRunning());
            EXPECT_FALSE(dmMASS->CompanyMainTbl()->Active());
            EXPECT_FALSE(LoggedOn());
            EXPECT_EQ(accounting.calls.last(), QStringLiteral("CloseTables"));
            // An activation meanwhile does nothing.
            ModalDriver none(kLogonForm);
            Window().FormActivate();
            EXPECT_EQ(none.Showings(), 0);
            dialog->accept();
        });
        return dialog;
    });
    Window().UpdateMenus();
    ASSERT_TRUE(Enabled("mnuBackup"));
    Window().Action(QStringLiteral("mnuBackup"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Window().MaintenanceRunning());
    EXPECT_TRUE(dmMASS->CompanyMainTbl()->Active()) << "the company list is back";
    EXPECT_TRUE(Window().CompanySelector()->isEnabled());
}

TEST_F(MenusTest, DefaultLocationReadsTheStationTypeAgainWhateverTheCode)
{
    TFormRegistry::Register(QStringLiteral("TfrmSysMaint"), [](QWidget* parent) {
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [dialog] {
            ConfigIniFile()->WriteValue(QStringLiteral("StationType"), QStringLiteral("F"), vkText);
            dialog->accept();
        });
        return dialog;
    });
    StartLoggedOn();
    ASSERT_TRUE(Enabled("mnuDefaultLocation"));
    const int code = accesscodes::CodeOfDay(AccessCodeKind::First, Clock::Today());

    // Cancelled at the code: no dialog, but the station type is read again all the same.
    ConfigIniFile()->WriteValue(QStringLiteral("StationType"), QStringLiteral("X"), vkText);
    {
        ModalDriver password(QStringLiteral("LogonDlgForm"));
        password.Then(CancelDialog());
        Window().mnuDefaultLocationClick();
    }
    EXPECT_EQ(Window().CurrentStationType(), QStringLiteral("X"));
    EXPECT_EQ(Window().StatusPanels()->PanelText(1), QStringLiteral("F&I"));

    ConfigIniFile()->WriteValue(QStringLiteral("StationType"), QStringLiteral("B"), vkText);
    {
        ModalDriver password(QStringLiteral("LogonDlgForm"));
        password.Then([code](QDialog& form) {
            form.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QString::number(code));
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        Window().mnuDefaultLocationClick();
        EXPECT_EQ(password.Showings(), 1);
    }
    EXPECT_EQ(Window().CurrentStationType(), QStringLiteral("F"));
}

TEST_F(MenusTest, HintsShowInTheStatusBar)
{
    StartLoggedOn();
    QStatusTipEvent tip(QStringLiteral("Select company"));
    QApplication::sendEvent(&Window(), &tip);
    EXPECT_EQ(Window().StatusPanels()->PanelText(2), QStringLiteral("Select company"));
}

} // namespace

// The printer setup is the printing subsystem's window: Tools, Printer opens it modally.
class OnePrinter : public IPrinterSystem {
public:
    QStringList PrinterNames() const override { return {QStringLiteral("Office Laser")}; }
    QString DefaultPrinterName() const override { return QStringLiteral("Office Laser"); }
    bool PaperBins(const QString&, QList<TBinCode>& bins) const override
    {
        bins = {TBinCode(7, QStringLiteral("Automatically Select"))};
        return true;
    }
};

TEST_F(MenusTest, ToolsPrinterOpensThePrinterSetupOnceItIsRegistered)
{
    OnePrinter printers;
    SetPrinterSystem(&printers);
    RegisterPrintingForms([](const QString& formClass, PrintingFormFactory factory) {
        TFormRegistry::Register(formClass, std::move(factory));
    });
    StartLoggedOn();
    ASSERT_TRUE(Enabled("mnuPrinter"));
    ModalDriver setup(QStringLiteral("frmPrinterSetup"));
    setup.Then([](QDialog& dialog) { dialog.reject(); });
    Window().Action(QStringLiteral("mnuPrinter"))->trigger();
    EXPECT_EQ(setup.Showings(), 1);
    SetPrinterSystem(nullptr);
}

// Password Update asks in the host library's window: a refusal is shown there for another
// try, the change is shown as news, a cancelled change as a failure, and the next logon
// needs the new password.
TEST_F(MenusTest, PasswordUpdateChangesThePasswordTheNextLogonNeeds)
{
    StartLoggedOn();
    const auto typeInto = [](QDialog& window, const char* name, const char* text) {
        auto* edit = window.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    const auto press = [](QDialog& window, const char* name) {
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    struct Case {
        const char* oldPassword;
        const char* button;
        const char* shown;
        TMsgDlgType kind;
    } const cases[] = {
        {"", "btnCancel", "User aborted communications.", mtError},
        {"Demo2026", "btnOk", "Password updated successfully.", mtInformation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        m_prompts->Clear();
        QString refusal;
        ModalDriver dialog(QStringLiteral("WirrelPasswordDialog"));
        dialog.Then([&](QDialog& window) {
            // A wrong old password is refused in the window, which stays open.
            typeInto(window, "edOldPassword", "Demo2025");
            typeInto(window, "edNewPassword", "Fresh027");
            typeInto(window, "edConfirmPassword", "Fresh027");
            press(window, "btnOk");
            if (window.isVisible())
                refusal = window.findChild<QLabel*>(QStringLiteral("lblRefusal"))->text();
            typeInto(window, "edOldPassword", c.oldPassword);
            press(window, c.button);
        });
        Window().Action(QStringLiteral("actPassUpdate"))->trigger();
        EXPECT_EQ(dialog.Showings(), 1);
        EXPECT_TRUE(refusal.contains(QStringLiteral("old password is not correct"))) << refusal.toStdString();
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->LastText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(m_prompts->Asked().last().kind, c.kind);
    }

    // The program's own sign-ons go on with the new password; the next logon needs it.
    EXPECT_EQ(CacheValues().Password(), QStringLiteral("Fresh027"));
    EXPECT_TRUE(wirrel::Simulator().SignedOn());
    ModalDriver logon(kLogonForm);
    logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Fresh027")));
    Window().mnuUserLogOnClick();
    EXPECT_EQ(logon.Showings(), 1);
    EXPECT_TRUE(LoggedOn());
    EXPECT_FALSE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"),
                                       QStringLiteral("PELLOX"), QString(), QString(), QString(), QString()));
}

} // namespace
