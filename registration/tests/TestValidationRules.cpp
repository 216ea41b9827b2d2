// The numbered rule routines, one table of cases per group of routines. Each case builds
// the registration row from its values and runs one routine on one field.

#include "ValidationTest.h"

#include "ValidationRules.h"
#include "db/Query.h"
#include "ui/PromptService.h"

#include <QDate>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// The last three members have defaults, so a table row may stop after the expected code. Aggregate
// initialisation goes by position, though: a row that needs documents must also spell out the
// company type and the stock flag, as in 0, "L", false, {"DUPTTL"}. A new member therefore belongs
// at the end, with a default, or the existing rows shift.
struct RuleCase {
    const char* name;
    int routine;
    // The column the routine is run on. Some routines answer differently by field: 30 judges the
    // completeness of the lien on Lien1Name and the form of the code on Lien1Code.
    const char* field;
    Values values;
    // The number of the message the routine answers with. 0 means the field passes.
    int expected;
    const char* companyType = "L";
    bool keepsNoStock = false;
    // Handed to Sources for this one run. What the strings mean depends on the routine: document
    // codes such as DUPTTL for 26, requirement numbers such as 1 and 2 for 28.
    QStringList documents = {};
};

} // namespace

// Shared steps for the rule tests: choose the company, build the row in m_regt, run a routine,
// then cancel the row. Tests that need prompts, addresses, marks or stock set those up themselves
// and call Run directly.
class ValidationRulesTest : public ValidationTest {
protected:
    // Runs one routine against the state the fixture holds at this moment. The row, the company
    // and any queued answers must therefore be in place before the call.
    int Run(int routine, const QString& field, const QStringList& documents = {})
    {
        // Built anew for each run, so the documents of one case cannot reach the next. It is a
        // named local, so it outlives the temporary routines object that works on it.
        const TRegtValidationSources sources = Sources(documents);
        return TRegtRuleRoutines(sources).Run(routine, field);
    }

    // Runs the table in order and goes on after a failed case, since the check is an EXPECT. It
    // suits rules that depend on the row, the company and the documents. Stock, addresses and
    // prompt answers are not reset between cases.
    void RunCases(const QList<RuleCase>& cases)
    {
        for (const RuleCase& c : cases) {
            // All cases share one EXPECT line, so without the trace a failure would not tell which
            // row of the table it came from.
            SCOPED_TRACE(c.name);
            // Set for every case, also when it takes the defaults, so a company of type S or one
            // without stock does not carry over into the next row.
            SetCompany(QString::fromLatin1(c.companyType), c.keepsNoStock);
            NewRegt(c.values);
            EXPECT_EQ(Run(c.routine, QString::fromLatin1(c.field), c.documents), c.expected);
            // Ends the row of this case without posting it, so the next NewRegt begins with its
            // own values.
            m_regt->Cancel();
        }
    }
};

