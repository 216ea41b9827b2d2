// The whole-record validation: message lines in MAREGMSG, Errors, Validated and Selected,
// with small rule sets of their own and with the shipped MarValid.

#include "ValidationTest.h"

#include "Validation.h"
#include "ValidationEngine.h"
#include "ValidationMessages.h"
#include "TestTables.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "db/Query.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

namespace {

// Sample host lines. They carry an E after the four digits, where the validator's own findings
// carry a V.
const QString HostOne = QStringLiteral("0101E HOST MESSAGE ONE");
const QString HostTwo = QStringLiteral("0202E HOST MESSAGE TWO");

} // namespace

// Fixture for running the validator on the record under edit in m_regt. A typical case sets the
// rules, stores old message lines, starts a record with NewRegt(), validates, compares the lines
// and flags, and drops the record with Cancel().
class ValidationEngineTest : public ValidationTest {
protected:
    // Builds a new validator for each run, so values changed with Set() since the last run are
    // read again.
    void Validate(const QStringList& documents = {})
    {
        TRegtValidator(Sources(documents)).ValidateRegtRecord();
    }
    int Errors() const { return m_regt->FieldByName(QStringLiteral("Errors"))->AsInteger(); }
    bool Validated() const { return m_regt->FieldByName(QStringLiteral("Validated"))->AsBoolean(); }

    // Each rule gives field, description, section, field number, requirement code and routine
    // number. Section and field number form the line prefix, so 6 and 5 become 0605V; a routine
    // number of 0 means no routine runs.
    const QList<Rule> m_vehicleRules = {
        {"VehVIN", "VIN", 6, 5, "Y", 0},
        {"VehMake", "Vehicle Make", 6, 2, "Y", 0},
        {"VehModel", "Vehicle Model", 6, 31, "Y", 0},
    };
};

