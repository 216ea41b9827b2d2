// The rules behind the inventory windows: a received range moved in part to another
// location and marked damaged in part, the checks of typed runs and counts, and moves and
// deletes that land whole or not at all.

#include "InventoryTest.h"
#include "TestTables.h"

#include "IInvStatusReporter.h"
#include "InvSerialMasks.h"
#include "TInvRangeWork.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from ten available PAN serials, 100AA to 100AJ, held as master range 1 and
// location range 1 at location 1. The ids written out in the tests rely on this being the first
// stock received.
class InvRangeWorkTest : public InventoryReporterTest<AcceptingReporter> {
protected:
    void SetUp() override
    {
        InventoryReporterTest::SetUp();
        Receive(QStringLiteral("PAN"), QString(), QStringLiteral("100AA"), 10);
        // The masks of the type must be open before a serial can be matched. The mask found here
        // is what Serial needs for counting on.
        InvOpenMasks(QStringLiteral("PAN"));
        ASSERT_TRUE(InvMatchSerialMask(QStringLiteral("100AA"), 0, m_mask));
    }

    // Counts from zero: Serial(0) is 100AA, Serial(3) is 100AD and Serial(9) is 100AJ, the last
    // one in stock. Serial(10) is the first that does not exist.
    QString Serial(int n) const { return InvIncrementSerial(QStringLiteral("100AA"), n, m_mask); }

    // Moves count serials from the nth of the location range to the location; the fault
    // of the checks when refused.
    std::optional<TInvEntryFault> Move(int locMasterId, int from, int count, int location)
    {
        // The move is made only when CheckMove finds no fault. An empty result therefore means the
        // move was done, which is why the tests use ASSERT_FALSE for success.
        TInvRangeWork work(Inv());
        const std::optional<TInvLocRange> source = work.LocRange(locMasterId);
        EXPECT_TRUE(source.has_value());
        if (auto fault = work.CheckMove(*source, Serial(from), Serial(from + count - 1), count, m_mask))
            return fault;
        // Both ends belong to the run, hence the minus one: from 3 with a count of 4 ends at
        // Serial(6).
        work.Move(*source, Serial(from), Serial(from + count - 1), m_mask, location);
        return std::nullopt;
    }

    QStringList LocationRanges() const
    {
        return Rows(Data(), QStringLiteral("SELECT IvLocMasterID, LocationID, IvSerialBeg, IvSerialEnd, IvCount, IvAvailable, "
                                           "IvDamaged FROM MAILOCMST ORDER BY IvLocMasterID"));
    }

    QString m_mask;
};