// The same rule often exists once per party with other columns: 1 and 2 check the licences of the
// two owners, 18 and 20 those of the two lessees. A required value that is missing gives 1. The
// lessee rules work only on a lease: a lessee of type C with a licence state gives 68 when
// Owner1Type is L, and the same columns give 0 when it is I.
TEST_F(ValidationRulesTest, PartiesLicencesAndLeases)
{
    // A licence equal to the FID is refused outside Massachusetts only: X1234567 in both columns
    // gives 9 with state NH and 0 with MA. Routines 3 and 22 look at one pairing from its two
    // sides: the leasing code on an individual gives 52 on Owner1Type, a lease without the code
    // gives 53 on TaxExemptCode. Routine 10 wants an FID only from a second owner who has a name,
    // so NH with DOE gives 1 and NH alone gives 0.
    RunCases({
        {"out-of-state licence equal to the FID", 1, "Owner1DL",
         {{"Owner1Type", "I"}, {"Owner1DL", "X1234567"}, {"Owner1DLState", "NH"}, {"Owner1FID", "X1234567"}}, 9},
        {"Massachusetts licence equal to the FID", 1, "Owner1DL",
         {{"Owner1Type", "I"}, {"Owner1DL", "X1234567"}, {"Owner1DLState", "MA"}, {"Owner1FID", "X1234567"}}, 0},
        {"out-of-state licence other than the FID", 1, "Owner1DL",
         {{"Owner1Type", "I"}, {"Owner1DL", "X1234567"}, {"Owner1DLState", "NH"}, {"Owner1FID", "123456789"}}, 0},
        {"individual without licence", 1, "Owner1DL", {{"Owner1Type", "I"}}, 1},
        {"company with a licence", 1, "Owner1DL", {{"Owner1Type", "C"}, {"Owner1DL", "S1234"}}, 69},
        {"company without licence", 1, "Owner1DL", {{"Owner1Type", "C"}}, 0},
        {"second owner individual without licence", 2, "Owner2DL", {{"Owner2Type", "I"}}, 1},
        {"second owner out of state equal to FID", 2, "Owner2DL",
         {{"Owner2Type", "I"}, {"Owner2DL", "S99"}, {"Owner2DLState", "RI"}, {"Owner2FID", "S99"}}, 9},
        {"no second owner", 2, "Owner2DL", {}, 0},
        {"leasing code on a lease", 3, "Owner1Type", {{"Owner1Type", "L"}, {"TaxExemptCode", "L"}}, 0},
        {"leasing code on an individual", 3, "Owner1Type", {{"Owner1Type", "I"}, {"TaxExemptCode", "L"}}, 52},
        {"lease without leasing code", 22, "TaxExemptCode", {{"Owner1Type", "L"}}, 53},
        {"lease with leasing code", 22, "TaxExemptCode", {{"Owner1Type", "L"}, {"TaxExemptCode", "L"}}, 0},
        {"individual without code", 22, "TaxExemptCode", {{"Owner1Type", "I"}}, 0},
        {"individual without birth date", 6, "Owner1DOB", {{"Owner1Type", "I"}}, 1},
        {"individual with birth date", 6, "Owner1DOB",
         {{"Owner1Type", "I"}, {"Owner1DOBCalc", QDate(1970, 5, 17)}}, 0},
        {"company without birth date", 6, "Owner1DOB", {{"Owner1Type", "C"}}, 0},
        {"company with a licence state", 7, "Owner1DLState", {{"Owner1Type", "C"}, {"Owner1DLState", "MA"}}, 68},
        {"individual without licence state", 7, "Owner1DLState", {{"Owner1Type", "I"}}, 1},
        {"individual with licence state", 7, "Owner1DLState", {{"Owner1Type", "I"}, {"Owner1DLState", "MA"}}, 0},
        {"out-of-state licence without FID", 8, "Owner1FID", {{"Owner1DLState", "NH"}}, 1},
        {"out-of-state licence with FID", 8, "Owner1FID", {{"Owner1DLState", "NH"}, {"Owner1FID", "123"}}, 0},
        {"Massachusetts licence without FID", 8, "Owner1FID", {{"Owner1DLState", "MA"}}, 0},
        {"second owner company with licence state", 9, "Owner2DLState",
         {{"Owner2Type", "C"}, {"Owner2DLState", "NH"}}, 68},
        {"second owner out of state, no FID, named", 10, "Owner2FID",
         {{"Owner2DLState", "NH"}, {"Owner2LastName", "DOE"}}, 1},
        {"second owner out of state, no FID, no name", 10, "Owner2FID", {{"Owner2DLState", "NH"}}, 0},
        {"lessee company with licence state", 17, "Lessee1DLState",
         {{"Owner1Type", "L"}, {"Lessee1Type", "C"}, {"Lessee1DLState", "NH"}}, 68},
        {"lessee state on a purchase is not checked", 17, "Lessee1DLState",
         {{"Owner1Type", "I"}, {"Lessee1Type", "C"}, {"Lessee1DLState", "NH"}}, 0},
        {"individual lessee without licence", 18, "Lessee1DL", {{"Owner1Type", "L"}, {"Lessee1Type", "I"}}, 1},
        {"lessee out of state, no FID, named", 19, "Lessee1FID",
         {{"Owner1Type", "L"}, {"Lessee1DLState", "NY"}, {"Lessee1LastName", "ROE"}}, 1},
        {"lessee fields on a purchase", 19, "Lessee1FID",
         {{"Owner1Type", "I"}, {"Lessee1DLState", "NY"}, {"Lessee1LastName", "ROE"}}, 0},
        {"second lessee licence equal to FID", 20, "Lessee2DL",
         {{"Owner1Type", "L"}, {"Lessee2Type", "I"}, {"Lessee2DL", "S1"}, {"Lessee2DLState", "CT"}, {"Lessee2FID", "S1"}},
         9},
        {"second lessee out of state, no FID, named", 21, "Lessee2FID",
         {{"Owner1Type", "L"}, {"Lessee2DLState", "CT"}, {"Lessee2LastName", "ROE"}}, 1},
    });
}

