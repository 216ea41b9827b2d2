// The zip look-ups of the entry window's address panels against the shipped zip code
// table, the owners' e-mail check and the phone field's length guard.

#include "RegEntryDlgTest.h"

#include "TRegEntryParties.h"

#include "TRegEntryLookups.h"
#include "entryform/TEntryForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks what the registration entry window does when a clerk fills in address, e-mail and phone
// fields. The two zip tables build a TRegEntryLookups over the open dialog's form and call ZipExit
// directly, while the tests that show the window send real focus changes and key presses. A
// registration row is added before the dialog is opened, and the value helpers need that dialog
// because they reach the form through m_dialog. Messages to the clerk are read from m_prompts,
// which keeps them until it is cleared.
class RegEntryLookupsTest : public RegEntryDlgTest {
protected:
    QString FormValue(const char* name) const { return m_dialog->Form().Value(QString::fromLatin1(name)); }
    void SetFormValue(const char* name, const QString& value)
    {
        m_dialog->Form().SetValue(QString::fromLatin1(name), value);
    }
    // A null pointer or a control that is no combo box gives an empty list, so a wrong name fails
    // the comparison with the expected towns instead of crashing.
    QStringList Items(const char* name) const
    {
        QStringList items;
        if (auto* combo = qobject_cast<QComboBox*>(Control(name))) {
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
        }
        return items;
    }
};

// One dialog and one look-up object serve all nine panels in turn, so each step sets city, state
// and zip itself before it calls ZipExit.
TEST_F(RegEntryLookupsTest, EveryZipFillsItsPanelsCityAndState)
{
    // The zip control's name is also the argument of ZipExit, which has to find the matching city
    // and state from it alone.
    struct Case {
        const char* zip;
        const char* city;
        const char* state;
    };
    const Case cases[] = {
        {"dblcbOwnerZip", "odsfOwnerCity", "dblcbOwnerState"},
        {"dblcbDwellZip", "odsfDwellCity", "dblcbDwellState"},
        {"dblcbOwnGarZip", "odsfOwnGarCity", "dblcbOwnGarState"},
        {"dblcbLesseeResZip", "odsfLesseeResCity", "dblcbLesseeResState"},
        {"dblcbLesseeMailZip", "odsfLesseeMailCity", "dblcbLesseeMailState"},
        {"dblcbLesseeGarZip", "odsfLesseeGarCity", "dblcbLesseeGarState"},
        {"dblcbLien1Zip", "odsfLien1City", "dblcbLien1State"},
        {"dblcbLien2Zip", "odsfLien2City", "dblcbLien2State"},
        {"dblcbSellerZip", "odsfSellerCity", "dblcbSellerState"},
    };
    AddRegistration(QStringLiteral("Z0001"));
    Open();
    TRegEntryLookups lookups(m_dialog->Form());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        // A zip of two towns: the first town, unless the clerk's city is one of them;
        // only the first five characters count.
        SetFormValue(c.city, QString());
        SetFormValue(c.state, QString());
        // Cut to five characters this is 02134, so the suffix must neither prevent the match nor
        // change the towns found.
        SetFormValue(c.zip, QStringLiteral("02134-1234"));
        EXPECT_TRUE(lookups.ZipExit(QString::fromLatin1(c.zip)));
        EXPECT_EQ(FormValue(c.city), "ALLSTON");
        EXPECT_EQ(FormValue(c.state), "MA");
        // The list comparison checks order as well: ALLSTON has to lead, being the town taken for
        // a blank city.
        EXPECT_EQ(Items(c.city), (QStringList{"ALLSTON", "BOSTON"}));

        // BOSTON is the second town of the zip, so it survives only if the city is compared with
        // more than the first entry.
        SetFormValue(c.city, QStringLiteral("BOSTON"));
        // Blanked again, otherwise the MA left by the previous call would satisfy the check below.
        SetFormValue(c.state, QString());
        SetFormValue(c.zip, QStringLiteral("02134"));
        EXPECT_TRUE(lookups.ZipExit(QString::fromLatin1(c.zip)));
        EXPECT_EQ(FormValue(c.city), "BOSTON");
        EXPECT_EQ(FormValue(c.state), "MA");

        // An empty zip does nothing.
        SetFormValue(c.city, QStringLiteral("SALEM"));
        // Three blanks count as an empty zip. SALEM is not among the towns of 02134, so it would
        // be lost if the earlier zip were looked up again.
        SetFormValue(c.zip, QStringLiteral("   "));
        EXPECT_FALSE(lookups.ZipExit(QString::fromLatin1(c.zip)));
        EXPECT_EQ(FormValue(c.city), "SALEM");
    }
    // Nothing clears the prompts in this test, so one check after the loop covers every call made
    // for the nine panels.
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();
}

