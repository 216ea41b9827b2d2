// The QFV follow-up: the listed registrations are flagged as imported, stamped with the
// dealer number and validated; one that fails validation has its insurance verified and
// is transmitted when that succeeds; validated ones wait for the clerk.

#include "DealImportTest.h"
#include "TDealImport.h"
#include "TestTables.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"

// Q1 passes validation, Q2 fails but has its insurance verified, and Q3 fails both, so each way
// through the steps is taken once.
TEST_F(DealImportTest, SubmitImportedDealsFlagsValidatesAndTransmits)
{
    auto database = db::Database::ForFolder(DataFolder());
    CreateLayoutTables(*database, {"MAREGT"});
    TEncTable regt(database, QStringLiteral("MAREGT"));
    regt.Open();
    // Q4 exists but is not submitted below, while the submitted Q9 has no row; neither may cause a
    // step to be called.
    for (const char* control : {"Q1", "Q2", "Q3", "Q4"}) {
        regt.Append();
        regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        regt.FieldByName(QStringLiteral("Control"))->SetAsString(QLatin1String(control));
        regt.Post();
    }
    QStringList calls;
    TSubmitSteps steps;
    steps.clearListSelection = [&calls] { calls << QStringLiteral("clear"); };
    steps.validate = [&calls](db::DataSet& row) {
        const QString control = row.FieldByName(QStringLiteral("Control"))->AsString();
        calls << QStringLiteral("validate ") + control;
        // Validation answers through the row's Validated column, not through a return value, so
        // the fake has to set it for failures too.
        row.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(control == QLatin1String("Q1"));
    };
    steps.verifyInsurance = [&calls](db::DataSet& row) {
        const QString control = row.FieldByName(QStringLiteral("Control"))->AsString();
        calls << QStringLiteral("insurance ") + control;
        // This step answers by its return value; false for Q3 must keep it from being transmitted.
        return control != QLatin1String("Q3");
    };
    steps.transmit = [&calls](db::DataSet& row) {
        calls << QStringLiteral("transmit ") + row.FieldByName(QStringLiteral("Control"))->AsString();
    };
    SubmitImportedDeals({QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q9")}, regt, 1,
                        QStringLiteral("D1001"), steps);
    // The selection is cleared once, before the first deal, and each deal is finished before the
    // next begins.
    EXPECT_EQ(calls, QStringList({QStringLiteral("clear"), QStringLiteral("validate Q1"), QStringLiteral("validate Q2"),
                                  QStringLiteral("insurance Q2"), QStringLiteral("transmit Q2"),
                                  QStringLiteral("validate Q3"), QStringLiteral("insurance Q3")}));
    // The flag and dealer number are stamped whatever validation says. COALESCE turns nulls into
    // empty texts, so the untouched Q4 reads as Q4//.
    EXPECT_EQ(QueryRows(database, QStringLiteral("SELECT Control, COALESCE(Flag1, ''), COALESCE(DealerNbr, '') FROM MAREGT "
                                                 "ORDER BY Control")),
              QStringList({QStringLiteral("Q1/I/D1001"), QStringLiteral("Q2/I/D1001"), QStringLiteral("Q3/I/D1001"),
                           QStringLiteral("Q4//")}));
}