// Routine 12 measures a new vehicle against the current year: 2023 is one year back and passes,
// 2022 is two back and gives 14. Two-digit years are widened first, so 24 passes as 2024 and 51
// fails as 1951. Routine 102 refuses a fuel type on a trailer with 3, demands one on a car with 1
// and lets a commercial vehicle go without. Routine 103 drops that last exception, but passes the
// trailer when PlateTypeKELB is TRN. Routine 51 runs on OwnerZip because that column carries the
// odometer code here.
TEST_F(ValidationRulesTest, VehicleDescription)
{
    // Today is 2024-05-15.
    RunCases({
        {"trailer with odometer", 11, "VehOdometer", {{"VehType", "TL"}, {"VehOdometer", "12"}}, 10},
        {"trailer without odometer", 11, "VehOdometer", {{"VehType", "TL"}}, 0},
        {"car without odometer", 11, "VehOdometer", {{"VehType", "PS"}}, 0},
        {"car with odometer 0", 11, "VehOdometer", {{"VehType", "PS"}, {"VehOdometer", "000"}}, 11},
        {"car with odometer that is no number", 11, "VehOdometer", {{"VehType", "PS"}, {"VehOdometer", "ABC"}}, 11},
        {"car with a real odometer reading", 11, "VehOdometer", {{"VehType", "PS"}, {"VehOdometer", "12345"}}, 0},
        {"new vehicle of this year", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "2024"}}, 0},
        {"new vehicle of last year", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "2023"}}, 0},
        {"new vehicle two years old", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "2022"}}, 14},
        {"new vehicle of 2010", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "2010"}}, 14},
        {"two-digit 51 reads 1951", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "51"}}, 14},
        {"two-digit 05 reads 2005", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "05"}}, 14},
        {"two-digit 24 reads 2024", 12, "VehYear", {{"VehNewUsed", "N"}, {"VehYear", "24"}}, 0},
        {"used vehicle is never too old", 12, "VehYear", {{"VehNewUsed", "U"}, {"VehYear", "1990"}}, 0},
        {"new vehicle without year", 12, "VehYear", {{"VehNewUsed", "N"}}, 0},
        {"commercial without passengers", 15, "VehPassenger", {{"VehType", "CM"}, {"VehPassenger", "0"}}, 0},
        {"trailer with passengers", 15, "VehPassenger", {{"VehType", "TL"}, {"VehPassenger", "2"}}, 5},
        {"trailer with 0 passengers", 15, "VehPassenger", {{"VehType", "TL"}, {"VehPassenger", "0"}}, 0},
        {"trailer without passenger count", 15, "VehPassenger", {{"VehType", "TL"}}, 0},
        {"car with 0 passengers", 15, "VehPassenger", {{"VehType", "PS"}, {"VehPassenger", "0"}}, 4},
        {"car without passenger count", 15, "VehPassenger", {{"VehType", "PS"}}, 4},
        {"car with passengers", 15, "VehPassenger", {{"VehType", "PS"}, {"VehPassenger", "5"}}, 0},
        {"new vehicle with previous title state", 23, "VehPrvTitleSt", {{"VehNewUsed", "N"}, {"VehPrvTitleSt", "NH"}},
         55},
        {"used vehicle without previous title state", 23, "VehPrvTitleSt", {{"VehNewUsed", "U"}}, 1},
        {"used vehicle with previous title state", 23, "VehPrvTitleSt", {{"VehNewUsed", "U"}, {"VehPrvTitleSt", "NH"}},
         0},
        {"new vehicle with previous title", 24, "VehPrvTitleNbr", {{"VehNewUsed", "N"}, {"VehPrvTitleNbr", "T1"}}, 56},
        {"used vehicle without previous title", 24, "VehPrvTitleNbr", {{"VehNewUsed", "U"}}, 1},
        {"out-of-state used car without odometer code", 51, "OwnerZip",
         {{"VehNewUsed", "U"}, {"VehPrvTitleSt", "NH"}, {"VehType", "PS"}}, 1},
        {"Massachusetts title without odometer code", 51, "OwnerZip",
         {{"VehNewUsed", "U"}, {"VehPrvTitleSt", "MA"}, {"VehType", "PS"}}, 0},
        {"trailer without odometer code", 51, "OwnerZip",
         {{"VehNewUsed", "U"}, {"VehPrvTitleSt", "NH"}, {"VehType", "TL"}}, 0},
        {"odometer code given", 51, "OwnerZip",
         {{"VehNewUsed", "U"}, {"VehPrvTitleSt", "NH"}, {"VehType", "PS"}, {"OwnerZip", "A"}}, 0},
        {"new vehicle without MSRP", 52, "VehMSRP", {{"VehNewUsed", "N"}, {"VehMSRP", "0"}}, 1},
        {"new vehicle with MSRP", 52, "VehMSRP", {{"VehNewUsed", "N"}, {"VehMSRP", "25000"}}, 0},
        {"used vehicle without MSRP", 52, "VehMSRP", {{"VehNewUsed", "U"}}, 0},
        {"integer field empty", 101, "VehPassenger", {}, 1},
        {"integer field 0", 101, "VehPassenger", {{"VehPassenger", "0"}}, 1},
        {"integer field set", 101, "VehPassenger", {{"VehPassenger", "3"}}, 0},
        {"car without fuel type", 102, "VehFuelType", {{"VehType", "PS"}}, 1},
        {"car with fuel type 0", 102, "VehFuelType", {{"VehType", "PS"}, {"VehFuelType", "0"}}, 1},
        {"car with fuel type", 102, "VehFuelType", {{"VehType", "PS"}, {"VehFuelType", "G"}}, 0},
        {"trailer with fuel type", 102, "VehFuelType", {{"VehType", "TL"}, {"VehFuelType", "G"}}, 3},
        {"trailer without fuel type", 102, "VehFuelType", {{"VehType", "TL"}}, 0},
        {"commercial without fuel type", 102, "VehFuelType", {{"VehType", "CM"}}, 0},
        {"trailer plate passes", 103, "VehFuelType", {{"PlateTypeKELB", "TRN"}, {"VehType", "TL"}, {"VehFuelType", "G"}},
         0},
        {"commercial without fuel type has no exception", 103, "VehFuelType", {{"VehType", "CM"}}, 1},
        {"trailer with fuel type on another plate", 103, "VehFuelType",
         {{"PlateTypeKELB", "PAN"}, {"VehType", "TL"}, {"VehFuelType", "G"}}, 3},
    });
}

