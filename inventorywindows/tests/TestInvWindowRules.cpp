// What the inventory windows read without their controls: a master range with its
// location ranges and items.

#include "InventoryTest.h"

#include "IInvStatusReporter.h"
#include "InvSerialMasks.h"
#include "TInvRangeReads.h"
#include "TInvRangeWork.h"
#include "db/Field.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace {

using InvWindowRulesTest = InventoryReporterTest<AcceptingReporter>;

// The rows of an open query as "a/b/c" texts.
QStringList Texts(db::Query& query)
{
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i)
            values << query.FieldAt(i)->AsString();
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

TEST_F(InvWindowRulesTest, ARangeIsReadWithItsLocationRangesByLocationAndTheirItemsInTheOrderReceived)
{
    // Received at the annex, then its first three plates moved to the main office: the
    // main office's location range is the younger one, and still comes first.
    Receive(QStringLiteral("PAN"), QString(), QStringLiteral("100AA"), 6, 2, 3);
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
    EXPECT_EQ(Texts(*ranges), (QStringList{"2/MAIN/100AA/100AC/3/3", "1/ANNEX/100AD/100AF/3/3"}));
    EXPECT_TRUE(Texts(*reads.LocationRanges(2)).isEmpty());

    const auto items = reads.Items(2);
    QStringList serials;
    for (const QString& row : Texts(*items))
        serials << row.section(QLatin1Char('/'), 1, 1);
    EXPECT_EQ(serials, (QStringList{"100AA", "100AB", "100AC"}));
}

} // namespace
