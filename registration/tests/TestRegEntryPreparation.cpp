// The record preparation steps run before a registration is saved, validated or sent,
// and the widget-free rules of the entry dialog's screen. Each table of cases builds the
// registration row (insert state) from its values, runs one routine and reads the row.

#include "ValidationTest.h"

#include "RegEntryPreparation.h"
#include "db/Query.h"
#include "db/Table.h"
#include "reference/ReferenceData.h"
#include "schema/SchemaLayouts.h"
#include "ui/PromptService.h"

#include <QDate>
#include <QSet>

#include <functional>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Both lists hold pairs of column and value. The expected list names just the columns a case is
// about: a column left out is not compared, so a routine may change it without failing the case.
// An expected "" asks that the column read as empty text, not that it be null.
struct RowCase {
    const char* name;
    Values given;
    Values expected;
};

} // namespace

class RegEntryPreparationTest : public ValidationTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the lines below work with the database and the
        // context that this class inherits from it.
        ValidationTest::SetUp();
        // The table is filled with the shipped rows and not with made-up ones, so codes expected
        // in the tests that pass m_tbls can change when those rows change.
        CreateReferenceTable(*m_tblsDb, *FindTableLayout(QStringLiteral("Mabodtyp")),
                             ShippedReferenceRows(QStringLiteral("Mabodtyp")));
        // A module made afresh reads the table added now.
        Context().Free(AppContext::Module::References);
        // The inherited pointer is set again because the module it may have pointed to was just
        // freed. Tests that pass *m_tbls to a routine rely on this assignment.
        m_tbls = &Context().CreateReferenceModule();
    }

    // Runs the routine on a fresh row per case and compares the expected columns as text.
    void RunCases(const QList<RowCase>& cases, const std::function<void(db::DataSet&)>& routine)
    {
        // Every case starts from its own insert-state row, so nothing a routine wrote for one case
        // is seen by the next. The checks are EXPECT and not ASSERT, so a wrong column is reported
        // with its case and column name and the loop still reaches Cancel.
        for (const RowCase& c : cases) {
            SCOPED_TRACE(c.name);
            NewRegt(c.given);
            routine(*m_regt);
            for (const auto& [column, value] : c.expected) {
                SCOPED_TRACE(column.toStdString());
                // The type of the expected value picks the comparison. A QDate turned into a
                // string by QVariant has the ISO form, which need not be the text the field shows,
                // so dates are compared as dates.
                if (value.typeId() == QMetaType::QDate)
                    EXPECT_EQ(m_regt->FieldByName(column)->AsDate(), value.toDate());
                else
                    EXPECT_EQ(Text(column), value.toString());
            }
            // Dropping the pending insert keeps the case out of the table and leaves the data set
            // free for the next new row.
            m_regt->Cancel();
        }
    }

    // Posts a row with the values and leaves the table browsing on it.
    void PostedRegt(const Values& values)
    {
        // NewRegt leaves the row in insert state, and Post stores it and ends that state. Tests
        // use this when the state before the call matters. A failed ASSERT here returns from this
        // helper, not from the test that called it.
        NewRegt(values);
        m_regt->Post();
        ASSERT_EQ(m_regt->State(), db::DataSetState::Browse);
    }
};