TEST_F(ValidationRulesTest, CompanySaleAndDocuments)
{
    // Routine 42 refuses a price with the codes L, G1 and IN, but G1 on a lease passes even with a
    // price of 1. For a duplicate title, routine 26 needs both the scan and its document:
    // DocUploaded True without DUPTTL gives 7, and so does DUPTTL with False. In routine 28
    // requirement 1 matters only once insurance is verified, giving 16 with Y and 0 with N, while
    // the list holding 2 gives 8. Numbers that have no routine, 13 and 999, pass with 0 rather
    // than fail.
    RunCases({
        {"purchase date missing at a salvage company", 16, "VehPurchaseDate", {}, 1, "S"},
        {"purchase date tomorrow", 16, "VehPurchaseDate", {{"VehPurchaseDate", QDate(2024, 5, 16)}}, 15},
        {"purchase date today", 16, "VehPurchaseDate", {{"VehPurchaseDate", QDate(2024, 5, 15)}}, 0},
        {"purchase date missing elsewhere", 16, "VehPurchaseDate", {}, 0},
        {"dealer sale without dealer number", 40, "DealerSaleNbr", {{"DealerSale", "D"}}, 1, "I"},
        {"dealer number of 8 characters", 40, "DealerSaleNbr", {{"DealerSale", "D"}, {"DealerSaleNbr", "12345678"}},
         2, "L"},
        {"dealer number of 9 characters", 40, "DealerSaleNbr", {{"DealerSale", "D"}, {"DealerSaleNbr", "123456789"}},
         0, "I"},
        {"dealer number not checked at a salvage company", 40, "DealerSaleNbr", {{"DealerSale", "D"}}, 0, "S"},
        {"private sale needs no dealer number", 40, "DealerSaleNbr", {{"DealerSale", "P"}}, 0, "I"},
        {"sale type missing at type I", 41, "DealerSale", {}, 1, "I"},
        {"sale type missing at type L", 41, "DealerSale", {}, 0, "L"},
        {"leasing code with a price", 42, "VehSalesPrice", {{"TaxExemptCode", "L"}, {"VehSalesPrice", "100"}}, 13},
        {"leasing code without price", 42, "VehSalesPrice", {{"TaxExemptCode", "L"}, {"VehSalesPrice", "0"}}, 0},
        {"government exemption with a price", 42, "VehSalesPrice", {{"TaxExemptCode", "G1"}, {"VehSalesPrice", "1"}},
         13},
        {"institution exemption with a price", 42, "VehSalesPrice", {{"TaxExemptCode", "IN"}, {"VehSalesPrice", "1"}},
         13},
        {"government exemption on a lease", 42, "VehSalesPrice",
         {{"Owner1Type", "L"}, {"TaxExemptCode", "G1"}, {"VehSalesPrice", "1"}}, 0},
        {"other exemption with a price", 42, "VehSalesPrice", {{"TaxExemptCode", "X"}, {"VehSalesPrice", "1"}}, 0},
        {"state of sale missing at type I", 44, "StateofSale", {}, 1, "I"},
        {"state of sale missing at type S", 44, "StateofSale", {}, 1, "S"},
        {"state of sale missing at type L", 44, "StateofSale", {}, 0, "L"},
        {"seller missing on a private sale", 45, "SellerName", {{"DealerSale", "P"}}, 1, "S"},
        {"seller missing on a dealer sale", 45, "SellerName", {{"DealerSale", "D"}}, 0, "I"},
        {"lien attached missing", 46, "LiensAttached", {}, 1},
        {"no lien attached but a lienholder", 46, "LiensAttached", {{"LiensAttached", "N"}, {"Lien1Name", "BANK"}}, 71},
        {"no lien attached and no lienholder", 46, "LiensAttached", {{"LiensAttached", "N"}}, 0},
        {"lien attached with lienholder", 46, "LiensAttached", {{"LiensAttached", "Y"}, {"Lien1Name", "BANK"}}, 0},
        {"duplicate title scanned with its application", 26, "DocUploaded",
         {{"TransType", "LR"}, {"DocUploaded", "True"}}, 0, "L", false, {"DUPTTL"}},
        {"duplicate title scanned without its application", 26, "DocUploaded",
         {{"TransType", "LR"}, {"DocUploaded", "True"}}, 7},
        {"duplicate title not scanned", 26, "DocUploaded", {{"TransType", "LR"}, {"DocUploaded", "False"}}, 7, "L",
         false, {"DUPTTL"}},
        {"validated registration not scanned", 26, "DocUploaded", {{"Status", "V"}, {"DocUploaded", "False"}}, 6},
        {"validated registration scanned", 26, "DocUploaded", {{"Status", "V"}, {"DocUploaded", "True"}}, 0},
        {"incomplete registration not scanned", 26, "DocUploaded", {{"Status", "A"}}, 0},
        {"USDOT without registered weight", 27, "RegisteredWeight", {{"USDOT", "1234567"}}, 1},
        {"USDOT with registered weight", 27, "RegisteredWeight", {{"USDOT", "1234567"}, {"RegisteredWeight", "9000"}},
         0},
        {"no USDOT", 27, "RegisteredWeight", {}, 0},
        {"reinstatement requirement 2 open", 28, "RegistrationKey", {}, 8, "L", false, {"1", "2"}},
        {"insurance requirement with insurance verified", 28, "RegistrationKey", {{"InsVerified", "Y"}}, 16, "L",
         false, {"1"}},
        {"insurance requirement without verification", 28, "RegistrationKey", {{"InsVerified", "N"}}, 0, "L", false,
         {"1"}},
        {"fees equal", 29, "PltTransFee", {{"PltTransFee", "45"}, {"TitleFee", "45"}}, 0},
        {"fees differ", 29, "PltTransFee", {{"PltTransFee", "45"}, {"TitleFee", "50"}}, 17},
        {"routine 32 always passes", 32, "VehVIN", {}, 0},
        {"number without routine", 13, "VehVIN", {}, 0},
        {"number far out", 999, "VehVIN", {}, 0},
    });
}

