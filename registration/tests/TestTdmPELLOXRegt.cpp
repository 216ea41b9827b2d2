// The registration data module: the row rules before a save (on a registration cursor and
// on the recover list), the address set a registration cursor keeps, the copy of host values into a row, the recover list and
// template handlers, the import list's Name and the decal query.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"

#include "RegistrationWiring.h"
#include "StandardTemplate.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "TestTables.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QDate>
#include <QVariant>

#include <memory>
#include <tuple>
#include <utility>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Writes the pairs in list order into a row that must already be in insert or edit state; it
// neither starts nor posts one. A column named twice keeps its last value.
void SetValues(db::DataSet& table, const Values& values)
{
    for (const auto& [name, value] : values) {
        // The variant's type picks the setter. Dates and booleans go in typed, and anything else
        // goes in as text, so the tests can give a numeric column such as CompanyId as "1".
        if (value.typeId() == QMetaType::QDate)
            table.FieldByName(name)->SetAsDate(value.toDate());
        else if (value.typeId() == QMetaType::Bool)
            table.FieldByName(name)->SetAsBoolean(value.toBool());
        else
            table.FieldByName(name)->SetAsString(value.toString());
    }
}

QString Text(const db::DataSet& table, const QString& column)
{
    return table.FieldByName(column)->AsString();
}

// The Section9 of a set with the owner's mailing city (and nothing else) filled.
QString Section9WithCity(const QString& city)
{
    // The set is cleared before the one field goes in, so the same city gives the same text each
    // time. The tests rely on this when they compare it with a stored Section9.
    TBlobAddress set;
    set.ClearAll();
    set.SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, city);
    return set.Text();
}

} // namespace

// Fixture that builds a working data folder with the registration tables, two companies and the
// module under test, and leaves company 1 active. The tests write and read rows through tables of
// their own, so what they check is what was stored and not what a cursor still holds in memory.
class RegtModuleTest : public DataRootTest {
protected:
    // The order matters. The environment comes first because DataFolder() and Db() read it, the
    // tables must exist before companies are added, and the registration module is constructed on
    // dmMASS, so the company module has to be there before it.
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_app = &Context().CreateEnvironment(ProgramFolder());
        m_global = &Context().CreateSettings();
        m_enc = std::make_unique<ScopedInitEnc>(Context());

        TdmMASS::EnsureCompanyTable(DataFolder());
        TdmMASS::EnsureLocationTable(DataFolder());
        // Layout tables for the whole module and not just for registrations, since one test opens
        // each of the module's datasets by name.
        CreateLayoutTables(*Db(), {"MAREGT", "MAREGTLST", "MAREGMSG", "MARECOVR", "MAREGTPT", "MAREGCRT", "MAIMPEXP",
                                   "MAREGTIMPORT", "MARLST"});
        // The two dealer codes differ so that the recover list test can tell which company a new
        // row took its DealerNbr from.
        AddCompany(1, "FIRST MOTORS", "D1001");
        AddCompany(2, "SECOND AUTO", "D2002");

        m_mass = &Context().CreateCompanyModule();
        m_regt = std::make_unique<TdmPELLOXRegt>(dmMASS);
        // SelectCompany locates in this table, so it has to be open first. A failed assertion here
        // ends SetUp, and GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(dmMASS->OpenCompanyMainTable());
        SelectCompany(1);
    }

    // The registration module goes first because it was built on the company module, then the
    // company module, the settings and the environment. The base class comes last, after
    // everything created on top of it.
    void TearDown() override
    {
        m_regt.reset();
        m_mass.reset();
        m_global.reset();
        m_app.reset();
        FreeContext();
        m_enc.reset();
        DataRootTest::TearDown();
    }

    // Usable only between the creation of the environment in SetUp and its release in TearDown.
    QString DataFolder() const { return m_app->DataFolder(); }
    std::shared_ptr<db::Database> Db() const { return db::Database::ForFolder(DataFolder()); }

    // Uses a plain table, while MAREGT rows go through the enciphering one. SetUp must already
    // have ensured MACOMPNY.
    void AddCompany(int id, const char* name, const char* dmvCode)
    {
        db::Table t(Db(), "MACOMPNY");
        t.Open();
        t.Append();
        t.FieldByName("CompanyId")->SetAsInteger(id);
        t.FieldByName("Name1")->SetAsString(name);
        t.FieldByName("DMVCode")->SetAsString(dmvCode);
        t.Post();
    }

    // The main window's choice of company: the selector's table and the session agree.
    void SelectCompany(int id)
    {
        // The assertion returns from this helper only, so for an unknown id the session keeps its
        // old company and the calling test runs on with a failure recorded.
        ASSERT_TRUE(dmMASS->CompanyMainTbl()->Locate("CompanyId", {id}));
        ActiveCompanyId() = id;
    }

    // A registration row posted through a plain enciphering table (no module rules).
    void AddRegistration(int company, const QString& control, const Values& values = {})
    {
        // Because no rules run here, columns such as StatusText and TransDesc stay empty unless
        // given in values. A test that later finds them filled knows that the module did it.
        TEncTable t(Db(), "MAREGT");
        t.Open();
        t.Append();
        t.FieldByName("CompanyId")->SetAsInteger(company);
        t.FieldByName("Control")->SetAsString(control);
        // Applied after the two key columns, so a CompanyId or Control among the values would
        // replace the arguments.
        SetValues(t, values);
        t.Post();
    }

    // A column of a stored MAREGT row, read back through a table of its own.
    QString Stored(int company, const QString& control, const QString& column)
    {
        // A newly opened table sees what was posted, deciphered, and nothing of an edit still
        // pending on another cursor.
        TEncTable t(Db(), "MAREGT");
        t.Open();
        // The marker text keeps an absent row apart from an empty column. With an empty string
        // instead, each check that expects "" would pass without a row.
        if (!t.Locate("CompanyId;Control", {company, control}))
            return QStringLiteral("<no row>");
        return t.FieldByName(column)->AsString();
    }

    // False means either not selected or no such row, so the tests that expect false also check a
    // text column of the same row through Stored.
    bool StoredSelected(int company, const QString& control)
    {
        TEncTable t(Db(), "MAREGT");
        t.Open();
        return t.Locate("CompanyId;Control", {company, control}) && t.FieldByName("Selected")->AsBoolean();
    }

    TdmPELLOXRegt& Module() { return *m_regt; }

    // TearDown resets these holders by hand, since member destructors would run only after the
    // base class TearDown.
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
    std::unique_ptr<ScopedInitEnc> m_enc;
    ContextHeld<TdmMASS> m_mass;
    std::unique_ptr<TdmPELLOXRegt> m_regt;
};

