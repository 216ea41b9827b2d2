// The "User Logon" form and the user logon against the host simulator, with a main
// window that records what the logon asks of it.

#include "LogonTest.h"
#include "components/TCombo2Box.h"
#include "logon/CapsLockWatch.h"
#include "logon/TUserLogon.h"
#include "logon/TfrmLogonDlg.h"

#include "Wirrel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The driver waits for a form of this name, so it has to agree with the object name that
// TfrmLogonDlg gives itself.
const QString kLogonFormName = QStringLiteral("frmLogonDlg");

// Finds the company field, which is the same widget whether it lists companies or takes typed
// text. Its Style() tells the two apart.
TCombo2Box* Company(QWidget& form) { return Child<TCombo2Box>(form, "cbCMF"); }

// Replaces the content of a field whichever kind it is. The two widget types are emptied in
// different ways, and without that the typed keys would be added to a preset value.
void Retype(QWidget* field, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->clear();
    else if (auto* box = qobject_cast<TCombo2Box*>(field))
        box->ClearSelection();
    QTest::keyClicks(field, text);
}

// The main window as the logon sees it: companies on file, and a record of every change
// the logon makes to it, with whether a user was logged on at that moment.
class FakeLogonHost : public ILogonHost {
public:
    // Public fields set the answers the logon will get. A test may change them between runs, as
    // the methods read them at the moment of the call.
    QList<LogonCompany> companies;
    QString selectorName;
    QHash<QString, QString> kelbCodes; // by company name, as on file
    QString rejectedKeys;
    // When set, the follow-up work throws, which lets a test see what the logon does with a
    // failure after it has accepted the user.
    bool failAfterLogon = false;

    // Holds the recorded changes in the order they were made, each with the logon state, so one
    // list comparison checks the order and the timing together.
    QStringList calls;
    // Lookups are kept apart from the changes, so that asking for a code does not disturb the
    // comparisons of the call order.
    QStringList codeLookups;

    QWidget* LogonDialogParent() override { return nullptr; }
    QList<LogonCompany> LogonCompanies() override { return companies; }
    QString SelectorCompanyName() override { return selectorName; }
    QString KelbCodeForCompanyName(const QString& name) override
    {
        codeLookups.append(name);
        // A name without a code gives an empty string, which is how the host says that none is
        // known. The logon then falls back on the entered text.
        return kelbCodes.value(name);
    }
    QString RejectedLogonKeys() override { return rejectedKeys; }
    void SetCompanySelectorEnabled(bool enabled) override
    {
        Record(QStringLiteral("SetCompanySelectorEnabled(%1)").arg(enabled ? "true" : "false"));
    }
    void UpdateMenus() override { Record(QStringLiteral("UpdateMenus")); }
    void OpenSystemMaintenance() override { Record(QStringLiteral("OpenSystemMaintenance")); }
    void SelectLogonCompany(const QString& name) override
    {
        Record(QStringLiteral("SelectLogonCompany(%1)").arg(name));
    }
    void AfterLogonAccepted(const QString& companyCode, const QString& userId, const QString& password) override
    {
        // Recorded before the exception is thrown, so the call is still found in the list when the
        // follow-up work fails.
        Record(QStringLiteral("AfterLogonAccepted(%1,%2,%3)").arg(companyCode, userId, password));
        if (failAfterLogon)
            throw std::runtime_error("credential cache unavailable");
    }

private:
    // The state is read when the call comes in, not when the test compares. Thus the same call can
    // appear as "UpdateMenus [off]" before the logon and "UpdateMenus [on]" after it.
    void Record(const QString& call)
    {
        calls.append(call + (LoggedOn() ? QStringLiteral(" [on]") : QStringLiteral(" [off]")));
    }
};

// The clerk fills the form and presses Logon.
ModalDriver::Step LogOnWith(const QString& company, const QString& userId, const QString& password)
{
    // The step captures copies, because it runs later, when the arguments of this function no
    // longer exist.
    return [=](QDialog& form) {
        // A null company means that the preset choice is to stay. The name is typed only where the
        // field takes text; in a list it is left alone.
        if (!company.isNull() && Company(form)->Style() == TCombo2Box::csSimple)
            Retype(Company(form), company);
        Retype(Edit(form, "edtUserId"), userId);
        Retype(Edit(form, "edtPassword"), password);
        // A click on a disabled button does nothing and would leave the form open, so this
        // expectation names the cause before the run gets stuck.
        EXPECT_TRUE(Button(form, "LogonBtn")->isEnabled());
        QTest::mouseClick(Button(form, "LogonBtn"), Qt::LeftButton);
    };
}

