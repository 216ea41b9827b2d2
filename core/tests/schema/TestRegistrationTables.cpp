/*
 * Drives the startup code that creates, archives, upgrades and extends the registration tables,
 * and checks the outcome in real databases. An upgrade test writes a table in an older layout,
 * runs the schema call, then compares the new table, the archive folder and the returned value.
 * The data folder and the base folder are separate databases, and the startup calls are expected
 * to handle both. Rows are written through TEncTable, and read back through it for clear text or
 * through a plain db::Table for the stored value. The environment and the address set factory live
 * outside the fixture, so tear-down has to reset them.
 */
#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/RegistrationTables.h"
#include "schema/SchemaLayouts.h"

#include <QDir>
#include <QMap>
#include <functional>
#include <memory>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// A layout an older program wrote: the current created columns without some, some with
// another type, with or without the key.
db::TableDef OldLayout(const QString& table, const QStringList& without, bool keyed = true,
                       const QMap<QString, QString>& retyped = {})
{
    const db::TableDef current = TableDefFromLayout(*FindTableLayout(table), LayoutColumns::Created);
    // Only columns and, if asked for, the key are carried over. Indexes are never copied, so an
    // index found after an upgrade must have come from the upgrade.
    db::TableDef old(current.Name());
    for (const db::ColumnDef& column : current.Columns()) {
        if (without.contains(column.name))
            continue;
        // A changed type is parsed from column text, so Owner1DOB mapped to DATE becomes
        // "Owner1DOB DATE". The column keeps its place in the order.
        old.AddColumn(retyped.contains(column.name) ? db::ColumnDef::Parse(column.name + " " + retyped[column.name])
                                                    : column);
    }
    // A table without the key accepts duplicate key values, which the failed upgrade test needs.
    if (keyed)
        old.SetPrimaryKey(current.PrimaryKey());
    return old;
}

// Chooses the setter by the type held in the variant. Dates and byte arrays have their own
// setters; anything else goes in as text, so CompanyId 1 is set as "1". Columns not named in the
// values are left unset.
void AppendRow(db::DataSet& table, const Values& values)
{
    table.Append();
    for (const auto& [name, value] : values) {
        if (value.typeId() == QMetaType::QDate)
            table.FieldByName(name)->SetAsDate(value.toDate());
        else if (value.typeId() == QMetaType::QByteArray)
            table.FieldByName(name)->SetAsBytes(value.toByteArray());
        else
            table.FieldByName(name)->SetAsString(value.toString());
    }
    table.Post();
}

QStringList ColumnNames(const db::TableDef& def)
{
    QStringList names;
    for (const db::ColumnDef& column : def.Columns())
        names << column.name;
    return names;
}

// Writes Section9 from OwnerAddr1; an address "FAIL" raises a database error.
class FakeAddressSet : public SchemaAddressSet {
public:
    // The text is kept between calls: LoadFromFields builds it from one row and WriteSection9
    // stores it, so without clearing, an earlier row's address could reach a later one.
    void ClearAll() override { m_text.clear(); }
    void LoadFromFields(db::DataSet& row) override
    {
        const QString line = row.FieldByName("OwnerAddr1")->AsString();
        // Lets a test break the copying at a chosen row, after the new table has already been
        // created.
        if (line == "FAIL")
            throw EDatabaseError(EDatabaseError::GeneralSqlError, "address set failed");
        // The address "1 MAIN ST" becomes "OMA|1 MAIN ST@", a value that can't be mistaken for one
        // stored in the old table.
        m_text = "OMA|" + line + "@";
    }
    void WriteSection9(db::DataSet& row) override { row.FieldByName("Section9")->SetAsBytes(m_text.toUtf8()); }

private:
    QString m_text;
};

} // namespace

class RegistrationTablesTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The order matters: the application needs its data root before it creates folders, and
        // the context must know the environment before the encipherment is set up on that context.
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        m_app->SetDataRoot();
        m_app->CreateFolders();
        Context().UseEnvironment(m_app.get());
        m_enc = std::make_unique<ScopedInitEnc>(Context());
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse. The factory is cleared so that a fake installed by one
        // test doesn't reach the next, and the context lets go of its raw pointer before the
        // application it points to is destroyed.
        SetSchemaAddressSetFactory({});
        m_enc.reset();
        Context().UseEnvironment(nullptr);
        m_app.reset();
        DataRootTest::TearDown();
    }

    QString Data() const { return m_app->DataFolder(); }
    QString Base() const { return m_app->BaseFolder(); }
    static std::shared_ptr<db::Database> Db(const QString& folder) { return db::Database::ForFolder(folder); }
    // An archive is an ordinary database in a folder derived from the table's own folder, so it
    // can be read with the same calls.
    static std::shared_ptr<db::Database> Archive(const QString& folder) { return Db(SchemaArchiveFolder(folder)); }

    // Creates the table and fills it through the enciphering table (group fields are
    // stored enciphered, as the program writes them).
    static void CreateWithRows(const QString& folder, const db::TableDef& def, const QList<Values>& rows)
    {
        Db(folder)->CreateTable(def);
        TEncTable table(Db(folder), def.Name());
        table.Open();
        for (const Values& row : rows)
            AppendRow(table, row);
    }
    static int RowCount(const std::shared_ptr<db::Database>& database, const QString& table)
    {
        // Counting needs no clear text, so a plain table is enough, for archives as well.
        db::Table t(database, table);
        t.Open();
        return t.RecordCount();
    }
    static void InstallFakeAddressSet()
    {
        SetSchemaAddressSetFactory([] { return std::make_unique<FakeAddressSet>(); });
    }

    std::unique_ptr<TKELBApplication> m_app;
    std::unique_ptr<ScopedInitEnc> m_enc;
};

// Starts with no tables, so the ensure calls return true the first time and false once the tables
// exist.
TEST_F(RegistrationTablesTest, FreshFoldersGetAllFourTablesWithTheirLayouts)
{
    EXPECT_TRUE(SchemaEnsureRegistrationTables());
    EXPECT_TRUE(SchemaEnsureTemplateTable());
    EXPECT_TRUE(SchemaEnsureImpExpTable());

    // The index names are written out here instead of being taken from the layout, so an index
    // dropped from the layout by mistake makes the test fail.
    const struct {
        const char* table;
        QStringList indexes;
    } cases[] = {
        {"MAREGT", {"byVIN", "byStatusControl", "byStatusName", "byStatusPlate", "byStatusDate", "byStatDate", "bySelected"}},
        {"MAREGTIMPORT", {"byVIN", "byLastName"}},
        {"MAREGTPT", {"byName"}},
        {"MAIMPEXP", {"byLastName"}},
    };
    for (const QString& folder : {Data(), Base()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((folder + c.table).toStdString());
            const TableLayout& layout = *FindTableLayout(c.table);
            const db::TableDef expected = TableDefFromLayout(layout, LayoutColumns::Created);
            const db::TableDef actual = Db(folder)->ReadTableDef(c.table);
            // The names are compared first and stop the test on a mismatch, because the type loop
            // below uses the same position in both column lists.
            ASSERT_EQ(ColumnNames(actual), ColumnNames(expected));
            for (size_t i = 0; i < actual.Columns().size(); ++i)
                EXPECT_EQ(actual.Columns()[i].TypeText(), expected.Columns()[i].TypeText());
            EXPECT_EQ(actual.PrimaryKey(), layout.Key);
            QStringList indexes;
            for (const db::IndexDef& index : actual.Indexes())
                indexes << index.name;
            QStringList expectedIndexes = c.indexes;
            // Both lists are sorted since the order in which a database lists its indexes isn't
            // part of what is checked.
            indexes.sort();
            expectedIndexes.sort();
            EXPECT_EQ(indexes, expectedIndexes);
            for (const QString& index : c.indexes)
                EXPECT_EQ(actual.FindIndex(index)->fields, layout.FindIndex(index)->Fields);
        }
        // Nothing old was replaced, so not even the archive folder may appear.
        EXPECT_FALSE(QDir(SchemaArchiveFolder(folder)).exists());
    }

    // The next start finds every table current.
    EXPECT_FALSE(SchemaEnsureRegistrationTables());
    EXPECT_FALSE(SchemaEnsureTemplateTable());
    EXPECT_FALSE(SchemaEnsureImpExpTable());
    EXPECT_FALSE(QDir(SchemaArchiveFolder(Data())).exists());
}