// --- the row rules ----------------------------------------------------------------------

TEST_F(RegtModuleTest, RowRulesFillStatusTextTransDescAndFullNameOnEveryPost)
{
    // Status falls back to "A" when empty, and Selected survives with "V" but not with "Z".
    // FullName depends on Owner1Type: "I" gives last name, comma, first name, so DOE without a
    // first name becomes "DOE, " with its trailing space. "C" joins both columns with nothing
    // between, and "L" takes the lessee's name in place of the owner's. An unknown or empty type
    // gives an empty name.
    const struct {
        const char* what;
        Values row;
        const char* status;
        bool selected;
        const char* statusText;
        const char* transDesc;
        const char* fullName;
    } cases[] = {
        {"empty status", {{"TransType", "NA"}, {"Owner1Type", "I"}, {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JANE"}},
         "A", false, "Incomplete", "New Issue", "DOE, JANE"},
        {"complete and selected",
         {{"Status", "Z"}, {"Selected", true}, {"TransType", "TA"}, {"Owner1Type", "I"}, {"Owner1LastName", "DOE"}},
         "Z", false, "Complete", "Transfer", "DOE, "},
        {"validated stays selected", {{"Status", "V"}, {"Selected", true}, {"TransType", "NA"}}, "V", true, "Validated",
         "New Issue", ""},
        {"company runs on over both name columns",
         {{"Status", "A"}, {"Owner1Type", "C"}, {"Owner1LastName", "SMITH AUTO SALES OF"}, {"Owner1FirstName", "BOSTON INC"}},
         "A", false, "Incomplete", "", "SMITH AUTO SALES OFBOSTON INC"},
        {"leased shows the lessee",
         {{"Status", "R"}, {"Owner1Type", "L"}, {"Owner1LastName", "LEASING CO"}, {"Lessee1LastName", "ROE"},
          {"Lessee1FirstName", "RICHARD"}},
         "R", false, "Reserved", "", "ROE, RICHARD"},
        {"unknown owner type", {{"Status", "H"}, {"Owner1Type", "X"}, {"Owner1LastName", "DOE"}}, "H", false, "Hold", "", ""},
        {"no owner type", {{"Status", "P"}, {"Owner1LastName", "DOE"}}, "P", false, "Pending", "", ""},
    };
    TRegtRow rows(Db(), 1);
    // The same cases run through the registration cursor and through the module's recover table,
    // since both have to apply the same rules on a post.
    db::DataSet* const tables[] = {&rows.Table(), Module().RegtRcvrTbl()};
    // Counts on across both tables, so the first uses C1 to C7 and the second C8 to C14. Starting
    // again at 1 would let Stored find the first table's rows and hide a rule that did not run on
    // the second.
    int number = 0;
    for (db::DataSet* table : tables) {
        table->Open();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QString control = QStringLiteral("C%1").arg(++number);
            table->Append();
            table->FieldByName("CompanyId")->SetAsInteger(1);
            table->FieldByName("Control")->SetAsString(control);
            SetValues(*table, c.row);
            // A stale text from an earlier save is replaced.
            table->FieldByName("FullName")->SetAsString("OLD NAME");
            table->Post();
            // Read back through separate tables, which shows that the rules ran before the row was
            // written and not just on the cursor.
            EXPECT_EQ(Stored(1, control, "Status"), c.status);
            EXPECT_EQ(StoredSelected(1, control), c.selected);
            EXPECT_EQ(Stored(1, control, "StatusText"), c.statusText);
            EXPECT_EQ(Stored(1, control, "TransDesc"), c.transDesc);
            EXPECT_EQ(Stored(1, control, "FullName"), c.fullName);
        }
        // Closed before the loop turns to the other dataset, which works on the same MAREGT table.
        table->Close();
    }
}

// The row goes in without rules, so its description texts start out empty. The edit changes
// nothing but Status, yet TransDesc is filled as well: the rules work from the whole row and not
// from the changed columns.
TEST_F(RegtModuleTest, RowRulesRunOnAnEditToo)
{
    AddRegistration(1, "1000", {{"Status", "V"}, {"Selected", true}, {"TransType", "NA"}});
    TRegtRow row(Db(), 1, "1000");
    TEncTable* regt = &row.Table();
    regt->Edit();
    regt->FieldByName("Status")->SetAsString("Z");
    regt->Post();
    // Moving from "V" to "Z" must also drop the selection, although the edit never touches
    // Selected.
    EXPECT_FALSE(StoredSelected(1, "1000"));
    EXPECT_EQ(Stored(1, "1000", "StatusText"), "Complete");
    EXPECT_EQ(Stored(1, "1000", "TransDesc"), "New Issue");
}

// --- the address set --------------------------------------------------------------------

TEST_F(RegtModuleTest, AddressSetLivesWhileTheCursorIsOpenAndFollowsItsCurrentRow)
{
    // Each row has its own city, so a set left over from another row shows up at once. The company
    // 2 row is there for the MoveTo step.
    AddRegistration(1, "1000", {{"Section9", Section9WithCity("BOSTON")}});
    AddRegistration(1, "1001", {{"Section9", Section9WithCity("SALEM")}});
    AddRegistration(2, "2000", {{"Section9", Section9WithCity("LOWELL")}});
    TRegtRow rows(Db(), 1);
    TEncTable* regt = &rows.Table();
    // Asks the row for its set on each call and keeps no pointer, because Addresses() becomes null
    // once the cursor closes.
    const auto city = [&rows] { return rows.Addresses()->GetField(TBlobAddress::OwnerMailing, TBlobAddress::City); };

    // No Open call is needed before this: constructing TRegtRow with just a company leaves the
    // cursor open on that company's first row, here 1000.
    ASSERT_NE(rows.Addresses(), nullptr);
    EXPECT_EQ(city(), "BOSTON");
    regt->Next();
    EXPECT_EQ(Text(*regt, "Control"), "1001");
    EXPECT_EQ(city(), "SALEM");

    // A new row starts with an empty set, and a cancelled one gives back the row it
    // was appended from.
    regt->Append();
    EXPECT_TRUE(rows.Addresses()->IsEmptyAddress(TBlobAddress::OwnerMailing));
    regt->Cancel();
    EXPECT_EQ(city(), "SALEM");

    // Changes a window made and then dropped do not outlive the cancel.
    regt->Edit();
    // Changes the set in memory only. The cancel must load it again from the row, since restoring
    // the columns alone would leave WORCESTER in the set for the next post to write.
    rows.Addresses()->SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, "WORCESTER");
    regt->Cancel();
    EXPECT_EQ(city(), "SALEM");

    // Another company: its row, and its set.
    ASSERT_TRUE(rows.MoveTo(2, "2000"));
    EXPECT_EQ(Text(*regt, "Control"), "2000");
    EXPECT_EQ(city(), "LOWELL");

    // Closing gives up the set, so a pointer taken from Addresses() earlier must not be used after
    // this.
    regt->Close();
    EXPECT_EQ(rows.Addresses(), nullptr);
}

