// Activation of the main window, the company selector and the logon through the real
// window: the company choice, three refused logons, File Close, the idle log-off and the
// logon retry.

#include "GuiTestBase.h"
#include "TCompanySelector.h"
#include "TFormRegistry.h"
#include "TNavigationPane.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"
#include "Wirrel.h"
#include "components/TCombo2Box.h"
#include "components/TLauncher.h"
#include "data/TdmMASS.h"
#include "db/Table.h"
#include "services/ICredentialCache.h"
#include "services/IMaintenanceServices.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// A company check that answers as told and counts its calls.
class CompanyCheck : public IMaintenanceServices {
public:
    bool exists = false;
    int calls = 0;
    bool EnsureCompanyExists() override
    {
        ++calls;
        return exists;
    }
    bool RunMigration() override { return true; }
    std::unique_ptr<ITableRepair> CreateTableRepair() override { return nullptr; }
    void PurgeRun() override {}
};

class ActivationTest : public GuiTestBase {
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        // Today is the process date: the overnight run is not due yet.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
    }

    // Two companies on file (or one).
    void AddCompanies(bool both = true)
    {
        AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
        if (both)
            AddCompany(2, QStringLiteral("SOUTH SHORE AUTO"), QStringLiteral("KELB0002"), QStringLiteral("QUINCY"));
    }

    // The window's activation with the logon form answered by the steps.
    void Activate(ModalDriver& driver)
    {
        Window().FormActivate();
        EXPECT_TRUE(driver.AllStepsRun());
    }

    // Logged on as DEMO for the first company.
    void LogOnFirstCompany()
    {
        ModalDriver logon(kLogonForm);
        logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
        Activate(logon);
        ASSERT_TRUE(LoggedOn());
    }

    // The clerk picks the company of that id in the selector.
    void Pick(int companyId)
    {
        TCompanySelector* selector = Window().CompanySelector();
        for (int i = 0; i < selector->count(); ++i)
            if (selector->CompanyIdAt(i) == companyId) {
                selector->setCurrentIndex(i);
                emit selector->activated(i);
                return;
            }
        ADD_FAILURE() << "company " << companyId << " is not listed";
    }

    static QWidget* FakeForm(const QString& title)
    {
        auto* form = new QWidget;
        form->setWindowTitle(title);
        return form;
    }

    int PreAuthenticateCalls() const { return int(WirrelCallNames().count(QStringLiteral("WirrelPreAuthenticate"))); }
};