// A line is the section and the field number in two digits each, a V, the text for the code and,
// if there is one, the description in quotes. Section 3, field 7 and code 1 give 0307V Field is
// missing.
TEST_F(ValidationEngineTest, MessageLineFormat)
{
    struct LineCase {
        int section, fieldNum, code;
        const char* description;
        const char* line;
    };
    // Codes without a text fall back to Unknown error, both past the last known one tried here (75
    // after 74) and inside the range (18).
    const QList<LineCase> cases = {
        {12, 3, 2, "", "1203V Invalid format"},
        {3, 7, 1, "Odometer reading", "0307V Field is missing - \"Odometer reading\""},
        {6, 29, 4, "Number of Passengers", "0629V Passenger may not be zero - \"Number of Passengers\""},
        {2, 1, 75, "", "0201V Unknown error"},
        {2, 1, 18, "", "0201V Unknown error"},
        {9, 12, 74, "", "0912V Plate Type is missing or invalid"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(FormatValidationLine(c.section, c.fieldNum, c.code, QString::fromLatin1(c.description)),
                  QString::fromLatin1(c.line));

    EXPECT_TRUE(IsValidationLine(QStringLiteral("1203V Invalid format")));
    EXPECT_FALSE(IsValidationLine(HostOne));
    // The letter F is not enough for a registry error: 9999F and 9998F count, 9997F does not.
    EXPECT_TRUE(IsRegistryErrorLine(QStringLiteral("9999F REGISTRY DOWN")));
    EXPECT_TRUE(IsRegistryErrorLine(QStringLiteral("9998F NO RECORD")));
    EXPECT_FALSE(IsRegistryErrorLine(QStringLiteral("9997F OTHER")));
}

TEST_F(ValidationEngineTest, HostMessagesStayInFrontOfTheFindings)
{
    UseOwnRules(m_vehicleRules);
    // The middle line is a finding from an earlier run. It has to be dropped and found afresh, or
    // 0605V would be listed twice.
    StoreMessageLines({HostOne, QStringLiteral("0605V Field is missing - \"VIN\""), HostTwo});
    NewRegt({{"Errors", "3"}});

    Validate();
    EXPECT_EQ(MessageLines(), (QStringList{HostOne, HostTwo, QStringLiteral("0605V Field is missing - \"VIN\""),
                                           QStringLiteral("0602V Field is missing - \"Vehicle Make\""),
                                           QStringLiteral("0631V Field is missing - \"Vehicle Model\"")}));
    // Errors counts the stored lines, host lines included: 2 + 3 = 5.
    EXPECT_EQ(Errors(), 5);
    EXPECT_FALSE(Validated());

    // The findings fixed: the host's lines remain.
    Set({{"VehVIN", "1M8GDM9AXKP042788"}, {"VehMake", "FORD"}, {"VehModel", "F150"}});
    Validate();
    EXPECT_EQ(MessageLines(), (QStringList{HostOne, HostTwo}));
    // Host lines still count as errors but do not stop the record from being validated; a finding
    // does.
    EXPECT_EQ(Errors(), 2);
    EXPECT_TRUE(Validated());

    // Without host lines a clean record has no message row at all.
    StoreMessageLines({QStringLiteral("0605V Field is missing - \"VIN\"")});
    Validate();
    EXPECT_EQ(MessageLines(), QStringList());
    EXPECT_EQ(Errors(), 0);
    EXPECT_TRUE(Validated());
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, KeptHostLinesCloseUpSoNoFindingOverwritesThem)
{
    // A gap between two host lines: the finding must not land on the second one.
    UseOwnRules(m_vehicleRules);
    // The kept lines move to places 1 and 2, and the finding for the empty model takes place 3, so
    // Errors is 3.
    StoreMessageLines({HostOne, QString(), HostTwo});
    NewRegt({{"VehVIN", "1M8GDM9AXKP042788"}, {"VehMake", "FORD"}});
    Validate();
    EXPECT_EQ(MessageLines(),
              (QStringList{HostOne, HostTwo, QStringLiteral("0631V Field is missing - \"Vehicle Model\"")}));
    EXPECT_EQ(Errors(), 3);
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, TenStoredLinesAreTheLimitButEveryRuleStillCounts)
{
    QList<Rule> rules;
    static const char* fields[] = {"VehVIN", "VehMake", "VehModel", "VehBody", "VehType",
                                   "VehYear", "VehNewUsed", "VehPrimColor", "VehFuelType", "VehOdometer"};
    // The field name doubles as the description, which makes the sort order alphabetical. The
    // field number is the place in the array plus one, so VehBody, fourth in the array but first
    // in the order, gets 0604V.
    for (int i = 0; i < 10; ++i)
        rules.append({fields[i], fields[i], 6, i + 1, "Y", 0});
    UseOwnRules(rules);

    // Two host lines and ten findings: eight findings are stored, in the order of the
    // descriptions (VehBody ... VehType; VehVIN and VehYear find no room).
    StoreMessageLines({HostOne, HostTwo});
    NewRegt({{"Selected", "True"}});
    Validate();
    const QStringList lines = MessageLines();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{HostOne, HostTwo}));
    EXPECT_EQ(lines.at(2), QStringLiteral("0604V Field is missing - \"VehBody\""));
    EXPECT_EQ(lines.at(9), QStringLiteral("0605V Field is missing - \"VehType\""));
    // Ten is the number of lines stored, not the twelve that two host lines and ten findings would
    // make.
    EXPECT_EQ(Errors(), 10);
    EXPECT_FALSE(Validated());
    EXPECT_FALSE(m_regt->FieldByName(QStringLiteral("Selected"))->AsBoolean());
    m_regt->Cancel();

    // Ten host lines: no room for a finding, yet a finding still keeps the record from
    // being validated.
    QStringList hostLines;
    for (int i = 1; i <= 10; ++i)
        hostLines << QStringLiteral("99%1E HOST LINE").arg(i, 2, 10, QLatin1Char('0'));
    StoreMessageLines(hostLines);
    NewRegt({{"VehVIN", "1M8GDM9AXKP042788"}, {"Selected", "True"}});
    Validate();
    EXPECT_EQ(MessageLines(), hostLines);
    EXPECT_EQ(Errors(), 10);
    EXPECT_FALSE(Validated());
    EXPECT_FALSE(m_regt->FieldByName(QStringLiteral("Selected"))->AsBoolean());

    // ... and with every field filled it is validated, the host lines untouched.
    for (const char* field : fields)
        Set({{QString::fromLatin1(field), "X"}});
    // The failed run cleared Selected, so it is set again to show that a run without findings
    // leaves it on.
    Set({{"Selected", "True"}});
    Validate();
    EXPECT_EQ(MessageLines(), hostLines);
    EXPECT_EQ(Errors(), 10);
    EXPECT_TRUE(Validated());
    EXPECT_TRUE(m_regt->FieldByName(QStringLiteral("Selected"))->AsBoolean());
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, RuleRoutinesRunWithTheirQuestionsWhenNoLineFits)
{
    // A full message row does not keep a trade-in from being checked with the clerk.
    UseOwnRules({{"TradeInAmt", "Trade-In Allowance", 5, 15, "", 47}});
    QStringList hostLines;
    for (int i = 1; i <= 10; ++i)
        hostLines << QStringLiteral("0101E HOST %1").arg(i);
    StoreMessageLines(hostLines);
    NewRegt({{"TradeInVIN", "VIN1"}, {"TradeInAmt", "100"}});
    // The answer must be queued before the run that asks for it. 90 differs from the 100 in the
    // record, so the trade-in is not confirmed and Validated stays false although no line can be
    // written.
    m_prompts->QueueInput(QStringLiteral("90"));
    Validate();
    EXPECT_EQ(m_prompts->InputsAsked().size(), 1);
    EXPECT_FALSE(Validated());
    EXPECT_EQ(MessageLines(), hostLines);
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, RoutineFindingsUseTheirCodeAndTheRuleDescription)
{
    // Both rules have an empty requirement code, so the findings come from routines 11 and 15. For
    // type TL, an odometer of 100 and 2 passengers each break one, and the line shows the
    // routine's text with the rule's own description.
    UseOwnRules({{"VehOdometer", "Odometer Reading", 6, 10, "", 11}, {"VehPassenger", "Passengers", 6, 29, "", 15}});
    NewRegt({{"VehType", "TL"}, {"VehOdometer", "100"}, {"VehPassenger", "2"}});
    Validate();
    // Walked in page order, then by description.
    EXPECT_EQ(MessageLines(), (QStringList{QStringLiteral("0610V Trailer cannot have odometer reading - \"Odometer "
                                                          "Reading\""),
                                           QStringLiteral("0629V Trailer cannot have any passengers - \"Passengers\"")}));
    EXPECT_EQ(Errors(), 2);
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, RequirementCodes)
{
    // One call of IsFieldMissing(): the field and requirement code to ask about, the values of a
    // new record, and the company type, which is L unless a case names another.
    struct ReqCase {
        const char* name;
        const char* field;
        const char* req;
        Values values;
        bool missing;
        const char* companyType = "L";
    };
    // The transaction type decides which codes have a meaning. VN on a new vehicle makes an empty
    // price missing, but under CP the code is compared with PlateEmissionCode and VN does not
    // match; under S, OI has no effect while IV depends on InsVerified. A code that applies still
    // reports nothing once the field is filled, and a numeric 0 counts as empty.
    const QList<ReqCase> cases = {
        {"required and empty", "VehMake", "Y", {}, true},
        {"required and 0", "VehOdometer", "Y", {{"VehOdometer", "0"}}, true},
        {"required and filled", "VehMake", "Y", {{"VehMake", "FORD"}}, false},
        {"required amount of 0", "VehMSRP", "Y", {{"VehMSRP", "0"}}, true},
        {"required address field empty", "OMA_14", "Y", {}, true},
        {"no code", "VehMake", "", {}, false},
        {"unknown code", "VehMake", "ZZ", {}, false},
        {"C on a commercial plate", "TaxpayerID", "C", {{"PlateType", "COM"}}, true},
        {"C on a passenger plate", "TaxpayerID", "C", {{"PlateType", "PAS"}}, false},
        {"C with the field given", "TaxpayerID", "C", {{"PlateType", "COM"}, {"TaxpayerID", "123"}}, false},
        {"OC on a company", "Owner1FID", "OC", {{"Owner1Type", "C"}}, true},
        {"OI on an individual", "Owner1FirstName", "OI", {{"Owner1Type", "I"}}, true},
        {"OI on a company", "Owner1FirstName", "OI", {{"Owner1Type", "C"}}, false},
        {"I at a company of type I", "ProofLetter", "I", {}, true, "I"},
        {"I at a company of type L", "ProofLetter", "I", {}, false, "L"},
        {"L on a lease with lessee addresses", "LMA_62", "L", {{"Owner1Type", "L"}, {"Lessee2Add", "A"}}, true},
        {"L on a lease without them", "LMA_62", "L", {{"Owner1Type", "L"}}, false},
        {"LI on a lease to an individual", "Lessee1FirstName", "LI", {{"Owner1Type", "L"}, {"Lessee1Type", "I"}}, true},
        {"LI on a purchase", "Lessee1FirstName", "LI", {{"Owner1Type", "I"}, {"Lessee1Type", "I"}}, false},
        {"O2 with a second owner", "Owner2LastName", "O2", {{"Owner2Type", "I"}}, true},
        {"O2 without", "Owner2LastName", "O2", {}, false},
        {"TA1 with a trade-in amount", "TradeInVIN", "TA1", {{"TradeInAmt", "1"}}, true},
        {"TA1 without", "TradeInVIN", "TA1", {{"TradeInAmt", "0"}}, false},
        {"TA2 with a trade-in amount", "TradeIn2VIN", "TA2", {{"TradeIn2Amt", "10"}}, true},
        {"VN on a new vehicle", "VehSalesPrice", "VN", {{"VehNewUsed", "N"}}, true},
        {"VU on a new vehicle", "TitleType", "VU", {{"VehNewUsed", "N"}}, false},
        {"VU on a used vehicle", "TitleType", "VU", {{"VehNewUsed", "U"}}, true},
        {"cancellation: emission code equal", "PlateNo", "E", {{"TransType", "CP"}, {"PlateEmissionCode", "E"}}, true},
        {"cancellation: emission code other", "PlateNo", "E", {{"TransType", "CP"}, {"PlateEmissionCode", "N"}}, false},
        {"cancellation: VN is not its code", "PlateNo", "VN", {{"TransType", "CP"}, {"VehNewUsed", "N"}}, false},
        {"renewal: IV with insurance verified", "InsCoCode", "IV", {{"TransType", "S"}, {"InsVerified", "Y"}}, true},
        {"renewal: IV without", "InsCoCode", "IV", {{"TransType", "S"}, {"InsVerified", "N"}}, false},
        {"renewal: IV with the field given", "InsCoCode", "IV",
         {{"TransType", "S"}, {"InsVerified", "Y"}, {"InsCoCode", "123"}}, false},
        {"duplicate registration: AC with address change", "OMA_12", "AC", {{"TransType", "DR"}, {"AddrChange", "Y"}},
         true},
        {"renewal: other codes never", "Owner1FirstName", "OI", {{"TransType", "S"}, {"Owner1Type", "I"}}, false},
    };
    for (const ReqCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetCompany(QString::fromLatin1(c.companyType));
        NewRegt(c.values);
        // The code is handed in directly, so no rule set has to be prepared and each case tests
        // the code alone.
        EXPECT_EQ(TRegtValidator(Sources()).IsFieldMissing(QString::fromLatin1(c.field), QString::fromLatin1(c.req)),
                  c.missing);
        m_regt->Cancel();
    }
}