TEST_F(RegEntryLookupsTest, AnUnknownZipIsReportedExceptOnTheOwnerMailingPanel)
{
    struct Case {
        const char* zip;
        const char* city;
        const char* state;
        // An empty list demands silence; it does not mean that the messages go unchecked.
        QStringList messages;
    };
    const Case cases[] = {
        {"dblcbOwnerZip", "odsfOwnerCity", "dblcbOwnerState", {}},
        {"dblcbDwellZip", "odsfDwellCity", "dblcbDwellState", {"Zip code not found"}},
        {"dblcbLesseeResZip", "odsfLesseeResCity", "dblcbLesseeResState", {"Zip code not found"}},
        {"dblcbSellerZip", "odsfSellerCity", "dblcbSellerState", {"Zip code not found"}},
    };
    AddRegistration(QStringLiteral("Z0002"));
    Open();
    TRegEntryLookups lookups(m_dialog->Form());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        SetFormValue(c.city, QStringLiteral("SALEM"));
        SetFormValue(c.state, QStringLiteral("MA"));
        SetFormValue(c.zip, QStringLiteral("99999"));
        // Without this the message of the Dwell panel would still be listed when the next panel is
        // compared with its single expected message.
        m_prompts->Clear();
        EXPECT_FALSE(lookups.ZipExit(QString::fromLatin1(c.zip)));
        EXPECT_EQ(m_prompts->Texts(), c.messages);
        // City and state stay as the clerk left them.
        EXPECT_EQ(FormValue(c.city), "SALEM");
        EXPECT_EQ(FormValue(c.state), "MA");
    }
}

// Covers the wiring that the direct ZipExit calls bypass: typing into the field and leaving it
// with Tab must be enough to fill city and state.
TEST_F(RegEntryLookupsTest, LeavingTheZipFieldRunsTheLookUp)
{
    AddRegistration(QStringLiteral("Z0003"), {{"Lien1Name", "FIRST BANK"}});
    TfrmRegEntryDlg& dlg = Show();
    dlg.pgcRegiEnt->setCurrentWidget(dlg.Form().Page(QStringLiteral("tsLienSheet")));
    Settle();
    QWidget* zip = Control("dblcbLien1Zip");
    ASSERT_NE(zip, nullptr);
    ASSERT_TRUE(zip->isEnabled());
    zip->setFocus(Qt::TabFocusReason);
    Settle();
    // Keys go to whichever widget holds the focus, so the test does not depend on whether the zip
    // control or a child of it takes the input.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("02108"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(FormValue("odsfLien1City"), "BOSTON");
    EXPECT_EQ(FormValue("dblcbLien1State"), "MA");

    // The lessee tab appearing runs the lessee residence look-up through the parties.
    ASSERT_TRUE(dlg.Parties().zipLookup);
    // The look-up is started by control name while the lien page is still the one that was opened,
    // and its results are read from the same form.
    SetFormValue("dblcbLesseeResZip", QStringLiteral("02601"));
    dlg.Parties().zipLookup(QStringLiteral("dblcbLesseeResZip"));
    EXPECT_EQ(FormValue("odsfLesseeResCity"), "HYANNIS");
    EXPECT_EQ(FormValue("dblcbLesseeResState"), "MA");
    dlg.btnCancelClick();
}

