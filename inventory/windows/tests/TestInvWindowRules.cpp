// What the inventory windows read and report without their controls: a master range with
// its location ranges and items, and the report of a new range to the host's service.

#include "InventoryTest.h"

#include "IInvStatusReporter.h"
#include "InvSerialMasks.h"
#include "TInvRangeReads.h"
#include "TInvRangeReport.h"
#include "TInvRangeWork.h"
#include "WebServiceSettings.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TAutoLog.h"
#include "records/WriteErrorLog.h"
#include "settings/TKELBIniFile.h"

#include <gtest/gtest.h>

namespace {

using InvWindowRulesTest = InventoryReporterTest<AcceptingReporter>;

// The rows of an open query as "a/b/c" texts.
QStringList Texts(db::Query& query)
{
    QStringList rows;
    // Starts from the first row whatever the query's position; an empty result gives an empty
    // list.
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i)
            values << query.FieldAt(i)->AsString();
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

// Six plates from 100AA end at 100AF. Moving 100AA to 100AC away leaves location range 1 with
// 100AD to 100AF and creates location range 2 for the three moved plates, while the master range
// keeps its bounds and its six available items.
TEST_F(InvWindowRulesTest, ARangeIsReadWithItsLocationRangesByLocationAndTheirItemsInTheOrderReceived)
{
    // Received at the annex, then its first three plates moved to the main office: the
    // main office's location range is the younger one, and still comes first.
    Receive(QStringLiteral("PAN"), QString(), QStringLiteral("100AA"), 6, 2, 3);
    // The type's masks are opened first, as the match below works on them and fills in the mask
    // that Move takes.
    InvOpenMasks(QStringLiteral("PAN"));
    QString mask;
    ASSERT_TRUE(InvMatchSerialMask(QStringLiteral("100AA"), 0, mask));
    TInvRangeWork work(Inv());
    const std::optional<TInvLocRange> annex = work.LocRange(1);
    ASSERT_TRUE(annex.has_value());
    work.Move(*annex, QStringLiteral("100AA"), QStringLiteral("100AC"), mask, 1);

    const TInvRangeReads reads(Inv());
    const std::optional<TInvMasterRange> master = reads.Master(1);
    ASSERT_TRUE(master.has_value());
    EXPECT_EQ(QStringList({master->type, master->first, master->last, QString::number(master->month),
                           QString::number(master->available)})
                  .join(QLatin1Char('/')),
              QStringLiteral("PAN/100AA/100AF/3/6"));
    EXPECT_FALSE(reads.Master(2).has_value()) << "no such range";

    EXPECT_EQ(TInvRangeReads::TypeDescription(QStringLiteral("PAN")), QStringLiteral("PASSENGER NORMAL"));
    EXPECT_EQ(TInvRangeReads::TypeDescription(QStringLiteral("ZZZ")), QString());

    const auto ranges = reads.LocationRanges(1);
    // Each text is id, location, first, last, count and available, so the leading 2 and 1 show
    // that the order does not follow the ids.
    EXPECT_EQ(Texts(*ranges), (QStringList{"2/MAIN/100AA/100AC/3/3", "1/ANNEX/100AD/100AF/3/3"}));
    EXPECT_TRUE(Texts(*reads.LocationRanges(2)).isEmpty());

    const auto items = reads.Items(2);
    QStringList serials;
    // Sections count from zero, so section 1 is the second value of the row, the serial.
    for (const QString& row : Texts(*items))
        serials << row.section(QLatin1Char('/'), 1, 1);
    EXPECT_EQ(serials, (QStringList{"100AA", "100AB", "100AC"}));
}

TEST_F(InvWindowRulesTest, ANewRangeIsReportedWithItsServiceTypeAndAnUnreachableServiceReachesTheErrorLog)
{
    struct Case {
        const char* type;
        int month;
        const char* told;
    };
    // PAN carries a single month digit: 3 gives PAN3, while 10 and 0 both give PAN0. MCN goes
    // without one, so month 7 leaves it unchanged.
    const Case cases[] = {{"PAN", 3, "PAN3"}, {"PAN", 10, "PAN0"}, {"PAN", 0, "PAN0"}, {"MCN", 7, "MCN"}};
    for (const Case& c : cases)
        EXPECT_EQ(TInvRangeReport::ServiceType(QLatin1String(c.type), c.month), QLatin1String(c.told))
            << c.type << " " << c.month;

    TAutoLog errorLog;
    errorLog.SetLogFilePath(DataFolder() + QLatin1Char('/'));
    errorLog.SetLogFileName(QStringLiteral("Error.log"));
    errorLog.SetTimeStamp(false);
    SetApplicationErrorLog(&errorLog);
    // With this address Send must fail through its return value, and the failure must leave text
    // in the log file.
    ConfigIniFile()->Ini().WriteString(QLatin1String(WebServiceSettings::kSection), QStringLiteral("Address"),
                                       QStringLiteral("ftp://nowhere"));
    EXPECT_FALSE(TInvRangeReport::Send(QStringLiteral("MCN"), 0, QStringLiteral("10001"), QStringLiteral("10010")));
    // The registered log is a local object, so it is unregistered before the test ends and its
    // pointer would dangle.
    SetApplicationErrorLog(nullptr);
    EXPECT_FALSE(QString::fromUtf8(ReadFile(errorLog.FullFileName())).trimmed().isEmpty());
}

} // namespace
