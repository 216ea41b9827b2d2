// The party type combos of the registration entry window: owner 1 changing to and from a
// leasing company through its combo, and Enter in any of the four type combos.

#include "RegEntryDlgTest.h"

#include "components/TMapComboBox.h"
#include "entryform/TEntryForm.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds registrations with given party types, shows the entry window and works its type combos by
// choices and keys, then checks the stored row, the enabled controls, the focus and the lessee
// page's tab. The row is added before Show, and an answer is queued before the choice that asks
// for it. Tests with a case table open and close the window once per case. The text held here is
// matched as the beginning of the question asked when owner 1 becomes a leasing company.
const char* const kToLease = "Transaction has changed to a lease.";

class RegEntryPartyTypesTests : public RegEntryDlgTest {
protected:
    // Looks the page up by name on each call; a tab hidden by setTabVisible keeps its index in a
    // QTabWidget, so a hidden page gives false without shifting the others.
    bool LesseeTabVisible() const
    {
        QTabWidget* pages = m_dialog->Form().Pages();
        return pages->isTabVisible(m_dialog->Form().PageIndex(QStringLiteral("tsLesseeSheet")));
    }
};

TEST_F(RegEntryPartyTypesTests, Owner1BecomingALeasingCompanyAsksAndMovesOrKeepsTheOwner)
{
    struct Case {
        const char* name;
        int answer;
        const char* owner1Type;       // afterwards, in the combo
        const char* lessee1LastName;  // afterwards, in the row
        const char* owner1FirstName;
        const char* taxExempt;
        bool ownerTwoEnabled;
        bool lesseeTab;               // after leaving the combo
    };
    // Both cases start from JOHN SMITH of type I. After mrYes SMITH stands in Lessee1LastName,
    // Owner1FirstName is empty and TaxExemptCode is L; after mrCancel the first name, the empty
    // lessee and the empty code are as before.
    const Case cases[] = {
        {"yes: the owner becomes the lessee", mrYes, "L", "SMITH", "", "L", false, true},
        {"cancel: the type goes back to individual", mrCancel, "I", "", "JOHN", "", true, false},
    };
    int control = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number is padded to four digits, so the passes use C0001 and C0002 and do not meet
        // in one row.
        AddRegistration(QStringLiteral("C%1").arg(++control, 4, 10, QLatin1Char('0')),
                        {{"Owner1Type", "I"}, {"Owner1LastName", "SMITH"}, {"Owner1FirstName", "JOHN"}});
        Show();
        EnterControl("dblcbOwner1Type");
        // A fatal assertion inside a helper ends the helper alone, so the test has to look for it
        // and stop itself.
        if (::testing::Test::HasFatalFailure())
            return;
        if (Regt().State() == db::DataSetState::Browse)
            Regt().Edit();
        // Earlier prompts are dropped so that the count below covers this choice alone. The answer
        // must be waiting before Choose, because the question comes up during it.
        m_prompts->Clear();
        m_prompts->QueueAnswer(c.answer);
        Choose("dblcbOwner1Type", "L");
        if (::testing::Test::HasFatalFailure())
            return;

        // Must be fatal: first() on the next line needs a list that is not empty.
        ASSERT_EQ(m_prompts->Texts().size(), 1) << AskedTexts();
        EXPECT_TRUE(m_prompts->Texts().first().startsWith(QLatin1String(kToLease)));
        EXPECT_EQ(m_dialog->Form().Value(QStringLiteral("dblcbOwner1Type")), c.owner1Type);
        EXPECT_EQ(Value("Lessee1LastName"), c.lessee1LastName);
        EXPECT_EQ(Value("Owner1FirstName"), c.owner1FirstName);
        EXPECT_EQ(Value("TaxExemptCode"), c.taxExempt);
        EXPECT_EQ(Control("dblcbTaxExCode")->isEnabled(), QLatin1String(c.owner1Type) != QLatin1String("L"));
        EXPECT_EQ(Control("gbSecondaryOwner")->isEnabled(), c.ownerTwoEnabled);

        // The tab is checked after the focus has left the combo, since it is the exit that shows
        // or hides the lessee page.
        QTest::keyClick(Control("dblcbOwner1Type"), Qt::Key_Tab);
        Settle();
        EXPECT_EQ(LesseeTabVisible(), c.lesseeTab);
        CloseDialog();
    }
}