// Returned as a step like LogOnWith(), so it can be queued on the driver or called directly on a
// form inside another step.
ModalDriver::Step CancelLogon()
{
    return [](QDialog& form) { QTest::mouseClick(Button(form, "CancelBtn"), Qt::LeftButton); };
}

// Picks the password checks out of everything the simulator was asked. The log grows until it is
// cleared, so a test that runs several cases has to clear it before each one.
QList<wirrel::WirrelCall> PreAuthenticateCalls()
{
    QList<wirrel::WirrelCall> calls;
    for (const wirrel::WirrelCall& call : wirrel::CallLog()) {
        if (call.name == QLatin1String("WirrelPreAuthenticate"))
            calls.append(call);
    }
    return calls;
}

class LogonFormTest : public LogonTest {
protected:
    QList<LogonCompany> TwoCompanies() const
    {
        // The names are in mixed case so that the text shown in upper case can be told from the
        // name on file.
        return {{QStringLiteral("Company One"), 11}, {QStringLiteral("Second Motors Inc"), 12}};
    }
};

// Sets up two companies with their codes and selects the first, so a test can log on without
// touching the company field. Tests that need something else overwrite the host before calling
// Run().
class UserLogonTest : public LogonTest {
protected:
    void SetUp() override
    {
        LogonTest::SetUp();
        m_host.companies = {{QStringLiteral("Company One"), 11}, {QStringLiteral("Company Two"), 12}};
        m_host.kelbCodes = {{QStringLiteral("Company One"), QStringLiteral("KELB0001")},
                            {QStringLiteral("Company Two"), QStringLiteral("KELB0002")}};
        m_host.selectorName = QStringLiteral("Company One");
    }

    FakeLogonHost m_host;
    // One object serves all the runs of a test, so whatever it keeps from one logon to the next is
    // part of what is tested.
    TUserLogon m_logon;
};

} // namespace

TEST_F(LogonFormTest, TheCompanyFieldListsTheCompaniesOrTakesATypedCmf)
{
    {
        // The arguments are the companies, the name to select, the user ID, the rejected keys and
        // the parent. A list with entries turns the company field into a choice.
        TfrmLogonDlg form(TwoCompanies(), QStringLiteral("Second Motors Inc"), QStringLiteral("DEMO"), QString(), nullptr);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("User Logon"));
        TCombo2Box* box = Company(form);
        EXPECT_EQ(box->Style(), TCombo2Box::csDropDownList);
        EXPECT_EQ(Child<QLabel>(form, "lblCMF")->text(), QStringLiteral("Name"));
        ASSERT_EQ(box->count(), 2);
        // The number of the company travels with its entry, so it can be found without comparing
        // names.
        EXPECT_EQ(box->itemData(1).toInt(), 12);
        EXPECT_EQ(box->ItemIndex(), 1);
        // CompanyText() and CompanyName() differ on purpose: the first is what the clerk sees, and
        // the second has to match the file when the host looks the company up.
        EXPECT_EQ(form.CompanyText(), QStringLiteral("SECOND MOTORS INC")) << "shown in upper case";
        EXPECT_EQ(form.CompanyName(), QStringLiteral("Second Motors Inc")) << "the name as it is on file";
        EXPECT_EQ(box->toolTip(), QStringLiteral("Enter company CMF number"));
        EXPECT_EQ(form.UserId(), QStringLiteral("DEMO"));
        // The form has not been shown, so isVisible() would be false for any child. isVisibleTo()
        // tells whether the link would appear along with the form.
        EXPECT_FALSE(Child<QLabel>(form, "lblWirrelSetup")->isVisibleTo(&form));
    }
    {
        // A selector name that is not on file chooses nothing.
        TfrmLogonDlg form(TwoCompanies(), QStringLiteral("Gone Ltd"), QString(), QString(), nullptr);
        EXPECT_EQ(Company(form)->ItemIndex(), -1);
        EXPECT_TRUE(form.CompanyText().isEmpty());
    }
    {
        // Without companies there is nothing to choose from, so the same field becomes a text
        // entry and its label changes with it.
        TfrmLogonDlg form({}, QString(), QString(), QString(), nullptr);
        TCombo2Box* box = Company(form);
        EXPECT_EQ(box->Style(), TCombo2Box::csSimple);
        EXPECT_EQ(Child<QLabel>(form, "lblCMF")->text(), QStringLiteral("CMF"));
        // Nine characters are typed and the ninth, the "7", is not taken. The other eight are
        // turned to upper case.
        QTest::keyClicks(box, QStringLiteral("kelb00017"));
        EXPECT_EQ(form.CompanyText(), QStringLiteral("KELB0001")) << "upper case, at most 8 typed characters";
        // With no file to look into, the typed text serves as the name as well.
        EXPECT_EQ(form.CompanyName(), QStringLiteral("KELB0001"));
    }
}

