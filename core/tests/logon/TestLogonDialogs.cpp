// The sign-on component and the "Password" dialog as the clerk meets them when an access
// code of the day is asked for.

#include "LogonTest.h"
#include "logon/AccessCodes.h"
#include "logon/TLogonDlg.h"
#include "logon/TPasswordDlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The driver is given this name to recognise the sign-on form, so it must match the name the form
// carries when it opens.
const QString kLogonDlgFormName = QStringLiteral("LogonDlgForm");

// Types the text into the field, replacing what it held, and presses the button.
void EnterAndPress(QDialog& form, const char* field, const QString& text, const char* button)
{
    // The steps work on the live widgets by object name, so renaming a field or button in the form
    // breaks the tests even when its behaviour stays the same.
    QLineEdit* edit = Edit(form, field);
    // Clearing comes first because typed keys are added to what the field holds. A second attempt
    // after a refusal would otherwise submit the old and the new text joined together.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(Button(form, button), Qt::LeftButton);
}

// Fixes the day and derives both access codes from it, so that a test can offer the right code,
// the other code of the same day, or a near miss without writing a number down.
class SignOnTest : public LogonTest {
protected:
    void SetUp() override
    {
        LogonTest::SetUp();
        // The clock has to be fixed before the codes are asked for, since both are derived from
        // Clock::Today(). The component must also see the same day later, or a code computed here
        // would be refused when a run passes midnight.
        Clock::SetFixed(QDateTime(QDate(2024, 6, 3), QTime(8, 0)));
        m_first = accesscodes::CodeOfDay(AccessCodeKind::First, Clock::Today());
        m_root = accesscodes::CodeOfDay(AccessCodeKind::Root, Clock::Today());
        // The tests offer one code where the other is wanted and expect a refusal. If both were
        // equal on this day those refusals could not happen, so the test stops here and its body
        // does not run.
        ASSERT_NE(m_first, m_root);
    }

    // A wrong code of today: the first code plus one.
    QString WrongCode() const { return QString::number((m_first + 1) % 10000); }

    // "Password Entry" as the main window's Tools menu asks for it.
    void MakePasswordEntry(TLogonDlg& dlg, int maxRetries)
    {
        // All of this has to be set before Execute(), which shows the form and blocks until it
        // closes. A maxRetries of 0 stands for no limit, not for no attempts.
        dlg.SetCaption(QStringLiteral("Password Entry"));
        dlg.SetShowPassword(true);
        dlg.SetMaxRetries(maxRetries);
        // The component does not judge the password itself: it passes the text to this handler,
        // which sets the accepted flag. With this one the first code passes and the root code is
        // refused.
        dlg.OnPasswordVerify = &CheckAccessCode;
    }

    // Both codes are kept as plain numbers, so leading zeros are lost here and QString::number()
    // gives the shortest form a clerk could type.
    int m_first = 0;
    int m_root = 0;
};

} // namespace