// Setting a field in the address set marks nothing in the row. Section9 is rewritten from the set
// as part of a post, so a caller that changes addresses must also put the row into edit and post
// it.
TEST_F(RegtModuleTest, AddressSetReachesSection9OnlyWhenTheRowIsPosted)
{
    AddRegistration(1, "1000", {{"Section9", Section9WithCity("BOSTON")}});
    TRegtRow row(Db(), 1, "1000");
    TEncTable* regt = &row.Table();
    // Done before Edit(), so the test also shows that starting an edit keeps what is already in
    // the set and does not reload it from the row.
    row.Addresses()->SetField(TBlobAddress::Garage, TBlobAddress::Zip, "02101");
    EXPECT_EQ(Stored(1, "1000", "Section9"), Section9WithCity("BOSTON"));

    regt->Edit();
    // The edit itself does not touch Section9. The zip must reach it through the post alone,
    // beside the city that was there before.
    regt->FieldByName("Status")->SetAsString("A");
    regt->Post();
    TBlobAddress stored;
    stored.ClearAll();
    TEncTable check(Db(), "MAREGT");
    check.Open();
    ASSERT_TRUE(check.Locate("CompanyId;Control", {1, "1000"}));
    stored.ReadSection9(check);
    EXPECT_EQ(stored.GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), "BOSTON");
    EXPECT_EQ(stored.GetField(TBlobAddress::Garage, TBlobAddress::Zip), "02101");

    // A new row gets the addresses the window entered for it.
    regt->Append();
    regt->FieldByName("CompanyId")->SetAsInteger(1);
    regt->FieldByName("Control")->SetAsString("1001");
    row.Addresses()->SetField(TBlobAddress::Seller, TBlobAddress::Address1, "1 MAIN ST");
    regt->Post();
    // This table was opened before the second row was posted, so it is refreshed before the new
    // row is looked up.
    check.Refresh();
    ASSERT_TRUE(check.Locate("CompanyId;Control", {1, "1001"}));
    stored.ReadSection9(check);
    EXPECT_EQ(stored.GetField(TBlobAddress::Seller, TBlobAddress::Address1), "1 MAIN ST");
    // The cursor stood on the row with BOSTON when the new one was appended. An empty mailing
    // address shows that the set was cleared for the new row and not carried over.
    EXPECT_TRUE(stored.IsEmptyAddress(TBlobAddress::OwnerMailing));
}