TEST_F(LogonFormTest, LogonIsEnabledByTheLengthsOfCompanyUserIdAndPassword)
{
    // One row of lengths, and whether they allow a logon together. The rule is a static function,
    // so its limits can be checked without building a form.
    struct Lengths {
        int company, userId, password;
        bool allowed;
    };
    // The rows sit on both sides of each limit: company 2 to 30, user ID 2 to 8, password 3 to 8.
    // The company limit of 30 is wider than the eight characters that can be typed, as a chosen
    // name may be longer.
    const Lengths lengths[] = {
        {2, 2, 2, false}, {2, 2, 3, true},  {1, 2, 3, false}, {30, 8, 8, true},
        {31, 8, 8, false}, {2, 1, 3, false}, {2, 9, 3, false}, {2, 8, 9, false},
    };
    for (const Lengths& l : lengths)
        EXPECT_EQ(TfrmLogonDlg::LogonAllowed(l.company, l.userId, l.password), l.allowed)
            << l.company << "/" << l.userId << "/" << l.password;

    // Typed: a two-character company and user ID, then the password.
    TfrmLogonDlg form({}, QString(), QString(), QString(), nullptr);
    QPushButton* logon = Button(form, "LogonBtn");
    EXPECT_FALSE(logon->isEnabled());
    // Logon stays the default button even while disabled, unlike OK on the sign-on form, whose
    // default state follows its being enabled.
    EXPECT_TRUE(logon->isDefault());
    QTest::keyClicks(Company(form), QStringLiteral("AB"));
    QTest::keyClicks(Edit(form, "edtUserId"), QStringLiteral("CD"));
    QTest::keyClicks(Edit(form, "edtPassword"), QStringLiteral("ef"));
    EXPECT_FALSE(logon->isEnabled()) << "a password of two characters";
    // The letter is added to the two already there, which takes the password from two to three
    // characters and over its lower limit.
    QTest::keyClicks(Edit(form, "edtPassword"), QStringLiteral("g"));
    EXPECT_TRUE(logon->isEnabled()) << "three characters";
    EXPECT_EQ(form.Password(), QStringLiteral("efg")) << "the password keeps its case";
    // Removing one letter leaves "C". The button has to follow a field that becomes too short
    // again, not just one that grows.
    QTest::keyClick(Edit(form, "edtUserId"), Qt::Key_Backspace);
    EXPECT_FALSE(logon->isEnabled()) << "a user ID of one character";

    // The CMF typed last also counts.
    TfrmLogonDlg late({}, QString(), QString(), QString(), nullptr);
    // The fields are filled in the opposite order, so that a form which checks the lengths just on
    // changes of the password would fail here.
    QTest::keyClicks(Edit(late, "edtUserId"), QStringLiteral("DEMO"));
    QTest::keyClicks(Edit(late, "edtPassword"), QStringLiteral("Demo2026"));
    EXPECT_FALSE(Button(late, "LogonBtn")->isEnabled());
    QTest::keyClicks(Company(late), QStringLiteral("KELB0001"));
    EXPECT_TRUE(Button(late, "LogonBtn")->isEnabled());
}