// Routine 25 looks at the decal stock in MAIMST, which a RuleCase cannot describe, so this test
// fills the table itself and runs the routine directly. The plate number rule at the end needs no
// decals and goes through RunCases again.
TEST_F(ValidationRulesTest, DecalStockAndPlates)
{
    struct DecalCase {
        const char* name;
        const char* plateType;
        // Held as text like the column value. The passenger plate cases leave it empty, since the
        // weight is varied only for the CON plates.
        const char* grossWeight;
        QList<std::pair<int, int>> decals; // year, available
        bool keepsNoStock;
        int expected;
    };
    // The weight cases sit on both sides of the limit. With decals of 2024 only, 5000 lbs gives 57
    // because 2025 and 2026 are missing, while 5001 lbs needs just 2024 and passes. A year that is
    // listed with 0 available counts as missing: 2026 at 0 gives 57. A company that keeps no stock
    // passes even with an empty table.
    const QList<DecalCase> cases = {
        {"commercial of 5000 lbs needs three years", "CON", "5000", {{2024, 5}}, false, 57},
        {"commercial of 5001 lbs needs one year", "CON", "5001", {{2024, 5}}, false, 0},
        {"passenger plate with three years", "PAN", "", {{2024, 1}, {2025, 1}, {2026, 1}}, false, 0},
        {"passenger plate, third year used up", "PAN", "", {{2024, 1}, {2025, 1}, {2026, 0}}, false, 57},
        {"no decals of the year", "CON", "9000", {{2025, 3}}, false, 57},
        {"company without stock never lacks decals", "PAN", "", {}, true, 0},
    };
    // Created once and executed again before each case and before the block for the other company.
    db::Query clear(m_data, QStringLiteral("DELETE FROM MAIMST"));
    for (const DecalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stock lives in the database and is not undone by Cancel. Without the delete, the 2024
        // decals of the first case would still be there for the case that has 2025 only, and it
        // would pass.
        clear.ExecSQL();
        for (const auto& [year, available] : c.decals)
            AddDecals(year, available);
        SetCompany(QStringLiteral("L"), c.keepsNoStock);
        // The issue date sets the first decal year. With 2024-05-15 it is 2024, so a stock of 2025
        // alone gives 57 even for one year.
        NewRegt({{"PlateType", c.plateType}, {"VehGrossWeight", c.grossWeight}, {"PlateIssDate", QDate(2024, 5, 15)}});
        EXPECT_EQ(Run(25, QStringLiteral("PlateIssDate")), c.expected);
        m_regt->Cancel();
    }

    // Another company's decals do not count.
    clear.ExecSQL();
    // Company 2 gets 9 decals for each of the three years a passenger plate needs. The years are
    // therefore complete, and a result of 57 can come only from the company not matching.
    db::Query other(m_data, QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvMonth, "
                                           "IvAvailable) VALUES (?, 2, 'DEC', ?, 0, 9)"));
    for (int year : {2024, 2025, 2026}) {
        // The year doubles as the row's IvMasterID, which keeps the three rows apart, and is then
        // bound as text for IvSeries. Parameters count from 0.
        other.SetParam(0, year);
        other.SetParam(1, QString::number(year));
        other.ExecSQL();
    }
    // The last case of the table left a company that keeps no stock, which passes whatever the
    // decals are. It has to be set again, or the check below would not reach the stock.
    SetCompany(QStringLiteral("L"));
    NewRegt({{"PlateType", "PAN"}, {"PlateIssDate", QDate(2024, 5, 15)}});
    EXPECT_EQ(Run(25, QStringLiteral("PlateIssDate")), 57);
    m_regt->Cancel();

    // Each case sets its own company, so what the decal part left behind has no effect. A missing
    // plate number gives 75 for PAN, but 0 for SPC or when the company keeps no stock.
    RunCases({
        {"standard plate without plate number", 50, "PlateNo", {{"PlateTypeKELB", "PAN"}}, 75},
        {"special plate without plate number", 50, "PlateNo", {{"PlateTypeKELB", "SPC"}}, 0},
        {"standard plate, company without stock", 50, "PlateNo", {{"PlateTypeKELB", "PAN"}}, 0, "L", true},
        {"standard plate with plate number", 50, "PlateNo", {{"PlateTypeKELB", "PAN"}, {"PlateNo", "1AB23"}}, 0},
    });
}

