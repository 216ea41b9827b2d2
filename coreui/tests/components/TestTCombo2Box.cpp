/*
 * Drives the combo box with key events and program calls and checks its text, selection, list and
 * Changed signal. The fixture makes a fresh box for each test, shown and focused so that it can
 * take keys; tests that need several settings in turn build their own boxes in a loop. The styles
 * differ mainly in whether text can be typed, and much of the checking is that case, length limit
 * and clearing hold in the styles that use them.
 */
#include "DataRootTest.h"
#include "components/TCombo2Box.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class Combo2BoxTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_box = std::make_unique<TCombo2Box>();
        m_box->resize(200, 25);
        m_box->show();
        m_box->activateWindow();
        m_box->setFocus();
    }
    void TearDown() override
    {
        // The box is destroyed before the base class clears up, the reverse of the order in
        // SetUp().
        m_box.reset();
        DataRootTest::TearDown();
    }
    // The logon form's company field.
    void MakeCompanyField(TCombo2Box::TComboBoxStyle style)
    {
        m_box->SetStyle(style);
        m_box->SetCharCase(TCombo2Box::ecUpperCase);
        // Limits typing only; items and texts set by the program may be longer.
        m_box->SetMaxLength(8);
    }
    std::unique_ptr<TCombo2Box> m_box;
};

TEST_F(Combo2BoxTest, PlainEntryFieldTypesUpperCaseUpToTheMaximumLength)
{
    MakeCompanyField(TCombo2Box::csSimple);
    ASSERT_TRUE(m_box->isEditable());
    // Twelve keys are typed; the first eight are kept in upper case and the last four are dropped.
    QTest::keyClicks(m_box.get(), QStringLiteral("ab12cdefghij"));
    EXPECT_EQ(m_box->Text(), QStringLiteral("AB12CDEF"));
    // Its list never drops.
    m_box->showPopup();
    EXPECT_FALSE(m_box->view()->isVisible());
}

TEST_F(Combo2BoxTest, EnterDoesNotAddTheTypedTextToTheList)
{
    MakeCompanyField(TCombo2Box::csDropDown);
    QTest::keyClicks(m_box.get(), QStringLiteral("x123"));
    // An editable QComboBox by default adds the typed text to its list on Enter, so the box has to
    // turn that off to keep the count at 0.
    QTest::keyClick(m_box.get(), Qt::Key_Return);
    EXPECT_EQ(m_box->count(), 0);
    EXPECT_EQ(m_box->Text(), QStringLiteral("X123"));
}

TEST_F(Combo2BoxTest, ItemsShowInUpperCaseAndKeepTheirData)
{
    MakeCompanyField(TCombo2Box::csDropDownList);
    m_box->addItem(QStringLiteral("Acme Motors of Springfield"), 5);
    m_box->addItem(QStringLiteral("Bay State Auto"), 9);
    // All 26 characters remain, although the field's typed length is 8.
    EXPECT_EQ(m_box->itemText(0), QStringLiteral("ACME MOTORS OF SPRINGFIELD"));
    EXPECT_EQ(m_box->itemData(1).toInt(), 9);

    // Switching the case on later converts the items already there.
    TCombo2Box other;
    other.addItem(QStringLiteral("Mixed Case"));
    other.SetCharCase(TCombo2Box::ecUpperCase);
    EXPECT_EQ(other.itemText(0), QStringLiteral("MIXED CASE"));
}

TEST_F(Combo2BoxTest, DropDownListSelectsByTextWithoutRegardToCase)
{
    MakeCompanyField(TCombo2Box::csDropDownList);
    EXPECT_FALSE(m_box->isEditable());
    m_box->addItems({QStringLiteral("Acme Motors"), QStringLiteral("Bay State Auto")});
    m_box->SetText(QStringLiteral("bay state auto"));
    EXPECT_EQ(m_box->ItemIndex(), 1);
    EXPECT_EQ(m_box->Text(), QStringLiteral("BAY STATE AUTO"));
    // A text not in the list drops the earlier selection, row 1, instead of leaving it in place,
    // because a pure list has nowhere to show foreign text.
    m_box->SetText(QStringLiteral("Nobody"));
    EXPECT_EQ(m_box->ItemIndex(), -1);
    EXPECT_EQ(m_box->Text(), QString());
}

TEST_F(Combo2BoxTest, TextSetByTheProgramIsNotCutToTheTypedLength)
{
    MakeCompanyField(TCombo2Box::csDropDown);
    m_box->addItem(QStringLiteral("Commonwealth Motors"));
    m_box->SetItemIndex(0);
    EXPECT_EQ(m_box->Text(), QStringLiteral("COMMONWEALTH MOTORS"));
    // Seventeen characters, not in the list. In an editable style the text is shown with no row
    // selected, whereas a drop-down list would go blank.
    m_box->SetText(QStringLiteral("Longer than eight"));
    EXPECT_EQ(m_box->ItemIndex(), -1);
    EXPECT_EQ(m_box->Text(), QStringLiteral("Longer than eight").toUpper());
}

