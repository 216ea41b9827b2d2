/*
 * Checks the nine host layout tables as plain data: the tests fetch maps by number and walk their
 * entries, or compare chosen positions with literals written here. Some tests hold a rule for all
 * maps, such as order, kinds or counts, while others pin single entries and gaps that tell the
 * maps apart. HasEntry and FindEntry search a map by section and field for the tests on single
 * positions. The tests share no state and can run in any order. A deliberate change to a map needs
 * the matching literals here changed too.
 */
#include "host/HostLayouts.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

// A map number outside 0 to 8 gives an empty span, so the answer is false, the same as for a
// position the map skips.
bool HasEntry(int map, int section, int field)
{
    for (const TFieldMapEntry& e : HostLayout(map))
        if (e.Section == section && e.Field == field)
            return true;
    return false;
}

// Returns a pointer into the layout's own storage, not to a copy: the loop variable is a reference
// and the span only views the table, so the pointer outlives the temporary span. Callers assert it
// non-null before reading it.
const TFieldMapEntry* FindEntry(int map, int section, int field)
{
    for (const TFieldMapEntry& e : HostLayout(map))
        if (e.Section == section && e.Field == field)
            return &e;
    return nullptr;
}

} // namespace

TEST(HostLayouts, EachMapHasItsEntryCount)
{
    // Indexed by map number. An entry added to a map or removed from it changes the number here.
    const int expected[HostLayoutCount] = {17, 180, 164, 33, 1, 12, 205, 34, 32};
    for (int map = 0; map < HostLayoutCount; ++map) {
        SCOPED_TRACE(map);
        EXPECT_EQ(HostLayout(map).size(), std::size_t(expected[map]));
        // Starts at -1, which no map can have, so the check fails if GetFieldMap returns without
        // setting the count.
        int count = -1;
        const TFieldMapEntry* entries = GetFieldMap(map, count);
        EXPECT_EQ(count, expected[map]);
        // Compares addresses, not contents: both calls must hand out the same table.
        EXPECT_EQ(entries, HostLayout(map).data());
    }
}

TEST(HostLayouts, NumbersOutsideZeroToEightGiveNoMap)
{
    // -1 and 9 sit just outside the valid range. The count must come back as 0, not stay at -1.
    for (int map : {-1, 9, 10, 255}) {
        SCOPED_TRACE(map);
        EXPECT_TRUE(HostLayout(map).empty());
        int count = -1;
        EXPECT_EQ(GetFieldMap(map, count), nullptr);
        EXPECT_EQ(count, 0);
    }
}

// What the codec relies on in every map: the walk order, the kinds it knows, field
// numbers from 1, names that fit the 25-character name of an entry.
TEST(HostLayouts, EveryEntryIsWellFormedAndStrictlyOrdered)
{
    for (int map = 0; map < HostLayoutCount; ++map) {
        // Pairs compare by section first, then by field, so (1, 17) before (2, 1) passes, while a
        // repeated (2, 1) fails because the comparison is strict. Starting at (0, 0) lets a first
        // entry (1, 1) pass.
        std::pair<int, int> previous{0, 0};
        for (const TFieldMapEntry& e : HostLayout(map)) {
            SCOPED_TRACE(testing::Message() << "map " << map << " (" << int(e.Section) << ", "
                                            << int(e.Field) << ") " << e.ColumnName);
            const std::pair<int, int> key{e.Section, e.Field};
            EXPECT_LT(previous, key);
            previous = key;
            EXPECT_GE(e.Section, 1);
            EXPECT_GE(e.Field, 1);
            EXPECT_TRUE(e.Kind == FieldKindHeader || e.Kind == FieldKindData
                        || e.Kind == FieldKindMessage || e.Kind == FieldKindSection);
            // Stops the test here, because strlen on a null name is undefined.
            ASSERT_NE(e.ColumnName, nullptr);
            EXPECT_GE(std::strlen(e.ColumnName), 1u);
            EXPECT_LE(std::strlen(e.ColumnName), std::size_t(MaxColumnNameLength));
        }
    }
}

// Header columns only where the record has a header table; messages only in the
// registration reply, whose messages go to the handler.
TEST(HostLayouts, KindsMatchTheTablesEachRecordHas)
{
    // Maps 3, 4 and 8 are left out and must have no header entry at all.
    const std::set<int> withHeader{0, 1, 2, 5, 6, 7};
    for (int map = 0; map < HostLayoutCount; ++map) {
        SCOPED_TRACE(map);
        int headers = 0, messages = 0;
        for (const TFieldMapEntry& e : HostLayout(map)) {
            headers += e.Kind == FieldKindHeader;
            messages += e.Kind == FieldKindMessage;
        }
        EXPECT_EQ(headers > 0, withHeader.count(map) == 1);
        // The kind counts, not the name: map 3 ends with Msg10 at (8, 10), but as kind D, so it
        // adds nothing to the message count.
        EXPECT_EQ(messages, map == HostMapRegtReply ? 10 : 0);
    }
}

