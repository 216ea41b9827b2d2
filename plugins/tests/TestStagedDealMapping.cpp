/*
 * Runs MapStagedDeal on one unsaved row of MAIMPEXP per case and compares the columns it leaves.
 * Each case fills the row from the same buyers plus a few flags, and picks the steps and the
 * import version, so a difference in the result comes from those. The row is cancelled after its
 * checks, which keeps the cases independent of each other.
 */
#include "EngineTest.h"
#include "StagedDealMapping.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"

using kelbplugin::TMappingSteps;

namespace {

using Columns = std::vector<std::pair<const char*, const char*>>;

// Only the columns listed in expected are compared; a column the mapping changes without being
// listed goes unnoticed. An empty expected value means the column must end up empty.
struct MappingCase {
    const char* name;
    TMappingSteps steps;
    int importVersion;
    Columns given;
    Columns expected;
};

// With ClearOrSum, a deal that is no lease loses both prices under import version 1, and under
// version 2 gets their sum: 20000.00 + 5000.00 gives VehSalesPrice 25000.00. A lease loses them
// even under version 2.
TMappingSteps Lzq()
{
    TMappingSteps steps;
    steps.version = TMappingSteps::Version::ClearOrSum;
    steps.leaseClearsPrices = true;
    return steps;
}

// Switching the name and type steps off leaves MARY ANN whole and an empty Owner1Type empty. With
// lesseeTypeFromOwner off, the lessee keeps the C of the file although Owner1Type came in as I.
TMappingSteps Qjv()
{
    TMappingSteps steps;
    steps.ownerType = steps.firstWordOwner1 = steps.companyBuyer = steps.firstWordOwner2 = false;
    steps.version = TMappingSteps::Version::ClearOnly;
    steps.leaseClearsPrices = true;
    steps.lesseeTypeFromOwner = false;
    return steps;
}

// Without the second owner step FlagField2 C has no effect: MARCHETTI stays the first owner and
// OKAFOR the second.
TMappingSteps Pjq()
{
    TMappingSteps steps;
    steps.companyBuyer = false;
    steps.secondOwner = false;
    return steps;
}

// Two people, a leasing company as lien holder and two prices. VehStockNbr and MotorHomeBody
// repeat the two licence numbers, and StrField4 and StrField5 hold the states put in front of
// them: MA and S11422907 become MAS11422907. The results depend on these pairs, so change them
// together.
const Columns Buyers = {
    {"Owner1LastName", "MARCHETTI"}, {"Owner1FirstName", "MARY ANN"}, {"Owner1DL", "S11422907"},
    {"Owner1DOB", "19810412"},        {"StrField4", "MA"},             {"VehStockNbr", "S11422907"},
    {"OwnerAddr1", "14 QUARRY HILL"}, {"OwnerCity", "MILLBROOK"},      {"OwnerState", "MA"},
    {"OwnerZip", "01757"},            {"Owner2LastName", "OKAFOR"},    {"Owner2FirstName", "DANIEL OBI"},
    {"Owner2DL", "L0448120"},         {"Owner2DOB", "19880630"},       {"StrField5", "NH"},
    {"MotorHomeBody", "L0448120"},    {"Lien1Code", "LS20417"},        {"Lien1Name", "HARBOR LEASING"},
    {"Lien1Addr1", "200 FEDERAL ST"}, {"Lien1City", "BOSTON"},         {"Lien1State", "MA"},
    {"Lien1Zip", "02110"},            {"VehSalesPrice", "20000.00"},   {"TradeInAmt", "5000.00"},
};

// Takes columns by value, so the shared Buyers stays as it is. The additions go last, and as the
// test sets columns in order, a repeated column would end with the added value.
Columns With(Columns columns, const Columns& more)
{
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

} // namespace

class StagedDealMapping : public EngineTest {};

TEST_F(StagedDealMapping, Steps)
{
    // FlagField1 L marks a lease: the lessee takes the buyer's name and address, and the lien
    // holder becomes the owner. FlagField2 C puts the second person in the first one's place, so
    // OKAFOR is the lessee, with NHL0448120 in VehStockNbr; T keeps both people, and B drops the
    // second. The company case depends on order: type C has to reach Lessee1Type before the lease
    // writes L over Owner1Type.
    const MappingCase cases[] = {
        {"lease, co-buyer is the lessee", Lzq(), 2, With(Buyers, {{"FlagField1", "L"}, {"FlagField2", "C"}}),
         {{"Owner1Type", "L"}, {"Lessee1Type", "I"}, {"Lessee1LastName", "OKAFOR"}, {"Lessee1FirstName", "DANIEL"},
          {"Lessee1DL", "L0448120"}, {"Lessee1DOBCalc", "06/30/1988"}, {"Owner2LastName", ""}, {"Owner2DOB", ""},
          {"Owner1LastName", "HARBOR LEASING"}, {"Owner1FirstName", ""}, {"Owner1DL", "LS20417"},
          {"OwnerAddr1", "200 FEDERAL ST"}, {"LesseeAddr1", "14 QUARRY HILL"}, {"LesseeZip", "01757"},
          {"Lien1Name", ""}, {"Lien1Zip", ""}, {"Lien1Code", "LS20417"}, {"VehStockNbr", "NHL0448120"},
          {"MotorHomeBody", ""}, {"TaxExemptCode", "L"}, {"VehSalesPrice", ""}, {"TradeInAmt", ""}}},
        {"lease, buyer is the lessee", Lzq(), 2, With(Buyers, {{"FlagField1", "L"}, {"FlagField2", "T"}}),
         {{"Lessee1Type", "I"}, {"Lessee1LastName", "MARCHETTI"}, {"Lessee1FirstName", "MARY"},
          {"Lessee1DL", "S11422907"}, {"Lessee1DOBCalc", "04/12/1981"}, {"Owner1DOB", ""},
          {"LesseeCity", "MILLBROOK"}, {"Owner2LastName", "OKAFOR"}, {"Owner1LastName", "HARBOR LEASING"}}},
        {"non-lease, second owner dropped", Lzq(), 2, With(Buyers, {{"FlagField2", "B"}}),
         {{"Owner1Type", "I"}, {"Owner1FirstName", "MARY"}, {"Owner2LastName", ""}, {"Owner2FirstName", ""},
          {"Owner2DL", ""}, {"Owner2DOB", ""}, {"MotorHomeBody", ""}, {"Owner2Type", ""},
          {"VehStockNbr", "MAS11422907"}, {"VehSalesPrice", "25000.00"}}},
        {"non-lease, second person is the only owner", Lzq(), 1, With(Buyers, {{"FlagField2", "C"}}),
         {{"Owner1LastName", "OKAFOR"}, {"Owner1FirstName", "DANIEL"}, {"Owner1DL", "L0448120"},
          {"Owner1DOBCalc", "06/30/1988"}, {"Owner2LastName", ""}, {"VehStockNbr", "NHL0448120"},
          {"VehSalesPrice", ""}, {"TradeInAmt", ""}}},
        {"company buyer, suffix, lease overwrites the type", Lzq(), 2,
         With(Buyers, {{"StrField1", "JR"}, {"StrField2", "PINE RIDGE INC"}, {"FlagField1", "L"}}),
         {{"Owner1Type", "L"}, {"Lessee1Type", "C"}, {"Lessee1LastName", "PINE RIDGE INC"}, {"StrField1", ""},
          {"StrField2", ""}}},
        {"generic mapping: prices kept, lease keeps them", TMappingSteps(), 1,
         With(Buyers, {{"FlagField1", "L"}}), {{"VehSalesPrice", "20000.00"}, {"TradeInAmt", "5000.00"}}},
        {"QJV lease: lessee type as the file gave it", Qjv(), 2,
         With(Buyers, {{"FlagField1", "L"}, {"Owner1Type", "I"}, {"Lessee1Type", "C"}}),
         {{"Owner1Type", "L"}, {"Lessee1Type", "C"}, {"Lessee1FirstName", "MARY ANN"}, {"VehSalesPrice", ""}}},
        {"QJV version 2 changes no price", Qjv(), 2, Buyers,
         {{"Owner1Type", ""}, {"VehSalesPrice", "20000.00"}, {"Owner2FirstName", "DANIEL OBI"}, {"Owner2Type", "I"}}},
        {"PJQ non-lease keeps its second owner", Pjq(), 1, With(Buyers, {{"FlagField2", "C"}}),
         {{"Owner1LastName", "MARCHETTI"}, {"Owner2LastName", "OKAFOR"}, {"Owner2FirstName", "DANIEL"},
          {"VehSalesPrice", "20000.00"}}},
    };
    TEncTable row(db::Database::ForFolder(DataFolder()), QStringLiteral("MAIMPEXP"));
    row.Open();
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        row.Append();
        for (const auto& [column, value] : c.given)
            row.FieldByName(QLatin1String(column))->SetAsString(QLatin1String(value));
        // The code is LZQ in every case, also for the QJV and PJQ steps, which is why DMSCode is
        // expected to be LZQC throughout.
        kelbplugin::TMappingInputs inputs{QStringLiteral("LZQ"), QStringLiteral("D1001"), c.importVersion};
        kelbplugin::MapStagedDeal(row, c.steps, inputs);
        EXPECT_EQ(row.FieldByName(QStringLiteral("DMSCode"))->AsString(), QStringLiteral("LZQC"));
        EXPECT_EQ(row.FieldByName(QStringLiteral("DlrNo"))->AsString(), QStringLiteral("D1001"));
        for (const auto& [column, value] : c.expected) {
            QString actual = row.FieldByName(QLatin1String(column))->AsString();
            // Prices are compared as amounts with two decimals. Null is tested first, so that a
            // cleared price reads as empty and cannot be mistaken for 0.00.
            if (QLatin1String(column) == QLatin1String("VehSalesPrice") || QLatin1String(column) == QLatin1String("TradeInAmt"))
                actual = row.FieldByName(QLatin1String(column))->IsNull()
                             ? QString()
                             : row.FieldByName(QLatin1String(column))->AsCurrency().ToString(2);
            EXPECT_EQ(actual, QLatin1String(value)) << column;
        }
        // Drops the row instead of posting it, so the next Append does not inherit this case's
        // values.
        row.Cancel();
    }
}
