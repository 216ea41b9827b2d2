/*
 * Checks the set of nine registration addresses, first alone in memory and then against the
 * Section9 column of a row. The set writes its entries as text, with bars between the fields and
 * an at sign after each entry; the row tests send that text through reading, writing and loading
 * from the old address columns and compare what comes back. A renewal text behind a double at sign
 * shares the column and has to outlast a rewrite. The last fixture installs the address set for
 * the table upgrade and follows an old row through it.
 */
#include "RegtRowTest.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "schema/RegistrationAddressSet.h"
#include "records/TBlobAddress.h"
#include "schema/LayoutTableDef.h"
#include "schema/RegistrationTables.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

namespace {

// The order is the entry numbering: entry n carries Codes[n - 1], so SEL at index 2 is entry 3.
// Reordering the list breaks the expectations built from it.
const char* const Codes[] = {"OMA", "ORA", "SEL", "LN1", "LN2", "LMA", "LRA", "GAR", "AML"};

// Every field of the entry, code first.
QStringList FieldsOf(const TBlobAddress& set, int entry)
{
    QStringList fields;
    for (int field = 1; field <= TBlobAddress::FieldCount; ++field)
        fields << set.GetField(entry, field);
    return fields;
}

QStringList Fields(std::initializer_list<const char*> values)
{
    QStringList fields;
    for (const char* value : values)
        fields << QString::fromLatin1(value);
    return fields;
}

// The text form of a set whose entries are all cleared.
QString ClearedText()
{
    QString text;
    // One entry is its code, eight bars and the closing at sign: the bars part nine fields, of
    // which the last eight are empty.
    for (const char* code : Codes)
        text += QString::fromLatin1(code) + QStringLiteral("||||||||@");
    return text;
}

} // namespace

TEST(BlobAddress, CreatedEmptyThenClearedWithTheFixedCodes)
{
    TBlobAddress set;
    for (int entry = 1; entry <= 9; ++entry)
        EXPECT_EQ(FieldsOf(set, entry), QStringList(9, QString()));
    EXPECT_EQ(set.Text(), QStringLiteral("||||||||@").repeated(9));

    set.SetField(TBlobAddress::Seller, TBlobAddress::City, QStringLiteral("SALEM"));
    set.ClearAll();
    for (int entry = 1; entry <= 9; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(FieldsOf(set, entry), QStringList({QString::fromLatin1(Codes[entry - 1])}) + QStringList(8, QString()));
        EXPECT_TRUE(set.IsEmptyAddress(entry));
    }
    EXPECT_EQ(set.Text(), ClearedText());

    set.SetField(2, TBlobAddress::City, QStringLiteral("LOWELL"));
    // A code passed in is taken as written, here in lower case; the call without one puts the
    // fixed ORA back.
    set.ClearAddress(2, QStringLiteral("ora"));
    EXPECT_EQ(FieldsOf(set, 2), Fields({"ora", "", "", "", "", "", "", "", ""}));
    set.ClearAddress(2);
    EXPECT_EQ(set.GetField(2, TBlobAddress::Code), QStringLiteral("ORA"));
}

TEST(BlobAddress, ValuesAreCutToTheirWidthAndCannotHoldTheDelimiters)
{
    const struct {
        int field;
        const char* value;
        const char* stored;
    } cases[] = {
        {TBlobAddress::Code, "OMAX", "OMA"},
        {TBlobAddress::Address1, "123456789012345678901234567890EXTRA", "123456789012345678901234567890"},
        {TBlobAddress::Address2, "SUITE 4", "SUITE 4"},
        {TBlobAddress::City, "NORTH ANDOVER", "NORTH ANDOVER"},
        {TBlobAddress::State, "MAS", "MA"},
        {TBlobAddress::Zip, "021341234X", "021341234"},
        {TBlobAddress::UnitType, "APTXYZ", "APTXY"},
        {TBlobAddress::Unit, "12345678", "12345"},
        {TBlobAddress::MailType, "POBOXES", "POBOXE"},
        {TBlobAddress::Address1, "1 MAIN ST|APT 2", "1 MAIN ST APT 2"},
        {TBlobAddress::Address1, "C/O SMITH@HOME", "C/O SMITH HOME"},
        {TBlobAddress::Zip, "@|@", "   "},
    };
    TBlobAddress set;
    set.ClearAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        set.SetField(TBlobAddress::OwnerMailing, c.field, QString::fromLatin1(c.value));
        EXPECT_EQ(set.GetField(TBlobAddress::OwnerMailing, c.field), QString::fromLatin1(c.stored));
    }
}