TEST_F(SignOnTest, WithoutMaxRetriesAWrongCodeIsReportedUntilTheRightOneWithLeadingZeros)
{
    TLogonDlg dlg;
    MakePasswordEntry(dlg, 0);
    EXPECT_EQ(dlg.MaxRetries(), 0);
    EXPECT_EQ(dlg.Version(), QStringLiteral("1.00.000"));

    // Pads the code to eight characters, so 1234 becomes "00001234". Acceptance then shows that
    // the entry is compared by its numeric value and not as text.
    const QString withZeros = QString::number(m_first).rightJustified(8, QLatin1Char('0'));
    ModalDriver driver(kLogonDlgFormName);
    // The step is queued here and runs while Execute() below blocks on the form. Capturing by
    // reference works because the locals outlive that call.
    driver.Then([&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Password Entry"));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblUserID")), nullptr) << "only the password is asked";
        // The three entries fail for different reasons: a number one too high, a text that is no
        // number, and a valid code of the same day but of the other kind.
        for (const QString& wrong : {WrongCode(), QStringLiteral("12A4"), QString::number(m_root)}) {
            EnterAndPress(form, "edtPassword", wrong, "btnOK");
            // Inside a lambda an ASSERT leaves the step and not the whole test. It stops the loop
            // from typing into a form that has already closed.
            ASSERT_TRUE(form.isVisible()) << wrong.toStdString();
            EXPECT_EQ(m_prompts->LastText(), TLogonDlg::kInvalidPassword);
            EXPECT_EQ(m_prompts->Asked().last().kind, mtInformation);
            // After a refusal the focus has to be back in the password field, so the clerk can
            // type again without using the mouse.
            EXPECT_EQ(form.focusWidget(), Edit(form, "edtPassword"));
        }
        EnterAndPress(form, "edtPassword", withZeros, "btnOK");
    });
    EXPECT_TRUE(dlg.Execute());
    // One message for each of the three wrong entries. The accepted fourth entry adds none.
    EXPECT_EQ(m_prompts->Asked().size(), 3);
    // The password is handed back as it was typed, zeros included, and not reduced to the number
    // it was compared as.
    EXPECT_EQ(dlg.Password(), withZeros);
    EXPECT_EQ(dlg.RefusalCount(), 0) << "no limit: nothing is counted";
}

TEST_F(SignOnTest, MaxRetriesClosesAsCancelledOnTheThirdRefusalCountingEarlierShowings)
{
    // One component serves all three showings on purpose. The refusals are counted in it and not
    // in the form, so closing the form does not give the clerk a fresh set of attempts.
    TLogonDlg dlg;
    MakePasswordEntry(dlg, 3);

    ModalDriver driver(kLogonDlgFormName);
    // First showing: two refusals, then the clerk cancels.
    driver.Then([&](QDialog& form) {
        // Two refusals against a limit of 3 leave the form open, each with the ordinary message.
        // The text that is no number counts just like the wrong number.
        EnterAndPress(form, "edtPassword", WrongCode(), "btnOK");
        EnterAndPress(form, "edtPassword", QStringLiteral("X1"), "btnOK");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(m_prompts->Texts(), QStringList({TLogonDlg::kInvalidPassword, TLogonDlg::kInvalidPassword}));
        QTest::mouseClick(Button(form, "btnCancel"), Qt::LeftButton);
    });
    // Second showing: the next refusal is the third of the component's life.
    driver.Then([&](QDialog& form) { EnterAndPress(form, "edtPassword", WrongCode(), "btnOK"); });
    // Third showing: beyond the limit every refusal closes at once.
    driver.Then([&](QDialog& form) { EnterAndPress(form, "edtPassword", WrongCode(), "btnOK"); });

    // This showing ends by the Cancel button and not by the limit. Cancelling is no refusal, so
    // the count stays at 2.
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.RefusalCount(), 2);
    // The recorded prompts add up over the showings, so they are cleared to let the next
    // comparison see those of one showing alone.
    m_prompts->Clear();

    // The count goes from 2 to 3 and reaches the limit. The form closes by itself, and the message
    // about exceeded retries takes the place of the one about the invalid password.
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.RefusalCount(), 3);
    EXPECT_EQ(m_prompts->Texts(), QStringList({TLogonDlg::kRetriesExceeded}));
    EXPECT_TRUE(dlg.Password().isEmpty()) << "a cancelled form leaves no password behind";
    EXPECT_TRUE(dlg.UserID().isEmpty());
    m_prompts->Clear();

    // Reaching the limit does not block the form: it opens once more and a code can be entered,
    // but a single refusal closes it again with the same message.
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(m_prompts->Texts(), QStringList({TLogonDlg::kRetriesExceeded}));
    EXPECT_EQ(driver.Showings(), 3);
}