// The recover list shares the row rules but has no address set of its own, so its post must leave
// Section9 exactly as stored.
TEST_F(RegtModuleTest, RecoveredRowsGetTheRowRulesButKeepTheirSection9)
{
    const QString section9 = Section9WithCity("BOSTON");
    AddRegistration(1, "1000", {{"Section9", section9}});
    TRegtRow window(Db(), 1, "1000"); // a set on another cursor of the same row must not leak
    window.Addresses()->SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, "ELSEWHERE");
    TEncTable* rcvr = Module().RegtRcvrTbl();
    // There is one registration in the table, so opening already puts the cursor on it and no
    // Locate is needed.
    rcvr->Open();
    rcvr->Edit();
    // An empty status is the visible trigger: if it comes back as "A", the rules did run on this
    // post, and the unchanged Section9 is not just the result of a post that did nothing.
    rcvr->FieldByName("Status")->SetAsString("");
    rcvr->Post();
    EXPECT_EQ(Stored(1, "1000", "Status"), "A");
    EXPECT_EQ(Stored(1, "1000", "Section9"), section9);
}

// --- host values into the row -----------------------------------------------------------

TEST_F(RegtModuleTest, ApplyHostFieldsCopiesTheReplyIntoTheRowsOwnColumns)
{
    // Colours split after two characters, and a leading zero is dropped from each half: "0B0W"
    // gives B and W, "BLWH" gives BL and WH, and "RD" sets the first and keeps the row's second.
    // In the title cases a state of "NH" is taken with its number, while "12345678" in the state
    // field is itself the number, with MA as the state and the other host column ignored.
    const struct {
        const char* what;
        // Mixes what the host sent with what the row held before, so a case can show both copying
        // and keeping. With no Owner2TypeHost, for example, Owner2LastName stays KEEP and the
        // host's first name is not copied.
        Values reply;
        // Lists just the columns the case is about. An expected empty string shows that a value
        // did not also land in the other party's column or in the other kind of identifier.
        Values expected;
    } cases[] = {
        {"colour pairs with a leading zero", {{"VehColors", "0B0W"}}, {{"VehPrimColor", "B"}, {"VehSecondColor", "W"}}},
        {"colour pairs as sent", {{"VehColors", "BLWH"}}, {{"VehPrimColor", "BL"}, {"VehSecondColor", "WH"}}},
        {"one colour only",
         {{"VehColors", "RD"}, {"VehSecondColor", "GR"}},
         {{"VehPrimColor", "RD"}, {"VehSecondColor", "GR"}}},
        {"no colours keep the row's", {{"VehPrimColor", "BK"}}, {{"VehPrimColor", "BK"}}},
        {"previous title of another state",
         {{"VehPrvTitleStHost", "NH"}, {"VehPrvTitleHost", "NH998877"}},
         {{"VehPrvTitleSt", "NH"}, {"VehPrvTitleNbr", "NH998877"}}},
        {"previous title number in the state field",
         {{"VehPrvTitleStHost", "12345678"}, {"VehPrvTitleHost", "IGNORED"}},
         {{"VehPrvTitleSt", "MA"}, {"VehPrvTitleNbr", "12345678"}}},
        {"no previous title keeps the row's",
         {{"VehPrvTitleSt", "CT"}, {"VehPrvTitleNbr", "C1"}},
         {{"VehPrvTitleSt", "CT"}, {"VehPrvTitleNbr", "C1"}}},
        {"new issue with type and colour",
         {{"TransType", "NA"}, {"PlateTypeColor", "PAS/RED"}},
         {{"PlateTypeColor", "PAS"}, {"PlateType", "PAS"}, {"PlateTypeKELB", "PAS"}}},
        {"new issue of a red-on-white passenger plate",
         {{"TransType", "NA"}, {"PlateTypeColor", "PASRW"}},
         {{"PlateTypeColor", "PASRW"}, {"PlateType", "PAS"}, {"PlateTypeKELB", "PRT"}}},
        {"new issue of another passenger colour",
         {{"TransType", "NA"}, {"PlateTypeColor", "PASGN"}},
         {{"PlateTypeColor", "PASGN"}, {"PlateType", "PAS"}, {"PlateTypeKELB", "PGN"}}},
        {"new issue of another type",
         {{"TransType", "NA"}, {"PlateTypeColor", "COM"}, {"PlateType", "PAN"}},
         {{"PlateTypeColor", "COM"}, {"PlateType", "COM"}, {"PlateTypeKELB", "COM"}}},
        {"transfer takes the type as sent",
         {{"TransType", "TA"}, {"PlateTypeColor", "PASRW"}},
         {{"PlateTypeColor", "PASRW"}, {"PlateType", "PASRW"}, {"PlateTypeKELB", "PASRW"}}},
        {"transfer with a colour",
         {{"TransType", "TA"}, {"PlateTypeColor", "CON/GRN"}},
         {{"PlateTypeColor", "CON"}, {"PlateType", "CON"}, {"PlateTypeKELB", "CON"}}},
        {"identifiers of individuals are licences",
         {{"Owner1Type", "I"}, {"Owner1ID", "S12345678"}, {"Owner2TypeHost", "I"}, {"Owner2ID", "S87654321"},
          {"Lessee1Type", "I"}, {"Lessee1ID", "S11112222"}},
         {{"Owner1DL", "S12345678"}, {"Owner2DL", "S87654321"}, {"Lessee1DL", "S11112222"}, {"Owner1FID", ""},
          {"Owner2FID", ""}, {"Lessee1FID", ""}}},
        {"identifiers of companies are FIDs",
         {{"Owner1Type", "C"}, {"Owner1ID", "041234567"}, {"Owner2TypeHost", "C"}, {"Owner2ID", "049999999"},
          {"Lessee1Type", "C"}, {"Lessee1ID", "047777777"}},
         {{"Owner1FID", "041234567"}, {"Owner2FID", "049999999"}, {"Lessee1FID", "047777777"}, {"Owner1DL", ""},
          {"Owner2DL", ""}}},
        {"empty identifiers leave the row alone",
         {{"Owner1Type", "I"}, {"Owner1DL", "S00000001"}, {"Owner1FID", "F1"}},
         {{"Owner1DL", "S00000001"}, {"Owner1FID", "F1"}}},
        {"leased: the second identifier is the second lessee's",
         {{"Owner1Type", "L"}, {"Owner2ID", "S22223333"}, {"Lessee2Type", "I"}},
         {{"Lessee2DL", "S22223333"}, {"Owner2DL", ""}, {"Owner2FID", ""}}},
        {"leased company second lessee",
         {{"Owner1Type", "L"}, {"Owner2ID", "045555555"}, {"Lessee2Type", "C"}},
         {{"Lessee2FID", "045555555"}, {"Lessee2DL", ""}}},
        {"address flags",
         {{"Owner1Type", "I"}, {"AddrChangeHost", "Y"}, {"Owner1AddHost", "N"}},
         {{"AddrChange", "Y"}, {"Owner1Add", "N"}, {"Lessee1Add", ""}}},
        {"leased address flag goes to the lessee",
         {{"Owner1Type", "L"}, {"Owner1AddHost", "Y"}},
         {{"Lessee1Add", "Y"}, {"Owner1Add", ""}}},
        {"second owner from the host",
         {{"Owner1Type", "I"}, {"Owner2TypeHost", "I"}, {"Owner2FirstNameHost", "JOHN"}, {"Owner2MiddleNameHost", "Q"},
          {"Owner2LastNameHost", "PUBLIC"}, {"Owner2SuffixHost", "JR"}, {"Owner2AddHost", "Y"},
          {"Owner2DOBHostCalc", QDate(1980, 2, 29)}},
         {{"Owner2Type", "I"}, {"Owner2FirstName", "JOHN"}, {"Owner2MiddleName", "Q"}, {"Owner2LastName", "PUBLIC"},
          {"Owner2Suffix", "JR"}, {"Owner2Add", "Y"}, {"Owner2DOBCalc", "02/29/1980"}, {"Lessee2LastName", ""}}},
        {"second lessee from the host",
         {{"Owner1Type", "L"}, {"Owner2TypeHost", "I"}, {"Owner2FirstNameHost", "MARY"}, {"Owner2LastNameHost", "ROE"},
          {"Owner2DOBHostCalc", QDate(1975, 12, 1)}},
         {{"Lessee2Type", "I"}, {"Lessee2FirstName", "MARY"}, {"Lessee2LastName", "ROE"},
          {"Lessee2DOBCalc", "12/01/1975"}, {"Owner2LastName", ""}, {"Owner2Type", ""}}},
        {"no second party from the host keeps the row's",
         {{"Owner1Type", "I"}, {"Owner2Type", "I"}, {"Owner2LastName", "KEEP"}, {"Owner2FirstNameHost", "IGNORED"}},
         {{"Owner2Type", "I"}, {"Owner2LastName", "KEEP"}, {"Owner2FirstName", ""}}},
        {"licence state and FID pairs",
         {{"Owner1Type", "I"}, {"Owner1DLStSSNHost", "NH123456789"}, {"Owner2DLStSSNHost", "VT987654321"}},
         {{"Owner1DLState", "NH"}, {"Owner1FID", "123456789"}, {"Owner2DLState", "VT"}, {"Owner2FID", "987654321"}}},
        {"leased licence state and FID pairs",
         {{"Owner1Type", "L"}, {"Owner1DLStSSNHost", "NH123456789"}, {"Owner2DLStSSNHost", "VT987654321"}},
         {{"Lessee1DLState", "NH"}, {"Lessee1FID", "123456789"}, {"Lessee2DLState", "VT"}, {"Lessee2FID", "987654321"},
          {"Owner1DLState", ""}, {"Owner2FID", ""}}},
        {"the pair wins over a company identifier",
         {{"Owner1Type", "C"}, {"Owner1ID", "041234567"}, {"Owner1DLStSSNHost", "MA555443333"}},
         {{"Owner1DLState", "MA"}, {"Owner1FID", "555443333"}}},
    };
    TRegtRow rows(Db(), 1);
    TEncTable* regt = &rows.Table();
    int number = 0;
    // The plate cases turn on the transaction type. PlateTypeColor is cut at a slash, so "PAS/RED"
    // becomes PAS. For a new issue, "PASRW" gives PlateType PAS and PlateTypeKELB PRT, and "PASGN"
    // gives PAS and PGN. A transfer does not take the code apart: "PASRW" goes whole into both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString control = QStringLiteral("H%1").arg(++number);
        // One cursor serves all the cases. Each starts on a new row with its own control number,
        // so nothing set for one case can satisfy the next.
        regt->Append();
        regt->FieldByName("CompanyId")->SetAsInteger(1);
        regt->FieldByName("Control")->SetAsString(control);
        SetValues(*regt, c.reply);
        // Owner1Type decides who receives the values. For "L" the host's second owner becomes the
        // second lessee, and the address flag and licence pair of the first go to the first
        // lessee. An identifier goes to the DL column for type "I" and to the FID column for "C".
        // A pair such as "NH123456789" splits into state NH and FID 123456789, and it is applied
        // after the identifiers: 555443333 replaces 041234567.
        TdmPELLOXRegt::ApplyHostFields(*regt);
        EXPECT_EQ(regt->State(), db::DataSetState::Insert); // the post is the caller's
        regt->Post();
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(Stored(1, control, column), value.toString()) << column.toStdString();
    }
}

