// The order exchanges with the host: what each sends, how the order's status moves, the
// host's refusals and failures, the exchange row of each station, and the status report
// of damaged and missing items.

#include "InvOrderTest.h"
#include "TestTables.h"

#include "InvSerialMasks.h"
#include "InvTblBuilder.h"
#include "TInvOrderCommManager.h"
#include "TInvOrderStatusReporter.h"
#include "Wirrel.h"

#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "ui/ScriptedPromptService.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The request records the host received for a transaction code.
QList<QByteArray> Requests(const char* code)
{
    QList<QByteArray> requests;
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        if (call.name == QLatin1String("WirrelKelbHostSendRcv") && call.request.contains(QByteArray("$") + code + "$"))
            requests.append(call.request);
    return requests;
}

} // namespace

TEST_F(InvOrderTest, AnOrderIsPlacedQueriedAndConfirmed)
{
    CompleteShipAddress();
    const QString email = QStringLiteral("ORDERS.DEPARTMENT.OF.FIRST@MOTORSDEALERSXY.US");
    ASSERT_EQ(email.size(), 45);
    ExecSql(Data(), "UPDATE MASHIP SET EmailAddress = ? WHERE CompanyId = 1", {email});
    const int orderId = MakeOrder({"PAN:2", "CON:0", "DEC/Y25:1"});
    TInvOrderCommManager manager;
    manager.StationCode = QStringLiteral("STN00001");

    ASSERT_TRUE(manager.PlaceOrder(orderId)) << qPrintable(manager.Messages.join('|'));
    EXPECT_EQ(Order(orderId), "S/RMV000001/PO00001");
    EXPECT_EQ(Rows(Data(), QStringLiteral("SELECT OrderDate FROM MAIOMST WHERE OrderID = %1").arg(orderId)),
              QStringList{"05/15/2024"});
    const QList<QByteArray> placed = Requests("INVO");
    ASSERT_EQ(placed.size(), 1);
    // The line without units is not sent; the stripped end of the last line is the
    // record's own.
    EXPECT_TRUE(placed[0].contains("^$$$$$PAN$2$$$$$STN00001$$$Y25$1$$$$$STN00001^")) << placed[0].constData();
    EXPECT_FALSE(placed[0].contains("$CON$"));
    // 45 characters of e-mail: 30 in the first field, 15 in the second.
    EXPECT_TRUE(placed[0].contains(("$" + email.left(30) + "$" + email.mid(30) + "%").toLatin1())) << placed[0].constData();
    EXPECT_TRUE(placed[0].contains("$MA|02101$"));

    ASSERT_TRUE(manager.QueryOrder(orderId));
    EXPECT_EQ(Order(orderId), "R/RMV000001/PO00001");
    EXPECT_EQ(manager.ReceivedLines, (QStringList{"PAN7,100,750AA,750DV", "Y25,100,,"}));
    EXPECT_EQ(Rows(Data(), QStringLiteral("SELECT ReceiveDate FROM MAIOMST WHERE OrderID = %1").arg(orderId)),
              QStringList{"05/15/2024"});

    ASSERT_TRUE(manager.ConfirmReceipt(orderId));
    EXPECT_EQ(Order(orderId), "C/RMV000001/PO00001");
    EXPECT_EQ(m_host->Confirmations("RMV000001"), 1);
}