TEST_F(Combo2BoxTest, SwitchingBetweenListAndEntryFieldKeepsCaseAndLength)
{
    MakeCompanyField(TCombo2Box::csDropDownList);
    // Qt creates a new edit field when a combo box becomes editable and deletes it when it stops
    // being so. Case and length were set while there was no edit field, so the box must remember
    // them and apply them to each new one.
    m_box->SetStyle(TCombo2Box::csSimple);
    ASSERT_TRUE(m_box->isEditable());
    QTest::keyClicks(m_box.get(), QStringLiteral("abcdefghijk"));
    EXPECT_EQ(m_box->Text(), QStringLiteral("ABCDEFGH"));
    m_box->SetStyle(TCombo2Box::csDropDownList);
    EXPECT_FALSE(m_box->isEditable());
    m_box->SetStyle(TCombo2Box::csDropDown);
    // Makes sure the box is empty, so that the text checked below comes from the typed keys alone.
    m_box->ClearSelection();
    QTest::keyClicks(m_box.get(), QStringLiteral("zz"));
    EXPECT_EQ(m_box->Text(), QStringLiteral("ZZ"));
}

TEST_F(Combo2BoxTest, ClearKeysEmptyTheBoxAndRaiseChanged)
{
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        for (TCombo2Box::TComboBoxStyle style : {TCombo2Box::csDropDownList, TCombo2Box::csDropDown}) {
            TCombo2Box box;
            box.SetStyle(style);
            box.addItems({QStringLiteral("ONE"), QStringLiteral("TWO")});
            box.SetItemIndex(1);
            // Attached after the selection is made, so only the clear key is counted. Exactly one
            // signal is expected, though both the selection and the text change.
            QSignalSpy changed(&box, &TCombo2Box::Changed);
            QTest::keyClick(&box, key);
            EXPECT_EQ(box.ItemIndex(), -1) << key << style;
            EXPECT_EQ(box.Text(), QString()) << key << style;
            EXPECT_EQ(changed.count(), 1) << key << style;
        }
    }
}

TEST_F(Combo2BoxTest, WithoutAllowClearKeyBackspaceEditsAsUsual)
{
    m_box->SetStyle(TCombo2Box::csSimple);
    // With the clear key off, Backspace removes one character, ABC to AB, instead of emptying the
    // box.
    m_box->SetAllowClearKey(false);
    QTest::keyClicks(m_box.get(), QStringLiteral("ABC"));
    QTest::keyClick(m_box.get(), Qt::Key_Backspace);
    EXPECT_EQ(m_box->Text(), QStringLiteral("AB"));
}

TEST_F(Combo2BoxTest, TypingAndChoosingRaiseChanged)
{
    m_box->SetStyle(TCombo2Box::csDropDown);
    m_box->addItems({QStringLiteral("ONE"), QStringLiteral("TWO")});
    QSignalSpy changed(m_box.get(), &TCombo2Box::Changed);
    m_box->SetText(QStringLiteral("TWO"));
    EXPECT_EQ(changed.count(), 0) << "a text set by the program is no change by the clerk";
    m_box->ClearSelection();
    QTest::keyClicks(m_box.get(), QStringLiteral("T"));
    EXPECT_EQ(changed.count(), 1);
    // Emitted by hand in place of a choice from the open list; it must add one signal to the one
    // from typing.
    emit m_box->activated(0);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Combo2BoxTest, KeyInAnEmptyBoxOpensTheList)
{
    struct Case {
        const char* name;
        bool autoDropDown;
        bool empty;
        Qt::Key key;
        bool opens;
    };
    // The first row is the only one that opens the list. The others each take away one condition:
    // an empty box, the AutoDropDown setting, or a key that types something.
    const Case cases[] = {
        {"letter in an empty box", true, true, Qt::Key_B, true},
        {"letter with a choice made", true, false, Qt::Key_B, false},
        {"letter without AutoDropDown", false, true, Qt::Key_B, false},
        {"shift alone", true, true, Qt::Key_Shift, false},
        {"escape", true, true, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        TCombo2Box box;
        box.SetStyle(TCombo2Box::csDropDownList);
        box.addItems({QStringLiteral("ALPHA"), QStringLiteral("BRAVO")});
        box.SetAutoDropDown(c.autoDropDown);
        // Index -1 makes the box empty; index 0 stands for a choice already made.
        box.SetItemIndex(c.empty ? -1 : 0);
        box.show();
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(box.view()->isVisible(), c.opens) << c.name;
        // Closes a list that was opened, so no popup is left over for the next case.
        box.hidePopup();
    }
}

TEST_F(Combo2BoxTest, DroppedWidthWidensTheOpenList)
{
    m_box->SetStyle(TCombo2Box::csDropDownList);
    m_box->addItem(QStringLiteral("A"));
    m_box->SetDroppedWidth(400);
    m_box->showPopup();
    // The box itself is only 200 wide, so the list gets its width from the setting.
    EXPECT_GE(m_box->view()->width(), 400);
    m_box->hidePopup();
    // -1 withdraws the setting, and the list has no minimum width again.
    m_box->SetDroppedWidth(-1);
    EXPECT_EQ(m_box->view()->minimumWidth(), 0);
}

TEST_F(Combo2BoxTest, BuildListRunsOnceWhenLoaded)
{
    TCombo2Box box;
    int calls = 0;
    // Set before the first show(), since showing the box counts as loading it. The callback adds
    // an item on each run, so a second run would also show as a count of 2.
    box.OnBuildList = [&calls](TCombo2Box* b) {
        ++calls;
        b->addItem(QStringLiteral("FILLED"));
    };
    box.show();
    box.hide();
    box.show();
    // A direct call after the box has been shown must not build the list again, just as the second
    // show() must not.
    box.Loaded();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box.count(), 1);
}

} // namespace