// The host values arrive in one set of columns and are copied to others, so the copy must go
// through the enciphering table's fields or the personal numbers would be stored readable.
TEST_F(RegtModuleTest, ApplyHostFieldsKeepsPersonalFieldsEnciphered)
{
    TRegtRow rows(Db(), 1);
    TEncTable* regt = &rows.Table();
    regt->Append();
    SetValues(*regt, {{"CompanyId", "1"}, {"Control", "1000"}, {"Owner1Type", "I"}, {"Owner1ID", "S12345678"},
                      {"Owner1DLStSSNHost", "NH123456789"}});
    TdmPELLOXRegt::ApplyHostFields(*regt);
    regt->Post();
    // A plain query does not decipher, so it shows the columns as they lie in the table.
    db::Query raw(Db(), "SELECT Owner1DL, Owner1FID FROM MAREGT WHERE Control = '1000'");
    raw.Open();
    // Being different from the clear text is not enough, as an empty column would pass too. The
    // two Stored checks below show that the right value comes back when read through the
    // enciphering table.
    EXPECT_NE(raw.FieldByName("Owner1DL")->AsString(), "S12345678");
    EXPECT_NE(raw.FieldByName("Owner1FID")->AsString(), "123456789");
    EXPECT_EQ(Stored(1, "1000", "Owner1DL"), "S12345678");
    EXPECT_EQ(Stored(1, "1000", "Owner1FID"), "123456789");
}

