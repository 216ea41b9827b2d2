#include "ValFormTest.h"

#include "valform/TValGroupItem.h"
#include "valform/TValMasterGroup.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace {

// A group of line edits with a log of what its events were told.
struct GroupFixture {
    explicit GroupFixture(int size, QObject* owner = nullptr) : group(new TValGroup(owner))
    {
        for (int i = 0; i < size; ++i) {
            edits.push_back(std::make_unique<QLineEdit>());
            group->Controls()->Add()->SetControl(edits.back().get());
        }
        group->OnValChange = [this](QObject* sender, bool valid) {
            EXPECT_EQ(sender, group);
            valChanges.push_back(valid);
        };
        group->OnSetEnabled = [this](QObject*, bool enabled) { setEnabled.push_back(enabled); };
    }
    ~GroupFixture()
    {
        if (!group->parent())
            delete group;
    }
    // Fills an edit in (or empties it) and checks its item as the form would.
    void Fill(int index, const char* text, bool notify = true)
    {
        edits[static_cast<size_t>(index)]->setText(QString::fromLatin1(text));
        group->Controls()->Item(index)->ValidateItem(true, notify);
    }

    std::vector<std::unique_ptr<QLineEdit>> edits;
    TValGroup* group;
    std::vector<bool> valChanges;
    std::vector<bool> setEnabled;
};

// A master group listing groups, with a log of its OnValChange.
struct MasterFixture {
    MasterFixture()
    {
        master.OnValChange = [this](QObject* sender, bool valid) {
            EXPECT_EQ(sender, &master);
            valChanges.push_back(valid);
        };
    }
    TValGroupItem* List(TValGroup* group)
    {
        TValGroupItem* item = master.ValGroups()->Add();
        item->SetValControlGroup(group);
        return item;
    }

    TValMasterGroup master;
    std::vector<bool> valChanges;
};

using ValGroupTest = ValFormTest;