// Routine 49 may change the record while it checks it, so the test reads both plate columns back
// after the result. A table of results alone would miss a column that was wrongly filled or
// cleared.
TEST_F(ValidationRulesTest, PlateTypeTakesOrClearsTheRegistryType)
{
    // The shipped plate types: PAN is the registry's PAS.
    struct PlateCase {
        const char* name;
        const char* kelb;
        const char* plateType;
        int expected;
        const char* plateTypeAfter;
        const char* kelbAfter;
    };
    // With PAN and an empty PlateType the routine fills in PAS and passes. With PAN and CON the
    // two disagree: the result is 74, PlateType keeps CON and PlateTypeKELB is emptied. An empty
    // PlateTypeKELB also gives 74 and leaves PlateType at PAS, so on an error PlateType is the
    // column that survives.
    const QList<PlateCase> cases = {
        {"empty plate type takes the registry type", "PAN", "", 0, "PAS", "PAN"},
        {"matching registry type", "PAN", "PAS", 0, "PAS", "PAN"},
        {"other registry type clears the inventory type", "PAN", "CON", 74, "CON", ""},
        {"no plate type", "", "PAS", 74, "PAS", ""},
    };
    for (const PlateCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRegt({{"PlateTypeKELB", c.kelb}, {"PlateType", c.plateType}});
        EXPECT_EQ(Run(49, QStringLiteral("PlateTypeKELB")), c.expected);
        // Checked on passing cases too, because the first case returns 0 and still writes PAS into
        // the row.
        EXPECT_EQ(Text(QStringLiteral("PlateType")), QString::fromLatin1(c.plateTypeAfter));
        EXPECT_EQ(Text(QStringLiteral("PlateTypeKELB")), QString::fromLatin1(c.kelbAfter));
        m_regt->Cancel();
    }
}

// One row is carried through the whole test, and each step builds on what the one before left in
// the row and in m_addresses. Steps cannot be reordered or removed without also changing what the
// later ones expect.
TEST_F(ValidationRulesTest, FirstLienAsksBeforeClearingWhenNoLienIsAttached)
{
    // Lien attached: name, code and first lienholder address must all be there.
    NewRegt({{"LiensAttached", "Y"}, {"Lien1Name", "FIRST BANK"}, {"Lien1Code", "C12345"}});
    // Name and code are filled, so only the empty address is left to cause 20.
    EXPECT_EQ(Run(30, QStringLiteral("Lien1Name")), 20);
    // Addresses are kept in m_addresses and not among the row values, so they are set apart from
    // NewRegt. The city alone is enough to make the address count as present.
    m_addresses.SetField(TBlobAddress::Lien1, TBlobAddress::City, QStringLiteral("BOSTON"));
    EXPECT_EQ(Run(30, QStringLiteral("Lien1Name")), 0);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // No lien attached but lien data: the clerk is asked; No keeps everything.
    Set({{"LiensAttached", "N"}, {"Lien2Name", "SECOND BANK"}, {"Lien2Code", "I99999"}});
    m_addresses.SetField(TBlobAddress::Lien2, TBlobAddress::City, QStringLiteral("WORCESTER"));
    // The routine asks while it runs, so the answer has to be queued before Run.
    m_prompts->QueueAnswer(mrNo);
    // Refusing to clear is not an error: No gives 0, just as Yes does below. The two can be told
    // apart only by the prompt and the fields, which the next checks look at.
    EXPECT_EQ(Run(30, QStringLiteral("Lien1Name")), 0);
    // An ASSERT, because the lines below read the last prompt and must not run on an empty list.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("You have indicated that there is no lien attached\rWould you like "
                                                    "to clear all lien information?"));
    EXPECT_EQ(m_prompts->Asked().last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(Text(QStringLiteral("Lien1Name")), QStringLiteral("FIRST BANK"));

    // Yes clears both liens and both lienholder addresses.
    m_prompts->QueueAnswer(mrYes);
    // Still the same data, as No changed nothing. The result differs from the previous run only
    // through the answer.
    EXPECT_EQ(Run(30, QStringLiteral("Lien1Name")), 0);
    for (const char* column : {"Lien1Name", "Lien1Code", "Lien2Name", "Lien2Code"})
        EXPECT_EQ(Text(QString::fromLatin1(column)), QString()) << column;
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::Lien1));
    EXPECT_TRUE(m_addresses.IsEmptyAddress(TBlobAddress::Lien2));

    // Nothing left to clear: no question.
    m_prompts->Clear();
    // The prompts were emptied first, so the check that follows sees this run alone and not the
    // two questions before it.
    EXPECT_EQ(Run(30, QStringLiteral("Lien1Name")), 0);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    m_regt->Cancel();
}