TEST_F(ActivationTest, WithOneCompanyActivationSelectsItAndLogsOnForIt)
{
    CreateMainWindow();
    AddCompanies(false);

    ModalDriver logon(kLogonForm);
    logon.Then([this](QDialog& form) {
        // The form comes preset with the company the window chose.
        auto* company = form.findChild<TCombo2Box*>(QStringLiteral("cbCMF"));
        ASSERT_NE(company, nullptr);
        EXPECT_EQ(company->currentText(), QStringLiteral("NORTH SHORE MOTORS"));
        EXPECT_FALSE(Window().CompanySelector()->isEnabled()) << "the selector is off while the logon runs";
        LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026"))(form);
    });
    Window().FormActivate();
    EXPECT_EQ(logon.Showings(), 1);

    EXPECT_TRUE(LoggedOn());
    EXPECT_TRUE(Window().CompanyLogonDone());
    EXPECT_EQ(ActiveCompanyId(), 1);
    EXPECT_EQ(Global->GetCompanySel(), 1);
    EXPECT_EQ(Global->GetCompanyKelbCode(), QStringLiteral("KELB0001"));
    EXPECT_EQ(Window().CompanySelector()->currentText(), QStringLiteral("NORTH SHORE MOTORS"));
    EXPECT_TRUE(Window().CompanySelector()->isEnabled());
    EXPECT_EQ(Window().StatusPanels()->PanelText(0), QStringLiteral("DEMO"));
    EXPECT_FALSE(Window().NavigationPane()->isHidden());
    // The billing station schedules tonight's overnight run.
    EXPECT_TRUE(Window().OvernightPending());
    EXPECT_TRUE(Window().LauncherComponent()->Enabled());
    // The chat details and the credential cache of the logon.
    EXPECT_EQ(Window().ChatCustomerCode(), QStringLiteral("KELB0001"));
    EXPECT_EQ(Window().ChatUserParam(), QStringLiteral("Demo+O+Clerk"));
    EXPECT_EQ(CacheValues().CompanyCode(), QStringLiteral("KELB0001"));
    EXPECT_EQ(CacheValues().UserId(), QStringLiteral("DEMO"));
    // After the logon the activation clears the token and signs on with the cache.
    const QStringList calls = WirrelCallNames();
    EXPECT_EQ(calls.last(), QStringLiteral("WirrelPreAuthenticate"));
    EXPECT_EQ(calls.at(calls.size() - 2), QStringLiteral("WirrelClearToken"));
    EXPECT_EQ(wirrel::CallLog().last().arguments.value(0), QStringLiteral("KELB0001"));
    // Passwords never appear in the call record.
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        EXPECT_FALSE(call.arguments.contains(QStringLiteral("Demo2026"))) << call.name.toStdString();

    // Activated again: no new logon.
    ModalDriver none(kLogonForm);
    Window().FormActivate();
    EXPECT_EQ(none.Showings(), 0);
}

TEST_F(ActivationTest, WithoutCompanyTheBillingStationAsksForOneAndTheLogonStillComes)
{
    CompanyCheck check;
    InstallMaintenanceServices(&check);
    CreateMainWindow();
    Global->SetCompanySel(7);

    ModalDriver logon(kLogonForm);
    logon.Then([](QDialog& form) {
        // With no company on file the company field takes a CMF.
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblCMF"))->text(), QStringLiteral("CMF"));
        form.reject();
    });
    Window().FormActivate();
    EXPECT_EQ(check.calls, 1);
    EXPECT_EQ(logon.Showings(), 1);
    EXPECT_EQ(Global->GetCompanySel(), 0);
    EXPECT_FALSE(Window().CompanySelector()->isEnabled());
    EXPECT_FALSE(LoggedOn());
    EXPECT_TRUE(Window().NavigationPane()->isHidden());

    // A cancelled logon is not forced on the clerk at every activation; File, User Log On
    // starts the next one.
    Window().FormActivate();
    EXPECT_EQ(logon.Showings(), 1);
    logon.Then(CancelDialog());
    Window().mnuUserLogOnClick();
    EXPECT_EQ(logon.Showings(), 2);
}

TEST_F(ActivationTest, WithoutCompanyAnFandIStationLogsOnWithATypedCmf)
{
    MakeFandIStation();
    CompanyCheck check;
    InstallMaintenanceServices(&check);
    CreateMainWindow();

    ModalDriver logon(kLogonForm);
    logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026"), QStringLiteral("KELB0001")));
    Window().FormActivate();
    EXPECT_EQ(check.calls, 0) << "only the billing station asks for a company";
    EXPECT_EQ(logon.Showings(), 1);
    EXPECT_TRUE(LoggedOn());
    EXPECT_FALSE(Window().CompanySelector()->isEnabled()) << "there is no company to choose";
    EXPECT_EQ(ActiveCompanyId(), 0);
    EXPECT_FALSE(Window().NavigationPane()->isHidden());
    // An F&I station schedules nothing.
    EXPECT_FALSE(Window().OvernightPending());
    EXPECT_FALSE(Window().LauncherComponent()->Enabled());
    EXPECT_EQ(Window().ChatCustomerCode(), QStringLiteral("KELB0001"));
}