TEST(BlobAddress, NumbersOutsideOneToNineDoNothing)
{
    TBlobAddress set;
    set.ClearAll();
    const QString before = set.Text();
    const struct {
        int entry;
        int field;
    } cases[] = {{0, 2}, {10, 2}, {-1, 2}, {1, 0}, {1, 10}};
    // The last two pairs join a valid entry with a field out of range, so their ClearAddress(1)
    // and CopyAddress(1, 1) do run, but on an entry that is already cleared. That is why one
    // comparison of the whole text after the loop serves all five pairs.
    for (const auto& [entry, field] : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(entry).arg(field).toStdString());
        set.SetField(entry, field, QStringLiteral("X"));
        EXPECT_EQ(set.GetField(entry, field), QString());
        set.ClearAddress(entry);
        set.CopyAddress(entry, 1);
        set.CopyAddress(1, entry);
    }
    EXPECT_EQ(set.Text(), before);
}

// An entry is empty when the fields after the code hold nothing but blanks: the code XYZ or a line
// of three blanks does not fill it, a single P in the mail type does.
TEST(BlobAddress, EmptinessIgnoresTheCodeAndBlanks)
{
    TBlobAddress set;
    set.ClearAll();
    const struct {
        int field;
        const char* value;
        bool empty;
    } cases[] = {
        {TBlobAddress::Code, "XYZ", true},
        {TBlobAddress::Address1, "   ", true},
        {TBlobAddress::Zip, "02134", false},
        {TBlobAddress::MailType, "P", false},
        {TBlobAddress::Unit, " 4 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        set.ClearAddress(3);
        set.SetField(3, c.field, QString::fromLatin1(c.value));
        EXPECT_EQ(set.IsEmptyAddress(3), c.empty);
    }
}

// The arguments are source, then target. The target ends with its own OMA in front of the eight
// copied fields, and the source is left as it was.
TEST(BlobAddress, CopyAddressKeepsTheTargetsCode)
{
    TBlobAddress set;
    set.ClearAll();
    const QStringList residence = Fields({"ORA", "12 ELM ST", "UNIT B", "WORCESTER", "MA", "01602", "APT", "3", "HOME"});
    for (int field = 1; field <= 9; ++field)
        set.SetField(TBlobAddress::OwnerResidential, field, residence[field - 1]);
    set.CopyAddress(TBlobAddress::OwnerResidential, TBlobAddress::OwnerMailing);
    EXPECT_EQ(FieldsOf(set, TBlobAddress::OwnerMailing), QStringList({"OMA"}) + residence.mid(1));
    EXPECT_EQ(FieldsOf(set, TBlobAddress::OwnerResidential), residence);
}

// ---------------------------------------------------------------------------------------
// Section9 of a registration row

class BlobAddressRowTest : public RegtRowTest {
protected:
    void SetUp() override
    {
        RegtRowTest::SetUp();
        // The row stays in insert state, which is why the tests can set Section9 and call
        // WriteSection9 without starting an edit first.
        AppendRow(*m_regt, {{"CompanyId", 1}, {"Control", "0001"}});
    }
    void SetSection9(const QByteArray& text) { m_regt->FieldByName("Section9")->SetAsBytes(text); }
    QByteArray Section9() const { return m_regt->FieldByName("Section9")->AsBytes(); }
};

// The marker is the at sign that closes the last entry plus one more. On reading, OMA alone stands
// before it, so the other eight entries take their cleared form; on writing, all nine go out and
// AML's closing sign becomes the first half of the marker, giving AML||||||||@@X,Y.
TEST_F(BlobAddressRowTest, TheRenewalTextAfterTheDoubleMarkerSurvivesReadAndRewrite)
{
    // The OMA entry (1 MAIN ST, empty line 2, BOSTON, MA, 02134, three empty fields),
    // followed by @@ and X,Y.
    SetSection9("OMA|1 MAIN ST||BOSTON|MA|02134|||@@X,Y");
    TBlobAddress set;
    set.ReadSection9(*m_regt);
    EXPECT_EQ(FieldsOf(set, 1), Fields({"OMA", "1 MAIN ST", "", "BOSTON", "MA", "02134", "", "", ""}));
    for (int entry = 2; entry <= 9; ++entry)
        EXPECT_EQ(FieldsOf(set, entry), QStringList({QString::fromLatin1(Codes[entry - 1])}) + QStringList(8, QString()));

    set.WriteSection9(*m_regt);
    const QByteArray rewritten = Section9();
    EXPECT_EQ(rewritten, QByteArray("OMA|1 MAIN ST||BOSTON|MA|02134|||@"
                                    "ORA||||||||@SEL||||||||@LN1||||||||@LN2||||||||@"
                                    "LMA||||||||@LRA||||||||@GAR||||||||@AML||||||||@"
                                    "@X,Y"));
    EXPECT_TRUE(rewritten.endsWith("@@X,Y"));

    // And again: the marker and the renewal text stay exactly once.
    set.SetField(TBlobAddress::Garage, TBlobAddress::City, QStringLiteral("QUINCY"));
    set.WriteSection9(*m_regt);
    EXPECT_TRUE(Section9().endsWith("GAR|||QUINCY|||||@AML||||||||@@X,Y"));
    // QByteArray counts overlapping matches, so a third at sign in a row would already give 2.
    EXPECT_EQ(Section9().count("@@"), 1);
}

// Pieces between at signs find their entry by code, whatever its case or position. Eight or nine
// parts are accepted. A piece of three parts stops the reading, so the SEL entry behind it is not
// reached, whereas the unknown code XXX loses only its own piece.
TEST_F(BlobAddressRowTest, ReadSection9Cases)
{
    const QString cleared = ClearedText();
    const struct {
        const char* name;
        QByteArray section9;
        int entry;               // the entry to look at
        QStringList fields;      // its fields after reading
        QStringList others;      // the text form after reading
    } cases[] = {
        {"lower-case codes fill the right entries and stay as written",
         "ora|5 OAK ST||SALEM|MA|01970|||@gar|9 PINE RD||LYNN|MA|01901|APT|7|@", 8,
         Fields({"gar", "9 PINE RD", "", "LYNN", "MA", "01901", "APT", "7", ""}),
         {}},
        {"entries in any order", "LN2|2 BANK PL||BOSTON|MA|02110|||@OMA|1 A ST||B|MA|1|||@", 5,
         Fields({"LN2", "2 BANK PL", "", "BOSTON", "MA", "02110", "", "", ""}), {}},
        {"eight parts: no mailing-address type", "AML|PO BOX 1||AYER|MA|01432||@", 9,
         Fields({"AML", "PO BOX 1", "", "AYER", "MA", "01432", "", "", ""}), {}},
        {"ninth part: the mailing-address type", "AML|PO BOX 1||AYER|MA|01432|||POBOX@", 9,
         Fields({"AML", "PO BOX 1", "", "AYER", "MA", "01432", "", "", "POBOX"}), {}},
        {"values longer than their field are cut", "SEL|1 MAIN|L2|A CITY|MASS|0213412345|UNITTY|UNIT12|MAILTYPE@", 3,
         Fields({"SEL", "1 MAIN", "L2", "A CITY", "MA", "021341234", "UNITT", "UNIT1", "MAILTY"}), {}},
        {"an unknown code is skipped", "XXX|1|2|3|4|5|6|7|8@SEL|S1||C|MA|Z|||@", 3,
         Fields({"SEL", "S1", "", "C", "MA", "Z", "", "", ""}), {}},
        {"a short piece ends the reading; the entries before it stay",
         "OMA|1 A ST||B|MA|1|||@ORA|SHORT|@SEL|S1||C|MA|Z|||@", 1, Fields({"OMA", "1 A ST", "", "B", "MA", "1", "", "", ""}),
         QStringList({"OMA|1 A ST||B|MA|1|||@" + cleared.mid(QStringLiteral("OMA||||||||@").size())})},
        {"surrounding blanks and line ends are trimmed", "  \r\nOMA|1 A ST||B|MA|1|||@\r\n ", 1,
         Fields({"OMA", "1 A ST", "", "B", "MA", "1", "", "", ""}), {}},
        {"empty Section9: everything cleared", "", 1, Fields({"OMA", "", "", "", "", "", "", "", ""}), {cleared}},
        {"nothing but the renewal text", "@@X,Y", 1, Fields({"OMA", "", "", "", "", "", "", "", ""}), {cleared}},
        {"Windows-1252 characters", "OMA|1 CAF\xC9 ST||B|MA|1|||@", 1,
         Fields({"OMA", "1 CAF\xC9 ST", "", "B", "MA", "1", "", "", ""}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSection9(c.section9);
        TBlobAddress set;
        set.SetField(4, TBlobAddress::City, QStringLiteral("STALE"));  // replaced by the read
        set.ReadSection9(*m_regt);
        // Reading cuts values as SetField does, MASS to MA and 0213412345 to 021341234. The byte
        // C9 is the same letter in Windows-1252 and Latin-1, so Fields() gives the right
        // expectation for it.
        EXPECT_EQ(FieldsOf(set, c.entry), c.fields);
        if (!c.others.isEmpty()) {
            EXPECT_EQ(set.Text(), c.others.first());
        }
        // No case holds an LN1 piece, so the city can only be gone because the read clears entries
        // the text does not mention.
        EXPECT_NE(set.GetField(4, TBlobAddress::City), QStringLiteral("STALE"));
    }
}

TEST_F(BlobAddressRowTest, ValuesHoldingTheDelimitersRoundTripInPlace)
{
    TBlobAddress set;
    set.ClearAll();
    set.SetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1, QStringLiteral("C/O J@NE|DOE"));
    set.SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, QStringLiteral("BOSTON"));
    set.SetField(TBlobAddress::Lien1, TBlobAddress::Address2, QStringLiteral("@@RENEWAL"));
    set.SetField(TBlobAddress::AlternateMailing, TBlobAddress::MailType, QStringLiteral("A|B@C"));
    // This set has not read the row, so the renewal text behind the nine entries has to be picked
    // up from the column at the moment of writing.
    SetSection9("@@X,Y");
    set.WriteSection9(*m_regt);

    TBlobAddress back;
    back.ReadSection9(*m_regt);
    // The comparison is exact, so the two leading blanks that @@RENEWAL turns into must survive
    // too: the trimming on reading does not reach into the fields.
    for (int entry = 1; entry <= 9; ++entry)
        EXPECT_EQ(FieldsOf(back, entry), FieldsOf(set, entry)) << entry;
    EXPECT_EQ(back.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1), QStringLiteral("C/O J NE DOE"));
    EXPECT_EQ(back.GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), QStringLiteral("BOSTON"));
    EXPECT_EQ(back.GetField(TBlobAddress::AlternateMailing, TBlobAddress::MailType), QStringLiteral("A B C"));
    // Nine entries of nine fields, and the renewal text once.
    const QByteArray text = Section9();
    // Nine entry ends and the second half of the marker make 10 at signs, and eight bars in nine
    // entries make 72. A delimiter left in a value would raise a count.
    EXPECT_EQ(text.count('@'), 9 + 1);
    EXPECT_EQ(text.count('|'), 9 * 8);
    EXPECT_TRUE(text.endsWith("@@X,Y"));
}

