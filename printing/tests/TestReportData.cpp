// The report data module: the registration's record tests and fees, the messages test,
// the counts by transaction type, the look-ups and the calculated fields.

#include "PrintingTest.h"

#include "EncTestSupport.h"
#include "TestTables.h"
#include "TdmPELLOXRpts.h"

#include "crypto/TEncQuery.h"
#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtTransTypes.h"
#include "session/SessionState.h"

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Checks the report data module against small tables that the cases fill themselves. SetUp creates
// the tables in the data and look-up databases, installs a new TdmPELLOXRpts in the context and
// makes company 1 active; a case then inserts rows and questions the module. The record tests and
// fees work on the registration last opened with OpenRegtForReport, while the counts, look-ups and
// the messages test take their keys as arguments.
class ReportDataTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        m_enc = std::make_unique<ScopedInitEnc>(Context());
        CreateLayoutTables(*Data(), {"MAREGT", "MAREGMSG", "MAREGTLST", "MALOCATN"});
        CreateLayoutTables(*Tbls(), {"Mabodtyp", "Lookup", "Maivcode"});
        // The context owns the module. m_rpts is a borrowed pointer, valid until TearDown frees
        // the module.
        m_rpts = &Context().Install(std::make_unique<TdmPELLOXRpts>());
        ActiveCompanyId() = 1;
    }
    void TearDown() override
    {
        // SetUp is undone backwards: the module goes before m_enc, and the base fixture comes last
        // because Context() is still needed to free the module.
        Context().Free<TdmPELLOXRpts>();
        m_enc.reset();
        PrintingTest::TearDown();
    }

    // Only the table name is put into the statement text, since a name cannot be a bound
    // parameter; the values are bound. An empty transaction type is stored as NULL, which gives a
    // case a row without a type, and amounts left out are stored as 0.
    void AddRegt(const QString& control, const QString& transType, const QString& status, double regtFee = 0,
                 double titleFee = 0, double plateFee = 0, double salesTax = 0, const char* table = "MAREGT")
    {
        ExecSql(Data(),
                QStringLiteral("INSERT INTO %1 (CompanyId, Control, TransType, Status, RegtFee, TitleFee, PltTransFee, "
                               "VehSalesTax) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(QString::fromLatin1(table)),
                {1, control, transType.isEmpty() ? QVariant() : QVariant(transType), status, regtFee, titleFee,
                 plateFee, salesTax});
    }

    std::unique_ptr<ScopedInitEnc> m_enc;
    TdmPELLOXRpts* m_rpts = nullptr;
};

} // namespace

TEST_F(ReportDataTest, TheModuleIsTheProgramsOneReportModule)
{
    // The global pointer must lead to the very instance SetUp installed, so that code using either
    // route shares one module and its open registration. The registration query stays closed until
    // a report opens it.
    EXPECT_EQ(dmPELLOXRpts, m_rpts);
    EXPECT_FALSE(m_rpts->qryRegtRpt()->Active());
}

TEST_F(ReportDataTest, RecordTestsReadTheRegistrationOpenedForTheReport)
{
    const struct {
        const char* type;
        bool takesPlate;
    } cases[] = {
        {"NA", true}, {"TA", true}, {"NR", true}, {"S", false},  {"CP", false},
        {"DR", false}, {"LR", false}, {"RI", false}, {"L", true}, {"LS", true},
    };
    int control = 0;
    for (const auto& c : cases) {
        // Numbers run from C1, and odd ones get status Z, even ones A. Completeness thus
        // alternates whatever the type: C1 with NA is complete, C2 with TA is not, though both
        // take a plate.
        const QString number = QStringLiteral("C%1").arg(++control);
        AddRegt(number, QString::fromLatin1(c.type), control % 2 ? QStringLiteral("Z") : QStringLiteral("A"));
        ASSERT_TRUE(m_rpts->OpenRegtForReport(1, number)) << c.type;
        EXPECT_EQ(m_rpts->TransTakesPlate(), c.takesPlate) << c.type;
        EXPECT_EQ(m_rpts->ReportTransType(), QString::fromLatin1(c.type)) << c.type;
        EXPECT_EQ(m_rpts->IsRegtComplete(), control % 2 == 1) << c.type;
    }
    // Another company's row is not found; every test then answers false.
    EXPECT_FALSE(m_rpts->OpenRegtForReport(2, QStringLiteral("C1")));
    EXPECT_FALSE(m_rpts->IsRegtComplete());
    EXPECT_FALSE(m_rpts->TransTakesPlate());
    EXPECT_EQ(m_rpts->ReportTransType(), QString());
}