TEST_F(RegEntryPreparationTest, TaxableAmountAndNoTaxExemption)
{
    // The amount is the price less both trade-ins, held at 0 or above: 30000 - 5000 - 2000 gives
    // 23000, while 5000 - 6000 would be -1000 and gives 0. The code O follows from the result. It
    // is filled in when nothing is taxable and no code is set, and removed when something is
    // taxable; a code such as L stays either way. In the last case the negative trade-ins would
    // add up to 2700000000000000, and the result has to be 0, not a wrapped number.
    RunCases(
        {
            {"trade-ins lower the taxable amount and clear the O exemption",
             {{"VehSalesPrice", "30000"}, {"TradeInAmt", "5000"}, {"TradeIn2Amt", "2000"}, {"TaxExemptCode", "O"}},
             {{"VehTaxableAmt", "23000"}, {"TaxExemptCode", ""}}},
            {"trade-in above the price gives 0 and the O exemption",
             {{"VehSalesPrice", "5000"}, {"TradeInAmt", "6000"}, {"TaxExemptCode", ""}},
             {{"VehTaxableAmt", "0"}, {"TaxExemptCode", "O"}}},
            {"exactly zero counts as no taxable amount",
             {{"VehSalesPrice", "5000"}, {"TradeIn2Amt", "5000"}},
             {{"VehTaxableAmt", "0"}, {"TaxExemptCode", "O"}}},
            {"another exemption code stays when nothing is taxable",
             {{"VehSalesPrice", "5000"}, {"TradeInAmt", "6000"}, {"TaxExemptCode", "L"}},
             {{"VehTaxableAmt", "0"}, {"TaxExemptCode", "L"}}},
            {"another exemption code stays on a taxable amount",
             {{"VehSalesPrice", "30000"}, {"TaxExemptCode", "L"}},
             {{"VehTaxableAmt", "30000"}, {"TaxExemptCode", "L"}}},
            {"cents are kept exactly",
             {{"VehSalesPrice", "100.5"}, {"TradeInAmt", "0.25"}, {"TradeIn2Amt", "0.15"}},
             {{"VehTaxableAmt", "100.1"}, {"TaxExemptCode", ""}}},
            {"no amounts at all", {}, {{"VehTaxableAmt", "0"}, {"TaxExemptCode", "O"}}},
            {"a sum beyond the currency's range gives 0",
             {{"VehSalesPrice", "900000000000000"}, {"TradeInAmt", "-900000000000000"},
              {"TradeIn2Amt", "-900000000000000"}},
             {{"VehTaxableAmt", "0"}, {"TaxExemptCode", "O"}}},
        },
        [](db::DataSet& row) { ComputeTaxableAmount(row); });
}

TEST_F(RegEntryPreparationTest, TaxableAmountPutsABrowsingRowIntoEditState)
{
    // The routine has to leave browse state by itself before it can write. It does not post, so
    // the row is still in Edit afterwards and saving is left to the caller. With no trade-ins the
    // whole price of 1000 is taxable.
    PostedRegt({{"VehSalesPrice", "1000"}});
    ComputeTaxableAmount(*m_regt);
    EXPECT_EQ(m_regt->State(), db::DataSetState::Edit);
    EXPECT_EQ(Text("VehTaxableAmt"), "1000");
}

TEST_F(RegEntryPreparationTest, DealerOwnerAndLienCounts)
{
    // Owners are counted by their last names, each by itself, so owner 2 without owner 1 still
    // gives 1. No owner gives the text 0, unlike liens and lessees below. The dealer number is
    // copied from the argument, even when there is no owner.
    RunCases(
        {
            {"no owner", {}, {{"NumOwners", "0"}, {"DealerNbr", "D123"}}},
            {"owner 1 only", {{"Owner1LastName", "SMITH"}}, {{"NumOwners", "1"}}},
            {"owner 2 only", {{"Owner2LastName", "JONES"}}, {{"NumOwners", "1"}}},
            {"both owners", {{"Owner1LastName", "SMITH"}, {"Owner2LastName", "JONES"}}, {{"NumOwners", "2"}}},
        },
        [](db::DataSet& row) { SetDealerAndOwnerCount(row, QStringLiteral("D123")); });

    // No lienholder is written as N, not 0. The name NO in Lien1Name stands for no lienholder and
    // is not counted, but it does not stop lienholder 2 from counting: NO with CREDIT UNION gives
    // 1.
    RunCases(
        {
            {"no lienholder", {}, {{"NumLiens", "N"}}},
            {"lienholder 1 NO and no lienholder 2", {{"Lien1Name", "NO"}}, {{"NumLiens", "N"}}},
            {"lienholder 1 only", {{"Lien1Name", "FIRST BANK"}}, {{"NumLiens", "1"}}},
            {"both lienholders", {{"Lien1Name", "FIRST BANK"}, {"Lien2Name", "CREDIT UNION"}}, {{"NumLiens", "2"}}},
            {"lienholder 1 NO and a lienholder 2", {{"Lien1Name", "NO"}, {"Lien2Name", "CREDIT UNION"}},
             {{"NumLiens", "1"}}},
            {"lienholder 2 only", {{"Lien2Name", "CREDIT UNION"}}, {{"NumLiens", "1"}}},
        },
        [](db::DataSet& row) { SetLienCount(row); });

    // Without a lessee the count is emptied, neither 0 nor N. The first case starts with 2 in the
    // column to show that an old count is removed and not just left unwritten.
    RunCases(
        {
            {"no lessee empties the count", {{"NumLessees", "2"}}, {{"NumLessees", ""}}},
            {"lessee 1 only", {{"Lessee1LastName", "SMITH"}}, {{"NumLessees", "1"}}},
            {"lessee 2 only", {{"Lessee2LastName", "JONES"}}, {{"NumLessees", "1"}}},
            {"both lessees", {{"Lessee1LastName", "SMITH"}, {"Lessee2LastName", "JONES"}}, {{"NumLessees", "2"}}},
        },
        [](db::DataSet& row) { SetLesseeCount(row); });
}