// Follows old rows through archiving, rebuilding and copying back, including the fields that are
// worked out anew on the way, and then checks that a second start does nothing more.
TEST_F(RegistrationTablesTest, OldRegistrationTableIsArchivedAndUpgradedOnceWithItsRows)
{
    InstallFakeAddressSet();
    // Older layout: no marker, no Section9, the date of birth stored as a DATE.
    const db::TableDef old = OldLayout("MAREGT", {"KPEL51A0", "Section9"}, true, {{"Owner1DOB", "DATE"}});
    CreateWithRows(Data(), old,
                   {{{"CompanyId", 1}, {"Control", "0001"}, {"Status", ""}, {"StatusText", "stale"},
                     {"TransType", "NA"}, {"Owner1Type", "I"}, {"Owner1LastName", "SMITH"},
                     {"Owner1FirstName", "ANN"}, {"Owner1DL", "D1234"}, {"Owner1DOB", QDate(1970, 5, 6)},
                     {"OwnerAddr1", "1 MAIN ST"}, {"VehVIN", "VIN1"}},
                    {{"CompanyId", 1}, {"Control", "0002"}, {"Status", "Z"}, {"TransType", "LS"},
                     {"Owner1Type", "C"}, {"Owner1LastName", "ACME"}, {"Owner1FirstName", "CORP"}},
                    {{"CompanyId", 2}, {"Control", "0001"}, {"Status", "B"}, {"TransType", "XX"},
                     {"Owner1Type", "L"}, {"Lessee1LastName", "LEE"}, {"Lessee1FirstName", "BO"},
                     {"Owner1LastName", "IGNORED"}},
                    {{"CompanyId", 2}, {"Control", "0002"}, {"Status", "Q"}, {"TransType", "S"},
                     {"Owner1LastName", "NOTYPE"}}});
    // The base folder gets the same old table without rows, which shows that an empty table is
    // archived and upgraded too.
    CreateWithRows(Base(), old, {});
    // The imported-deals table is current and must not be touched, although its name
    // begins with the other one's.
    SchemaCreateRegistrationTable(Data(), "MAREGTIMPORT");
    {
        TEncTable import(Db(Data()), "MAREGTIMPORT");
        import.Open();
        AppendRow(import, {{"CompanyId", 1}, {"Control", "0009"}, {"Status", ""}});
    }
    // Keeps the stored form of the licence number from before the upgrade. It must differ from
    // "D1234", otherwise the later comparison couldn't tell a copied cipher text from clear text.
    QVariant storedDl;
    {
        db::Table plain(Db(Data()), "MAREGT");
        plain.Open();
        ASSERT_TRUE(plain.Locate("CompanyId;Control", {1, "0001"}));
        storedDl = plain.FieldByName("Owner1DL")->Value();
        ASSERT_NE(storedDl.toString(), "D1234");
    }

    EXPECT_FALSE(SchemaEnsureRegistrationTables()); // the imported-deals table existed

    for (const QString& folder : {Data(), Base()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(SchemaTableHasMarker(folder, "MAREGT"));
        // The archive must hold the table as it was, so its columns are compared with the old
        // layout and not with the current one.
        EXPECT_EQ(ColumnNames(Archive(folder)->ReadTableDef("MAREGT")), ColumnNames(old));
        EXPECT_EQ(RowCount(Archive(folder), "MAREGT"), folder == Data() ? 4 : 0);
        // A match on the start of the name would have taken MAREGTIMPORT along with MAREGT. Its
        // absence here and its one remaining row below show that it was left alone.
        EXPECT_FALSE(Archive(folder)->TableExists("MAREGTIMPORT"));
    }
    EXPECT_EQ(RowCount(Db(Data()), "MAREGTIMPORT"), 1);
    EXPECT_EQ(Db(Data())->ReadTableDef("MAREGT").FindIndex("byVIN")->fields, QStringList{"VehVIN"});

    const struct {
        int company;
        const char* control;
        const char* status;
        const char* statusText;
        const char* transDesc;
        const char* fullName;
    } expected[] = {
        {1, "0001", "A", "Incomplete", "New Issue", "SMITH, ANN"},
        {1, "0002", "Z", "Complete", "Salvage title", "ACMECORP"},
        {2, "0001", "B", "Transmit", "", "LEE, BO"},
        {2, "0002", "Q", "", "Renewal", ""},
    };
    TEncTable regt(Db(Data()), "MAREGT");
    regt.Open();
    ASSERT_EQ(regt.RecordCount(), 4);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.control);
        ASSERT_TRUE(regt.Locate("CompanyId;Control", {e.company, e.control}));
        EXPECT_EQ(regt.FieldByName("Status")->AsString(), e.status);
        EXPECT_EQ(regt.FieldByName("StatusText")->AsString(), e.statusText);
        EXPECT_EQ(regt.FieldByName("TransDesc")->AsString(), e.transDesc);
        EXPECT_EQ(regt.FieldByName("FullName")->AsString(), e.fullName);
    }
    ASSERT_TRUE(regt.Locate("CompanyId;Control", {1, "0001"}));
    EXPECT_EQ(regt.FieldByName("Owner1DL")->AsString(), "D1234");
    EXPECT_TRUE(regt.FieldByName("Owner1DOB")->IsNull()); // its type changed
    // The old table had no Section9, so the value comes from the address set, which built it from
    // the row's OwnerAddr1.
    EXPECT_EQ(regt.FieldByName("Section9")->AsBytes(), QByteArray("OMA|1 MAIN ST@"));
    EXPECT_EQ(regt.FieldByName("VehVIN")->AsString(), "VIN1");
    regt.Close();
    {
        // Read without deciphering, to compare the stored value itself. Reading through TEncTable
        // would also succeed if the value had been deciphered and enciphered again.
        db::Table plain(Db(Data()), "MAREGT");
        plain.Open();
        ASSERT_TRUE(plain.Locate("CompanyId;Control", {1, "0001"}));
        EXPECT_EQ(plain.FieldByName("Owner1DL")->Value(), storedDl); // copied as cipher text
    }

    // A second start archives nothing and leaves the rows alone.
    {
        // The extra row makes a repeated upgrade visible: the archive would then hold five rows
        // instead of four.
        TEncTable more(Db(Data()), "MAREGT");
        more.Open();
        AppendRow(more, {{"CompanyId", 3}, {"Control", "0001"}});
    }
    EXPECT_FALSE(SchemaEnsureRegistrationTables());
    EXPECT_EQ(RowCount(Archive(Data()), "MAREGT"), 4);
    EXPECT_EQ(RowCount(Db(Data()), "MAREGT"), 5);
    TEncTable again(Db(Data()), "MAREGT");
    again.Open();
    // Called directly on a current table, the upgrade returns false and leaves the table closed,
    // so a caller has to open it again before use.
    EXPECT_FALSE(SchemaUpgradeRegistrationTable(again, Data()));
    EXPECT_FALSE(again.Active());
}