TEST_F(ReportDataTest, FeesAddUpAndAreZeroWithoutAnOpenRegistration)
{
    // Asked before any registration is open, the total is 0 instead of an error.
    EXPECT_EQ(m_rpts->GetTotalFees(), 0);
    AddRegt(QStringLiteral("F1"), QStringLiteral("NA"), QStringLiteral("Z"), 60, 75, 10.5, 1250.25);
    ASSERT_TRUE(m_rpts->OpenRegtForReport(1, QStringLiteral("F1")));
    // Registration fees are the fee and the plate transfer fee, 60 + 10.5 = 70.5. The total adds
    // the title fee and the sales tax: 70.5 + 75 + 1250.25 = 1395.75.
    EXPECT_DOUBLE_EQ(m_rpts->GetRegistrationFees(), 70.5);
    EXPECT_DOUBLE_EQ(m_rpts->GetTotalFees(), 1395.75);
    EXPECT_TRUE(m_rpts->HasTitleFee());
    // The title fee is left at its default 0, which counts as having none. Opening F2 also
    // replaces F1 as the row the tests read.
    AddRegt(QStringLiteral("F2"), QStringLiteral("S"), QStringLiteral("Z"), 60);
    ASSERT_TRUE(m_rpts->OpenRegtForReport(1, QStringLiteral("F2")));
    EXPECT_FALSE(m_rpts->HasTitleFee());
}

TEST_F(ReportDataTest, RmvErrorMessagesAreFoundInAnyMessageOfAnyRow)
{
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1, Msg7) VALUES (1, 'E1', 'OK', "
                                   "'RMV 9999F SYSTEM ERROR')"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg10) VALUES (1, 'E2', 'CODE 9998F')"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, 'E3', 'CODE 9997F')"));
    // The codes 9999F and 9998F count as errors, at the start, middle or end of the columns alike,
    // as Msg7 and Msg10 show; the near miss 9997F does not. Asking for E1 under company 2 fails
    // because both keys must match.
    EXPECT_TRUE(m_rpts->HasRmvErrorMessages(1, QStringLiteral("E1")));
    EXPECT_TRUE(m_rpts->HasRmvErrorMessages(1, QStringLiteral("E2")));
    EXPECT_FALSE(m_rpts->HasRmvErrorMessages(1, QStringLiteral("E3")));
    EXPECT_FALSE(m_rpts->HasRmvErrorMessages(2, QStringLiteral("E1")));
    // A control number is a value, never part of the statement.
    EXPECT_FALSE(m_rpts->HasRmvErrorMessages(1, QStringLiteral("E1' OR '1'='1")));
}

TEST_F(ReportDataTest, TransactionsAreCountedAsRenewalsCancellationsAndOthers)
{
    AddRegt(QStringLiteral("T1"), QStringLiteral("S"), QStringLiteral("Z"));
    AddRegt(QStringLiteral("T2"), QStringLiteral("S"), QStringLiteral("Z"));
    AddRegt(QStringLiteral("T3"), QStringLiteral("CP"), QStringLiteral("Z"));
    AddRegt(QStringLiteral("T4"), QStringLiteral("NA"), QStringLiteral("Z"));
    // The counters start at -1, a value no count can give, so one that is left unset shows up.
    // Five numbers go in and the results add up to 2 + 1 + 1 = 4, because NOSUCH has no row and is
    // not put among the others.
    int renewals = -1, cancellations = -1, others = -1;
    m_rpts->CountTransTypes({QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4"),
                             QStringLiteral("NOSUCH")},
                            renewals, cancellations, others);
    EXPECT_EQ(renewals, 2);
    EXPECT_EQ(cancellations, 1);
    EXPECT_EQ(others, 1);
}