TEST_F(ActivationTest, ThreeRefusedLogonsLeaveTheClerkLoggedOffUntilUserLogOn)
{
    CreateMainWindow();
    AddCompanies();
    Global->SetCompanySel(2);

    ModalDriver logon(kLogonForm);
    const auto refused = [](QDialog& form) {
        LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Wrong1"))(form);
    };
    logon.Then(refused).Then([](QDialog& form) {
        // After a refusal the form comes back with the set-up link and no password.
        EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("lblWirrelSetup"))->isVisibleTo(&form));
        EXPECT_TRUE(form.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->text().isEmpty());
        LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Wrong2"))(form);
    }).Then(refused);
    wirrel::ClearCallLog();
    Window().FormActivate();
    EXPECT_EQ(logon.Showings(), 3);
    EXPECT_EQ(PreAuthenticateCalls(), 3);
    EXPECT_FALSE(LoggedOn());
    EXPECT_FALSE(Window().CompanyLogonDone());
    EXPECT_TRUE(Window().NavigationPane()->isHidden());
    EXPECT_EQ(Window().StatusPanels()->PanelText(0), QStringLiteral("CLERK2"));
    EXPECT_TRUE(Window().CompanySelector()->isEnabled()) << "a choice there may start the next logon";
    // The company the selection named was the one asked for.
    EXPECT_EQ(wirrel::CallLog().first().arguments.value(0), QStringLiteral("KELB0002"));

    logon.Then(LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99")));
    Window().mnuUserLogOnClick();
    EXPECT_EQ(logon.Showings(), 4);
    EXPECT_TRUE(LoggedOn());
    EXPECT_EQ(ActiveCompanyId(), 2);
    EXPECT_FALSE(Window().NavigationPane()->isHidden());
}