TEST_F(RegEntryPreparationTest, LesseeCountPutsABrowsingRowIntoEditState)
{
    // The same rule as for the taxable amount: a posted row is put into Edit by the routine and
    // left there, unposted.
    PostedRegt({{"Lessee1LastName", "SMITH"}});
    SetLesseeCount(*m_regt);
    EXPECT_EQ(m_regt->State(), db::DataSetState::Edit);
    EXPECT_EQ(Text("NumLessees"), "1");
}

TEST_F(RegEntryPreparationTest, HostColorCodeIsTwoCharacters)
{
    // The code is padded with zeros on the left and then cut to its last two characters. So "3"
    // becomes "03", "123" loses its first digit and becomes "23", and an empty colour becomes "00"
    // and not an empty string.
    const QList<std::pair<QString, QString>> cases = {{"3", "03"}, {"12", "12"}, {"123", "23"}, {"", "00"}};
    for (const auto& [color, expected] : cases)
        EXPECT_EQ(HostColorCode(color), expected) << color.toStdString();
}

TEST_F(RegEntryPreparationTest, HostVehicleFields)
{
    // VehColors is the primary code followed by the secondary one, each two characters wide, so 3
    // and 12 give 03 + 12 = 0312. The type is looked up from the body only while VehType is blank,
    // and a body without a usable type leaves it blank. The previous title's state decides what is
    // copied: MA empties both host columns even with a number present, NH copies both, and a blank
    // state still lets the number through. The MA case starts with old host values, which must not
    // survive.
    RunCases(
        {
            {"colours padded and joined", {{"VehPrimColor", "3"}, {"VehSecondColor", "12"}},
             {{"VehColors", "0312"}}},
            {"no colours", {}, {{"VehColors", "0000"}}},
            {"blank vehicle type from the body", {{"VehBody", "2D"}}, {{"VehType", "PS"}}},
            {"blank vehicle type, a body the decoder alone gives", {{"VehBody", "SD"}}, {{"VehType", ""}}},
            {"blank vehicle type, unknown body", {{"VehBody", "ZZ"}}, {{"VehType", ""}}},
            {"a vehicle type stays", {{"VehType", "MC"}, {"VehBody", "2D"}}, {{"VehType", "MC"}}},
            {"Massachusetts previous title is not sent",
             {{"VehPrvTitleSt", "MA"}, {"VehPrvTitleNbr", "AB123"}, {"VehPrvTitleStHost", "NH"},
              {"VehPrvTitleHost", "OLD"}},
             {{"VehPrvTitleStHost", ""}, {"VehPrvTitleHost", ""}}},
            {"another state's previous title is sent", {{"VehPrvTitleSt", "NH"}, {"VehPrvTitleNbr", "AB123"}},
             {{"VehPrvTitleStHost", "NH"}, {"VehPrvTitleHost", "AB123"}}},
            {"no previous title state", {{"VehPrvTitleNbr", "AB123"}, {"VehPrvTitleStHost", "NH"}},
             {{"VehPrvTitleStHost", ""}, {"VehPrvTitleHost", "AB123"}}},
        },
        [this](db::DataSet& row) { SetHostVehicleFields(row, *m_tbls); });
}