TEST_F(LogonFormTest, BlanksAndTheRejectedKeysCannotBeTypedInAnyField)
{
    // The rejected keys are both quotation marks and the tilde. The blank is not among them, yet
    // it is refused too.
    TfrmLogonDlg form({}, QString(), QString(), QStringLiteral("'\"~"), nullptr);
    // Pairs a field with the getter that reads it, so one loop can type into three kinds of field
    // and compare what each one kept.
    struct Field {
        QWidget* widget;
        QString (TfrmLogonDlg::*text)() const;
        const char* typed;
        const char* kept;
    };
    // In the first row the blank, both quotation marks and the tilde fall out, and "KELB01"
    // remains. The password row loses its blank but keeps its small letters.
    const Field fields[] = {
        {Company(form), &TfrmLogonDlg::CompanyText, "K E'L\"B~01", "KELB01"},
        {Edit(form, "edtUserId"), &TfrmLogonDlg::UserId, " d e~m'o ", "DEMO"},
        {Edit(form, "edtPassword"), &TfrmLogonDlg::Password, "Demo 2026", "Demo2026"},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.typed);
        QTest::keyClicks(f.widget, QLatin1String(f.typed));
        // Read through the form's getter and not from the widget, so the check covers the value
        // that the logon will use.
        EXPECT_EQ((form.*f.text)(), QLatin1String(f.kept));
    }

    // In the company list a blank neither types nor opens anything.
    TfrmLogonDlg listed(TwoCompanies(), QStringLiteral("Company One"), QString(), QString(), nullptr);
    // A Qt combo box opens its list on the space bar unless it is editable, so the form has to
    // hold this key back itself.
    QTest::keyClick(Company(listed), Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(listed.CompanyName(), QStringLiteral("Company One"));
    EXPECT_FALSE(Company(listed)->view()->isVisible());
}

TEST_F(LogonFormTest, TheFocusGoesToTheFirstEmptyOfCompanyUserIdAndPassword)
{
    // Says which values are preset and which field should then have the focus.
    struct Case {
        const char* name;
        const char* company;
        const char* userId;
        const char* focused;
    };
    // The last row fixes the priority: with a user ID but no company, the company still comes
    // first.
    const Case cases[] = {
        {"nothing preset", "", "", "cbCMF"},
        {"no user ID", "Company One", "", "edtUserId"},
        {"company and user ID", "Company One", "DEMO", "edtPassword"},
        {"user ID without company", "", "DEMO", "cbCMF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmLogonDlg form(TwoCompanies(), QLatin1String(c.company), QLatin1String(c.userId), QString(), nullptr);
        // The form has to be shown before the focus can be checked, since it is placed for the
        // clerk when the form appears.
        form.show();
        EXPECT_EQ(form.focusWidget(), form.findChild<QWidget*>(QLatin1String(c.focused)));
        form.reject();
    }
}

TEST_F(LogonFormTest, OnlyCancelClosesTheFormWhileLogonIsDisabled)
{
    // Neither company nor password is given, so the lengths forbid a logon.
    TfrmLogonDlg form({}, QString(), QStringLiteral("DEMO"), QString(), nullptr);
    form.show();
    // Calls accept() directly, past the disabled button. The form has to refuse it by itself, as
    // the result would otherwise be an accepted logon without a password.
    form.accept();
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(Edit(form, "edtUserId"), Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    // Cancelling must stay possible with incomplete fields, or the clerk could not leave the form.
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(LogonFormTest, TheSetupLinkLightsUpUnderTheMouseAndOpensTheHostConfiguration)
{
    TfrmLogonDlg form({}, QString(), QString(), QString(), nullptr);
    form.show();
    // The link is hidden when the form opens and has to be asked for. The logon does this after a
    // refusal.
    form.ShowSetupLink();
    auto* link = Child<QLabel>(form, "lblWirrelSetup");
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(), QStringLiteral("Setup Communication"));

    // The events are sent directly to the label, so the result does not depend on where the real
    // mouse pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().underline());
    // Compared with the colour of the form and not with a fixed one, since the normal text colour
    // depends on the desktop's palette.
    EXPECT_EQ(link->palette().color(QPalette::WindowText), form.palette().color(QPalette::WindowText));
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);

    // Building and showing the form may already have reached the simulator, so the log is emptied
    // to let the comparison below see the click alone.
    wirrel::ClearCallLog();
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(WirrelCallNames(), QStringList({QStringLiteral("WirrelConfiguration")}));
    form.reject();
}

TEST(CapsLockHint, ShownOnlyWhileThePasswordFieldHasTheFocusAndCapsLockIsOn)
{
    // All four combinations are checked: both conditions have to hold, and neither is enough
    // alone.
    EXPECT_TRUE(CapsLockHintShown(true, true));
    EXPECT_FALSE(CapsLockHintShown(true, false));
    EXPECT_FALSE(CapsLockHintShown(false, true));
    EXPECT_FALSE(CapsLockHintShown(false, false));
    EXPECT_EQ(TfrmLogonDlg::kCapsLockTitle, QStringLiteral("Caps Lock On"));
    EXPECT_EQ(TfrmLogonDlg::kCapsLockText,
              QStringLiteral("Caps Lock may make you enter your\rpassword incorrectly.\r\r"
                             "Please press the Caps Lock button to turn\rit off before entering your password."));
}

// The state of the lock is worked out from the key events themselves. The hard part is the Caps
// Lock key, whose own events can carry the state from before it was pressed.
TEST(CapsLockHint, TheLockIsReadFromTheKeysAndTheCapsLockKeyTogglesIt)
{
    constexpr quint32 lock = CapsLockWatch::kNativeLockBit;
    // One key event and the state expected after it. The native modifiers are what the keyboard
    // reports along with the event.
    struct Key {
        const char* name;
        QEvent::Type type;
        int key;
        quint32 nativeModifiers;
        bool autoRepeat;
        bool onAfter;
    };
    // One session at the keyboard, in order.
    const Key keys[] = {
        {"a letter, lock off", QEvent::KeyPress, Qt::Key_A, 0, false, false},
        {"Caps Lock pressed while off", QEvent::KeyPress, Qt::Key_CapsLock, 0, false, true},
        {"its release shows the lock", QEvent::KeyRelease, Qt::Key_CapsLock, lock, false, true},
        {"a letter with the lock", QEvent::KeyRelease, Qt::Key_B, lock, false, true},
        {"Caps Lock pressed while on", QEvent::KeyPress, Qt::Key_CapsLock, lock, false, false},
        {"held down, repeating", QEvent::KeyPress, Qt::Key_CapsLock, lock, true, false},
        {"its release still shows the old lock", QEvent::KeyRelease, Qt::Key_CapsLock, lock, false, false},
        {"a letter, lock off again", QEvent::KeyPress, Qt::Key_C, 0, false, false},
        {"lock turned on elsewhere", QEvent::KeyPress, Qt::Key_D, lock | 0x1, false, true},
    };
    // One watch sees all the rows, so each depends on the state the earlier ones left. Reordering
    // the table changes what it tests.
    CapsLockWatch watch;
    EXPECT_FALSE(watch.IsOn());
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        // The ordinary modifiers stay empty because Qt has none for Caps Lock; the lock is passed
        // in the native ones.
        QKeyEvent event(k.type, k.key, Qt::NoModifier, 0, 0, k.nativeModifiers, QString(), k.autoRepeat);
        watch.Observe(event);
        EXPECT_EQ(watch.IsOn(), k.onAfter);
    }
}