// --- recover list -----------------------------------------------------------------------

TEST_F(RegtModuleTest, RecoverListRowsGetTheDealerAndReadyAndNeedAUniqueControl)
{
    // Collects each notification with its argument, so the test can check both that one was sent
    // and that a refused or cancelled row sent none.
    QList<bool> reported;
    Module().SetOnRecoverListChanged([&reported](bool hasRows) { reported << hasRows; });
    db::Table* recover = Module().RecoverTbl();
    recover->Open();

    // The defaults are there straight after the append, before any post. The dealer number is the
    // DMVCode of the active company.
    recover->Append();
    EXPECT_EQ(Text(*recover, "DealerNbr"), "D1001");
    EXPECT_EQ(Text(*recover, "Msg1"), "Ready");
    EXPECT_EQ(Text(*recover, "CompanyId"), "1");

    // No control number: refused, the row stays to be finished.
    EXPECT_THROW(recover->Post(), EAbort);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Control number must have a value."});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_EQ(recover->State(), db::DataSetState::Insert);
    EXPECT_TRUE(reported.isEmpty());

    // Completes the same pending row. The refusal left it in insert state, so the user's entries
    // are kept and no second append is needed.
    recover->FieldByName("Control")->SetAsString("1000");
    recover->Post();
    EXPECT_EQ(reported, QList<bool>{true});

    // The same control again: refused with its own text, nothing reported.
    m_prompts->Clear();
    recover->Append();
    recover->FieldByName("Control")->SetAsString("1000");
    EXPECT_THROW(recover->Post(), EAbort);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Control number already exists."});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_EQ(recover->State(), db::DataSetState::Insert);
    // The refused duplicate has to be dropped before the company can change. The list of reports
    // is still the single true from the one successful post.
    recover->Cancel();
    EXPECT_EQ(reported, QList<bool>{true});

    // Another company's list has its own dealer number.
    SelectCompany(2);
    recover->Append();
    EXPECT_EQ(Text(*recover, "DealerNbr"), "D2002");
    recover->Cancel();

    SelectCompany(1);
    // The duplicate and the company 2 row were both cancelled, so the one posted row is the whole
    // list and deleting it leaves none.
    recover->Delete();
    EXPECT_FALSE(Module().RecoverListHasRows());
}

// Calls the handler directly with constructed errors, so the lock and SQL cases need no real
// conflict. A key violation is answered with the module's own message and Abort. The other codes
// return Fail with no prompt, which leaves the engine's error to be reported.
TEST_F(RegtModuleTest, RecoverListPostErrorsOtherThanADuplicatePassOn)
{
    const struct {
        int code;
        TDataAction action;
        // Null means that the handler must not prompt for this code.
        const char* shown;
    } cases[] = {
        {EDatabaseError::KeyViolation, TDataAction::Abort, "Control number already exists."},
        {EDatabaseError::RecordLocked, TDataAction::Fail, nullptr},
        {EDatabaseError::GeneralSqlError, TDataAction::Fail, nullptr},
    };
    for (const auto& c : cases) {
        m_prompts->Clear();
        const EDatabaseError error(c.code, "engine text");
        EXPECT_EQ(Module().RecoverTblPostError(*Module().RecoverTbl(), error), c.action) << c.code;
        EXPECT_EQ(m_prompts->Texts(), c.shown ? QStringList{c.shown} : QStringList{}) << c.code;
    }
}