TEST_F(SignOnTest, TheRightCodeWithinTheRetriesIsAccepted)
{
    TLogonDlg dlg;
    MakePasswordEntry(dlg, 3);
    ModalDriver driver(kLogonDlgFormName);
    driver.Then([&](QDialog& form) {
        // Two refusals use up all but one of the three attempts, so the right code arrives at the
        // last moment it can still be accepted.
        EnterAndPress(form, "edtPassword", WrongCode(), "btnOK");
        EnterAndPress(form, "edtPassword", WrongCode(), "btnOK");
        EnterAndPress(form, "edtPassword", QString::number(m_first), "btnOK");
    });
    EXPECT_TRUE(dlg.Execute());
    // Success does not reset the count. A later showing of the same component would start from 2,
    // and its first refusal would be the third.
    EXPECT_EQ(dlg.RefusalCount(), 2);
    EXPECT_EQ(dlg.Password(), QString::number(m_first));
}

TEST_F(SignOnTest, OkNeedsEveryShownFieldFilledSoAnEmptyCodeCannotBeSubmitted)
{
    // Each row gives what is typed and whether OK should then be usable. The same flag also
    // predicts how Execute() ends and how often the handler runs.
    struct Case {
        const char* name;
        bool showUserId;
        const char* userId;
        const char* password;
        bool okEnabled;
    };
    // A single character is enough for a field, as "7" and "1" show: the form checks that
    // something is there and leaves the judgement to the handler. A hidden user ID does not hold
    // OK back.
    const Case cases[] = {
        {"password only, empty", false, "", "", false},
        {"password only, one digit", false, "", "7", true},
        {"user ID and password, no user ID", true, "", "1234", false},
        {"user ID and password, no password", true, "DEMO", "", false},
        {"user ID and password, both", true, "DEMO", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogonDlg dlg;
        dlg.SetCaption(QStringLiteral("Password Entry"));
        dlg.SetShowPassword(true);
        dlg.SetShowUserID(c.showUserId);
        // Counts the calls of the handler. The handler accepts whatever it gets, so a refused
        // submission can only come from the form holding it back.
        int verified = 0;
        dlg.OnPasswordVerify = [&](const QString&, bool& accepted) {
            ++verified;
            accepted = true;
        };
        ModalDriver driver(kLogonDlgFormName);
        driver.Then([&](QDialog& form) {
            QPushButton* ok = Button(form, "btnOK");
            // Checked before anything is typed, because the state has to be right when the form
            // opens and not just after the first change of a field.
            EXPECT_FALSE(ok->isEnabled()) << "disabled at first";
            if (c.showUserId)
                QTest::keyClicks(Edit(form, "edtUserID"), QLatin1String(c.userId));
            // An empty text sends no keys, so in the rows with an empty password the field stays
            // as the form opened it.
            QTest::keyClicks(Edit(form, "edtPassword"), QLatin1String(c.password));
            EXPECT_EQ(ok->isEnabled(), c.okEnabled);
            // The button is the default one just while it is enabled, which decides whether Enter
            // in a field can submit.
            EXPECT_EQ(ok->isDefault(), c.okEnabled);
            if (c.okEnabled) {
                // Enter reaches the default button.
                QTest::keyClick(Edit(form, "edtPassword"), Qt::Key_Return);
                // Enter has submitted the form, so the checks and the cancelling below are for the
                // rows where OK stays disabled.
                return;
            }
            // Both ways of submitting are tried on the incomplete form, by mouse and by Enter.
            // Neither may close it or reach the handler, and Cancel is then needed to let
            // Execute() return.
            QTest::mouseClick(ok, Qt::LeftButton);
            QTest::keyClick(Edit(form, "edtPassword"), Qt::Key_Return);
            EXPECT_TRUE(form.isVisible());
            QTest::mouseClick(Button(form, "btnCancel"), Qt::LeftButton);
        });
        EXPECT_EQ(dlg.Execute(), c.okEnabled);
        // One call for a submitted form and none for a blocked one, so the handler is not asked
        // about an incomplete entry.
        EXPECT_EQ(verified, c.okEnabled ? 1 : 0);
    }
}

TEST_F(SignOnTest, TheUserIdIsShownAndAPresetOneSendsTheClerkToTheEmptiedPassword)
{
    // The focus follows from the preset: with no user ID the clerk starts there, and with one the
    // password is the next thing to type.
    struct Case {
        const char* name;
        const char* preset;
        const char* focused;
    };
    const Case cases[] = {
        {"no user ID", "", "edtUserID"},
        {"a user ID", "DEMO", "edtPassword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogonDlg dlg;
        dlg.SetCaption(QStringLiteral("Password Entry"));
        dlg.SetShowUserID(true);
        dlg.SetShowPassword(true);
        dlg.SetUserID(QLatin1String(c.preset));
        // A password left in the component from earlier must not appear in the form. The step
        // expects the field to be empty despite this value.
        dlg.SetPassword(QStringLiteral("OLD"));
        // This handler takes the second code of the day, so the step below has to submit m_root;
        // the first code would be refused.
        dlg.OnPasswordVerify = &CheckRootAccessCode;
        ModalDriver driver(kLogonDlgFormName);
        driver.Then([&](QDialog& form) {
            EXPECT_EQ(Edit(form, "edtUserID")->text(), QLatin1String(c.preset));
            EXPECT_TRUE(Edit(form, "edtPassword")->text().isEmpty());
            EXPECT_EQ(form.focusWidget(), Edit(form, c.focused));
            // Typed in lower case, kept in upper case.
            Edit(form, "edtUserID")->clear();
            // The field was cleared just before, since with the preset "DEMO" the typed text would
            // otherwise be added to it.
            QTest::keyClicks(Edit(form, "edtUserID"), QStringLiteral("clerk2"));
            EnterAndPress(form, "edtPassword", QString::number(m_root), "btnOK");
        });
        EXPECT_TRUE(dlg.Execute());
        // The component takes over what the form held when it was accepted, so the preset user ID
        // is replaced.
        EXPECT_EQ(dlg.UserID(), QStringLiteral("CLERK2"));
        EXPECT_EQ(dlg.Password(), QString::number(m_root));
    }
}

TEST_F(SignOnTest, EveryTypedCharacterPassesOnKeyPressAndALabelClickFocusesItsField)
{
    TLogonDlg dlg;
    dlg.SetCaption(QStringLiteral("Password Entry"));
    dlg.SetShowUserID(true);
    dlg.SetShowPassword(true);
    // The handler gets the character by reference and may change it: a null character drops the
    // key, and another one is entered in its place.
    dlg.OnKeyPress = [](QChar& key) {
        if (key == QLatin1Char('#'))
            key = QChar();
        else if (key == QLatin1Char('1'))
            key = QLatin1Char('9');
    };
    ModalDriver driver(kLogonDlgFormName);
    driver.Then([&](QDialog& form) {
        // Traced key by key: "a" is kept in upper case, "#" is dropped, "b" becomes "B" and "1" is
        // replaced by "9", which leaves "AB9".
        QTest::keyClicks(Edit(form, "edtUserID"), QStringLiteral("a#b1"));
        EXPECT_EQ(Edit(form, "edtUserID")->text(), QStringLiteral("AB9"));
        // The password label is clicked first because the focus is to move away from the user ID.
        // The second click then proves the way back as well.
        QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("lblPassword")), Qt::LeftButton);
        EXPECT_EQ(form.focusWidget(), Edit(form, "edtPassword"));
        QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("lblUserID")), Qt::LeftButton);
        EXPECT_EQ(form.focusWidget(), Edit(form, "edtUserID"));
        QTest::mouseClick(Button(form, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(dlg.Execute());
}

TEST_F(SignOnTest, TheFormIsMeasuredFromItsFont)
{
    // One row of MulDiv: number times numerator, divided by denominator and rounded to the nearest
    // whole number. Plain integer division would cut 22.75 down to 22.
    struct Rounding {
        int number, numerator, denominator, result;
    };
    const Rounding roundings[] = {
        {18, 13, 8, 29},  // 29.25
        {14, 13, 8, 23},  // 22.75
        {18, 12, 8, 27},  // 27.0
        {5, 1, 2, 3},     // a half goes up
        {-5, 1, 2, -3},   // and away from zero below it
        {50, 7, 4, 88},   // 87.5
        {1, 1, 0, -1},    // nothing to divide by
    };
    for (const Rounding& r : roundings)
        EXPECT_EQ(TLogonDlg::MulDiv(r.number, r.numerator, r.denominator), r.result)
            << r.number << "*" << r.numerator << "/" << r.denominator;

    // Says which rows are shown and the height they need. The company line adds 26 and each of the
    // two fields 33, while 14 is always added.
    struct Rows {
        bool company, userId, password;
        int height; // with a top margin of 29
    };
    // The 58 is twice the margin passed in. With all three rows shown the sum is 58 + 26 + 66 + 14
    // = 164.
    const Rows rows[] = {
        {false, false, true, 58 + 33 + 14},
        {false, true, true, 58 + 66 + 14},
        {true, true, true, 58 + 26 + 66 + 14},
        {true, false, false, 58 + 26 + 14},
    };
    for (const Rows& r : rows)
        EXPECT_EQ(TLogonDlg::ClientHeight(29, r.company, r.userId, r.password), r.height);

    TLogonDlg dlg;
    dlg.SetCaption(QStringLiteral("Password Entry"));
    dlg.SetShowCompany(true);
    dlg.SetCompanyName(QStringLiteral("Company One"));
    dlg.SetShowUserID(true);
    dlg.SetShowPassword(true);
    ModalDriver driver(kLogonDlgFormName);
    driver.Then([&](QDialog& form) {
        const QFontMetrics metrics = form.fontMetrics();
        // The average width of the 52 letters, cut to a whole pixel. Windows dialogs base their
        // horizontal units on the same measure, a quarter of it being one unit; vertical units are
        // an eighth of the font height.
        const int w = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
        const int h = metrics.height();
        // Expected values are derived from the font in use, so the test holds on machines with
        // other fonts. A font 13 pixels high gives 18 * 13 / 8 = 29.25, so 29.
        const int top = TLogonDlg::MulDiv(18, h, 8);
        // The width is a fixed number of pixels and does not follow the font; the height does,
        // through the top margin.
        EXPECT_EQ(form.size(), QSize(322, TLogonDlg::ClientHeight(top, true, true, true)));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblCompanyName"))->text(), QStringLiteral("Company One"));
        QLineEdit* user = Edit(form, "edtUserID");
        QLineEdit* password = Edit(form, "edtPassword");
        // The visible company line pushes the user ID down by 26, and the password follows one row
        // of 33 below it, the same steps ClientHeight() adds up.
        EXPECT_EQ(user->geometry().topLeft(), QPoint(124, top + 26));
        EXPECT_EQ(user->width(), 97);
        EXPECT_EQ(password->geometry().topLeft(), QPoint(124, top + 26 + 33));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblUserID"))->x(), 60);
        QPushButton* ok = Button(form, "btnOK");
        QPushButton* cancel = Button(form, "btnCancel");
        // With an average width of 7 and a height of 13 the button measures 88 by 23 pixels.
        EXPECT_EQ(ok->size(), QSize(TLogonDlg::MulDiv(50, w, 4), TLogonDlg::MulDiv(14, h, 8)));
        // QRect::right() is the last pixel inside the button, one less than x plus width, so
        // another 1 is taken off to get the true gap.
        EXPECT_EQ(cancel->x() - ok->geometry().right() - 1, TLogonDlg::MulDiv(4, w, 4));
        // Centred as a pair.
        EXPECT_LE(std::abs(ok->x() - (322 - cancel->geometry().right() - 1)), 1);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(dlg.Execute());
}

// The "Password" dialog checks the second code of the day by itself.
class PasswordDlgTest : public SignOnTest {};

TEST_F(PasswordDlgTest, AWrongCodeIsReportedAndEmptiedTheRootCodeIsAccepted)
{
    // Set before the dialog is built, so that the user ID field can be checked for being filled
    // from the logged-on user.
    HostUserId() = QStringLiteral("DEMO");
    TPasswordDlg dlg;
    ModalDriver driver(QStringLiteral("PasswordDlg"));
    driver.Then([&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Password"));
        // Without a reason of the caller's, the general line says what is asked for.
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblReason"))->text(),
                  QStringLiteral("This step needs the second access code of the day, which KELB Customer Support gives."));
        EXPECT_EQ(Edit(form, "UserID")->text(), QStringLiteral("DEMO"));
        EXPECT_TRUE(Edit(form, "Password")->text().isEmpty());
        // The mirror of the sign-on test: here the first code of the day is one of the wrong ones.
        // The last entry wraps from 9999 to 0 like WrongCode().
        for (const QString& wrong : {QString::number(m_first), QStringLiteral("1X"), QString::number((m_root + 1) % 10000)}) {
            EnterAndPress(form, "Password", wrong, "OKBtn");
            ASSERT_TRUE(form.isVisible()) << wrong.toStdString();
            EXPECT_EQ(m_prompts->LastText(), TLogonDlg::kInvalidPassword);
            // The dialog itself has to empty the field. This is checked before the next
            // EnterAndPress(), which clears it anyway and would hide a failure.
            EXPECT_TRUE(Edit(form, "Password")->text().isEmpty());
            EXPECT_EQ(form.focusWidget(), Edit(form, "Password"));
        }
        // One leading zero is put before the right code, so 1234 is typed as "01234" and still has
        // to be accepted.
        EnterAndPress(form, "Password", QStringLiteral("0") + QString::number(m_root), "OKBtn");
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    // Three refusals do not close this dialog: it reports each one and still takes the right code
    // as the fourth entry.
    EXPECT_EQ(m_prompts->Asked().size(), 3);
}

TEST_F(PasswordDlgTest, OkWaitsForBothFieldsAndEnterMovesOn)
{
    TPasswordDlg dlg;
    ModalDriver driver(QStringLiteral("PasswordDlg"));
    driver.Then([&](QDialog& form) {
        QLineEdit* user = Edit(form, "UserID");
        QLineEdit* password = Edit(form, "Password");
        QPushButton* ok = Button(form, "OKBtn");
        EXPECT_TRUE(user->text().isEmpty()) << "nobody is logged on";
        EXPECT_FALSE(ok->isEnabled());
        // The right code is typed first to show that a valid password alone does not enable OK
        // while the user ID is missing.
        QTest::keyClicks(password, QString::number(m_root));
        EXPECT_FALSE(ok->isEnabled()) << "the user ID is still empty";
        QTest::keyClicks(user, QStringLiteral("demo"));
        EXPECT_EQ(user->text(), QStringLiteral("DEMO"));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(ok->isDefault());

        // Enter does not submit from a field: it moves to the next control.
        user->setFocus();
        // The focus was set explicitly because sending keys to a widget does not move it. The way
        // from field to field needs a known start.
        QTest::keyClick(user, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.focusWidget(), password);
        // OK is enabled and the default button here, yet Enter in the password field just moves
        // the focus on to it. Submitting takes one more action.
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.focusWidget(), ok);
        QTest::mouseClick(Button(form, "CancelBtn"), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    // Nothing was submitted, so no code was checked and no message can have appeared, although the
    // typed code was right.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

} // namespace