TEST_F(ValGroupTest, ValidateChecksEveryItemAndReportsTheResult)
{
    GroupFixture f(3);
    std::vector<int> checked;
    for (int i = 0; i < 3; ++i)
        f.group->Controls()->Item(i)->OnValidate = [&checked, i](TValControlItem*, QWidget*, TValStatus& status) {
            checked.push_back(i);
            status = i == 0 ? vsInvalid : vsValid;
        };
    // The first item is invalid; the others are checked all the same.
    EXPECT_FALSE(f.group->Validate());
    EXPECT_EQ(checked, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(f.group->Controls()->Item(2)->Valid());
    EXPECT_EQ(f.valChanges, (std::vector<bool>{false}));
    // Told again even when the result did not change.
    f.group->Validate();
    EXPECT_EQ(f.valChanges, (std::vector<bool>{false, false}));
}

TEST_F(ValGroupTest, ItemChangesUpdateTheGroupFromTheStoredFlags)
{
    GroupFixture f(2);
    f.group->Validate(); // both empty
    f.valChanges.clear();

    f.Fill(0, "1");
    EXPECT_FALSE(f.group->Valid()); // the second is still invalid
    EXPECT_TRUE(f.valChanges.empty());
    f.Fill(1, "2");
    EXPECT_TRUE(f.group->Valid());
    f.Fill(1, "2");
    f.Fill(0, "0.00");
    EXPECT_FALSE(f.group->Valid());
    EXPECT_EQ(f.valChanges, (std::vector<bool>{true, false}));

    // Without the notify flag the group is left as it was.
    f.Fill(0, "3", false);
    EXPECT_FALSE(f.group->Valid());
    EXPECT_EQ(f.valChanges.size(), 2u);
}

TEST_F(ValGroupTest, GroupValidateActionMayOverruleAValidResult)
{
    GroupFixture f(1);
    f.group->Validate();
    bool allow = false;
    int asked = 0;
    f.group->OnGroupValidateAction = [&](QObject* sender, bool& valid) {
        EXPECT_EQ(sender, f.group);
        EXPECT_TRUE(valid); // asked only about a valid result
        ++asked;
        valid = allow;
    };
    f.Fill(0, "5");
    EXPECT_FALSE(f.group->Valid());
    EXPECT_EQ(asked, 1);
    f.Fill(0, "");
    EXPECT_EQ(asked, 1);
    allow = true;
    f.Fill(0, "6");
    EXPECT_TRUE(f.group->Valid());
    EXPECT_EQ(f.valChanges, (std::vector<bool>{false, true}));
}

TEST_F(ValGroupTest, DisabledGroupIsValidAndEnablingChecksItAgain)
{
    GroupFixture f(1);
    MasterFixture m;
    m.List(f.group);
    m.master.Validate();
    ASSERT_FALSE(m.master.Valid());
    f.valChanges.clear();
    m.valChanges.clear();

    // Disabling makes the group valid, and with it its master.
    f.group->SetEnabled(false);
    EXPECT_TRUE(f.group->Valid());
    EXPECT_TRUE(m.master.Valid());
    EXPECT_EQ(m.valChanges, (std::vector<bool>{true}));
    EXPECT_EQ(f.setEnabled, (std::vector<bool>{false}));
    f.group->SetEnabled(false); // the same value: nothing
    EXPECT_EQ(f.setEnabled.size(), 1u);

    // A disabled group checks nothing and stays valid.
    EXPECT_TRUE(f.group->Validate());
    f.Fill(0, "");
    EXPECT_TRUE(f.group->Valid());
    EXPECT_TRUE(f.valChanges.empty());

    // Enabling validates it again and updates the master.
    f.group->SetEnabled(true);
    EXPECT_FALSE(f.group->Valid());
    EXPECT_FALSE(m.master.Valid());
    EXPECT_EQ(f.valChanges, (std::vector<bool>{false}));
    EXPECT_EQ(m.valChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.setEnabled, (std::vector<bool>{false, true}));
}

TEST_F(ValGroupTest, MasterFollowsItsEnabledGroups)
{
    GroupFixture first(1);
    GroupFixture second(1);
    GroupFixture unlisted(1);
    MasterFixture m;
    m.List(first.group);
    TValGroupItem* secondEntry = m.List(second.group);
    EXPECT_EQ(first.group->MasterGroup(), &m.master);
    EXPECT_EQ(unlisted.group->MasterGroup(), nullptr);
    EXPECT_TRUE(secondEntry->Enabled());

    // Full validation reaches the enabled listed groups only.
    int unlistedChecks = 0;
    unlisted.group->Controls()->Item(0)->OnValidate = [&](TValControlItem*, QWidget*, TValStatus&) {
        ++unlistedChecks;
    };
    secondEntry->SetEnabled(false);
    EXPECT_FALSE(second.group->Enabled());
    first.edits[0]->setText(QStringLiteral("1"));
    EXPECT_TRUE(m.master.Validate());
    EXPECT_EQ(unlistedChecks, 0);
    EXPECT_TRUE(first.group->Controls()->Item(0)->Valid());
    EXPECT_FALSE(second.group->Controls()->Item(0)->Valid()); // never checked

    // Enabling the empty second group makes the master invalid; filling it in, valid.
    second.group->SetEnabled(true);
    EXPECT_FALSE(m.master.Valid());
    second.Fill(0, "2");
    EXPECT_TRUE(m.master.Valid());
    first.Fill(0, "");
    EXPECT_FALSE(m.master.Valid());
    EXPECT_EQ(m.valChanges, (std::vector<bool>{true, false, true, false}));

    // The master may overrule a valid result.
    m.master.OnGroupValidateAction = [](QObject*, bool& valid) { valid = false; };
    first.Fill(0, "3");
    EXPECT_TRUE(first.group->Valid());
    EXPECT_FALSE(m.master.Valid());
}

TEST_F(ValGroupTest, GroupEntryWithValidateOffCountsAsValid)
{
    GroupFixture f(1);
    MasterFixture m;
    TValGroupItem* entry = m.List(f.group);
    EXPECT_FALSE(m.master.Validate());

    entry->SetValidate(false);
    EXPECT_TRUE(m.master.Valid());
    EXPECT_FALSE(f.group->Valid()); // the group itself still knows it is not filled in
    EXPECT_TRUE(m.master.Validate());
    f.Fill(0, "0"); // changes inside the group do not make the master invalid
    EXPECT_TRUE(m.master.Valid());

    entry->SetValidate(true);
    EXPECT_FALSE(m.master.Valid());
    f.Fill(0, "9");
    EXPECT_TRUE(m.master.Valid());
}

TEST_F(ValGroupTest, RemovedGroupsAndMastersAreDropped)
{
    auto master = std::make_unique<TValMasterGroup>();
    auto group = std::make_unique<TValGroup>();
    TValGroupItem* entry = master->ValGroups()->Add();
    entry->SetName(QStringLiteral("Owner"));
    EXPECT_EQ(entry->GetDisplayName(), QStringLiteral("Owner"));
    entry->SetValControlGroup(group.get());

    // Freeing the group empties the entry; the master carries on without it.
    group.reset();
    EXPECT_EQ(entry->ValControlGroup(), nullptr);
    EXPECT_FALSE(entry->Enabled());
    EXPECT_TRUE(master->Validate());

    // Freeing the entry, or the master, unlinks the group from it.
    group = std::make_unique<TValGroup>();
    master->ValGroups()->Add()->SetValControlGroup(group.get());
    EXPECT_EQ(group->MasterGroup(), master.get());
    master->ValGroups()->Delete(1);
    EXPECT_EQ(group->MasterGroup(), nullptr);
    master->ValGroups()->Add()->SetValControlGroup(group.get());
    master.reset();
    EXPECT_EQ(group->MasterGroup(), nullptr);
    group->SetEnabled(false); // no master to reach
    group->SetEnabled(true);
}

} // namespace
