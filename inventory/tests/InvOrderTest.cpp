/*
 * Adds to the inventory fixture what composing and sending orders needs: unit sizes, a contact and
 * a default location go into the tables first, then the host simulator is initialised, the clerk
 * signed on and the order responder installed. The helpers compose orders and the ship-to address
 * through TInvOrder and read an order back by SQL.
 */
#include "InvOrderTest.h"
#include "TestTables.h"

#include "TInvOrder.h"
#include "TInvOrderReceipt.h"
#include "Wirrel.h"

#include "session/SessionState.h"
#include "settings/TGlobal.h"

namespace {

const QString ProductCode = QStringLiteral("MA0417");

// The user section has to agree with the sign-on in SetUp, which asserts that it succeeds.
const QByteArray HostSettings = "[Host]\n"
                                "Region=TEST\n"
                                "\n"
                                "[User DEMO]\n"
                                "Company=KELB0001\n"
                                "Password=Demo2026\n"
                                "Name=Demo Clerk\n"
                                "\n"
                                "[Orders]\n"
                                "RefuseSeries=LVN\n";

} // namespace

void InvOrderTest::SetUp()
{
    qunsetenv("KELB_HOSTSIM_CONFIG");
    qunsetenv("KELB_HOST_ADDRESS");
    InventoryTest::SetUp();
    m_global->SetProductTextSource([](int, int) { return ProductCode; });

    const auto tbls = Tbls();
    CreateLayoutTables(*tbls, {"MaUnitTypes"});
    for (const auto& [type, perUnit, unit] : {std::tuple{"PAN", 50, "BOX"}, {"CON", 25, "BOX"}, {"DEC", 100, "ROLL"},
                                              {"TMS", 25, "PACK"}, {"MTS", 25, "PACK"}})
        ExecSql(tbls, "INSERT INTO MaUnitTypes (Type, QuaPerUnit, UnitType) VALUES (?, ?, ?)", {type, perUnit, unit});
    ExecSql(Data(), "UPDATE MACOMPNY SET Contact = 'JANE Q DOE', Address1 = '1 MAIN ST', Phone = '(617) 555-1234', "
                    "Zip = '02101', City = 'BOSTON', State = 'MA' WHERE CompanyId = 1");
    ExecSql(Data(), "UPDATE MALOCATN SET DefaultLoc = 1 WHERE LocationID = 1");

    wirrel::Reset();
    const QString folder = ProgramFolder() + QStringLiteral("WIRREL32/");
    WriteFile(folder + QStringLiteral("hostsim.ini"), HostSettings);
    WirrelInitTerminal2(QStringLiteral("KELB0001"), ProductCode, QStringLiteral("\\Software\\KELB\\PELLOX"), folder,
                        QString(), QString());
    // A failed sign-on ends SetUp here: the test body is skipped, but TearDown still runs and
    // finds m_host empty.
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"),
                                      ProductCode, QString(), QString(), QString(), QString()));
    m_host = wirrel::InstallOrderResponders(wirrel::Simulator());
    // Forgets the calls made by the sign-on, so that a test's log begins with its own.
    wirrel::ClearCallLog();
}

void InvOrderTest::TearDown()
{
    // Reset while m_host still holds the responder.
    wirrel::Reset();
    m_host.reset();
    InventoryTest::TearDown();
}

// Splits a line text at the colon and its head at the slash: "DEC/Y25:3" gives type DEC, series
// Y25 and 3 units, "PAN:2" an empty series. Without a colon the units come out as 0.
int InvOrderTest::MakeOrder(const QStringList& lines, const QString& status)
{
    TInvOrder order;
    int orderId = 0;
    QString error;
    EXPECT_TRUE(order.EnsureOpenOrder(orderId, error)) << qPrintable(error);
    for (const QString& text : lines) {
        TInvOrderLine line;
        const QString head = text.section(QLatin1Char(':'), 0, 0);
        line.type = head.section(QLatin1Char('/'), 0, 0);
        line.series = head.section(QLatin1Char('/'), 1, 1);
        line.units = text.section(QLatin1Char(':'), 1, 1).toInt();
        order.SaveLine(orderId, line);
    }
    // Written straight to the table once the lines are saved, so that an order can stand at a
    // later status without a host exchange.
    ExecSql(Data(), "UPDATE MAIOMST SET Status = ? WHERE OrderID = ?", {status, orderId});
    return orderId;
}

void InvOrderTest::CompleteShipAddress()
{
    TInvOrder order;
    order.EnsureShipAddress(true);
    TInvShipAddress address;
    order.LoadShipAddress(address);
    address.email = QStringLiteral("JANE.DOE@FIRSTMOTORS.COM");
    order.SaveShipAddress(address);
}

QString InvOrderTest::Order(int orderId) const
{
    // One NULL would make the whole concatenation NULL; with COALESCE an order at N without RMV
    // numbers reads "N//".
    return Rows(Data(), QStringLiteral("SELECT COALESCE(Status,'')||'/'||COALESCE(RMVOrderId,'')||'/'||"
                                       "COALESCE(PoNumber,'') FROM MAIOMST WHERE OrderID = %1")
                            .arg(orderId))
        .value(0, QStringLiteral("none"));
}