TEST_F(RegEntryPartyTypesTests, EnterInATypeComboMovesOnAndEnterThereMovesOnAgain)
{
    AddRegistration(QStringLiteral("C0001"), {{"Owner1Type", "L"}, {"Owner1LastName", "LEASING CO"},
                                              {"Lessee1Type", "I"}, {"Lessee1LastName", "SMITH"},
                                              {"Lessee2Type", "C"}, {"Lessee2LastName", "SMITH TRUST"}});
    Show();
    for (const char* combo : {"dblcbOwner1Type", "dblcbOwner2Type", "dblcbLessee1Type", "dblcbLessee2Type"}) {
        SCOPED_TRACE(combo);
        QWidget* w = Control(combo);
        ASSERT_NE(w, nullptr);
        if (!w->isEnabled())
            continue;  // owner 2 of a leasing company takes no input
        // Climbs from the combo to the ancestor that is itself a page of the tab widget (indexOf
        // gives -1 for the others) and brings it to the front. A widget on a hidden page could not
        // take the focus.
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (m_dialog->Form().Pages()->indexOf(p) >= 0) {
                m_dialog->Form().Pages()->setCurrentWidget(p);
                break;
            }
        }
        Settle();
        w->setFocus(Qt::OtherFocusReason);
        Settle();
        // Without the focus really in the combo, the comparison after Enter would prove nothing.
        ASSERT_EQ(Focused(), QString::fromLatin1(combo));
        QTest::keyClick(w, Qt::Key_Return);
        Settle();
        const QString next = Focused();
        EXPECT_NE(next, QString::fromLatin1(combo));
        // An empty name would also differ from the combo's, so a lost focus is ruled out
        // separately.
        EXPECT_FALSE(next.isEmpty());
        // Key preview is back on: Enter in the next field moves on as well.
        if (QWidget* nextWidget = QApplication::focusWidget()) {
            QTest::keyClick(nextWidget, Qt::Key_Return);
            Settle();
            EXPECT_NE(Focused(), next);
        }
    }
}

TEST_F(RegEntryPartyTypesTests, LeavingOwner1TypeShowsTheLesseePageForALeasingCompanyOnly)
{
    struct Case {
        const char* name;
        const char* owner1Type;
        const char* lessee1LastName;
        bool tabBefore;
        bool tabAfter;
    };
    // The first two cases start with the tab in the opposite state, so the exit has to change it.
    // The third differs from the second by the lessee's name alone, and that name keeps the page
    // visible.
    const Case cases[] = {
        {"leasing company: shown", "L", "", false, true},
        {"business, no lessee: hidden", "C", "", true, false},
        {"business with a lessee: left as it is, nothing asked", "C", "SMITH", true, true},
    };
    int control = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRegistration(QStringLiteral("C%1").arg(++control, 4, 10, QLatin1Char('0')),
                        {{"Owner1Type", c.owner1Type}, {"Owner1LastName", "ACME"}, {"Lessee1LastName", c.lessee1LastName}});
        Show();
        EnterControl("dblcbOwner1Type");
        if (::testing::Test::HasFatalFailure())
            return;
        QTabWidget* pages = m_dialog->Form().Pages();
        // Set by hand once the combo has the focus, so that the change seen afterwards comes from
        // leaving it.
        pages->setTabVisible(m_dialog->Form().PageIndex(QStringLiteral("tsLesseeSheet")), c.tabBefore);
        m_prompts->Clear();
        QTest::keyClick(Control("dblcbOwner1Type"), Qt::Key_Tab);
        Settle();
        EXPECT_EQ(LesseeTabVisible(), c.tabAfter);
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        CloseDialog();
    }
}

TEST_F(RegEntryPartyTypesTests, Lessee2TypeChosenSetsItsIndividualFields)
{
    AddRegistration(QStringLiteral("C0001"), {{"Owner1Type", "L"}, {"Owner1LastName", "LEASING CO"},
                                              {"Lessee1Type", "I"}, {"Lessee1LastName", "SMITH"},
                                              {"Lessee2Type", "C"}, {"Lessee2LastName", "SMITH TRUST"}});
    Show();
    ASSERT_NO_FATAL_FAILURE(EnterControl("dblcbLessee2Type"));
    struct Step {
        const char* type;
        bool individual;  // first name and date of birth take input
    };
    for (const Step& step : {Step{"I", true}, Step{"C", false}, Step{"I", true}}) {
        SCOPED_TRACE(step.type);
        Choose("dblcbLessee2Type", step.type);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(Control("odsfLessee2FirstName")->isEnabled(), step.individual);
        EXPECT_EQ(Control("odpfLessee2DOB")->isEnabled(), step.individual);
        EXPECT_EQ(Focused(), "dblcbLessee2Type");  // a choice without Enter stays
    }
}

} // namespace