TEST_F(LogonFormTest, TheCapsLockBalloonFollowsKeyReleasesAndThePasswordFocus)
{
    TfrmLogonDlg form({}, QStringLiteral(""), QStringLiteral("DEMO"), QString(), nullptr);
    form.show();
    form.activateWindow();
    // A widget has the keyboard focus just while its window is active, and activation comes later
    // than the request. Without this wait the checks of the focus below could fail at random.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit* password = Edit(form, "edtPassword");
    QLineEdit* userId = Edit(form, "edtUserId");
    auto* balloon = Child<QLabel>(form, "jbhCapsLock");
    password->setFocus();
    ASSERT_TRUE(password->hasFocus());
    EXPECT_FALSE(balloon->isVisible());

    // Sends the release of a letter with the given native modifiers, so the state of the lock can
    // be set without touching the real keyboard.
    auto release = [](QWidget* field, quint32 native) {
        QKeyEvent event(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 0, 0, native, QStringLiteral("a"));
        QApplication::sendEvent(field, &event);
    };
    release(password, CapsLockWatch::kNativeLockBit);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->text().startsWith(QStringLiteral("Caps Lock On")));
    // The lock is still on here. Losing the focus alone has to hide the balloon.
    userId->setFocus();
    EXPECT_FALSE(balloon->isVisible()) << "the password field lost the focus";
    // No key is sent in between, so the form must remember the state of the lock and look at it
    // again when the focus returns.
    password->setFocus();
    EXPECT_TRUE(balloon->isVisible()) << "and got it back, the lock still on";
    // A release without the lock bit tells that the lock is off, and the balloon goes although the
    // focus stays.
    release(password, 0);
    EXPECT_FALSE(balloon->isVisible());
    form.reject();
}

