/*
 * Checks one validation item at a time: how it decides whether its control is filled in, how it
 * paints the outcome and how long the link between the two lasts. BlankTest looks at a bare
 * control, while ValidateItem runs on an item and either makes a fresh check or reads back the
 * stored flag. An OnValidate handler takes the decision over from the blank test. The last tests
 * free items, controls and groups in different orders, since neither side may keep a pointer to
 * the other.
 */
#include "ValFormTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

namespace {

using ValControlItemTest = ValFormTest;

// Zeros, blanks, dollar signs, commas, points and slashes do not count as an entry, so one other
// character is enough to pass. "$1,250.00" still has 1, 2 and 5 and is valid; "$0.00" has nothing
// left. A minus sign does count, which is why "-0" passes.
TEST_F(ValControlItemTest, BlankTestCountsZerosAndPunctuationAsNotFilledIn)
{
    struct Case {
        const char* text;
        TValStatus status;
    };
    const Case cases[] = {
        {"", vsInvalid},
        {"0", vsInvalid},
        {"000", vsInvalid},
        {"0.00", vsInvalid},
        {"$0.00", vsInvalid},
        {" $ 0,000.00 ", vsInvalid},
        {"  /  /    ", vsInvalid},
        {"00/00/0000", vsInvalid},
        {"10", vsValid},
        {"$1,250.00", vsValid},
        {"0.01", vsValid},
        {"-0", vsValid},
        {"01/02/2024", vsValid},
        {"A", vsValid},
    };
    QLineEdit edit;
    for (const Case& c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(TValControlItem::BlankTest(&edit), c.status) << c.text;
    }
}

TEST_F(ValControlItemTest, BlankTestReadsWhatEachKindOfControlShows)
{
    QLineEdit dateMask;
    // The mask shows its slashes before a digit is typed, so they must not count as an entry. The
    // eight digits set below fill it to 12/31/2024.
    dateMask.setInputMask(QStringLiteral("99/99/9999"));
    EXPECT_EQ(TValControlItem::BlankTest(&dateMask), vsInvalid);
    dateMask.setText(QStringLiteral("12312024"));
    EXPECT_EQ(TValControlItem::BlankTest(&dateMask), vsValid);

    QComboBox combo;
    combo.addItems({QString(), QStringLiteral("Lease")});
    EXPECT_EQ(TValControlItem::BlankTest(&combo), vsInvalid);
    combo.setCurrentIndex(1);
    EXPECT_EQ(TValControlItem::BlankTest(&combo), vsValid);

    QPlainTextEdit memo;
    EXPECT_EQ(TValControlItem::BlankTest(&memo), vsInvalid);
    memo.setPlainText(QStringLiteral("note"));
    EXPECT_EQ(TValControlItem::BlankTest(&memo), vsValid);

    QDoubleSpinBox amount;
    // The spin box starts at 0 and shows $0.00, which is blank by the rule for zeros.
    amount.setPrefix(QStringLiteral("$"));
    EXPECT_EQ(TValControlItem::BlankTest(&amount), vsInvalid);
    amount.setValue(12.5);
    EXPECT_EQ(TValControlItem::BlankTest(&amount), vsValid);

    // The box is unchecked and still counts as filled in, so a form that needs a tick has to ask
    // for it in OnValidate.
    QCheckBox box(QStringLiteral("Lien"));
    EXPECT_EQ(TValControlItem::BlankTest(&box), vsValid);

    // No text to read: counted as not filled in.
    QWidget panel;
    EXPECT_EQ(TValControlItem::BlankTest(&panel), vsInvalid);
    EXPECT_EQ(TValControlItem::BlankTest(nullptr), vsInvalid);
}

TEST_F(ValControlItemTest, StatusFollowsValidateControlStateAndHandler)
{
    EntryForm form({QStringLiteral("edtA")});
    TValControlItem* item = form.Item(QStringLiteral("edtA"));
    QLineEdit* edit = form.Edit(QStringLiteral("edtA"));
    ASSERT_NE(item, nullptr);

    // Empty and enabled: the blank test makes it invalid.
    EXPECT_FALSE(item->ValidateItem(true, false));
    EXPECT_EQ(BaseColour(edit), InvalidColour);

    // Disabled: not checked, drawn flat.
    edit->setEnabled(false);
    EXPECT_TRUE(item->ValidateItem(true, false));
    EXPECT_EQ(BaseColour(edit), DisabledColour);
    EXPECT_FALSE(edit->hasFrame());

    // Forced: a disabled control is checked all the same.
    item->SetForceCheck(true);
    EXPECT_FALSE(item->ValidateItem(true, false));
    EXPECT_EQ(BaseColour(edit), InvalidColour);
    EXPECT_TRUE(edit->hasFrame());
    edit->setEnabled(true);

    // The handler decides, starting from invalid and seeing the control.
    std::vector<TValStatus> seen;
    QWidget* target = nullptr;
    TValStatus answer = vsValid;
    item->OnValidate = [&](TValControlItem* sender, QWidget* control, TValStatus& status) {
        EXPECT_EQ(sender, item);
        target = control;
        seen.push_back(status);
        status = answer;
    };
    EXPECT_TRUE(item->ValidateItem(true, false)); // empty, yet the handler says valid
    EXPECT_EQ(target, edit);
    EXPECT_EQ(BaseColour(edit), ValidColour);
    edit->setText(QStringLiteral("filled"));
    answer = vsInvalid;
    EXPECT_FALSE(item->ValidateItem(true, false));
    // The second call saw vsInvalid although the text was "filled": the handler starts from a
    // fixed status, not from the blank test, so one that leaves the status alone makes the item
    // invalid.
    EXPECT_EQ(seen, (std::vector<TValStatus>{vsInvalid, vsInvalid}));

    // Validate off: optional, the handler is not asked.
    item->SetValidate(false);
    // The last check left the item invalid and no ValidateItem call follows, so SetValidate itself
    // updates the flag and the colour.
    EXPECT_TRUE(item->Valid());
    EXPECT_EQ(BaseColour(edit), OptionalColour);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ValControlItemTest, WithoutTheCheckFlagTheStoredFlagStands)
{
    EntryForm form({QStringLiteral("edtA")});
    TValControlItem* item = form.Item(QStringLiteral("edtA"));
    int asked = 0;
    item->OnValidate = [&](TValControlItem*, QWidget*, TValStatus& status) {
        ++asked;
        status = vsValid;
    };
    // A new item's stored flag is false, and this call returns it unchecked. The next call checks
    // and stores true, which the third reads back without asking the handler.
    EXPECT_FALSE(item->ValidateItem(false, true));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(item->ValidateItem(true, false));
    EXPECT_TRUE(item->ValidateItem(false, false));
    EXPECT_EQ(asked, 1);
}

TEST_F(ValControlItemTest, ValChangeIsToldOnlyWhenTheFlagChanges)
{
    EntryForm form({QStringLiteral("edtA")});
    TValControlItem* item = form.Item(QStringLiteral("edtA"));
    QLineEdit* edit = form.Edit(QStringLiteral("edtA"));
    std::vector<bool> told;
    item->OnValChange = [&](QObject* sender, bool valid) {
        EXPECT_EQ(sender, item);
        told.push_back(valid);
    };
    item->ValidateItem(true, false); // invalid, as the flag already was
    edit->setText(QStringLiteral("5"));
    item->ValidateItem(true, false);
    item->ValidateItem(true, false);
    edit->setText(QStringLiteral("0"));
    item->ValidateItem(true, false);
    // Four checks give two reports: the flag starts false, so the blank check is silent, "5" turns
    // it true, the repeat is silent and "0" turns it false.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(ValControlItemTest, ControlLinkFollowsTheItem)
{
    TValGroup group;
    QLineEdit first;
    first.setObjectName(QStringLiteral("edtFirst"));
    QLineEdit second;
    second.setObjectName(QStringLiteral("edtSecond"));

    TValControlItem* item = group.Controls()->Add();
    EXPECT_EQ(item->GetDisplayName(), QStringLiteral("TValControlItem"));
    EXPECT_EQ(item->Group(), &group);
    item->SetControl(&first);
    EXPECT_EQ(item->Name(), QStringLiteral("edtFirst"));
    EXPECT_EQ(item->GetDisplayName(), QStringLiteral("edtFirst"));
    EXPECT_EQ(TValControlItem::ItemOf(&first), item);

    // A new control: the old one loses its link, the name stays as set.
    item->SetControl(&second);
    EXPECT_EQ(TValControlItem::ItemOf(&first), nullptr);
    EXPECT_EQ(TValControlItem::ItemOf(&second), item);
    EXPECT_EQ(item->Name(), QStringLiteral("edtFirst"));
    item->SetName(QString());
    EXPECT_EQ(item->Name(), QStringLiteral("edtSecond"));

    // Another item taking the control: freeing the first item leaves that link alone.
    TValControlItem* other = group.Controls()->Add();
    other->SetControl(&second);
    // Both items were given this control, and its link points to the later one. An item may clear
    // the link at its end only while the link still points to it. After this call the second item
    // has moved to index 0.
    group.Controls()->Delete(0);
    EXPECT_EQ(TValControlItem::ItemOf(&second), other);
    group.Controls()->Delete(0);
    EXPECT_EQ(TValControlItem::ItemOf(&second), nullptr);
}

TEST_F(ValControlItemTest, RemovedControlIsDroppedAndCountsAsValid)
{
    TValGroup group;
    auto edit = std::make_unique<QLineEdit>();
    TValControlItem* item = group.Controls()->Add();
    item->SetControl(edit.get());
    EXPECT_FALSE(item->ValidateItem(true, false));
    // The edit goes before its item here. The item must drop its pointer, and with nothing left to
    // check it counts as valid, so a removed field does not hold the group invalid.
    edit.reset();
    EXPECT_EQ(item->Control(), nullptr);
    EXPECT_TRUE(item->ValidateItem(true, false));
    EXPECT_TRUE(group.Validate());
}

TEST_F(ValControlItemTest, FreeingTheGroupUnlinksItsControls)
{
    QLineEdit edit;
    {
        // The inner scope ends the group first, so the edit outlives its item and must not be left
        // with a dangling link.
        TValGroup group;
        group.Controls()->Add()->SetControl(&edit);
        EXPECT_NE(TValControlItem::ItemOf(&edit), nullptr);
    }
    EXPECT_EQ(TValControlItem::ItemOf(&edit), nullptr);
}

} // namespace