TEST_F(InvOrderTest, RefusedAndFailedExchangesLeaveTheOrderWhereItWas)
{
    TInvOrderCommManager manager;

    // The host refuses the series its configuration names.
    const int refused = MakeOrder({"LVN:1"});
    EXPECT_FALSE(manager.PlaceOrder(refused));
    EXPECT_EQ(Order(refused), "N//");
    EXPECT_EQ(manager.Messages, QStringList{"Series LVN is not available for order at this time."});

    // An order of nothing is not sent at all.
    ExecSql(Data(), "UPDATE MAIODTL SET UnitCount = 0");
    wirrel::ClearCallLog();
    EXPECT_FALSE(manager.PlaceOrder(refused));
    EXPECT_EQ(manager.Messages, QStringList{TInvOrderCommManager::NoItemsText});
    EXPECT_TRUE(Requests("INVO").isEmpty());

    // Any answer but a reply is a bad response: a host text, a failed link.
    ExecSql(Data(), "UPDATE MAIODTL SET UnitCount = 1, IvTagType = 'PAN', IvSeries = 'PAN'");
    ASSERT_TRUE(manager.PlaceOrder(refused));
    ASSERT_TRUE(manager.QueryOrder(refused));
    for (const int code : {wirrel::kHostText, wirrel::kCommunicationsFailure}) {
        SCOPED_TRACE(code);
        wirrel::Simulator().PushResult({code, {}, QStringLiteral("THE RMV IS CLOSED")});
        EXPECT_FALSE(manager.ConfirmReceipt(refused));
        EXPECT_EQ(manager.Messages, QStringList{TInvOrderCommManager::BadResponseText});
        EXPECT_EQ(Order(refused).left(1), "R");
    }
    m_host->ScriptNextStatus("1", {"SHIPMENT NOT FOUND"});
    EXPECT_FALSE(manager.QueryOrder(refused));
    EXPECT_EQ(Order(refused).left(1), "S");
    EXPECT_EQ(manager.Messages, QStringList{"SHIPMENT NOT FOUND"});

    // Without a signed-on clerk the host cannot be reached.
    wirrel::Reset();
    EXPECT_FALSE(manager.QueryOrder(refused));
    EXPECT_EQ(manager.Messages, QStringList{TInvOrderCommManager::NoConnectionText});
}

TEST_F(InvOrderTest, EachStationKeepsItsOwnExchangeRow)
{
    // An exchange table shared by every station is made anew with a row per station.
    Data()->DropTable("MAI7COMM");
    ExecSql(Data(), "CREATE TABLE MAI7COMM (RecordId INTEGER PRIMARY KEY AUTOINCREMENT, State VARCHAR(4), "
                    "TransType VARCHAR(4))");
    InvEnsureCommTable();
    EXPECT_NE(Data()->ReadTableDef("MAI7COMM").FindColumn("MachineCode"), nullptr);

    // Another station's exchange in progress.
    ExecSql(Data(), "INSERT INTO MAI7COMM (MachineCode, State, TransType, InvOrdNum) VALUES ('OTHERSTN', 'MA07', 'INVQ', "
                    "'RMV999999')");
    TInvOrderCommManager manager;
    ASSERT_TRUE(manager.UpdateStatus("CON", "1", "01234", "01234", "M"));
    ASSERT_TRUE(manager.UpdateStatus("CON", "1", "01235", "01235", "D"));
    const QString mine = KELBApplication->MachineCode();
    EXPECT_EQ(Rows(Data(), "SELECT MachineCode||'/'||TransType||'/'||COALESCE(InvOrdNum,'') FROM MAI7COMM ORDER BY "
                           "RecordId"),
              (QStringList{"OTHERSTN/INVQ/RMV999999", mine + "/INVU/"}));
}

TEST_F(InvOrderTest, AReceivedOrderIsNeitherQueriedNorConfirmedAgain)
{
    const int orderId = MakeOrder({"TMS:1"});
    TInvOrderCommManager manager;
    ASSERT_TRUE(manager.PlaceOrder(orderId));
    ASSERT_TRUE(manager.QueryOrder(orderId));
    int taken = 0;
    ASSERT_TRUE(manager.ConfirmReceipt(orderId, [&taken] { ++taken; }));
    EXPECT_EQ(taken, 1);

    wirrel::ClearCallLog();
    EXPECT_FALSE(manager.ConfirmReceipt(orderId, [&taken] { ++taken; }));
    EXPECT_EQ(manager.Messages, QStringList{TInvOrderCommManager::OrderReceivedText});
    EXPECT_FALSE(manager.QueryOrder(orderId));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Order(orderId).left(1), "C");
    EXPECT_TRUE(Requests("INVR").isEmpty());
    EXPECT_TRUE(Requests("INVQ").isEmpty());
}