// --- templates --------------------------------------------------------------------------

TEST_F(RegtModuleTest, TemplateBeingEditedElsewhereIsNotDeleted)
{
    {
        // The block closes this table before the module's own cursors open on the same template.
        TEncTable t(Db(), "MAREGTPT");
        t.Open();
        t.Append();
        SetValues(t, {{"CompanyId", "1"}, {"Name", "STANDARD"}});
        t.Post();
    }
    // Entering edit state is enough to hold the template; no field is changed. The conflict is
    // between two cursors, so it arises within one module as well as between users.
    TEncTable* editing = Module().RegtTemplateRegtTbl();
    editing->Open();
    editing->Edit();

    TEncTable* templates = Module().RegtTemplateTbl();
    templates->Open();
    ASSERT_EQ(templates->RecordCount(), 1);
    // The refusal comes as a warning followed by EAbort, and the record count shows that the row
    // is still there.
    EXPECT_THROW(templates->Delete(), EAbort);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"This template is being edited or has been deleted by another user."});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtWarning);
    EXPECT_EQ(templates->RecordCount(), 1);

    // Cancelling gives up the hold on the record, and the same delete then goes through.
    editing->Cancel();
    templates->Delete();
    EXPECT_EQ(templates->RecordCount(), 0);
}

// The two template tables take their company from different places: RegtTemplateTbl from the
// active company, RegtTemplateMaintTbl from the row CompanyTbl stands on. Moving one must not move
// the other.
TEST_F(RegtModuleTest, TemplateTablesFollowTheirCompanies)
{
    TEncTable t(Db(), "MAREGTPT");
    t.Open();
    for (const auto& [company, name] : {std::pair{"1", "ONE"}, {"2", "TWO"}}) {
        t.Append();
        SetValues(t, {{"CompanyId", company}, {"Name", name}});
        t.Post();
    }
    TEncTable* active = Module().RegtTemplateTbl();
    active->Open();
    EXPECT_EQ(Text(*active, "Name"), "ONE");
    ASSERT_TRUE(dmMASS->OpenCompanyTable());
    // Moves just the maintenance side to company 2. The main table and the session stay on company
    // 1, which is why the active table still shows ONE at the end.
    ASSERT_TRUE(dmMASS->CompanyTbl()->Locate("CompanyId", {2}));
    TEncTable* maintenance = Module().RegtTemplateMaintTbl();
    maintenance->Open();
    EXPECT_EQ(maintenance->RecordCount(), 1);
    EXPECT_EQ(Text(*maintenance, "Name"), "TWO");
    EXPECT_EQ(Text(*active, "Name"), "ONE");
}

// What counts is a template marked as default, whatever its name. Company 1 gets the standard one
// although it has USED CARS, while FLEET is enough for company 2.
TEST_F(RegtModuleTest, EveryCompanyGetsOneStandardTemplateUnlessItHasADefaultOne)
{
    // Company 1 has a template that is not the default; company 2 a default of its own
    // name; company 3 none at all.
    {
        TEncTable t(Db(), "MAREGTPT");
        t.Open();
        for (const auto& [company, name, isDefault] :
             {std::tuple{"1", "USED CARS", "False"}, {"2", "FLEET", "True"}}) {
            t.Append();
            SetValues(t, {{"CompanyId", company}, {"Name", name}, {"DefaultTemplate", isDefault}});
            t.Post();
        }
    }
    struct Case {
        int company;
        bool appended;
        QStringList templates; // name/default/fuel/odometer status/transaction type, by name
    };
    // Read "STANDARD TEMPLATE/True/G/A/" as name, default flag, fuel type G, odometer status A and
    // an empty transaction type. The templates the test put in have neither fuel nor odometer
    // value, hence "False///". The fixture adds no company 3, so the call does not depend on a
    // company row.
    const Case cases[] = {
        {1, true, {"STANDARD TEMPLATE/True/G/A/", "USED CARS/False///"}},
        {2, false, {"FLEET/True///"}},
        {3, true, {"STANDARD TEMPLATE/True/G/A/"}},
    };
    // The test watches this table because EnsureStandardTemplate is given the module. After the
    // call it must be closed and unfiltered, or its next user would start on a narrowed list.
    TEncTable* table = Module().RegtTemplateRegtTbl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        EXPECT_EQ(EnsureStandardTemplate(c.company, &Module()), c.appended);
        // Once there, it is never added twice.
        EXPECT_FALSE(EnsureStandardTemplate(c.company, &Module()));
        EXPECT_FALSE(table->Active());
        EXPECT_FALSE(table->Filtered());

        TEncTable stored(Db(), "MAREGTPT");
        // The expected lists are in name order, so the index must be chosen for STANDARD TEMPLATE
        // to come before USED CARS, which was added first.
        stored.SetIndexName("byName");
        stored.Open();
        QStringList templates;
        for (stored.First(); !stored.Eof(); stored.Next()) {
            // This table covers all companies, so the other companies' rows, including those added
            // by earlier cases, are skipped here.
            if (stored.FieldByName("CompanyId")->AsInteger() != c.company)
                continue;
            QStringList values;
            for (const char* column : {"Name", "DefaultTemplate", "VehFuelType", "VehOdometerStatus", "TransType"})
                values << Text(stored, column);
            templates << values.join('/');
        }
        EXPECT_EQ(templates, c.templates);
    }
}