TEST_F(InvRangeWorkTest, AReceivedRangeMovedInHalfAndMarkedDamagedKeepsItsCountersAndHistory)
{
    // The source row keeps its id and shrinks to the serials left, while the moved run gets a new
    // row with id 2.
    ASSERT_FALSE(Move(1, 0, 5, 2));
    EXPECT_EQ(LocationRanges(), (QStringList{"1/1/" + Serial(5) + "/" + Serial(9) + "/5/5/0",
                                             "2/2/" + Serial(0) + "/" + Serial(4) + "/5/5/0"}));

    TInvRangeWork work(Inv());
    QString mask;
    int count = 0;
    // CheckSerialRun turns the typed text into the mask and the count that the next two calls
    // take, so it has to come first.
    ASSERT_FALSE(TInvRangeWork::CheckSerialRun(Serial(1), Serial(2), "2", 0, mask, count));
    // The first two arguments are the master range and the location range. A location range of 0,
    // used further down, checks against the master range alone.
    ASSERT_FALSE(work.CheckChangeRun(1, 2, Serial(1), count, mask, "D"));
    ASSERT_TRUE(Inv().AddOrChangeRange(count, QString(), Serial(1), Serial(2), mask, "D", 0, nullptr, 0));

    // The first number is the total, the second the available and the fourth the damaged items.
    // Master range and location range 2 each lose two available items to damaged; location range 1
    // is untouched.
    EXPECT_EQ(MasterCounts(1), "10 8 0 2 0 0 0 0");
    EXPECT_EQ(LocationCounts(2), "5 3 0 2 0 0 0 0");
    EXPECT_EQ(LocationCounts(1), "5 5 0 0 0 0 0 0");
    // Receipt, move and damage each leave one entry, ending in the location where it happened.
    // Serial(7) was never moved, so it has only its receipt.
    EXPECT_EQ(History(Serial(1)), (QStringList{"A:>A@1", "M:>@2", "D:A>D@2"}));
    EXPECT_EQ(History(Serial(7)), QStringList{"A:>A@1"});

    // A run of the location range that is damaged in part is refused whole.
    EXPECT_EQ(work.CheckChangeRun(1, 2, Serial(0), 3, mask, "S")->message, "All items must have the same status.");
    // Serial(5) stayed behind in location range 1, so it is in the master range but not in
    // location range 2.
    EXPECT_EQ(work.CheckChangeRun(1, 2, Serial(5), 1, mask, "S")->message,
              "All items must belong to the current location range.");
    // Issued items cannot be damaged; the master range's dialog names both statuses.
    db::Table& regt = Registration("C0009");
    Reserve(regt, Serial(7));
    EXPECT_EQ(work.CheckChangeRun(1, 0, Serial(7), 1, mask, "D")->message,
              "Items in range must not be Reserved before they can be set to Damaged.");
    // Serial(6) is available and Serial(7) reserved. For the master range the mixed status is
    // reported first; for location range 1 the same run gets the text about reserved items.
    EXPECT_EQ(work.CheckChangeRun(1, 0, Serial(6), 2, mask, "D")->message, "All items must have the same status.");
    EXPECT_EQ(work.CheckChangeRun(1, 1, Serial(6), 2, mask, "D")->message,
              "All items in range must not be Reserved before they can be set to Damaged.");
}

TEST_F(InvRangeWorkTest, MovesOfTheWholeRangeAndOfItsMiddle)
{
    // The middle: the front stays, the run goes to the annex, the tail gets a range at
    // the main location.
    ASSERT_FALSE(Move(1, 3, 4, 2));
    EXPECT_EQ(LocationRanges(), (QStringList{"1/1/" + Serial(0) + "/" + Serial(2) + "/3/3/0",
                                             "2/2/" + Serial(3) + "/" + Serial(6) + "/4/4/0",
                                             "3/1/" + Serial(7) + "/" + Serial(9) + "/3/3/0"}));
    // The whole of a location range: the emptied source is deleted.
    ASSERT_FALSE(Move(2, 3, 4, 1));
    // The returned run fits exactly between the two ranges at location 1, yet it is not merged
    // with them: it gets id 4, and id 2 is gone.
    EXPECT_EQ(LocationRanges(), (QStringList{"1/1/" + Serial(0) + "/" + Serial(2) + "/3/3/0",
                                             "3/1/" + Serial(7) + "/" + Serial(9) + "/3/3/0",
                                             "4/1/" + Serial(3) + "/" + Serial(6) + "/4/4/0"}));
    // Moves change only the location rows; the master range still counts ten available.
    EXPECT_EQ(MasterCounts(1), "10 10 0 0 0 0 0 0");
}

TEST_F(InvRangeWorkTest, MovesOutsideTheLocationRangeOrOfItemsInUseAreRefused)
{
    ASSERT_FALSE(Move(1, 0, 5, 2));
    // Range 1 now holds Serial(5) to Serial(9). The first run starts one serial too early, the
    // second ends one too late at Serial(10).
    EXPECT_EQ(Move(1, 4, 2, 2)->message, "Selected range exceeds original location.");
    EXPECT_EQ(Move(1, 8, 3, 2)->message, "Selected range exceeds original location.");
    Reserve(Registration("C0001"), Serial(6));
    // One reserved serial in the middle of the run, Serial(6), is enough to refuse all three.
    EXPECT_EQ(Move(1, 5, 3, 2)->message, "All items in selected range must be available.");
    EXPECT_EQ(LocationRanges().size(), 2);
}