TEST_F(ValidationEngineTest, RenewalRulesComeFromTheirOwnColumns)
{
    // A rule whose renewal code is IV complains on a renewal only when insurance is verified.
    UseOwnRules({{"InsCoCode", "Insurance Company Code", 4, 18, "IV", 0}});
    // InsCoCode stays empty in both runs; the change of InsVerified from N to Y alone turns it
    // into a finding.
    NewRegt({{"TransType", "S"}, {"InsVerified", "N"}});
    Validate();
    EXPECT_TRUE(Validated());
    Set({{"InsVerified", "Y"}});
    Validate();
    EXPECT_EQ(MessageLines(), QStringList{QStringLiteral("0418V Field is missing - \"Insurance Company Code\"")});
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, ShippedRulesOfANewIssue)
{
    // An empty new issue under the shipped rules: the first ten findings by page and
    // description are stored, nothing is asked (no trade-in, no lien data).
    NewRegt();
    Validate();
    const QStringList lines = MessageLines();
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("0603V Field is missing - \"Body Style\""));
    // This text is not Field is missing: it comes from a routine, so routines and requirement
    // codes both add to the ten.
    EXPECT_TRUE(lines.contains(QStringLiteral("0629V Passenger may not be zero - \"Number of Passengers\"")));
    for (const QString& line : lines)
        EXPECT_TRUE(IsValidationLine(line)) << line.toStdString();
    EXPECT_EQ(Errors(), 10);
    EXPECT_FALSE(Validated());
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    EXPECT_TRUE(m_prompts->InputsAsked().isEmpty());
    m_regt->Cancel();
}