TEST_F(BlobAddressRowTest, WriteFailuresLeaveSection9AsItWas)
{
    SetSection9("OMA|OLD||B|MA|1|||@");
    m_regt->Post();
    TBlobAddress set;
    set.ClearAll();
    set.SetField(1, TBlobAddress::Address1, QStringLiteral("NEW"));
    set.WriteSection9(*m_regt);  // browse state: refused, and ignored
    EXPECT_EQ(Section9(), QByteArray("OMA|OLD||B|MA|1|||@"));

    // A table without Section9: ignored on writing; reading leaves everything cleared.
    db::Table header(m_db, QStringLiteral("COMMHDR"));
    header.Open();
    header.Append();
    EXPECT_NO_THROW(set.WriteSection9(header));
    // The set still holds NEW from above, so the cleared text shows that the read empties the
    // entries even when there is no column to read.
    EXPECT_NO_THROW(set.ReadSection9(header));
    EXPECT_EQ(set.Text(), ClearedText());
}

// Owner columns go to OMA, dwelling to ORA, seller to SEL, the lienholders to LN1 and LN2, lessee
// to LRA and garage to GAR. The usual limits apply on the way: the zip 019011234567 ends as
// 019011234, and 2 BANK@PL as 2 BANK PL. The columns are emptied afterwards, so the addresses are
// moved and not copied.
TEST_F(BlobAddressRowTest, LoadFromFieldsMovesTheAddressColumnsIntoSection9)
{
    const Values columns = {
        {"DwellAddr1", "5 OAK ST"},   {"DwellAddr2", "FLOOR 2"},  {"DwellCity", "SALEM"},     {"DwellState", "MA"},
        {"DwellZip", "01970"},        {"OwnerAddr1", "PO BOX 9"}, {"OwnerAddr2", "DEPT 4"},   {"OwnerCity", "LYNN"},
        {"OwnerState", "MA"},         {"OwnerZip", "019011234567"}, {"LesseeAddr1", "7 ELM"}, {"LesseeCity", "AYER"},
        {"LesseeState", "MA"},        {"LesseeZip", "01432"},     {"Lien1Addr1", "1 BANK PL"}, {"Lien1City", "BOSTON"},
        {"Lien1State", "MA"},         {"Lien1Zip", "02110"},      {"Lien2Addr1", "2 BANK@PL"}, {"Lien2City", "QUINCY"},
        {"Lien2State", "MA"},         {"Lien2Zip", "02169"},      {"SellerAddr", "9 LOT RD"}, {"SellerCity", "DEDHAM"},
        {"SellerState", "MA"},        {"SellerZip", "02026"},     {"GarAddr1", "3 BARN LN"},  {"GarCity", "NEWTON"},
        {"GarState", "MA"},           {"GarZip", "02458"},
    };
    SetValues(*m_regt, columns);
    SetSection9("@@X,Y");

    TBlobAddress set;
    set.ClearAll();
    // Line 2 and the unit fields of the lienholder, seller and garage entries are kept;
    // the lessee residential entry's line 2 is emptied; the lessee mailing and alternate
    // entries are not touched.
    for (int entry : {3, 4, 5, 6, 7, 8, 9}) {
        set.SetField(entry, TBlobAddress::Address2, QStringLiteral("KEEP2"));
        set.SetField(entry, TBlobAddress::Unit, QStringLiteral("U"));
    }
    set.LoadFromFields(*m_regt);

    const struct {
        int entry;
        QStringList fields;
    } expected[] = {
        {1, Fields({"OMA", "PO BOX 9", "DEPT 4", "LYNN", "MA", "019011234", "", "", ""})},
        {2, Fields({"ORA", "5 OAK ST", "FLOOR 2", "SALEM", "MA", "01970", "", "", ""})},
        {3, Fields({"SEL", "9 LOT RD", "KEEP2", "DEDHAM", "MA", "02026", "", "U", ""})},
        {4, Fields({"LN1", "1 BANK PL", "KEEP2", "BOSTON", "MA", "02110", "", "U", ""})},
        {5, Fields({"LN2", "2 BANK PL", "KEEP2", "QUINCY", "MA", "02169", "", "U", ""})},
        {6, Fields({"LMA", "", "KEEP2", "", "", "", "", "U", ""})},
        {7, Fields({"LRA", "7 ELM", "", "AYER", "MA", "01432", "", "U", ""})},
        {8, Fields({"GAR", "3 BARN LN", "KEEP2", "NEWTON", "MA", "02458", "", "U", ""})},
        {9, Fields({"AML", "", "KEEP2", "", "", "", "", "U", ""})},
    };
    // LoadFromFields writes Section9 itself, with no separate WriteSection9; a second set reads
    // the row to show that the stored text matches the set in memory.
    TBlobAddress stored;
    stored.ReadSection9(*m_regt);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.entry);
        EXPECT_EQ(FieldsOf(set, e.entry), e.fields);
        EXPECT_EQ(FieldsOf(stored, e.entry), e.fields);
    }
    EXPECT_TRUE(Section9().endsWith("@@X,Y"));
    for (const auto& [column, value] : columns)
        EXPECT_EQ(Text(*m_regt, column), QString()) << column.toStdString();
}