TEST_F(RegEntryPreparationTest, RmvPlateType)
{
    // PlateType comes from looking up PlateTypeKELB. PlateTypeColor repeats it and, for a
    // passenger plate on NA, adds the last two letters of the code: PAN gives PAS + AN = PASAN,
    // PBV gives PASBV. On TR the letters are dropped, and a commercial plate has none even on NA.
    // A blank or unknown code empties both columns, so an earlier PAS and PASAN cannot stay
    // behind.
    RunCases(
        {
            {"passenger plate on a new issue keeps its colour letters",
             {{"PlateTypeKELB", "PAN"}, {"TransType", "NA"}},
             {{"PlateType", "PAS"}, {"PlateTypeColor", "PASAN"}}},
            {"special passenger plate on a new issue", {{"PlateTypeKELB", "PBV"}, {"TransType", "NA"}},
             {{"PlateType", "PAS"}, {"PlateTypeColor", "PASBV"}}},
            {"passenger plate on a transfer", {{"PlateTypeKELB", "PAN"}, {"TransType", "TR"}},
             {{"PlateType", "PAS"}, {"PlateTypeColor", "PAS"}}},
            {"commercial plate on a new issue", {{"PlateTypeKELB", "CON"}, {"TransType", "NA"}},
             {{"PlateType", "COM"}, {"PlateTypeColor", "COM"}}},
            {"no plate type", {{"PlateType", "PAS"}, {"PlateTypeColor", "PASAN"}},
             {{"PlateType", ""}, {"PlateTypeColor", ""}}},
            {"unknown plate type", {{"PlateTypeKELB", "ZZZ"}}, {{"PlateType", ""}, {"PlateTypeColor", ""}}},
        },
        [this](db::DataSet& row) { SetRmvPlateType(row, *m_tbls); });
}

