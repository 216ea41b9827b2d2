/*
 * Checks how the shared tables are created, upgraded and cleaned up, in the data folder and the
 * base folder alike. Missing tables are made from their layouts; an older table gets a missing
 * column or index in place and keeps its rows. The certificate table is the exception: without its
 * marker column it is moved to an archive folder and made again empty. The ensure functions answer
 * true only when they created the table in the folder asked about, so an upgrade answers false.
 * Several tests run a step twice, because every program start repeats it.
 */
#include "DataTablesTest.h"
#include "data/SharedTables.h"
#include "data/TableBuilder.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "schema/LayoutTableDef.h"

#include <QDir>

namespace {

// The tables that a fresh start must leave in both folders. MAREGSEL is not among them, since the
// builder deletes it.
const QStringList SharedTables{"MALIENHD", "MAINSURE", "MAOWNER", "MAREGMSG",
                               "MAREGCRT", "MARECOVR", "MAREGTLST", "MARLST"};

// The company table as its data module will make it, so the contact-column step has a table.
TableBuilderSteps StepsWithCompanyTable()
{
    // Replaces one default step and keeps the others. The step finds its folders through the
    // global application object, which must exist when it runs.
    TableBuilderSteps steps = DefaultTableBuilderSteps();
    steps.CompanyTable = [] {
        // Each folder is tested on its own, so a second run over existing tables changes nothing.
        for (const QString& folder : {KELBApplication->DataFolder(), KELBApplication->BaseFolder()})
            if (!db::Database::ForFolder(folder)->TableExists("MACOMPNY"))
                db::Database::ForFolder(folder)->CreateTable(
                    TableDefFromLayout(*FindTableLayout("MACOMPNY"), LayoutColumns::Created));
    };
    return steps;
}

// Derived from the current layout with one column left out, so the marker stays the only column
// missing even when the layout grows.
db::TableDef RegCertWithoutMarker()
{
    db::TableDef old("MAREGCRT");
    const db::TableDef current = TableDefFromLayout(*FindTableLayout("MAREGCRT"));
    for (const db::ColumnDef& column : current.Columns())
        if (column.name != "KPEL50A0")
            old.AddColumn(column);
    // Only the columns were copied, so the key has to be set here.
    old.SetPrimaryKey({"CompanyId", "Control"});
    return old;
}

// The company is fixed at 1 and the key is company plus control, so rows in one table need
// different control values.
void AddRegCert(const QString& folder, const QString& control)
{
    db::Table t(db::Database::ForFolder(folder), "MAREGCRT");
    t.Open();
    t.Append();
    t.FieldByName("CompanyId")->SetAsInteger(1);
    t.FieldByName("Control")->SetAsString(control);
    t.FieldByName("PlateNo")->SetAsString("123ABC");
    t.Post();
}

} // namespace

class SharedTablesTest : public DataTablesTest {};

TEST_F(SharedTablesTest, FreshDataRootGetsEveryTableInDataAndBaseWithItsLayout)
{
    // The steps run against empty folders, so the builder has to make each table itself.
    ASSERT_TRUE(EnsureTables(StepsWithCompanyTable()));
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        for (const QString& table : SharedTables)
            ExpectLayout(folder, table);
        EXPECT_FALSE(Db(folder)->TableExists("MAREGSEL"));
        EXPECT_FALSE(Db(folder)->TableExists("MALIENHD_BACKUP"));
    }

    // A second start finds everything in place and keeps the rows.
    AddLien(DataFolder(), "L1", "First Bank");
    AddRegCert(DataFolder(), "00000001");
    ASSERT_TRUE(EnsureTables(StepsWithCompanyTable()));
    // The two empty parts at the end are the columns AddLien left blank; the second run must not
    // fill them.
    EXPECT_EQ(LienRows(DataFolder()), QStringList{"L1/First Bank//"});
    EXPECT_EQ(Column(DataFolder(), "MAREGCRT", "Control", "CompanyId;Control"), QStringList{"00000001"});
    // A table that already has its marker is not archived, so not even the archive folder appears.
    EXPECT_FALSE(QDir(DataFolder() + "JQW").exists());
}

TEST_F(SharedTablesTest, EnsureAnswersWhetherItCreatedTheTableOfTheFolderGiven)
{
    EXPECT_TRUE(SchemaEnsureOwnerTable());
    EXPECT_TRUE(Db(BaseFolder())->TableExists("MAOWNER"));
    // The first call made the table in both folders, so there is nothing left to create.
    EXPECT_FALSE(SchemaEnsureOwnerTable());
    // The base folder given: only the base folder is looked at.
    Db(BaseFolder())->DropTable("MAOWNER");
    // True although the data folder still has its table: with a folder given, that folder alone
    // decides the answer.
    EXPECT_TRUE(SchemaEnsureOwnerTable(BaseFolder()));
}

TEST_F(SharedTablesTest, ObsoleteSelectionTableIsDeletedWhereverItExists)
{
    for (const QString& folder : {DataFolder(), BaseFolder()})
        Db(folder)->CreateTable(db::TableDef("MAREGSEL").AddColumns("Control CHAR(8)"));
    // False even though two tables were deleted, as nothing was created.
    EXPECT_FALSE(SchemaDropRegSelTable());
    EXPECT_FALSE(Db(DataFolder())->TableExists("MAREGSEL"));
    EXPECT_FALSE(Db(BaseFolder())->TableExists("MAREGSEL"));
    EXPECT_FALSE(SchemaDropRegSelTable()); // nothing left to delete is no error
}