// ---------------------------------------------------------------------------------------
// The table upgrade's copy-back with the registration's address set installed

class RegistrationAddressSetTest : public RegtRowTest {
protected:
    void SetUp() override
    {
        RegtRowTest::SetUp();
        // The test drops MAREGT and creates it again, so the table opened by the base fixture is
        // released first.
        m_regt.reset();
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        m_app->SetDataRoot();
        m_app->CreateFolders();
        // The context is handed a bare pointer while m_app keeps ownership, so TearDown has to
        // detach it before the application is destroyed.
        Context().UseEnvironment(m_app.get());
        InstallRegistrationAddressSet();
    }
    void TearDown() override
    {
        // The factory is not held by a member of the fixture, so destroying the fixture would not
        // remove it; an empty one takes its place.
        SetSchemaAddressSetFactory({});
        Context().UseEnvironment(nullptr);
        m_app.reset();
        RegtRowTest::TearDown();
    }
    std::unique_ptr<TKELBApplication> m_app;
};

TEST_F(RegistrationAddressSetTest, CopyBackBuildsSection9FromTheOldAddressColumns)
{
    // A registration table of an older layout: no marker and no Section9.
    const db::TableDef current = TableDefFromLayout(*FindTableLayout("MAREGT"), LayoutColumns::Created);
    db::TableDef old(QStringLiteral("MAREGT"));
    // Deriving the old table from the current layout keeps the other columns alike, so the two
    // left out are the only difference.
    for (const db::ColumnDef& column : current.Columns()) {
        if (column.name != QLatin1String("KPEL51A0") && column.name != QLatin1String("Section9"))
            old.AddColumn(column);
    }
    old.SetPrimaryKey(current.PrimaryKey());
    const QString data = m_app->DataFolder();
    std::shared_ptr<db::Database> database = db::Database::ForFolder(data);
    database->DropTable(QStringLiteral("MAREGT"));
    database->CreateTable(old);
    {
        db::Table table(database, QStringLiteral("MAREGT"));
        table.Open();
        AppendRow(table, {{"CompanyId", 1}, {"Control", "0001"}, {"OwnerAddr1", "1 MAIN ST"}, {"OwnerCity", "BOSTON"},
                          {"OwnerState", "MA"}, {"OwnerZip", "02134"}, {"GarAddr1", "3 BARN|LN"}});
        table.Post();
    }

    TEncTable regt(database, QStringLiteral("MAREGT"));
    regt.Open();
    ASSERT_TRUE(SchemaUpgradeRegistrationTable(regt, data));

    // Opened anew because the table as first opened had no Section9 field.
    regt.Open();
    ASSERT_EQ(regt.RecordCount(), 1);
    // The old row had no Section9 and so no renewal text: the result stops at AML's single at
    // sign, without a marker. The bar in 3 BARN|LN has become a blank.
    EXPECT_EQ(regt.FieldByName("Section9")->AsBytes(),
              QByteArray("OMA|1 MAIN ST||BOSTON|MA|02134|||@ORA||||||||@SEL||||||||@LN1||||||||@LN2||||||||@"
                         "LMA||||||||@LRA||||||||@GAR|3 BARN LN|||||||@AML||||||||@"));
    for (const char* column : {"OwnerAddr1", "OwnerCity", "OwnerState", "OwnerZip", "GarAddr1"})
        EXPECT_EQ(Text(regt, column), QString()) << column;
}