TEST_F(RegEntryPreparationTest, PartiesPackedForTheHost)
{
    // Stale host values that every packing clears first.
    const Values stale = {{"Owner1ID", "OLD1"},          {"Owner2ID", "OLD2"},
                          {"Lessee1ID", "OLDL"},         {"Owner1DLStSSNHost", "OLD"},
                          {"Owner2DLStSSNHost", "OLD"},  {"Owner2FirstNameHost", "OLD"},
                          {"Owner2MiddleNameHost", "O"}, {"Owner2LastNameHost", "OLD"},
                          {"Owner2TypeHost", "C"},       {"Owner2DOBHostCalc", QDate(1950, 1, 1)},
                          {"Owner2AddHost", "A"},        {"Owner2SuffixHost", "SR"}};
    // The licence number, its state and the FID are different texts for each party, so an expected
    // value shows which party and which column it was taken from.
    const Values owner1 = {{"Owner1DL", "S11111111"}, {"Owner1DLState", "MA"}, {"Owner1FID", "FID1"}};
    const Values owner2 = {{"Owner2FirstName", "ANN"},        {"Owner2MiddleName", "B"},
                           {"Owner2LastName", "JONES"},       {"Owner2Suffix", "JR"},
                           {"Owner2DL", "S22222222"},         {"Owner2DLState", "NH"},
                           {"Owner2FID", "FID2"},             {"Owner2DOBCalc", QDate(1980, 2, 29)}};
    const Values lessees = {{"Lessee1DL", "S33333333"},   {"Lessee1DLState", "RI"},      {"Lessee1FID", "FIDL1"},
                            {"Lessee2FirstName", "BOB"},  {"Lessee2MiddleName", "C"},    {"Lessee2LastName", "LEE"},
                            {"Lessee2Suffix", "III"},     {"Lessee2DL", "S44444444"},    {"Lessee2DLState", "CT"},
                            {"Lessee2FID", "FIDL2"},      {"Lessee2DOBCalc", QDate(1975, 12, 1)}};
    // These are the second party's host columns as they must read when nobody is sent there. They
    // are added to a case's own list with +. The stale birth date is put in through
    // Owner2DOBHostCalc, but the emptiness is checked as text in Owner2DOBHost.
    const Values noSecondParty = {{"Owner2ID", ""},           {"Owner2DLStSSNHost", ""},   {"Owner2FirstNameHost", ""},
                                  {"Owner2MiddleNameHost", ""}, {"Owner2LastNameHost", ""}, {"Owner2TypeHost", ""},
                                  {"Owner2DOBHost", ""},      {"Owner2AddHost", ""},       {"Owner2SuffixHost", ""}};

    // Marks and types both run in the order owner 1, owner 2, lessee 1, lessee 2. A true mark is
    // expected as "A" in the matching Add column and a false one as empty text.
    struct PartyCase {
        const char* name;
        TPartyAddMarks marks;
        TPartyTypes types;
        Values expected;
    };
    // An individual is identified by the licence number, and the state and FID are joined: MA +
    // FID1 = MAFID1. Types C, F and L are identified by the FID. For a leasing company the lessees
    // take the owners' host places: lessee 1 fills Owner1AddHost and Owner1DLStSSNHost (RI +
    // FIDL1), lessee 2 fills the Owner2 host columns, while Owner1ID stays the company's own FID1.
    // The second party is sent only if it is an individual, and lessee 2 also needs lessee 1 to
    // have a type.
    const QList<PartyCase> cases = {
        {"individual owner with an individual owner 2",
         {true, true, false, false},
         {"I", "I", "", ""},
         {{"Owner1Add", "A"},
          {"Owner2Add", "A"},
          {"Lessee1Add", ""},
          {"Owner1ID", "S11111111"},
          {"Owner1AddHost", "A"},
          {"Owner1DLStSSNHost", "MAFID1"},
          {"Lessee1ID", ""},
          {"Owner2FirstNameHost", "ANN"},
          {"Owner2MiddleNameHost", "B"},
          {"Owner2LastNameHost", "JONES"},
          {"Owner2TypeHost", "I"},
          {"Owner2DOBHostCalc", QDate(1980, 2, 29)},
          {"Owner2ID", "S22222222"},
          {"Owner2AddHost", "A"},
          {"Owner2SuffixHost", "JR"},
          {"Owner2DLStSSNHost", "NHFID2"}}},
        {"individual owner, owner 2 a business",
         {false, false, false, false},
         {"I", "C", "", ""},
         Values{{"Owner1ID", "S11111111"}, {"Owner1AddHost", ""}, {"Owner1DLStSSNHost", "MAFID1"}} + noSecondParty},
        {"business owner with an individual owner 2",
         {false, true, false, false},
         {"C", "I", "", ""},
         {{"Owner1ID", "FID1"}, {"Owner1DLStSSNHost", ""}, {"Owner2LastNameHost", "JONES"}, {"Owner2ID", "S22222222"},
          {"Owner2AddHost", "A"}, {"Owner2DLStSSNHost", "NHFID2"}}},
        {"F owner is handled like a business",
         {false, false, false, false},
         {"F", "I", "", ""},
         {{"Owner1ID", "FID1"}, {"Owner2LastNameHost", "JONES"}, {"Owner2AddHost", ""}}},
        {"leasing company with individual lessees",
         {false, false, true, true},
         {"L", "", "I", "I"},
         {{"Lessee1Add", "A"},
          {"Lessee2Add", "A"},
          {"Owner1ID", "FID1"},
          {"Lessee1ID", "S33333333"},
          {"Owner1AddHost", "A"},
          {"Owner1DLStSSNHost", "RIFIDL1"},
          {"Owner2FirstNameHost", "BOB"},
          {"Owner2MiddleNameHost", "C"},
          {"Owner2LastNameHost", "LEE"},
          {"Owner2TypeHost", "I"},
          {"Owner2DOBHostCalc", QDate(1975, 12, 1)},
          {"Owner2ID", "S44444444"},
          {"Owner2AddHost", "A"},
          {"Owner2SuffixHost", "III"},
          {"Owner2DLStSSNHost", "CTFIDL2"}}},
        {"leasing company with a business lessee and an individual lessee 2",
         {false, false, false, false},
         {"L", "", "C", "I"},
         {{"Owner1ID", "FID1"}, {"Lessee1ID", "FIDL1"}, {"Owner1DLStSSNHost", ""}, {"Owner2LastNameHost", "LEE"},
          {"Owner2ID", "S44444444"}}},
        {"leasing company, lessee 2 a business",
         {false, false, false, false},
         {"L", "", "C", "C"},
         Values{{"Owner1ID", "FID1"}, {"Lessee1ID", "FIDL1"}} + noSecondParty},
        {"leasing company without a lessee 1 type: lessee 2 is not sent",
         {false, false, false, false},
         {"L", "", "", "I"},
         Values{{"Owner1ID", "FID1"}, {"Lessee1ID", ""}} + noSecondParty},
        {"owner type not known: only cleared",
         {false, false, false, false},
         {"", "I", "", ""},
         Values{{"Owner1ID", ""}, {"Lessee1ID", ""}, {"Owner1DLStSSNHost", ""}} + noSecondParty},
        {"the types given win over the row's",
         {false, false, false, false},
         {"C", "C", "", ""},
         Values{{"Owner1ID", "FID1"}} + noSecondParty},
    };
    for (const PartyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row says individuals everywhere; the packing reads the types it is given.
        NewRegt(stale + owner1 + owner2 + lessees
                + Values{{"Owner1Type", "I"}, {"Owner2Type", "I"}, {"Lessee1Type", "I"}, {"Lessee2Type", "I"},
                         {"Owner1Add", "A"}, {"Owner2Add", "A"}, {"Lessee1Add", "A"}, {"Lessee2Add", "A"}});
        // All four Add columns start as "A", so a false mark has to be written as an empty value
        // and not skipped. The first case checks this on Lessee1Add.
        PackPartiesForHost(*m_regt, c.marks, c.types);
        // The same comparison as in RunCases. The loop is repeated here because each case also
        // brings its own marks and types, which RunCases has no place for.
        for (const auto& [column, value] : c.expected) {
            SCOPED_TRACE(column.toStdString());
            if (value.typeId() == QMetaType::QDate)
                EXPECT_EQ(m_regt->FieldByName(column)->AsDate(), value.toDate());
            else
                EXPECT_EQ(Text(column), value.toString());
        }
        m_regt->Cancel();
    }
}