// The check is static and works on text alone, so no registration is added and no window opened.
TEST_F(RegEntryLookupsTest, EmailAddresses)
{
    struct Case {
        const char* address;
        bool valid;
    };
    // The accepted rows show that dots, hyphens, underscores and digits may stand before the at
    // sign, and that one character per part is enough. The plus sign is what refuses the last row,
    // whose shape is otherwise right.
    const Case cases[] = {
        {"john.smith@example.com", true},
        {"J-Smith_2@mail-host.org", true},
        {"a@b.c", true},
        {"john@mail.example.com", false},  // a second dot after the at sign
        {"@example.com", false},           // at sign first
        {"john@@example.com", false},
        {"john@smith@example.com", false},
        {"john@example", false},           // no dot after the at sign
        {"john.smith", false},             // no at sign
        {"john@example.", false},          // ends with a dot
        {"john smith@example.com", false}, // a blank
        {"john+tag@example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRegEntryLookups::IsValidEmailAddress(QString::fromLatin1(c.address)), c.valid) << c.address;
}

TEST_F(RegEntryLookupsTest, ARefusedEmailKeepsTheFocusAndTheText)
{
    AddRegistration(QStringLiteral("Z0004"));
    TfrmRegEntryDlg& dlg = Show();
    dlg.pgcRegiEnt->setCurrentWidget(dlg.Form().Page(QStringLiteral("tsOwnerSheet")));
    Settle();
    QWidget* email = Control("odsfOwner1Email");
    ASSERT_NE(email, nullptr);
    ASSERT_TRUE(email->isEnabled());

    email->setFocus(Qt::TabFocusReason);
    Settle();
    QTest::keyClicks(email, QStringLiteral("john@mail"));
    m_prompts->Clear();
    QTest::keyClick(email, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Email address is not completely valid"});
    EXPECT_EQ(QApplication::focusWidget(), email);
    // The refused text has still reached the form's value; refusing holds the clerk in the field
    // but does not roll the entry back.
    EXPECT_EQ(FormValue("odsfOwner1Email"), "john@mail");

    // Typed without touching focus or cursor, so this also needs the refusal to leave no
    // selection, which the first key would replace.
    QTest::keyClicks(email, QStringLiteral(".com"));
    m_prompts->Clear();
    QTest::keyClick(email, Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), email);
    dlg.btnCancelClick();
}

TEST_F(RegEntryLookupsTest, AFullPhoneTakesNoMoreKeysUnlessSelected)
{
    AddRegistration(QStringLiteral("Z0005"));
    TfrmRegEntryDlg& dlg = Show();
    dlg.pgcRegiEnt->setCurrentWidget(dlg.Form().Page(QStringLiteral("tsOwnerSheet")));
    Settle();
    auto* phone = qobject_cast<QLineEdit*>(Control("odpfOwner1Phone"));
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(phone->isEnabled());
    phone->setFocus(Qt::TabFocusReason);
    Settle();
    // Starting at the front puts the digits in order: 508 between the brackets, then 555 and 1234,
    // with the punctuation supplied by the field.
    phone->setCursorPosition(0);
    QTest::keyClicks(phone, QStringLiteral("5085551234"));
    EXPECT_EQ(phone->text(), "(508) 555-1234");

    // Full: a typed digit is swallowed.
    phone->setCursorPosition(1);
    // The cursor stands just before the first 5; a field that overwrote would now show (908)
    // 555-1234.
    QTest::keyClick(phone, Qt::Key_9);
    EXPECT_EQ(phone->text(), "(508) 555-1234");

    // All of it selected: the key replaces it.
    phone->selectAll();
    // Only the start of the text is compared afterwards, so it does not matter how the places
    // still open are shown.
    QTest::keyClick(phone, Qt::Key_7);
    EXPECT_TRUE(phone->text().startsWith(QStringLiteral("(7"))) << phone->text().toStdString();
    dlg.btnCancelClick();
}

} // namespace