TEST_F(ValidationEngineTest, ShippedSalesPriceRuleAsksALeaseForNoPrice)
{
    // The shipped rule of the sales price alone: a lease of a new vehicle carries no price
    // (its tax exemption is "L"), so an empty price is no finding and a price is one; a
    // sale keeps its price.
    ExecSql(m_tblsDb, QStringLiteral("DELETE FROM MarValid WHERE FieldName <> 'VehSalesPrice'"));
    struct Case {
        const char* what;
        const char* transType;
        const char* owner1Type;
        const char* taxExempt;
        QVariant price;
        QStringList lines;
    };
    const QStringList shouldBeZero{QStringLiteral("0504V Vehicle sales price should be zero - \"Total Sales Price\"")};
    // L is both a transaction type, title only, and an owner type, lease. The null QVariant leaves
    // the price empty, while 2500 on a lease gives a finding for section 5, field 4, hence 0504V.
    const Case cases[] = {
        {"lease, no price", "NA", "L", "L", QVariant(), {}},
        {"lease, a price", "NA", "L", "L", QStringLiteral("2500"), shouldBeZero},
        {"title only, lease, no price", "L", "L", "L", QVariant(), {}},
        {"title only, lease, a price", "L", "L", "L", QStringLiteral("2500"), shouldBeZero},
        {"sale with its price", "NA", "I", "", QStringLiteral("25000"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRegt({{QStringLiteral("TransType"), QString::fromLatin1(c.transType)},
                 {QStringLiteral("VehNewUsed"), QStringLiteral("N")},
                 {QStringLiteral("Owner1Type"), QString::fromLatin1(c.owner1Type)},
                 {QStringLiteral("TaxExemptCode"), QString::fromLatin1(c.taxExempt)},
                 {QStringLiteral("VehSalesPrice"), c.price}});
        Validate();
        EXPECT_EQ(MessageLines(), c.lines);
        EXPECT_EQ(Validated(), c.lines.isEmpty());
        m_regt->Cancel();
        // Cancel() drops the record under edit but not the message row, which would otherwise be
        // there for the next case.
        ExecSql(m_data, QStringLiteral("DELETE FROM MAREGMSG"));
    }
}

TEST_F(ValidationEngineTest, ProgramEntryPointsWorkOnARegistrationCursor)
{
    // One rule reads a table column and the other an address field, so both sources are covered by
    // the two errors counted below.
    UseOwnRules({{"VehMake", "Vehicle Make", 6, 2, "Y", 0}, {"OMA_14", "Owner Mailing City", 9, 14, "Y", 0}});
    db::Query(m_data, QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, TransType, Errors) VALUES (1, 'C0001', "
                                     "'NA', 0)"))
        .ExecSQL();
    // The module's own tables are already in the data folder.
    for (const char* name : {"MAREGTLST", "MARECOVR", "MAREGTPT", "MAREGCRT", "MAIMPEXP", "MAREGTIMPORT", "MARLST"})
        m_data->CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(name))));
    TdmPELLOXRegt& module = Context().Install(std::make_unique<TdmPELLOXRegt>());
    TRegtRow row(module.MARegt(), 1, QStringLiteral("C0001"));
    ASSERT_TRUE(row.Found());
    TEncTable* regt = &row.Table();
    ASSERT_NE(row.Addresses(), nullptr);
    // Makes the sources anew at each call, so that each check looks at the record and address set
    // as they then are.
    const auto sources = [&row] { return TRegtValidationSources::FromRow(row.Table(), row.Addresses()); };

    // Validation writes Errors and Validated into the record, so the table must be in edit state.
    regt->Edit();
    EXPECT_TRUE(sources().IsAddressEmpty(TBlobAddress::OwnerMailing));
    ValidateRegtRecord(*regt, row.Addresses());
    EXPECT_EQ(regt->FieldByName(QStringLiteral("Errors"))->AsInteger(), 2);
    EXPECT_FALSE(regt->FieldByName(QStringLiteral("Validated"))->AsBoolean());

    // Neither value is posted yet: validation works on the pending record and on the address set
    // in memory, where OMA_14 is the city of the owner's mailing address.
    regt->FieldByName(QStringLiteral("VehMake"))->SetAsString(QStringLiteral("FORD"));
    row.Addresses()->SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, QStringLiteral("BOSTON"));
    EXPECT_EQ(sources().FieldValue(QStringLiteral("OMA_14")), QStringLiteral("BOSTON"));
    EXPECT_EQ(sources().FieldValue(QStringLiteral("VehMake")), QStringLiteral("FORD"));
    EXPECT_FALSE(sources().IsAddressEmpty(TBlobAddress::OwnerMailing));
    ValidateRegtRecord(*regt, row.Addresses());
    EXPECT_EQ(regt->FieldByName(QStringLiteral("Errors"))->AsInteger(), 0);
    EXPECT_TRUE(regt->FieldByName(QStringLiteral("Validated"))->AsBoolean());
    regt->Post();
    // The second run found nothing, so the message lines of the first are gone as well.
    EXPECT_EQ(MessageLines(), QStringList());

    // Closing the table takes the address set with it, so a pointer from Addresses() must not be
    // kept beyond this point.
    regt->Close();
    // Without an address set, address fields read empty and addresses count as empty.
    EXPECT_EQ(row.Addresses(), nullptr);
    // Opened again so that fields can be read; passing nullptr for the addresses is allowed.
    regt->Open();
    const TRegtValidationSources noSet = TRegtValidationSources::FromRow(*regt, nullptr);
    EXPECT_EQ(noSet.FieldValue(QStringLiteral("OMA_14")), QString());
    EXPECT_TRUE(noSet.IsAddressEmpty(TBlobAddress::OwnerMailing));
}