TEST_F(InvOrderTest, TheOrdersStepAndItsStockAreKeptTogetherOrNotAtAll)
{
    const int orderId = MakeOrder({"TMS:1"});
    TInvOrderCommManager manager;
    ASSERT_TRUE(manager.PlaceOrder(orderId));
    ASSERT_TRUE(manager.QueryOrder(orderId));

    // The work fails after the host accepted: neither the stock nor the step is kept.
    EXPECT_FALSE(manager.ConfirmReceipt(orderId, [this] {
        ExecSql(Data(), "INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvCount) VALUES (77, 1, 'TMS', 25)");
        throw std::runtime_error("disk full");
    }));
    EXPECT_EQ(manager.Messages, QStringList{"disk full"});
    EXPECT_EQ(Order(orderId).left(1), "R");
    EXPECT_TRUE(Rows(Data(), "SELECT IvMasterID FROM MAIMST").isEmpty());

    // The host refuses: the work is not done.
    m_host->ScriptNextStatus("1", {"RECEIPT REFUSED"});
    bool worked = false;
    EXPECT_FALSE(manager.ConfirmReceipt(orderId, [&worked] { worked = true; }));
    EXPECT_FALSE(worked);
    EXPECT_EQ(Order(orderId).left(1), "R");
}

TEST_F(InvOrderTest, ShippedLinesAndStatusItems)
{
    // 5 + 18 values: two lines; a last incomplete group still gives one.
    EXPECT_EQ(TInvOrderCommManager::ShippedLines("$PO1$$$$PAN3$50$x$y$300AA$301BX$a$b$$Y25$100$$$$$$$"),
              (QStringList{"PAN3,50,300AA,301BX", "Y25,100,,"}));
    EXPECT_EQ(TInvOrderCommManager::ShippedLines("$PO1$$$$TMS$25"), QStringList{"TMS,25,,"});
    EXPECT_TRUE(TInvOrderCommManager::ShippedLines("$PO1$$$").isEmpty());
    // A PAN range goes as PAN and the last character of its first serial.
    EXPECT_EQ(TInvOrderCommManager::StatusItemsText("PAN", "2", "300AA3", "300AB3", "D"), "$PAN3$2$$$300AA3$300AB3$$D$");
    EXPECT_EQ(TInvOrderCommManager::StatusItemsText("CON", "1", "01234", "01234", "M"), "$CON$1$$$01234$01234$$M$");
}

TEST_F(InvOrderTest, DamagedAndMissingItemsAreReportedThroughTheHost)
{
    TInvOrderStatusReporter reporter;
    InstallInvStatusReporter(&reporter);
    Receive("CON", "", "01000", 3);
    InvOpenMasks("CON");
    QString maskInfo;
    ASSERT_TRUE(InvMatchSerialMask("01000", 0, maskInfo));

    EXPECT_TRUE(Inv().AddOrChangeRange(2, "", "01000", "01001", maskInfo, "D", 0, nullptr, 1));
    ASSERT_EQ(m_host->StatusReports().size(), 1);
    EXPECT_TRUE(m_host->StatusReports()[0].endsWith("$CON$2$$$01000$01001$$D")) << m_host->StatusReports()[0].constData();
    EXPECT_EQ(Item("01000"), "01000/D/");

    m_host->ScriptNextStatus("1", {"SERIAL NOT ISSUED TO DEALER"});
    EXPECT_FALSE(Inv().AddOrChangeRange(1, "", "01002", "01002", maskInfo, "M", 0, nullptr, 1));
    EXPECT_EQ(m_prompts->LastText(),
              "Unable to update the inventory inventory status to RMV\r\nSERIAL NOT ISSUED TO DEALER\r\n");
    EXPECT_EQ(Item("01002"), "01002/A/");
    InstallInvStatusReporter(nullptr);
}

// An answer outside the host library's codes sends the same row again, as every host
// exchange does: once, and the exchange goes on; for good, and it is a bad response.
TEST_F(InvOrderTest, AnAnswerOutsideTheLibrarysCodesSendsTheSameRowAgain)
{
    TInvOrderCommManager manager;
    const struct {
        const char* name;
        int unexpected;
        bool accepted;
        int sends;
    } cases[] = {
        {"once, then answered", 1, true, 2},
        {"every time", 3, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.unexpected; ++i)
            wirrel::Simulator().PushResult({42, {}, {}});
        wirrel::ClearCallLog();
        EXPECT_EQ(manager.UpdateStatus("CON", "1", "01234", "01234", "M"), c.accepted);
        const QList<QByteArray> sent = Requests("INVU");
        ASSERT_EQ(sent.size(), c.sends);
        for (const QByteArray& request : sent)
            EXPECT_EQ(request, sent.first());
        if (!c.accepted) {
            EXPECT_EQ(manager.Messages, QStringList{TInvOrderCommManager::BadResponseText});
        }
    }
    wirrel::Simulator().ClearScript();
}