TEST_F(ReportDataTest, LookUpsGiveTheirTextOrTheirFallback)
{
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Mabodtyp (RegType, UserBodyCode, DMVDesc) VALUES ('PA', '4D', 'SEDAN 4 DOOR')"));
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Lookup (TableName, Code, Flag1) VALUES ('VEHINQTABLE', 'BLK', 'BK')"));
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Lookup (TableName, Code, Flag1) VALUES ('ODOMETERCODE', 'RED', 'X')"));
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Maivcode (IvTagType, IvDescription) VALUES ('DEC', 'DECAL'), "
                                   "('PAN', 'PASSENGER NORMAL')"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name) VALUES (3, 1, 'ANNEX')"));
    // A body type is found by code and registration type together. 4D exists for PA but not for
    // CO, so the second call gives the code back, as does the unknown ZZ.
    EXPECT_EQ(m_rpts->GetBodyTypeDesc(QStringLiteral("4D"), QStringLiteral("PA")), QStringLiteral("SEDAN 4 DOOR"));
    EXPECT_EQ(m_rpts->GetBodyTypeDesc(QStringLiteral("4D"), QStringLiteral("CO")), QStringLiteral("4D"));
    EXPECT_EQ(m_rpts->GetBodyTypeDesc(QStringLiteral("ZZ"), QStringLiteral("PA")), QStringLiteral("ZZ"));
    // The Lookup table is shared by several code lists. RED is there, but under another TableName,
    // so it must not be found as a vehicle inquiry flag.
    EXPECT_EQ(m_rpts->GetVehInqFlag(QStringLiteral("BLK")), QStringLiteral("BK"));
    EXPECT_EQ(m_rpts->GetVehInqFlag(QStringLiteral("RED")), QString());
    // The second argument is added after the description, giving DECAL 2027, but not when it
    // merely repeats the type, as PAN does. An unknown type gives a fixed word.
    EXPECT_EQ(m_rpts->InventoryDescription(QStringLiteral("DEC"), QStringLiteral("2027")), QStringLiteral("DECAL 2027"));
    EXPECT_EQ(m_rpts->InventoryDescription(QStringLiteral("PAN"), QStringLiteral("PAN")),
              QStringLiteral("PASSENGER NORMAL"));
    EXPECT_EQ(m_rpts->InventoryDescription(QStringLiteral("XYZ"), QString()), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(m_rpts->LocationName(3), QStringLiteral("ANNEX"));
    EXPECT_EQ(m_rpts->LocationName(99), QStringLiteral("Unknown"));
}

TEST_F(ReportDataTest, TheBundleListsCarryTheirFeesAndTheHostsTransactionCode)
{
    const struct {
        const char* type;
        const char* trType;
    } codes[] = {{"NA", "RI"}, {"NR", "RI"}, {"", "RI"},  {"TA", "RA"}, {"S", "ZZ"}, {"CP", "RC"}, {"RI", "RT"},
                 {"LR", "RD"}, {"DR", "RP"}, {"L", "R"},  {"LS", "SA"}, {"D", ""},   {"XX", ""}};
    // Several types share one code: NA, NR and an empty type all give RI. D and XX have no code
    // and give an empty text.
    for (const auto& code : codes)
        EXPECT_EQ(QString(RmvClassOf(QString::fromLatin1(code.type))), QString::fromLatin1(code.trType)) << code.type;

    // These rows go to MAREGTLST, the table the bundle list reads, and not to MAREGT. B2 has a
    // NULL type, to check the calculated code on a row without one.
    AddRegt(QStringLiteral("B1"), QStringLiteral("LS"), QStringLiteral("Z"), 60, 75, 10, 100, "MAREGTLST");
    AddRegt(QStringLiteral("B2"), QString(), QStringLiteral("Z"), 0, 0, 0, 0, "MAREGTLST");
    TEncQuery* list = m_rpts->brRegtListQry();
    list->Open();
    ASSERT_EQ(list->RecordCount(), 2);
    list->First();
    // CalcRegFee is 60 + 75 + 10 = 145, so here the title fee is included, unlike in
    // GetRegistrationFees. TotalFees adds the tax of 100 to make 245.
    EXPECT_DOUBLE_EQ(list->FieldByName(QStringLiteral("CalcRegFee"))->AsFloat(), 145);
    EXPECT_DOUBLE_EQ(list->FieldByName(QStringLiteral("TotalFees"))->AsFloat(), 245);
    EXPECT_EQ(list->FieldByName(QStringLiteral("TrType"))->AsString(), QStringLiteral("SA"));
    list->Next();
    // The NULL type of B2 is treated like the empty one in the table above and gives RI.
    EXPECT_EQ(list->FieldByName(QStringLiteral("TrType"))->AsString(), QStringLiteral("RI"));
    list->Close();
}

} // namespace