// --- the import list and the decal query ------------------------------------------------

TEST_F(RegtModuleTest, ImportListNameShowsTheLesseeBesideTheLeasingCompany)
{
    // For type "L" the name is the owner's first word, a slash and the lessee: "ACME LEASING CORP"
    // with ROE gives "ACME/ROE". An owner without a space is kept whole, and an empty one leaves
    // "/ROE". The other types show the owner alone and ignore a lessee that happens to be filled
    // in.
    const struct {
        const char* type;
        const char* owner;
        const char* lessee;
        const char* name;
    } cases[] = {
        {"I", "DOE", "IGNORED", "DOE"},
        {"C", "SMITH AUTO SALES", "", "SMITH AUTO SALES"},
        {"L", "ACME LEASING CORP", "ROE", "ACME/ROE"},
        {"L", "ACMELEASING", "ROE", "ACMELEASING/ROE"},
        {"L", "", "ROE", "/ROE"},
        {"", "DOE", "ROE", "DOE"},
    };
    TEncTable* import = Module().RegtImportTbl();
    import->Open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is checked twice, as a plain function and then as the Name column of a posted
        // row, so the two cannot drift apart unnoticed.
        EXPECT_EQ(TdmPELLOXRegt::ImportListName(c.type, c.owner, c.lessee), c.name);
        import->Append();
        // The counter goes up here, and the Locate below uses the same value to find this row
        // again. Name is not among the values set, so the table has to supply it.
        SetValues(*import, {{"Control", QStringLiteral("I%1").arg(++number)}, {"DlrNo", "D1001"}, {"Owner1Type", c.type},
                            {"Owner1LastName", c.owner}, {"Lessee1LastName", c.lessee}});
        import->Post();
        ASSERT_TRUE(import->Locate("Control", {QStringLiteral("I%1").arg(number)}));
        EXPECT_EQ(Text(*import, "Name"), c.name);
    }
}

// The rows of both companies include statuses other than "H", so a query that dropped either the
// company or the status condition would return too many controls.
TEST_F(RegtModuleTest, TheDecalQueryFindsTheCompanysRowsHeldForADecal)
{
    AddRegistration(1, "1000", {{"Status", "H"}});
    AddRegistration(1, "1001", {{"Status", "Z"}});
    AddRegistration(1, "1002", {{"Status", "H"}});
    AddRegistration(2, "2000", {{"Status", "H"}});
    AddRegistration(2, "2001", {{"Status", "A"}});

    const auto controls = [](db::DataSet& query) {
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << Text(query, "Control");
        // Sorted because the test is about which rows are found and not about the order the query
        // returns them in.
        values.sort();
        return values;
    };
    TEncQuery* company = Module().sqDecal();
    // The parameter must be set before the query opens. To ask for another company, the query is
    // closed, given the new value and opened again.
    company->SetParam("CompId", 1);
    company->Open();
    EXPECT_EQ(controls(*company), (QStringList{"1000", "1002"}));
    company->Close();
    company->SetParam("CompId", 2);
    company->Open();
    EXPECT_EQ(controls(*company), QStringList{"2000"});
    EXPECT_EQ(Text(*company, "Status"), "H");
}

// The names are looked up as text, so changing one in the module without changing its callers
// would go unnoticed by the compiler. The spelling has to match exactly, as with "RlstTbll".
TEST_F(RegtModuleTest, EveryDatasetIsFoundByItsName)
{
    const char* names[] = {"RegtRcvrTbl", "RegtFindTbl", "RegtListTbl", "RegtMsgTbl", "RecoverTbl",
                           "RegtTemplateTbl", "RegtTemplateMaintTbl", "RegtTemplateRegtTbl", "RegtImportTbl",
                           "RegtImportIndTbl", "RegtXMLImportTbl", "RlstTbll", "qryRegt", "sqDecal"};
    // Of these datasets sqDecal alone is given a parameter before it opens; the others must open
    // as they are.
    for (const char* name : names) {
        db::DataSet* dataSet = Module().FindDataSet(name);
        ASSERT_NE(dataSet, nullptr) << name;
        // Each opens on the tables the start-up creates.
        if (QLatin1String(name) == QLatin1String("sqDecal"))
            static_cast<db::Query*>(dataSet)->SetParam("CompId", 1);
        EXPECT_NO_THROW(dataSet->Open()) << name;
        dataSet->Close();
    }
    // An unknown name gives null and not an exception, so callers have to check the result.
    EXPECT_EQ(Module().FindDataSet("NoSuchTbl"), nullptr);
}

// The global is null at first although the fixture has already built a module of its own, so
// constructing one does not set it; CreateRegistrationModules does.
TEST_F(RegtModuleTest, StartUpCreatesTheOneModuleAndCloseFreesIt)
{
    EXPECT_EQ(dmPELLOXRegt, nullptr);
    CreateRegistrationModules(Context());
    ASSERT_NE(dmPELLOXRegt, nullptr);
    dmPELLOXRegt->RegtRcvrTbl()->Open(); // an open table goes with the module
    // Freeing must also reset the global to null, or later code would take the freed module for a
    // live one.
    Context().FreeClosingModules();
    EXPECT_EQ(dmPELLOXRegt, nullptr);
}