TEST_F(UserLogonTest, AnAcceptedLogonCallsTheWindowInOrderAndLogsTheUserOn)
{
    ModalDriver driver(kLogonFormName);
    driver.Then([](QDialog& form) {
        EXPECT_EQ(Company(form)->Style(), TCombo2Box::csDropDownList);
        EXPECT_EQ(qobject_cast<TfrmLogonDlg*>(&form)->CompanyName(), QStringLiteral("Company One"));
        EXPECT_TRUE(Edit(form, "edtUserId")->text().isEmpty());
        // The user counts as logged on after the check has succeeded, not while the form is open.
        EXPECT_FALSE(LoggedOn());
        // The helper's step is called directly with the form, after the checks above. The null
        // company keeps the one preset from the selector.
        LogOnWith(QString(), QStringLiteral("demo"), QStringLiteral("Demo2026"))(form);
    });
    EXPECT_TRUE(m_logon.Run(m_host));
    EXPECT_FALSE(m_logon.Running());
    EXPECT_TRUE(LoggedOn());
    EXPECT_EQ(Global->GetUserId(), QStringLiteral("DEMO"));
    // The first two calls prepare the window before the form appears. The rest come once the user
    // is logged on, ending with the follow-up work, which gets the company's code and not its
    // name.
    EXPECT_EQ(m_host.calls, QStringList({
                                QStringLiteral("SetCompanySelectorEnabled(false) [off]"),
                                QStringLiteral("UpdateMenus [off]"),
                                QStringLiteral("OpenSystemMaintenance [on]"), // a new version is welcomed
                                QStringLiteral("UpdateMenus [on]"),
                                QStringLiteral("SetCompanySelectorEnabled(true) [on]"),
                                QStringLiteral("SelectLogonCompany(Company One) [on]"),
                                QStringLiteral("AfterLogonAccepted(KELB0001,DEMO,Demo2026) [on]"),
                            }));
    EXPECT_EQ(m_panels.PanelTexts(0), QStringList({QString(), QStringLiteral("DEMO"), QStringLiteral("DEMO")}));

    const QList<wirrel::WirrelCall> checks = PreAuthenticateCalls();
    // A single check for the whole logon, as a second one could count as another attempt at the
    // host.
    ASSERT_EQ(checks.size(), 1);
    // The log shows the password as asterisks, so the typed one cannot be compared here. It is
    // seen in AfterLogonAccepted instead.
    EXPECT_EQ(checks.first().arguments,
              QStringList({QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("********"),
                           kProductCode, QStringLiteral("\\Software\\KELB\\BRANNIC"), QString(), QString(),
                           QString()}));
    EXPECT_TRUE(WirrelCallNames().contains(QStringLiteral("WirrelGetLastPassword")));

    // The version already welcomed: no System Maintenance on the next logon.
    m_global->SetDoWelcome(kProductCode);
    m_host.calls.clear();
    ModalDriver again(kLogonFormName);
    again.Then([](QDialog& form) {
        // The user ID comes from the earlier logon, so the clerk has just the password left to
        // type and the focus goes there.
        EXPECT_EQ(Edit(form, "edtUserId")->text(), QStringLiteral("DEMO")) << "the last user ID is preset";
        EXPECT_EQ(form.focusWidget(), Edit(form, "edtPassword"));
        LogOnWith(QString(), QStringLiteral("DEMO"), QStringLiteral("Demo2026"))(form);
    });
    EXPECT_TRUE(m_logon.Run(m_host));
    // The calls are joined into one text, so the check does not depend on where in the order the
    // call would stand.
    EXPECT_FALSE(m_host.calls.join(QLatin1Char('\n')).contains(QStringLiteral("OpenSystemMaintenance")));
}