TEST_F(InvRangeWorkTest, TypedRunsAndCountsThatAreRefusedStoreNothing)
{
    struct Case {
        const char* first;
        const char* last;
        const char* count;
        const char* message;
    };
    const QString end = Serial(9);
    // In the third case ten serials from 100AJ end nine steps on, at 100AS, and the message names
    // that serial. The last three cases also have an end that does not fit, but the count is
    // reported, so it is checked before the end. The final count is a one and a letter O.
    for (const Case& c : {Case{"1A0AA", "100AJ", "10", "The beginning serial does not match the required format."},
                          Case{"100AA", "10AAJ", "10", "The ending serial does not match the required format."},
                          Case{"100AJ", "100AA", "10", "The ending serial number should be 100AS using a batch count of 10."},
                          Case{"100AA", "100AA", "0", "The batch count must be greater than zero."},
                          Case{"100AA", "100AA", "1000000", "The batch count must not exceed 99999."},
                          Case{"100AA", "100AA", "1O", "The batch count must contain only numeric characters."}}) {
        QString mask;
        int count = 0;
        const auto fault = TInvRangeWork::CheckSerialRun(c.first, c.last, c.count, 0, mask, count);
        ASSERT_TRUE(fault) << c.first << " " << c.count;
        EXPECT_EQ(fault->message, c.message);
        EXPECT_FALSE(fault->error);
    }
    TInvRangeWork work(Inv());
    // The run would be Serial(8) to Serial(12), of which the first two exist. Starting at
    // Serial(10) it is all new, and the check itself stores nothing.
    EXPECT_EQ(work.CheckNewRun(Serial(8), 5, m_mask)->message, "Some items in range already exist.");
    EXPECT_FALSE(work.CheckNewRun(Serial(10), 5, m_mask));
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"10"});
}

TEST_F(InvRangeWorkTest, AMoveOrADeleteThatFailsPartWayLeavesTheStockAsItWas)
{
    const QStringList ranges = LocationRanges();
    // The trigger fires only for Serial(3), the fourth of the five items to be moved, so the move
    // fails midway and not at its start.
    ExecSql(Data(), QStringLiteral("CREATE TRIGGER FailLate BEFORE UPDATE OF IvLocMasterID ON MAIDET "
                                   "WHEN NEW.IvSerial = '%1' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .arg(Serial(3)));
    // A failing database comes out as an exception, whereas a refused check comes back as a fault.
    EXPECT_ANY_THROW(Move(1, 0, 5, 2));
    EXPECT_EQ(LocationRanges(), ranges);
    EXPECT_EQ(History(Serial(0)), QStringList{"A:>A@1"});

    // Refusing the delete of the master row means that history, items and location row must all
    // still be there afterwards: 10/10/1.
    ExecSql(Data(), "CREATE TRIGGER FailLast BEFORE DELETE ON MAIMST BEGIN SELECT RAISE(ABORT, 'locked'); END");
    TInvRangeWork work(Inv());
    EXPECT_ANY_THROW(work.DeleteRange(1));
    EXPECT_EQ(Rows(Data(), "SELECT (SELECT COUNT(*) FROM MAIHST)||'/'||(SELECT COUNT(*) FROM MAIDET)||'/'||"
                           "(SELECT COUNT(*) FROM MAILOCMST)"),
              QStringList{"10/10/1"});

    // Only this trigger has to go for the delete to succeed. FailLate acts on updates of
    // IvLocMasterID and may stay.
    ExecSql(Data(), "DROP TRIGGER FailLast");
    db::Table& regt = Registration("C0001");
    Reserve(regt, Serial(6));
    EXPECT_FALSE(work.AllAvailable(1));
    Return(regt, Serial(6));
    EXPECT_TRUE(work.AllAvailable(1));
    work.DeleteRange(1);
    // Deleting a range takes its history along, including whatever the reservation and return
    // added.
    EXPECT_EQ(Rows(Data(), "SELECT (SELECT COUNT(*) FROM MAIHST)||'/'||(SELECT COUNT(*) FROM MAIDET)||'/'||"
                           "(SELECT COUNT(*) FROM MAILOCMST)||'/'||(SELECT COUNT(*) FROM MAIMST)"),
              QStringList{"0/0/0/0"});
}

} // namespace