// Covers both sources of Section9. A value in the archive wins over the address set, and with
// neither of them the field stays empty while the upgrade still succeeds.
TEST_F(RegistrationTablesTest, ArchivedSection9IsKeptAndMissingOneIsLeftEmptyWithoutAddressSet)
{
    const struct {
        const char* name;
        QStringList without;
        bool fakeAddressSet;
        QByteArray section9;
    } cases[] = {
        {"archive has Section9", {"KPEL51A0"}, true, "STORED"},
        {"no address set wired", {"KPEL51A0", "Section9"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins without a factory, so the fake from the first case can't fill Section9
        // in the second.
        SetSchemaAddressSetFactory({});
        if (c.fakeAddressSet)
            InstallFakeAddressSet();
        // Each case works in a folder named after it, so tables and archives of one case don't
        // affect another.
        const QString folder = m_dir->path() + "/" + c.name + "/";
        Values row {{"CompanyId", 1}, {"Control", "0001"}, {"OwnerAddr1", "1 MAIN ST"}};
        // The field can be set only if the old layout has the column; otherwise there is nothing
        // to write to.
        if (!c.without.contains("Section9"))
            row.append({"Section9", QByteArray("STORED")});
        CreateWithRows(folder, OldLayout("MAREGTIMPORT", c.without), {row});

        TEncTable table(Db(folder), "MAREGTIMPORT");
        table.Open();
        EXPECT_TRUE(SchemaUpgradeRegistrationTable(table, folder));
        // The upgrade put a new table in place of the old one, so it is opened afresh before its
        // rows are read.
        table.Open();
        ASSERT_EQ(table.RecordCount(), 1);
        // In the first case the fake would have written "OMA|1 MAIN ST@", so finding "STORED"
        // proves that the archived value was kept.
        EXPECT_EQ(table.FieldByName("Section9")->AsBytes(), c.section9);
        // The old table was created without indexes, so this one shows that the table was rebuilt
        // from the current layout.
        EXPECT_NE(Db(folder)->ReadTableDef("MAREGTIMPORT").FindIndex("byLastName"), nullptr);
    }
}

// Whatever stops the upgrade, the old table must be back with its rows, and the archive from an
// earlier upgrade must be unharmed.
TEST_F(RegistrationTablesTest, FailedUpgradeLeavesTableAndPreviousArchiveAndIsReported)
{
    // Just two columns and a row "PREV", so this earlier archive can't be confused with one made
    // from the table under test.
    const db::TableDef previousArchive = db::TableDef("MAREGT").AddColumns("CompanyId INTEGER, Control CHAR(8)");
    // Written without the key, so that the first case can hold two rows with company 1 and control
    // "0001"; the rebuilt, keyed table then refuses the second.
    const db::TableDef old = OldLayout("MAREGT", {"KPEL51A0", "Section9"}, false);
    const struct {
        const char* name;
        QList<Values> rows;
        bool throughEnsure;      // else the copy-back reports and returns false
        QString message;
    } cases[] = {
        {"row violates the new key",
         {{{"CompanyId", 1}, {"Control", "0001"}}, {{"CompanyId", 1}, {"Control", "0001"}}}, true, ""},
        {"error while filling a row",
         {{{"CompanyId", 1}, {"Control", "0001"}}, {{"CompanyId", 1}, {"Control", "0002"}, {"OwnerAddr1", "FAIL"}}},
         true, ""},
        {"archive cannot be read back",
         {{{"CompanyId", 1}, {"Control", "0001"}}}, false, "Error opening archive registration table."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallFakeAddressSet();
        // Prompts add up over the cases, and the comparison below expects exactly one text.
        m_prompts->Clear();
        const QString folder = m_dir->path() + "/" + c.name + "/";
        CreateWithRows(SchemaArchiveFolder(folder), previousArchive, {{{"CompanyId", 7}, {"Control", "PREV"}}});
        CreateWithRows(folder, old, c.rows);

        TEncTable table(Db(folder), "MAREGT");
        table.Open();
        if (c.throughEnsure) {
            // A database error isn't turned into a prompt here: it must reach the caller, after
            // the tables have been put back.
            EXPECT_THROW(SchemaEnsureRegistrationTables(folder), EDatabaseError);
        } else {
            const QString elsewhere = m_dir->path() + "/empty/";
            // Runs the general upgrade with its own create and copy steps. The copy step ignores
            // the archive folder it is handed and reads from one that holds no table, so it
            // reports an error and returns false, and that false has to undo the upgrade just as
            // an exception does.
            EXPECT_FALSE(SchemaUpgradeTableLayout(
                table, folder, [](const QString& f) { SchemaCreateRegistrationTable(f, "MAREGT"); },
                [&elsewhere](const QString& f, const QString&) {
                    return SchemaCopyRegistrationRows(f, elsewhere, "MAREGT");
                }));
            EXPECT_EQ(m_prompts->Texts(), QStringList{c.message});
            EXPECT_EQ(m_prompts->Asked().last().kind, mtError);
        }

        // The missing marker shows that the old table is in place again, so a later start would
        // still see it as one to upgrade.
        EXPECT_FALSE(SchemaTableHasMarker(folder, "MAREGT"));
        EXPECT_EQ(ColumnNames(Db(folder)->ReadTableDef("MAREGT")), ColumnNames(old));
        EXPECT_EQ(RowCount(Db(folder), "MAREGT"), c.rows.size());
        // The column list tells the archives apart: a leftover from the failed attempt would have
        // the many columns of the old registration table.
        EXPECT_EQ(ColumnNames(Archive(folder)->ReadTableDef("MAREGT")), ColumnNames(previousArchive));
        db::Table archived(Archive(folder), "MAREGT");
        archived.Open();
        ASSERT_EQ(archived.RecordCount(), 1);
        EXPECT_EQ(archived.FieldByName("Control")->AsString(), "PREV");
    }
}

// The template table has its own marker and copy step. DealerSale comes back null although the old
// row held "Y", while the similarly named DealerSaleNbr keeps "D42".
TEST_F(RegistrationTablesTest, TemplateCopyBackLeavesOutDealerSale)
{
    CreateWithRows(Data(), OldLayout("MAREGTPT", {"KPEL50A0"}),
                   {{{"CompanyId", 1}, {"Name", "LEASE"}, {"DealerSale", "Y"}, {"DealerSaleNbr", "D42"},
                     {"Owner1DL", "X987"}, {"VehMake", "FORD"}}});
    QVariant storedDl;
    {
        db::Table plain(Db(Data()), "MAREGTPT");
        plain.Open();
        storedDl = plain.FieldByName("Owner1DL")->Value();
    }

    // The base folder had no template table. It gets a new one with the marker, yet the call
    // returns false, since the table in the data folder already existed.
    EXPECT_FALSE(SchemaEnsureTemplateTable());

    EXPECT_TRUE(SchemaTableHasMarker(Data(), "MAREGTPT"));
    EXPECT_TRUE(SchemaTableHasMarker(Base(), "MAREGTPT"));
    EXPECT_EQ(RowCount(Archive(Data()), "MAREGTPT"), 1);
    db::Table plain(Db(Data()), "MAREGTPT");
    plain.Open();
    ASSERT_EQ(plain.RecordCount(), 1);
    EXPECT_TRUE(plain.FieldByName("DealerSale")->IsNull());
    EXPECT_EQ(plain.FieldByName("DealerSaleNbr")->AsString(), "D42");
    EXPECT_EQ(plain.FieldByName("VehMake")->AsString(), "FORD");
    // The licence number must be carried over as stored; the enciphering table below then shows
    // that it can still be read as "X987".
    EXPECT_EQ(plain.FieldByName("Owner1DL")->Value(), storedDl);
    plain.Close();
    TEncTable enc(Db(Data()), "MAREGTPT");
    enc.Open();
    EXPECT_EQ(enc.FieldByName("Owner1DL")->AsString(), "X987");

    // A copy-back whose archive cannot be opened reports it.
    EXPECT_FALSE(SchemaCopyTemplateRows(Data(), m_dir->path() + "/empty/"));
    EXPECT_EQ(m_prompts->LastText(), "Error opening archive registration template table.");
}

// Staging rows aren't copied back: both stay in the archive and the rebuilt table starts empty.
TEST_F(RegistrationTablesTest, OldStagingTableComesBackEmpty)
{
    CreateWithRows(Data(), OldLayout("MAIMPEXP", {"KPEL51A0"}),
                   {{{"Control", "0001"}, {"DlrNo", "D1"}}, {{"Control", "0002"}, {"DlrNo", "D1"}}});

    EXPECT_FALSE(SchemaEnsureImpExpTable());

    EXPECT_TRUE(SchemaTableHasMarker(Data(), "MAIMPEXP"));
    EXPECT_EQ(RowCount(Db(Data()), "MAIMPEXP"), 0);
    EXPECT_EQ(RowCount(Archive(Data()), "MAIMPEXP"), 2);
    EXPECT_TRUE(SchemaTableHasMarker(Base(), "MAIMPEXP"));
}

// Tables that lack only the later columns are extended in place, and running the same calls again
// must change nothing.
TEST_F(RegistrationTablesTest, AddedColumnsAreAppendedOnceInBothFolders)
{
    for (const QString& folder : {Data(), Base()}) {
        // The Created set produces tables as they were before the later columns, which gives the
        // calls below something to add.
        for (const char* table : {"MAREGT", "MAREGTLST", "MAREGTIMPORT", "MACOMPNY"})
            Db(folder)->CreateTable(TableDefFromLayout(*FindTableLayout(table), LayoutColumns::Created));
    }

    SchemaAddSalvageBrandColumns();
    SchemaAddCompanyContactColumns();

    for (const QString& folder : {Data(), Base()}) {
        for (const char* table : {"MAREGT", "MAREGTLST", "MAREGTIMPORT", "MACOMPNY"}) {
            SCOPED_TRACE((folder + table).toStdString());
            const db::TableDef all = TableDefFromLayout(*FindTableLayout(table), LayoutColumns::All);
            const db::TableDef actual = Db(folder)->ReadTableDef(table);
            // Comparing whole lists in order proves that the new columns were appended at the end
            // and not inserted among the others.
            ASSERT_EQ(ColumnNames(actual), ColumnNames(all));
            for (size_t i = 0; i < actual.Columns().size(); ++i)
                EXPECT_EQ(actual.Columns()[i].TypeText(), all.Columns()[i].TypeText());
        }
    }
    // MAREGT is created with 246 columns, at positions 0 to 245, so the first added one lands at
    // position 246.
    EXPECT_EQ(Db(Data())->ReadTableDef("MAREGT").Columns()[246].name, "SalvageBrand1");

    // Again: nothing is altered.
    EXPECT_FALSE(SchemaAddCharColumn(Data(), "MAREGT", "SalvageBrand1", 15));
    SchemaAddSalvageBrandColumns();
    SchemaAddCompanyContactColumns();
    EXPECT_EQ(Db(Data())->ReadTableDef("MACOMPNY").Columns().size(),
              size_t(FindTableLayout("MACOMPNY")->Columns.size()));

    // A column that the layout doesn't know is refused with an error, so a misspelt name can't add
    // a stray column.
    EXPECT_THROW(SchemaAddCharColumn(Data(), "MAREGT", "NotAColumn", 5), EDatabaseError);
}

// A missing index alone is no reason to rebuild: it is added to the existing table, without an
// archive and without losing rows.
TEST_F(RegistrationTablesTest, CurrentTablesWithoutTheirIndexesGetThemOnceAtTheNextStart)
{
    // Tables of the current layout written before the sort indexes joined it: the marker
    // is there, the indexes are not.
    for (const QString& folder : {Data(), Base()}) {
        for (const char* table : {"MAREGT", "MAREGTIMPORT"})
            CreateWithRows(folder, OldLayout(table, {}),
                           {{{"CompanyId", 1}, {"Control", "0002"}, {"Status", "A"}, {"Owner1LastName", "B"}},
                            {{"CompanyId", 1}, {"Control", "0001"}, {"Status", "A"}, {"Owner1LastName", "A"}}});
    }
    // Returns the names in lower case and sorted, so that neither letter case nor listing order
    // affects the comparison. The definition is held in a local so that it outlives the loop over
    // its indexes.
    auto indexes = [](const QString& folder, const QString& table) {
        QStringList names;
        const db::TableDef def = Db(folder)->ReadTableDef(table);
        for (const db::IndexDef& index : def.Indexes())
            names << index.name.toLower();
        names.sort();
        return names;
    };
    // Confirms the starting point; if the tables already had their indexes, the checks below would
    // prove nothing.
    ASSERT_TRUE(indexes(Data(), "MAREGT").isEmpty());

    // The first pass adds the indexes, and the second shows that a start with them in place leaves
    // the same result.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_FALSE(SchemaEnsureRegistrationTables());
        for (const QString& folder : {Data(), Base()}) {
            for (const char* table : {"MAREGT", "MAREGTIMPORT"}) {
                SCOPED_TRACE((folder + table).toStdString());
                QStringList expected;
                const db::TableDef layout = TableDefFromLayout(*FindTableLayout(table), LayoutColumns::Created);
                for (const db::IndexDef& index : layout.Indexes())
                    expected << index.name.toLower();
                expected.sort();
                EXPECT_EQ(indexes(folder, table), expected);
                EXPECT_EQ(RowCount(Db(folder), table), 2);
                // The marker is present, so the tables count as current and no archive may be
                // made.
                EXPECT_FALSE(QDir(SchemaArchiveFolder(folder)).exists());
            }
        }
    }
    EXPECT_TRUE(indexes(Data(), "MAREGT").contains("bystatuscontrol"));
}