TEST_F(UserLogonTest, ThreeRefusalsEndTheLogonWithTheSetupLinkShownAndThePasswordEmptied)
{
    ModalDriver driver(kLogonFormName);
    // The first showing has no setup link. It appears from the second on, when a refusal might
    // also be due to the communication settings.
    driver.Then([](QDialog& form) {
        EXPECT_FALSE(Child<QLabel>(form, "lblWirrelSetup")->isVisible());
        LogOnWith(QString(), QStringLiteral("DEMO"), QStringLiteral("wrong1"))(form);
    });
    // The last attempt differs from the right password just in its first letter's case, so its
    // refusal shows that the case counts.
    for (const char* attempt : {"wrong2", "demo2026"}) {
        // The attempt is captured by value, because the steps run in Run() below, long after this
        // loop has ended.
        driver.Then([attempt](QDialog& form) {
            EXPECT_TRUE(Child<QLabel>(form, "lblWirrelSetup")->isVisible());
            EXPECT_TRUE(Edit(form, "edtPassword")->text().isEmpty());
            EXPECT_FALSE(Button(form, "LogonBtn")->isEnabled());
            EXPECT_EQ(Edit(form, "edtUserId")->text(), QStringLiteral("DEMO"));
            EXPECT_EQ(form.focusWidget(), Edit(form, "edtPassword"));
            // Typing the password is enough: the company and the user ID are carried over from the
            // refused attempt.
            QTest::keyClicks(Edit(form, "edtPassword"), QLatin1String(attempt));
            QTest::mouseClick(Button(form, "LogonBtn"), Qt::LeftButton);
        });
    }
    EXPECT_FALSE(m_logon.Run(m_host));
    EXPECT_EQ(driver.Showings(), 3);
    EXPECT_FALSE(LoggedOn());
    EXPECT_EQ(PreAuthenticateCalls().size(), 3);
    // A failed logon adds nothing to the two calls made at the start, so neither a company is
    // selected nor any follow-up work begun.
    EXPECT_EQ(m_host.calls, QStringList({QStringLiteral("SetCompanySelectorEnabled(false) [off]"),
                                         QStringLiteral("UpdateMenus [off]")}));
    // The refusals are told through the form itself, and no message box comes between the
    // showings.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(UserLogonTest, CancelEndsTheLogonWithTheUserLoggedOff)
{
    struct Case {
        const char* name;
        // At most two, since a third refusal ends the logon by itself and the step that cancels
        // would not be reached.
        int refusalsBeforeCancel;
    };
    const Case cases[] = {{"at the first showing", 0}, {"after a refusal", 1}, {"after two refusals", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to true so that the check after the run proves something: starting a logon has to
        // log off the user who was there before.
        LoggedOn() = true;
        wirrel::ClearCallLog();
        m_host.calls.clear();
        ModalDriver driver(kLogonFormName);
        for (int i = 0; i < c.refusalsBeforeCancel; ++i)
            driver.Then(LogOnWith(QString(), QStringLiteral("DEMO"), QStringLiteral("nope")));
        driver.Then(CancelLogon());
        EXPECT_FALSE(m_logon.Run(m_host));
        // Makes sure the cancelling step was really reached. A logon that gave up early would
        // return false as well.
        EXPECT_TRUE(driver.AllStepsRun());
        EXPECT_FALSE(LoggedOn());
        // One check for each refusal. Cancelling does not ask the host anything.
        EXPECT_EQ(PreAuthenticateCalls().size(), c.refusalsBeforeCancel);
        EXPECT_EQ(m_host.calls.size(), 2) << "only the start: selector disabled, menus updated";
    }
}

TEST_F(UserLogonTest, TheCompanyCodeIsTheKelbCodeOfTheNamedCompanyElseTheEnteredText)
{
    // Describes what is on file and what the clerk enters, then the code the host should be sent
    // and the name the window should select.
    struct Case {
        const char* name;
        bool companiesOnFile;
        const char* selector;
        const char* typedCmf;
        const char* userId;
        const char* password;
        const char* companyCode;
        const char* selected;
    };
    // In the second row the company is on file without a code, so its text in upper case is sent,
    // while the window gets the name in its own spelling. In the third the typed text serves for
    // both.
    const Case cases[] = {
        {"a company on file", true, "Company Two", nullptr, "CLERK2", "Secret99", "KELB0002", "Company Two"},
        {"a company without a code", true, "Kelb0002", nullptr, "CLERK2", "Secret99", "KELB0002", "Kelb0002"},
        {"no company on file", false, "", "kelb0001", "DEMO", "Demo2026", "KELB0001", "KELB0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's companies. The codes stay as they were, and that is why the
        // second company in the list has none.
        m_host.companies = c.companiesOnFile
            ? QList<LogonCompany>{{QStringLiteral("Company Two"), 12}, {QStringLiteral("Kelb0002"), 13}}
            : QList<LogonCompany>{};
        m_host.selectorName = QLatin1String(c.selector);
        m_host.calls.clear();
        m_host.codeLookups.clear();
        wirrel::ClearCallLog();
        ModalDriver driver(kLogonFormName);
        // A null pointer becomes a null string, which tells the step to leave the company list as
        // the selector preset it.
        driver.Then(LogOnWith(c.typedCmf ? QLatin1String(c.typedCmf) : QString(), QLatin1String(c.userId),
                              QLatin1String(c.password)));
        EXPECT_TRUE(m_logon.Run(m_host));
        ASSERT_EQ(PreAuthenticateCalls().size(), 1);
        EXPECT_EQ(PreAuthenticateCalls().first().arguments.first(), QLatin1String(c.companyCode));
        // The lookup uses the name as it is on file, not the upper-case text shown. value(0) gives
        // an empty string when no lookup was made, so the check then fails without reading past
        // the end.
        EXPECT_EQ(m_host.codeLookups.value(0), QLatin1String(c.selected));
        EXPECT_TRUE(m_host.calls.contains(QStringLiteral("SelectLogonCompany(%1) [on]").arg(QLatin1String(c.selected))));
    }
}

TEST_F(UserLogonTest, TheHostsLastPasswordReplacesTheTypedOneWhenItDiffers)
{
    // Gives the password that is typed and the one that should reach the follow-up work.
    struct Case {
        const char* userId;
        const char* typed;
        const char* handedOn;
    };
    // In the second row "Secret99" is accepted, but the host then reports "Newer123" as the last
    // password, and that one is handed on.
    const Case cases[] = {
        {"DEMO", "Demo2026", "Demo2026"},  // the host keeps no last password
        {"CLERK2", "Secret99", "Newer123"}, // the host's differs
    };
    // With no company on file the step can type a different company for each user.
    m_host.companies = {};
    m_host.selectorName.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        m_host.calls.clear();
        const QString company = QLatin1String(c.userId) == QLatin1String("DEMO") ? QStringLiteral("KELB0001")
                                                                                 : QStringLiteral("KELB0002");
        ModalDriver driver(kLogonFormName);
        driver.Then(LogOnWith(company, QLatin1String(c.userId), QLatin1String(c.typed)));
        EXPECT_TRUE(m_logon.Run(m_host));
        // The follow-up work is the last call of an accepted logon, so its arguments show which
        // password was chosen in the end.
        EXPECT_EQ(m_host.calls.last(), QStringLiteral("AfterLogonAccepted(%1,%2,%3) [on]")
                                           .arg(company, QLatin1String(c.userId), QLatin1String(c.handedOn)));
    }
}

TEST_F(UserLogonTest, AFailureOfTheFollowUpWorkLeavesTheUserLoggedOn)
{
    // The exception is thrown after the user has been accepted. It must not leave Run() or turn
    // the result into a failed logon.
    m_host.failAfterLogon = true;
    ModalDriver driver(kLogonFormName);
    driver.Then(LogOnWith(QString(), QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
    EXPECT_TRUE(m_logon.Run(m_host));
    EXPECT_TRUE(LoggedOn());
    // Proves that the failing call was really made. Without it the test would also pass if the
    // follow-up work were left out.
    EXPECT_TRUE(m_host.calls.last().startsWith(QStringLiteral("AfterLogonAccepted")));
}

TEST_F(UserLogonTest, ALogonStartedWhileOneRunsDoesNothing)
{
    // Starts as true so that the check below fails if the inner call did not happen.
    bool nested = true;
    int callsBefore = 0;
    ModalDriver driver(kLogonFormName);
    driver.Then([&](QDialog& form) {
        EXPECT_TRUE(m_logon.Running());
        callsBefore = m_host.calls.size();
        // The second logon is started from inside the first one's form, as a menu command could do
        // it. It has to return at once, since a second form here would wait for a step that is not
        // queued.
        nested = m_logon.Run(m_host);
        // The outer logon is still waiting on its form, so the step has to close it for Run() to
        // return.
        CancelLogon()(form);
    });
    EXPECT_FALSE(m_logon.Run(m_host));
    EXPECT_FALSE(nested);
    EXPECT_EQ(driver.Showings(), 1);
    EXPECT_EQ(callsBefore, 2);
    // Still the two calls from the start of the outer logon: the inner one neither disabled the
    // selector again nor updated the menus.
    EXPECT_EQ(m_host.calls.size(), 2);
}

} // namespace