TEST_F(SharedTablesTest, LienholderTableFromBeforeFavouritesGetsTheColumnAndKeepsItsRows)
{
    // The plain create function still makes the table without the FAVOURITE column, so it can
    // stand for the older state.
    for (const QString& folder : {DataFolder(), BaseFolder()})
        SchemaCreateLienholderTable(folder);
    ASSERT_EQ(Db(DataFolder())->ReadTableDef("MALIENHD").FindColumn("FAVOURITE"), nullptr);
    AddLien(DataFolder(), "L1", "First Bank", "U");

    EXPECT_FALSE(SchemaEnsureLienholderTable());
    ExpectLayout(DataFolder(), "MALIENHD");
    ExpectLayout(BaseFolder(), "MALIENHD");
    EXPECT_EQ(LienRows(DataFolder()), QStringList{"L1/First Bank/U/"});
}

TEST_F(SharedTablesTest, CertificateTableWithoutMarkerIsArchivedOnceAndRecreatedEmpty)
{
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        Db(folder)->CreateTable(RegCertWithoutMarker());
        AddRegCert(folder, "00000007");
    }
    // An earlier archived copy is replaced.
    Db(DataFolder() + "JQW")->CreateTable(RegCertWithoutMarker());
    // Control 00000001 marks the older archive. If it turned up after the run, the new copy would
    // have been added to the old one instead of replacing it.
    AddRegCert(DataFolder() + "JQW", "00000001");

    // False, although the table is new: one was there before, and it was only replaced.
    EXPECT_FALSE(SchemaEnsureRegCertTable());
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        ExpectLayout(folder, "MAREGCRT");
        EXPECT_TRUE(Column(folder, "MAREGCRT", "Control", "CompanyId;Control").isEmpty());
        // The base folder gets an archive of its own, apart from the one in the data folder.
        const QString archive = QDir(folder).filePath("JQW");
        EXPECT_EQ(Column(archive, "MAREGCRT", "Control", "CompanyId;Control"), QStringList{"00000007"});
        EXPECT_EQ(Column(archive, "MAREGCRT", "PlateNo", "CompanyId;Control"), QStringList{"123ABC"});
        EXPECT_EQ(Db(archive)->ReadTableDef("MAREGCRT").FindColumn("KPEL50A0"), nullptr);
    }

    // The next start finds the marker: the new rows and the archive stay.
    AddRegCert(DataFolder(), "00000009");
    // Had the table been archived again, 00000009 would have pushed 00000007 out of the archive
    // and left the live table empty.
    EXPECT_FALSE(SchemaEnsureRegCertTable());
    EXPECT_EQ(Column(DataFolder(), "MAREGCRT", "Control", "CompanyId;Control"), QStringList{"00000009"});
    EXPECT_EQ(Column(DataFolder() + "JQW", "MAREGCRT", "Control", "CompanyId;Control"), QStringList{"00000007"});
}

TEST_F(SharedTablesTest, FailedCertificateArchiveLeavesTableAndArchiveAsTheyWere)
{
    Db(DataFolder())->CreateTable(RegCertWithoutMarker());
    AddRegCert(DataFolder(), "00000007");
    // An archive database that cannot be used.
    const QByteArray damaged(4096, 'x');
    // SQLite recognises its files by a fixed header, so a file of nothing but x can't be opened as
    // a database.
    WriteFile(DataFolder() + "JQW/tables.sqlite", damaged);

    // The error reaches the caller. The old table must still be complete at that point, because
    // its rows have no other copy.
    EXPECT_THROW(SchemaEnsureRegCertTable(), EDatabaseError);
    EXPECT_EQ(Db(DataFolder())->ReadTableDef("MAREGCRT").FindColumn("KPEL50A0"), nullptr);
    EXPECT_EQ(Column(DataFolder(), "MAREGCRT", "Control", "CompanyId;Control"), QStringList{"00000007"});
    // Compared byte for byte: the failed attempt must not replace or repair the damaged file.
    EXPECT_EQ(ReadFile(DataFolder() + "JQW/tables.sqlite"), damaged);
}

// A recover list made before the list read its rows by the company's index gets the
// index at the next start, in the data and the base folder, with its rows.
TEST_F(SharedTablesTest, ARecoverListFromBeforeItsIndexGetsItAndKeepsItsRows)
{
    const db::TableDef current = TableDefFromLayout(*FindTableLayout("MARECOVR"));
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        db::TableDef old("MARECOVR");
        // Copies the columns and leaves the indexes out, so the missing index is the only
        // difference from the current layout that matters here.
        for (const db::ColumnDef& column : current.Columns())
            old.AddColumn(column);
        old.SetPrimaryKey({"CompanyId", "Control"});
        Db(folder)->CreateTable(old);
        Db(folder)->Execute("INSERT INTO MARECOVR (CompanyId, Control, Msg1) VALUES (1, 'D0001', 'Ready')");
        ASSERT_EQ(Db(folder)->ReadTableDef("MARECOVR").FindIndex("byCompany"), nullptr);
    }
    EXPECT_FALSE(SchemaEnsureRecoverTable());
    EXPECT_FALSE(SchemaEnsureRecoverTable()) << "a second start finds it in place";
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        const db::TableDef made = Db(folder)->ReadTableDef("MARECOVR");
        // The index must cover the company alone; the key, which begins with the same column,
        // doesn't count as this index.
        const db::IndexDef* index = made.FindIndex("byCompany");
        ASSERT_NE(index, nullptr) << folder.toStdString();
        EXPECT_EQ(index->fields, QStringList{"CompanyId"});
        EXPECT_EQ(Column(folder, "MARECOVR", "Control", "CompanyId;Control"), QStringList{"D0001"});
    }
}