TEST_F(ActivationTest, AnotherCompanyClosesTheChildWindowsAndLogsOnForIt)
{
    TFormRegistry::Register(QStringLiteral("TfrmRegistrationsSel"),
                            [](QWidget*) { return FakeForm(QStringLiteral("Registration Selection")); });
    CreateMainWindow();
    AddCompanies();
    Global->SetCompanySel(1);
    LogOnFirstCompany();
    ASSERT_EQ(ActiveCompanyId(), 1);

    Window().Action(QStringLiteral("actRegistration"))->trigger();
    ASSERT_EQ(Window().MdiArea()->subWindowList().size(), 1);
    // The same window is shown again, not made twice.
    Window().Action(QStringLiteral("actRegistration"))->trigger();
    EXPECT_EQ(Window().MdiArea()->subWindowList().size(), 1);

    // Choosing the active company again only refreshes: no logon, nothing closed.
    {
        ModalDriver none(kLogonForm);
        Pick(1);
        QApplication::processEvents();
        EXPECT_EQ(none.Showings(), 0);
        EXPECT_FALSE(Window().OvernightPending());
        EXPECT_EQ(Window().MdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(ActiveCompanyId(), 1);
    }

    ModalDriver logon(kLogonForm);
    logon.Then([](QDialog& form) {
        EXPECT_EQ(form.findChild<TCombo2Box*>(QStringLiteral("cbCMF"))->currentText(), QStringLiteral("SOUTH SHORE AUTO"));
        LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99"))(form);
    });
    Pick(2);
    QApplication::processEvents();
    EXPECT_EQ(logon.Showings(), 1);
    EXPECT_TRUE(LoggedOn());
    EXPECT_EQ(ActiveCompanyId(), 2);
    EXPECT_EQ(Global->GetCompanySel(), 2);
    EXPECT_EQ(Global->GetCompanyKelbCode(), QStringLiteral("KELB0002"));
    EXPECT_EQ(Window().CompanySelector()->currentText(), QStringLiteral("SOUTH SHORE AUTO"));
    EXPECT_TRUE(WaitUntil([&] { return Window().MdiArea()->subWindowList().isEmpty(); }));
}

TEST_F(ActivationTest, FileCloseLogsOffAndTheNextActivationAsksForALogon)
{
    CreateMainWindow();
    AddCompanies(false);
    LogOnFirstCompany();
    ASSERT_TRUE(Window().CompanyLogonDone());

    Window().mnuCloseClick();
    EXPECT_FALSE(LoggedOn());
    EXPECT_EQ(ActiveCompanyId(), 0);
    EXPECT_EQ(Global->GetCompanySel(), 0);
    EXPECT_FALSE(Window().CompanyLogonDone());
    EXPECT_TRUE(Window().CompanySelector()->currentText().isEmpty());
    EXPECT_TRUE(Window().StatusPanels()->PanelText(0).isEmpty());
    EXPECT_TRUE(Window().NavigationPane()->isHidden());

    // Not logged back on without the password.
    ModalDriver logon(kLogonForm);
    logon.Then(CancelDialog());
    Window().FormActivate();
    EXPECT_EQ(logon.Showings(), 1);
    EXPECT_FALSE(LoggedOn());
}

TEST_F(ActivationTest, AnIdleClerkIsLoggedOffAndTheLogonReturnsByTimerNotByActivation)
{
    CreateMainWindow();
    AddCompanies();
    Global->SetCompanySel(2);
    {
        ModalDriver logon(kLogonForm);
        logon.Then(LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99")));
        Activate(logon);
    }
    ASSERT_TRUE(LoggedOn());
    Global->SetIdleInterval(2);

    // Idle: the timer starts with the setting; input stops it; a running one keeps going.
    Window().ApplicationIdle();
    EXPECT_TRUE(Window().IdleTimerComponent()->isActive());
    EXPECT_EQ(Window().IdleTimerComponent()->interval(), 120000);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(Window().CompanySelector(), &key);
    EXPECT_FALSE(Window().IdleTimerComponent()->isActive()) << "a key stops the idle timer";
    Window().ApplicationIdle();
    EXPECT_TRUE(Window().IdleTimerComponent()->isActive());
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &move);
    EXPECT_FALSE(Window().IdleTimerComponent()->isActive()) << "the mouse stops the idle timer";

    // With IdleInterval 0 the clerk is never logged off.
    Global->SetIdleInterval(0);
    Window().ApplicationIdle();
    EXPECT_FALSE(Window().IdleTimerComponent()->isActive());
    Global->SetIdleInterval(2);
    Window().ApplicationIdle();

    Window().IdleTimerTimer();
    EXPECT_TRUE(Window().IdleLoggedOff());
    EXPECT_FALSE(LoggedOn());
    EXPECT_FALSE(Window().IdleTimerComponent()->isActive());
    EXPECT_TRUE(Window().LogonTimerComponent()->isActive());
    EXPECT_EQ(Window().LogonTimerComponent()->interval(), 5000);
    EXPECT_TRUE(Window().NavigationPane()->isHidden());
    Window().ApplicationIdle();
    EXPECT_FALSE(Window().IdleTimerComponent()->isActive()) << "nobody is logged on";

    ModalDriver logon(kLogonForm);
    // Merely activated: no logon.
    Window().FormActivate();
    EXPECT_EQ(logon.Showings(), 0);

    // The logon timer brings the logon back for the company that was current.
    logon.Then([](QDialog& form) {
        EXPECT_EQ(form.findChild<TCombo2Box*>(QStringLiteral("cbCMF"))->currentText(), QStringLiteral("SOUTH SHORE AUTO"));
        LogOnWith(QStringLiteral("CLERK2"), QStringLiteral("Secret99"))(form);
    });
    Window().LogonTimerTimer();
    EXPECT_FALSE(Window().LogonTimerComponent()->isActive());
    EXPECT_EQ(logon.Showings(), 1);
    EXPECT_TRUE(LoggedOn());
    EXPECT_EQ(ActiveCompanyId(), 2);
}

} // namespace
