// Taking a shipment into stock: the check pass refuses a bad shipment before anything
// is written; a good one is taken in with the order's step to completed, both or neither.

#include "InvOrderTest.h"
#include "TestTables.h"

#include "TInvOrderCommManager.h"
#include "TInvOrderReceipt.h"

#include <gtest/gtest.h>

// Check needs neither an order nor the host, so the lines are passed to it directly, each as type,
// count, first serial and last serial. Types without serials leave the last two empty.
TEST_F(InvOrderTest, AShipmentThatDoesNotFitIsRefusedWithNothingChanged)
{
    struct Case {
        const char* label;
        QStringList lines;
        int ordered;
        const char* message;
    };
    // The message shows type, first serial and count, so a line without serials has two spaces
    // before the bracket. In the third case 300AA to 300AC is three serials where the line says 2;
    // a count of 2 would end at 300AB.
    const Case cases[] = {
        {"more lines than ordered", {"TMS,25,,", "MTS,25,,"}, 1, "The RMV reported more shipped lines than the order holds."},
        {"range outside the masks", {"PAN3,2,3000A,3000B"}, 1, "One or more range has error : PAN: 3000A (2)"},
        {"range whose end does not follow", {"PAN3,2,300AA,300AC"}, 1, "One or more range has error : PAN: 300AA (2)"},
        {"negative count", {"Y25,-100,,"}, 1, "One or more range has error : DEC:  (-100)"},
        {"count of nothing", {"TMS,0,,"}, 1, "One or more range has error : TMS:  (0)"},
        {"decal year no longer offered", {"Y23,100,,"}, 1, "One or more range has error : Y23:  (100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TInvOrderReceipt receipt(Inv());
        QStringList messages;
        EXPECT_FALSE(receipt.Check(c.lines, c.ordered, messages));
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(receipt.Lines().empty());
    }
    EXPECT_TRUE(Rows(Data(), "SELECT IvMasterID FROM MAIMST").isEmpty());

    // The same TMS line is accepted in the next test, so the missing default location is the only
    // reason for this refusal.
    ExecSql(Data(), "UPDATE MALOCATN SET DefaultLoc = 0");
    TInvOrderReceipt receipt(Inv());
    QStringList messages;
    EXPECT_FALSE(receipt.Check({"TMS,25,,"}, 1, messages));
    EXPECT_EQ(messages, QStringList{"Default Location was not found."});
}

TEST_F(InvOrderTest, AShipmentIsTakenIntoStockWithTheOrdersStep)
{
    const int orderId = MakeOrder({"PAN:1", "DEC/Y25:5", "TMS:1"});
    TInvOrderCommManager manager;
    ASSERT_TRUE(manager.PlaceOrder(orderId));
    // The shipment has to be scripted before QueryOrder, which puts it into ReceivedLines for
    // Check to read. Check is told the number of order lines, not their units: one unit of PAN may
    // arrive as three plates.
    m_host->ScriptNextShipment({"PAN3,3,300AA,300AC", "Y25,500,,", "TMS,25,,"});
    ASSERT_TRUE(manager.QueryOrder(orderId));

    TInvOrderReceipt receipt(Inv());
    QStringList messages;
    ASSERT_TRUE(receipt.Check(manager.ReceivedLines, 3, messages)) << qPrintable(messages.join('|'));
    ASSERT_EQ(receipt.Lines().size(), 3u);
    EXPECT_EQ(receipt.Lines()[0].type, "PAN");
    EXPECT_EQ(receipt.Lines()[0].month, 3);
    EXPECT_EQ(receipt.Lines()[1].kind, "DEC");
    // TakeIntoStock runs as the work of ConfirmReceipt, so the stock rows and the step to C stand
    // or fall together.
    ASSERT_TRUE(manager.ConfirmReceipt(orderId, [&receipt] { receipt.TakeIntoStock(nullptr); }));

    EXPECT_EQ(Order(orderId).left(1), "C");
    // Y25 is stored as type DEC with the series 2025. COALESCE is needed because joining a NULL
    // series or month would make the whole row text NULL.
    EXPECT_EQ(Rows(Data(), "SELECT IvTagType||'/'||COALESCE(IvSeries,'')||'/'||COALESCE(IvMonth,'')||'/'||IvCount||'/'||IvAvailable "
                           "FROM MAIMST "
                           "ORDER BY IvMasterID"),
              (QStringList{"PAN/PAN/3/3/3", "DEC/2025//500/500", "TMS///25/25"}));
    // Three stock rows but one location row: the lines without serials get none.
    EXPECT_EQ(Rows(Data(), "SELECT LocationID FROM MAILOCMST"), QStringList{"1"});
    EXPECT_EQ(Item("300AC"), "300AC/A/");

    // A stock change that fails takes nothing in and leaves the order at R.
    const int second = MakeOrder({"PAN:1"}, QStringLiteral("N"));
    ASSERT_TRUE(manager.PlaceOrder(second));
    // The TMS line comes before the PAN line that fails. A stock row of 25 from the first receipt
    // is already there, so anything kept from this shipment would show as another TMS row or a
    // changed number.
    m_host->ScriptNextShipment({"TMS,25,,", "PAN3,1,300AD,300AD"});
    ASSERT_TRUE(manager.QueryOrder(second));
    TInvOrderReceipt failing(Inv());
    ASSERT_TRUE(failing.Check(manager.ReceivedLines, 2, messages));
    ExecSql(Data(), "CREATE TRIGGER NoItems BEFORE INSERT ON MAIDET BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(manager.ConfirmReceipt(second, [&failing] { failing.TakeIntoStock(nullptr); }));
    EXPECT_EQ(Order(second).left(1), "R");
    EXPECT_EQ(Rows(Data(), "SELECT IvAvailable FROM MAIMST WHERE IvTagType = 'TMS'"), QStringList{"25"});
    EXPECT_EQ(Item("300AD"), "none");
}