TEST_F(RegEntryPreparationTest, PreparationRunsTheStepsTransmitLeavesOutTheLesseeCount)
{
    // The row claims 9 lessees but names one. With the flag the count is worked out again and
    // gives 1; without it the 9 must come through untouched, which proves that the step was left
    // out and did not merely give the same result.
    for (const bool withLesseeCount : {true, false}) {
        SCOPED_TRACE(withLesseeCount ? "finish and validate" : "transmit");
        NewRegt({{"VehSalesPrice", "20000"},
                 {"Owner1Type", "I"},
                 {"Owner1LastName", "SMITH"},
                 {"Owner1DL", "S11111111"},
                 {"Lien1Name", "NO"},
                 {"Lessee1LastName", "SMITH"},
                 {"NumLessees", "9"},
                 {"VehPrimColor", "3"},
                 {"VehBody", "4D"},
                 {"PlateTypeKELB", "PAN"}});
        // The party types are read from the row as it stands before the preparation and handed
        // over as a value. Owner 1 is an individual here, so Owner1ID below is the licence number,
        // and the first mark reaches Owner1AddHost as "A".
        PrepareRegtRecord(*m_regt, *m_tbls, QStringLiteral("D123"), {true, false, false, false},
                          PartyTypesOfRow(*m_regt), withLesseeCount);
        // One result per step is enough here, since the tests above cover each step's own cases.
        // Lien1Name NO gives N, colour 3 with no second colour gives 03 + 00, and body 4D gives
        // PS. The row names no TransType, and the colour letters of PAN are still expected.
        EXPECT_EQ(Text("VehTaxableAmt"), "20000");
        EXPECT_EQ(Text("DealerNbr"), "D123");
        EXPECT_EQ(Text("NumOwners"), "1");
        EXPECT_EQ(Text("NumLiens"), "N");
        EXPECT_EQ(Text("NumLessees"), withLesseeCount ? "1" : "9");
        EXPECT_EQ(Text("VehColors"), "0300");
        EXPECT_EQ(Text("VehType"), "PS");
        EXPECT_EQ(Text("Owner1ID"), "S11111111");
        EXPECT_EQ(Text("Owner1AddHost"), "A");
        EXPECT_EQ(Text("PlateTypeColor"), "PASAN");
        m_regt->Cancel();
    }
}

TEST_F(RegEntryPreparationTest, PartyTypeReadFromTheComboOnlyOnTheOwnerPage)
{
    // The combo text and the row hold different types, so the result shows which of them was read:
    // true takes the combo's "I", false the row's "C".
    NewRegt({{"Lessee1Type", "C"}});
    EXPECT_EQ(PartyTypeValue(true, QStringLiteral("I"), *m_regt, QStringLiteral("Lessee1Type")), "I");
    EXPECT_EQ(PartyTypeValue(false, QStringLiteral("I"), *m_regt, QStringLiteral("Lessee1Type")), "C");
}