TEST(HostLayouts, FirstAndLastEntryOfEachMap)
{
    struct Case
    {
        int map;
        TFieldMapEntry first;
        TFieldMapEntry last;
    };
    const Case cases[] = {
        {0, {1, 1, 'H', "StateCode"}, {1, 17, 'H', "ProcLevel"}},
        {1, {1, 1, 'H', "StateCode"}, {9, 1, 'S', "Section9"}},
        {2, {1, 1, 'H', "StateCode"}, {9, 1, 'S', "Section9"}},
        {3, {1, 1, 'D', "StateCode"}, {8, 10, 'D', "Msg10"}},
        {4, {8, 1, 'D', "Msg1"}, {8, 1, 'D', "Msg1"}},
        {5, {1, 1, 'H', "StateCode"}, {5, 3, 'D', "Control"}},
        {6, {1, 1, 'H', "StateCode"}, {8, 10, 'D', "S8Message10"}},
        {7, {1, 1, 'H', "StateCode"}, {5, 9, 'D', "S5OwnerAdditionLine"}},
        {8, {1, 1, 'D', "State"}, {8, 10, 'D', "Msg10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const auto map = HostLayout(c.map);
        // front and back are undefined on an empty span, so an empty map must stop the test.
        ASSERT_FALSE(map.empty());
        // The pairs hold copies of the entries. Names are compared by text below, since equal
        // strings here and in the map may have different addresses.
        for (const auto& [got, want] : {std::pair{map.front(), c.first}, std::pair{map.back(), c.last}}) {
            EXPECT_EQ(got.Section, want.Section);
            EXPECT_EQ(got.Field, want.Field);
            EXPECT_EQ(got.Kind, want.Kind);
            EXPECT_STREQ(got.ColumnName, want.ColumnName);
        }
    }
}

// Entries from the middle of the maps: exact spellings (the two spellings of the user
// id, the host's own names), kinds of mixed sections, and the places where the maps
// differ from one another.
TEST(HostLayouts, SelectedEntriesKeepTheirKindAndSpelling)
{
    struct Case
    {
        int map, section, field;
        char kind;
        const char* name;
    };
    // Rows such as (2, 2, 14) and (1, 2, 14) show maps 1 and 2 using one position under different
    // names, so neither can stand in for the other. Odd spellings such as S4AddresState1 must
    // stay: name matching folds case but does not forgive a different letter.
    const Case cases[] = {
        {0, 1, 4, 'H', "UserId"},
        {1, 1, 4, 'H', "UserID"},
        {2, 1, 4, 'H', "UserID"},
        {3, 1, 4, 'D', "UserId"},
        {5, 1, 4, 'H', "UserID"},
        {6, 1, 4, 'H', "UserId"},
        {7, 1, 4, 'H', "UserId"},
        {8, 1, 4, 'D', "UserId"},
        {2, 1, 8, 'D', "ProcDate"},
        {2, 1, 11, 'D', "Control"},
        {2, 1, 17, 'H', "ProcLevel"},
        {2, 1, 18, 'D', "DMSCode"},
        {2, 2, 14, 'D', "AddrChange"},
        {1, 2, 14, 'D', "AddrChangeHost"},
        {1, 2, 33, 'D', "Lessee1Suffix"},
        {2, 5, 3, 'D', "Control"},
        {2, 6, 12, 'D', "VehPrvTitleSt"},
        {1, 6, 12, 'D', "VehPrvTitleStHost"},
        {2, 6, 15, 'D', "VehPrvTitleNbr"},
        {1, 6, 15, 'D', "VehPrvTitleHost"},
        {1, 1, 16, 'D', "ProcTime"},
        {1, 7, 18, 'D', "DisableCode"},
        {1, 8, 1, 'M', "Msg1"},
        {3, 1, 14, 'D', "EFTAmount"},
        {3, 3, 1, 'S', "ControlBlob"},
        {6, 4, 11, 'D', "S4OdometerLastRenual"},
        {6, 4, 23, 'D', "S4SafetyInspectDate"},
        {6, 4, 4, 'D', "S4AddresState1"},
        {6, 4, 114, 'D', "S4BusinessName10"},
        {6, 4, 123, 'D', "S4AddressD10"},
        {6, 5, 14, 'D', "S5ResidCityStateZip"},
        {6, 6, 5, 'D', "S6Date2ndlien"},
        {6, 6, 13, 'D', "S6Status1stlienholder"},
        {6, 6, 26, 'D', "S6Status4thLienHolder"},
        {6, 6, 32, 'D', "S6InsuranceCompanyCode"},
        {7, 4, 6, 'D', "S4BusinessName1"},
        {8, 3, 2, 'D', "OutPoNum"},
        {8, 3, 5, 'S', "INVPoItems"},
        {8, 4, 9, 'D', "EmailAddressO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " (" << c.section << ", " << c.field << ")");
        const TFieldMapEntry* e = FindEntry(c.map, c.section, c.field);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Kind, c.kind);
        EXPECT_STREQ(e->ColumnName, c.name);
    }
}

// Fields a map skips must stay skipped: a built record leaves them empty, and the
// codec's position arithmetic depends on it.
TEST(HostLayouts, SkippedFieldsHaveNoEntry)
{
    struct Case
    {
        int map, section, field;
    };
    // Section 4 of map 6 repeats every twelve fields from field 4, and the eighth place of a group
    // holds no address column. Groups 1 and 2 have other columns there, at fields 11 and 23;
    // groups 3 to 10 leave it out, which gives 35, 47 and so on up to 119. Field 124 is one past
    // the last group. A gap in one map can be filled in another: (1, 1, 11) is skipped, but (2, 1,
    // 11) is Control.
    const Case cases[] = {
        {2, 1, 12}, {2, 1, 16}, {2, 2, 15}, {2, 2, 33}, {2, 7, 15}, {2, 8, 1},
        {1, 1, 11}, {1, 1, 14}, {1, 6, 13},
        {5, 5, 1},  {5, 2, 1},
        {6, 1, 8},  {6, 1, 9},  {6, 4, 35}, {6, 4, 47}, {6, 4, 59}, {6, 4, 71},
        {6, 4, 83}, {6, 4, 95}, {6, 4, 107}, {6, 4, 119}, {6, 4, 124},
        {7, 1, 7},  {7, 2, 8},  {7, 4, 7},  {7, 5, 10}, {7, 6, 1},
        {8, 1, 3},  {8, 1, 5},  {8, 1, 8},  {8, 3, 1},  {8, 3, 3},  {8, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " (" << c.section << ", " << c.field << ")");
        EXPECT_FALSE(HasEntry(c.map, c.section, c.field));
    }
}

// The inquiry request asks with a subset of the inquiry reply's columns, under the
// same positions, kinds and names.
TEST(HostLayouts, InquiryRequestEntriesAreInquiryReplyEntries)
{
    for (const TFieldMapEntry& e : HostLayout(HostMapInquiryRequest)) {
        SCOPED_TRACE(e.ColumnName);
        // Looks up by position, so a column moved in just one of the two maps fails even if both
        // still hold its name. The reply may have further entries.
        const TFieldMapEntry* reply = FindEntry(HostMapInquiryReply, e.Section, e.Field);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->Kind, e.Kind);
        EXPECT_STREQ(reply->ColumnName, e.ColumnName);
    }
}

// Every address group of the inquiry reply's section 4 has the same eleven columns at
// the same offsets, numbered with its group.
TEST(HostLayouts, InquiryAddressGroupsRepeatEveryTwelveFields)
{
    // Indexed by the offset inside a group. The null at offset 7 marks the place without an
    // address column, which the loop passes over.
    const char* stems[12] = {"S4AddresState", "S4LocationType", "S4BusinessName", "S4EntityKeyA",
                             "S4EntityKeyB",  "S4EntityLocKeyA", "S4EntityLocKeyB", nullptr,
                             "S4AddressA",    "S4AddressB",     "S4AddressC",      "S4AddressD"};
    for (int group = 1; group <= 10; ++group) {
        // Group 1 starts at field 4 and group 10 at 112, so the last field checked is 112 + 11 =
        // 123.
        const int first = 4 + 12 * (group - 1);
        for (int offset = 0; offset < 12; ++offset) {
            if (!stems[offset])
                continue;
            SCOPED_TRACE(testing::Message() << "group " << group << " field " << first + offset);
            const TFieldMapEntry* e = FindEntry(HostMapInquiryReply, 4, first + offset);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(std::string(e->ColumnName), stems[offset] + std::to_string(group));
        }
    }
}

TEST(HostLayouts, ColumnNamesMatchWithoutRegardToCase)
{
    struct Case
    {
        const char* mapName;
        const char* column;
        bool same;
    };
    // The false rows cover a longer name, a prefix, an empty name and near spellings: a match
    // needs equal length as well as equal letters.
    const Case cases[] = {
        {"UserId", "UserID", true},
        {"UserID", "UserID", true},
        {"userid", "USERID", true},
        {"KELBRef", "kelbref", true},
        {"UserId", "UserIdX", false},
        {"UserId", "User", false},
        {"Msg1", "Msg10", false},
        {"Passwd", "Password", false},
        {"UserId", "", false},
        {"S4AddresState1", "S4AddressState1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapName << " / " << c.column);
        EXPECT_EQ(SameColumnName(c.mapName, QString::fromLatin1(c.column)), c.same);
    }
    // A null name must give false rather than be read as a string.
    EXPECT_FALSE(SameColumnName(nullptr, QStringLiteral("UserID")));
    // Only ASCII letters fold: the Kelvin sign is not a "k".
    EXPECT_FALSE(SameColumnName("KELBRef", QString::fromUtf16(u"\u212AELBRef")));
}