// Routines 30 and 31 each serve two fields of their lien. On the code field they check its form
// and return 2, on the name field they check that the lien is complete and return 20.
TEST_F(ValidationRulesTest, LienCodesAndSecondLien)
{
    // A code has six characters and begins with C or I: C1234 is one short and X12345 begins
    // wrongly, so both give 2, while an empty code passes. On Lien2Name a valid C12345 alone still
    // gives 20, because name and address are missing. With the name added it stays 20 for want of
    // the address.
    RunCases({
        {"lien code too short", 30, "Lien1Code", {{"Lien1Code", "C1234"}}, 2},
        {"lien code of a wrong kind", 30, "Lien1Code", {{"Lien1Code", "X12345"}}, 2},
        {"lien code of an institution", 30, "Lien1Code", {{"Lien1Code", "I12345"}}, 0},
        {"no lien code", 30, "Lien1Code", {}, 0},
        {"second lien code too short", 31, "Lien2Code", {{"Lien2Code", "C1"}}, 2},
        {"second lien with only its code", 31, "Lien2Name", {{"Lien2Code", "C12345"}}, 20},
        {"no second lien", 31, "Lien2Name", {}, 0},
        {"second lien name and code without address", 31, "Lien2Name",
         {{"Lien2Name", "BANK"}, {"Lien2Code", "C12345"}}, 20},
    });
    // Set only after the table, whose last case needs the second address to be empty. Here
    // Address1 alone makes it count as present.
    m_addresses.SetField(TBlobAddress::Lien2, TBlobAddress::Address1, QStringLiteral("1 MAIN ST"));
    NewRegt({{"Lien2Name", "BANK"}, {"Lien2Code", "C12345"}, {"LiensAttached", "N"}});
    // The row says N for a lien attached but holds a complete second lien. Routine 31 passes it
    // without a prompt; the question about clearing is asked by routine 30.
    EXPECT_EQ(Run(31, QStringLiteral("Lien2Name")), 0);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    m_regt->Cancel();
}

// Routine 47 has the clerk type the amount again and compares it with the record. Each case checks
// the result, the texts of the input box, which fields were cleared and whether the trade-in was
// marked as verified.
TEST_F(ValidationRulesTest, TradeInAmountIsTypedAgain)
{
    struct TradeInCase {
        const char* name;
        Values values;
        QString typed; // a null text cancels the input box
        int expected;
        // Also decides which prompts are expected: a notice when the describing fields are
        // cleared, none when they are kept.
        bool describingCleared;
    };
    const Values described = {{"TradeInVIN", "1M8GDM9AXKP042788"},
                              {"TradeInYear", "2015"},
                              {"TradeInMake", "FORD"},
                              {"TradeInBody", "F150"}};
    // Takes its first list by value, so the shared list of describing fields stays unchanged for
    // the other cases.
    auto with = [&](Values values, const Values& more) {
        values += more;
        return values;
    };
    // Amounts are compared as numbers. A cancelled box yields its preset 000, which is 0: against
    // 1500 that is a mismatch and gives 72, against an empty amount it matches and passes. A
    // confirmed 0 clears the describing fields. A confirmed 900 needs all of them, so a VIN alone
    // gives 73.
    const QList<TradeInCase> cases = {
        {"1500.00 typed as 1500", with(described, {{"TradeInAmt", "1500"}}), "1500", 0, false},
        {"1500.00 typed as 1500.01", with(described, {{"TradeInAmt", "1500"}}), "1500.01", 72, false},
        {"0 typed for a trade-in with a VIN", {{"TradeInVIN", "1M8GDM9AXKP042788"}}, "0", 0, true},
        {"positive amount with a describing field missing", {{"TradeInVIN", "1M8GDM9AXKP042788"}, {"TradeInAmt", "900"}},
         "900", 73, false},
        {"cancelled box answers 000 for an amount", with(described, {{"TradeInAmt", "1500"}}), QString(), 72, false},
        {"cancelled box answers 000 for no amount", {{"TradeInMake", "FORD"}}, QString(), 0, true},
    };
    for (const TradeInCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use company 1 and control C0001. The first case passes and leaves a mark, and
        // with that mark the second would not be asked at all.
        m_marks.ClearAll();
        m_prompts->Clear();
        NewRegt(c.values);
        m_prompts->QueueInput(c.typed);
        EXPECT_EQ(Run(47, QStringLiteral("TradeInAmt")), c.expected);
        // Stops the test here if the box was not shown, since the next lines read the first entry.
        ASSERT_EQ(m_prompts->InputsAsked().size(), 1);
        EXPECT_EQ(m_prompts->InputsAsked().first().caption, QStringLiteral("Verify First Trade In Amount"));
        EXPECT_EQ(m_prompts->InputsAsked().first().prompt, QStringLiteral("Please Re-Enter the First Trade-In Amount:"));
        EXPECT_EQ(m_prompts->InputsAsked().first().value, QStringLiteral("000"));
        if (c.describingCleared) {
            EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Clearing First Trade-In Information."));
            for (const char* column : {"TradeInVIN", "TradeInYear", "TradeInMake", "TradeInBody"})
                EXPECT_EQ(Text(QString::fromLatin1(column)), QString()) << column;
        } else {
            // Input boxes are recorded apart from prompts, so the one input box does not show up
            // in this list.
            EXPECT_TRUE(m_prompts->Asked().isEmpty());
        }
        // Confirmed once, the trade-in passes without a question until the mark is cleared.
        EXPECT_EQ(m_marks.IsVerified(1, QStringLiteral("C0001"), TTradeInVerificationMarks::First), c.expected == 0);
        m_regt->Cancel();
    }
}