TEST_F(RegEntryPreparationTest, LesseePageRule)
{
    // The text is compared exactly, including the carriage return and the owner type in quotes.
    // Both cases that ask use type C, so one string serves them.
    const QString question = QStringLiteral("There is information on the lessee page, however, owner 1 type is "
                                            "\"C\".\rWould you like to delete lessee information?");
    struct PageCase {
        const char* name;
        const char* owner1Type;
        bool lesseeSectionEmpty;
        int answer; // 0: no question expected
        TLesseePageAction expected;
    };
    // Type L is decided first and shows the page without a question, whatever the section holds.
    // For other types an empty section hides the page, and only a filled one leads to the
    // question.
    const QList<PageCase> cases = {
        {"leasing company shows the page", "L", false, 0, TLesseePageAction::Show},
        {"leasing company with an empty section", "L", true, 0, TLesseePageAction::Show},
        {"empty section hides the page", "C", true, 0, TLesseePageAction::Hide},
        {"lessee data kept", "C", false, mrNo, TLesseePageAction::Show},
        {"lessee data deleted", "C", false, mrYes, TLesseePageAction::ClearLesseesAndHide},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts of the case before are dropped, so that the check below sees just what this case
        // asked.
        m_prompts->Clear();
        // The answer has to be waiting before the call, because the rule asks its question while
        // it runs and returns the action that follows from the answer.
        if (c.answer)
            m_prompts->QueueAnswer(c.answer);
        // The rule is given no row, so it cannot delete anything itself. ClearLesseesAndHide tells
        // the caller to empty the lessee columns and then hide the page.
        EXPECT_EQ(LesseePageRule(QString::fromLatin1(c.owner1Type), c.lesseeSectionEmpty), c.expected);
        if (c.answer)
            EXPECT_EQ(m_prompts->Texts(), QStringList{question});
        else
            EXPECT_TRUE(m_prompts->Texts().isEmpty());
    }
}

TEST_F(RegEntryPreparationTest, GiftEmptiesTheAmountsAndLocksPriceAndTradeIn)
{
    // The taxable amount belongs to the set although the user does not lose a control for it: left
    // at 18500, it would contradict the emptied price.
    const Values amounts = {
        {"TradeInAmt", "1000"}, {"TradeIn2Amt", "500"}, {"VehSalesPrice", "20000"}, {"VehTaxableAmt", "18500"}};
    NewRegt(amounts);
    // False means that the price and trade-in controls are to be locked. The same call empties the
    // amounts, as the row is in insert state.
    EXPECT_FALSE(ApplyTaxExemptionRule(*m_regt, QStringLiteral("GIFT")));
    // The columns must be null, which is more than reading as empty text, and an amount of 0 would
    // fail.
    for (const auto& [column, value] : amounts) {
        EXPECT_TRUE(m_regt->FieldByName(column)->IsNull()) << column.toStdString();
        Q_UNUSED(value);
    }
    m_regt->Cancel();

    // A new row is needed because the gift emptied the first one. With O the rule returns true and
    // leaves the amounts as they were.
    NewRegt(amounts);
    EXPECT_TRUE(ApplyTaxExemptionRule(*m_regt, QStringLiteral("O")));
    EXPECT_EQ(Text("VehSalesPrice"), "20000");
    EXPECT_EQ(Text("TradeInAmt"), "1000");
    m_regt->Cancel();
}

TEST_F(RegEntryPreparationTest, TrailerOnANewRowHasNoFuelOrOdometer)
{
    // OwnerZip is emptied together with the fuel type and the odometer reading. Whatever its name
    // suggests, the rule treats it as one of the vehicle's columns, so it has to stay in this
    // list.
    const Values odometer = {{"VehFuelType", "G"}, {"VehOdometer", "12"}, {"OwnerZip", "A"}};
    struct TypeCase {
        const char* name;
        const char* status;
        const char* vehType;
        bool enabled;
    };
    // Both conditions are needed: status A and type TL. The second case changes only the status
    // and the third only the type, and either change keeps the fields enabled and filled.
    const QList<TypeCase> cases = {
        {"trailer being entered", "A", "TL", false},
        {"trailer already validated", "V", "TL", true},
        {"passenger car being entered", "A", "PS", true},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRegt(odometer + Values{{"Status", c.status}, {"VehType", c.vehType}});
        EXPECT_EQ(ApplyVehicleTypeRule(*m_regt), c.enabled);
        // The returned flag and the columns must agree: where the rule says disabled all three
        // read as empty, otherwise each keeps the value it was given.
        for (const auto& [column, value] : odometer)
            EXPECT_EQ(Text(column), c.enabled ? value.toString() : QString()) << column.toStdString();
        m_regt->Cancel();
    }
}