// A mark is kept under company, control number and first or second trade-in. The test changes one
// part of that key at a time and checks that the other marks stay as they were.
TEST_F(ValidationRulesTest, TradeInMarksBelongToTheirRecord)
{
    // No trade-in at all: passes without a question and is marked.
    NewRegt();
    EXPECT_EQ(Run(48, QStringLiteral("TradeIn2Amt")), 0);
    EXPECT_TRUE(m_prompts->InputsAsked().isEmpty());
    EXPECT_TRUE(m_marks.IsVerified(1, QStringLiteral("C0001"), TTradeInVerificationMarks::Second));
    m_regt->Cancel();

    // The second trade-in of C0001 confirmed...
    NewRegt({{"TradeIn2VIN", "VIN2"}, {"TradeIn2Year", "2012"}, {"TradeIn2Make", "AUDI"}, {"TradeIn2Model", "A4"},
             {"TradeIn2Amt", "800"}});
    // The run without a trade-in already marked the second trade-in of C0001. Unless that mark is
    // removed, the routine would pass here without asking.
    m_marks.ClearAll();
    // Typed with decimals against a stored 800, and still a match.
    m_prompts->QueueInput(QStringLiteral("800.00"));
    EXPECT_EQ(Run(48, QStringLiteral("TradeIn2Amt")), 0);
    EXPECT_EQ(m_prompts->InputsAsked().last().caption, QStringLiteral("Verify Second Trade In Amount"));
    EXPECT_EQ(m_prompts->InputsAsked().last().prompt, QStringLiteral("Please Re-Enter the Second Trade-In Amount:"));
    // ... passes again unasked.
    EXPECT_EQ(Run(48, QStringLiteral("TradeIn2Amt")), 0);
    // Nothing was queued for the second run, and the count stays at one, so the mark alone let it
    // pass.
    EXPECT_EQ(m_prompts->InputsAsked().size(), 1);
    m_regt->Cancel();

    // Another registration with a wrong amount is still asked for its own.
    NewRegt({{"Control", "C0002"}, {"TradeIn2VIN", "VIN3"}, {"TradeIn2Year", "2011"}, {"TradeIn2Make", "BMW"},
             {"TradeIn2Model", "X3"}, {"TradeIn2Amt", "700"}});
    m_prompts->QueueInput(QStringLiteral("770"));
    EXPECT_EQ(Run(48, QStringLiteral("TradeIn2Amt")), 72);
    // The prompts are not cleared in this test, so two is the total: one question for C0001 and
    // one for C0002.
    EXPECT_EQ(m_prompts->InputsAsked().size(), 2);
    // A wrong amount, 770 against 700, leaves no mark, so this record will be asked about again.
    EXPECT_FALSE(m_marks.IsVerified(1, QStringLiteral("C0002"), TTradeInVerificationMarks::Second));
    EXPECT_TRUE(m_marks.IsVerified(1, QStringLiteral("C0001"), TTradeInVerificationMarks::Second));
    m_regt->Cancel();

    // Clearing one record's marks leaves the others.
    m_marks.SetVerified(1, QStringLiteral("C0002"), TTradeInVerificationMarks::First, true);
    m_marks.Clear(1, QStringLiteral("C0001"));
    EXPECT_FALSE(m_marks.IsVerified(1, QStringLiteral("C0001"), TTradeInVerificationMarks::Second));
    EXPECT_TRUE(m_marks.IsVerified(1, QStringLiteral("C0002"), TTradeInVerificationMarks::First));
    // The same control number under company 2 is a different record and has no mark.
    EXPECT_FALSE(m_marks.IsVerified(2, QStringLiteral("C0002"), TTradeInVerificationMarks::First));
}

TEST_F(ValidationRulesTest, TradeInAnswerThatIsNoNumberRaisesTheConversionError)
{
    NewRegt({{"TradeInVIN", "VIN1"}, {"TradeInAmt", "100"}});
    m_prompts->QueueInput(QStringLiteral("ONE HUNDRED"));
    // Any exception type satisfies this check. What matters is that the text is not quietly read
    // as 0 or reported as a mismatch.
    EXPECT_ANY_THROW(Run(47, QStringLiteral("TradeInAmt")));
    // The exception leaves the routine before the trade-in is marked, so the next run will ask
    // again.
    EXPECT_FALSE(m_marks.IsVerified(1, QStringLiteral("C0001"), TTradeInVerificationMarks::First));
    m_regt->Cancel();
}