TEST_F(RegEntryPreparationTest, ScreenRulesLeaveARowOpenedForReadingAlone)
{
    // A row another station holds is shown browsing; the rules still tell the dialog what
    // to disable but write nothing (and take no lock).
    PostedRegt({{"Status", "A"}, {"VehType", "TL"}, {"VehFuelType", "G"}, {"VehOdometer", "12"},
                {"VehSalesPrice", "20000"}});
    // The answers are the same false as for a row in insert state, but the values must stay. This
    // differs from ComputeTaxableAmount and SetLesseeCount, which switch a browsing row to Edit
    // themselves.
    EXPECT_FALSE(ApplyVehicleTypeRule(*m_regt));
    EXPECT_FALSE(ApplyTaxExemptionRule(*m_regt, QStringLiteral("GIFT")));
    EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
    EXPECT_EQ(Text("VehFuelType"), "G");
    EXPECT_EQ(Text("VehOdometer"), "12");
    EXPECT_EQ(Text("VehSalesPrice"), "20000");
}

TEST_F(RegEntryPreparationTest, BodyListFollowsTheVehicleType)
{
    // The body table belongs to the reference module, and this one object is used for all steps,
    // so the filter set in one step is still there in the next.
    db::Table* bodies = m_tbls->VehBodyTbl();
    bodies->Open();
    // Walks the rows that pass the current filter and collects their Issuable values. A set is
    // used because many bodies may share a class and their order does not matter.
    const auto classesShown = [bodies] {
        QSet<QString> classes;
        for (bodies->First(); !bodies->Eof(); bodies->Next())
            classes << bodies->FieldByName(QStringLiteral("Issuable"))->AsString();
        return classes;
    };
    struct BodyCase {
        const char* vehType;
        QSet<QString> expected;
    };
    // In sequence: a type without a list keeps the list that was in force.
    const QList<BodyCase> steps = {
        {"PS", {"P", "PC"}}, {"TK", {"PC"}},      {"ST", {"T1", "T2"}}, {"TL", {"T2", "T3"}},
        {"XX", {"T2", "T3"}}, {"", {"T2", "T3"}}, {"MC", {"M"}},        {"AH", {"P", "PC"}},
    };
    // The order of the steps is part of the test. XX and the blank type expect T2 and T3 only
    // because TL came just before them; moved behind TK they would have to expect PC.
    for (const BodyCase& step : steps) {
        SCOPED_TRACE(step.vehType);
        ApplyBodyFilterForVehType(*bodies, QString::fromLatin1(step.vehType));
        // The filter must still be on after a type without a list, otherwise the classes of all
        // bodies would be shown.
        EXPECT_TRUE(bodies->Filtered());
        EXPECT_EQ(classesShown(), step.expected);
    }
    bodies->Close();
}

TEST_F(RegEntryPreparationTest, Lien2ControlsThatTakeTheNewState)
{
    // Name and city are filled and the other lien columns are not given, so the last check below
    // can tell filled columns from blank ones.
    NewRegt({{"Lien2Name", "CREDIT UNION"}, {"Lien2City", "BOSTON"}});
    const QStringList all = {"dblcbLien2Name", "odsfLien2Code",   "odsfLien2Addr1",
                             "odsfLien2City",  "dblcbLien2State", "dblcbLien2Zip"};
    // Either flag alone is enough to get all six controls, filled or not. The lists are compared
    // in order, so a changed sequence fails too.
    EXPECT_EQ(Lien2ControlsToSet(*m_regt, true, false), all);
    EXPECT_EQ(Lien2ControlsToSet(*m_regt, false, true), all);
    // With both flags false, the controls of filled columns are left out: the name and the city
    // drop away and four of six remain.
    EXPECT_EQ(Lien2ControlsToSet(*m_regt, false, false),
              (QStringList{"odsfLien2Code", "odsfLien2Addr1", "dblcbLien2State", "dblcbLien2Zip"}));
    m_regt->Cancel();
}

TEST_F(RegEntryPreparationTest, RequiredDocumentTypesJoinedWithCommas)
{
    // The three columns are joined in order and each bar becomes a comma: "TITLE|INV|" and "RMV1|"
    // give "TITLE,INV,RMV1,". The last bar also becomes a comma, so the result ends in one, and
    // the empty third column adds nothing.
    NewRegt({{"DocType1", "TITLE|INV|"}, {"DocType2", "RMV1|"}, {"DocType3", ""}});
    EXPECT_EQ(RequiredDocTypes(*m_regt), "TITLE,INV,RMV1,");
    m_regt->Cancel();
}
