// The table repair over a data folder and its base folder of clean copies, on real
// damaged database files.

#include "DamagedTables.h"
#include "QStringPrinter.h"
#include "TTableRepair.h"
#include "TTUtility.h"
#include "TablesTest.h"
#include "env/EAbort.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Gives each test a repair object of its own over the data folder m_data, which the tests damage,
// and the base folder m_base, which holds the clean copies. No folder is set at first, so a test
// either calls SetUpAsRebuildAll or sets them itself.
class TableRepairTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        m_repair = std::make_unique<TTableRepair>();
    }
    void TearDown() override
    {
        // The repair goes before the folders it worked on, the reverse of the order in SetUp.
        m_repair.reset();
        TablesTest::TearDown();
    }

    // The repair as Rebuild All sets it up.
    void SetUpAsRebuildAll()
    {
        // Both folders are given with a closing slash here;
        // FixTableAndIndexesRebuildsTheTableAndRegeneratesItsIndexes gives them without one, so
        // the two forms are both covered.
        m_repair->SetAltSourceDirectory(m_base + QLatin1Char('/'));
        m_repair->SetSourceDirectory(m_data + QLatin1Char('/'));
        m_repair->SetRepairTempPath(m_data + QStringLiteral("/Repair"));
    }
    QString RepairFolder() const { return m_data + QStringLiteral("/Repair"); }

    // A second table with a catalogue layout, in both folders: MAINSURE (key InsNumber,
    // index byName on InsName, InsNumber).
    void MakeInsurers(const QString& folder, int count)
    {
        // The layout comes first and the rows after it, so a count of 0 leaves an empty table,
        // which is the shape of a clean copy. A count of 3 gives ('1', 'INSURER 1') up to ('3',
        // 'INSURER 3').
        damage::Execute(folder, QStringLiteral("CREATE TABLE MAINSURE (InsNumber VARCHAR(8), InsName VARCHAR(30), PRIMARY KEY (InsNumber))"));
        damage::Execute(folder, QStringLiteral("CREATE INDEX MAINSURE_byName ON MAINSURE (InsName, InsNumber)"));
        for (int i = 1; i <= count; ++i)
            damage::Execute(folder, QStringLiteral("INSERT INTO MAINSURE VALUES ('%1', 'INSURER %1')").arg(i));
    }

    std::unique_ptr<TTableRepair> m_repair;
};

TEST_F(TableRepairTest, FixAllRepairsEveryDamagedTableFromItsCleanCopyWithoutLosingAGoodRow)
{
    // The index on the last name must fill at least two leaf pages, because leaves[1] is
    // overwritten below; a handful of rows would not be enough.
    damage::MakeLienholders(m_data, 3000);
    damage::MakeEmptyLienholders(m_base);
    MakeInsurers(m_data, 20);
    MakeInsurers(m_base, 0);
    // MAINSURE loses an index but no row and no column, so its damage shows only against the
    // layout it ought to have.
    damage::Execute(m_data, QStringLiteral("DROP INDEX MAINSURE_byName"));
    damage::Execute(m_data, QStringLiteral("CREATE TABLE LOOSE (Name VARCHAR(8))")); // no clean copy
    // The index of the lienholders damaged on disk.
    const QList<int> leaves = damage::LeafPages(m_data, QStringLiteral("MALIENHD_LienLastNameKey"));
    // The overwritten page belongs to the index and not to the table, so all 3000 rows can still
    // be read and must all be there after the run.
    damage::OverwritePage(m_data, leaves[1]);

    SetUpAsRebuildAll();
    // The skipped table LOOSE does not turn the result to false; it only leaves a line in the log.
    EXPECT_TRUE(m_repair->FixAll());

    EXPECT_EQ(damage::Integrity(m_data), QStringLiteral("ok"));
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 3000);
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MAINSURE"), QStringLiteral("InsName")).size(), 20);
    EXPECT_EQ(tutil::VerifyTable(Path(m_data, "MAINSURE.DB"), QString(), 0), tutil::LevelOk);
    EXPECT_EQ(tutil::VerifyTable(Path(m_data, "MALIENHD.DB"), QString(), 0), tutil::LevelOk);
    EXPECT_TRUE(ErrorLogLines().contains(QStringLiteral("Skipping %1/LOOSE.DB Alt file not found").arg(m_base)));
    EXPECT_TRUE(QDir(RepairFolder()).isEmpty()); // a good run leaves no work behind
}

TEST_F(TableRepairTest, ADamagedCleanCopyStopsTheRunAndKeepsItsWork)
{
    // The data table is sound here. What stops the run is its copy in the base folder, which lacks
    // InsName.
    MakeInsurers(m_data, 3);
    // Listed first: its clean copy has lost a column of its layout.
    damage::Execute(m_base, QStringLiteral("CREATE TABLE MAINSURE (InsNumber VARCHAR(8), PRIMARY KEY (InsNumber))"));
    damage::MakeLienholders(m_data, 5);
    damage::MakeEmptyLienholders(m_base);
    // MALIENHD has damage that a run reaching it would mend from its clean copy. Finding Zip still
    // absent at the end therefore shows that the run stopped before this table.
    damage::Execute(m_data, QStringLiteral("ALTER TABLE MALIENHD DROP COLUMN Zip"));

    SetUpAsRebuildAll();
    EXPECT_FALSE(m_repair->FixAll());
    EXPECT_EQ(ErrorLogLines().last(), QStringLiteral("Bad header Alternate Table Header: %1/MAINSURE.DB").arg(m_base));
    // The tables after it stay as they were.
    EXPECT_FALSE(damage::Columns(m_data, QStringLiteral("MALIENHD")).contains(QStringLiteral("Zip")));
}

TEST_F(TableRepairTest, ACleanCopyOfAnOlderLayoutIsRefusedSoNoColumnIsLost)
{
    // The data table carries a column its clean copy lacks (no layout of the catalogue
    // speaks for either): rebuilding from the copy would drop the column's values.
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MAEXTRA (Code VARCHAR(4), Note VARCHAR(20), Added VARCHAR(10))"));
    damage::Execute(m_data, QStringLiteral("INSERT INTO MAEXTRA VALUES ('A', 'first', 'kept')"));
    damage::Execute(m_base, QStringLiteral("CREATE TABLE MAEXTRA (Code VARCHAR(4), Note VARCHAR(20))"));

    SetUpAsRebuildAll();
    EXPECT_FALSE(m_repair->FixAll());
    // The message names the lost column and both tables, the copy first and the data table second,
    // so the arguments must stay in the order base, data.
    EXPECT_EQ(ErrorLogLines().last(),
              QStringLiteral("Bad structure Alternate Table Structure: %1/MAEXTRA.DB lacks the columns Added of %2/MAEXTRA.DB")
                  .arg(m_base, m_data));
    // The refusal has to come before any change to the data table: its one row still holds the
    // value in the extra column.
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MAEXTRA"), QStringLiteral("Added")), QStringList{QStringLiteral("kept")});
}

TEST_F(TableRepairTest, ATableThatCannotBeReadIsAFailureNotASuccess)
{
    // The table has neither a key nor an index, so once its page is gone nothing else in the file
    // names its rows, and no row can be saved.
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MAODD (StateCode VARCHAR(4))"));
    damage::Execute(m_data, QStringLiteral("INSERT INTO MAODD VALUES ('MA')"));
    damage::Execute(m_base, QStringLiteral("CREATE TABLE MAODD (StateCode VARCHAR(4))"));
    // One short row fits on a single page, so the first leaf page is the whole content of the
    // table. The layout stays readable, because SQLite keeps it in the schema and not on the
    // table's pages.
    damage::OverwritePage(m_data, damage::LeafPages(m_data, QStringLiteral("MAODD")).first());

    SetUpAsRebuildAll();
    EXPECT_FALSE(m_repair->FixAll());
    // The expected text has no blank between the file name and "Can"; the comparison is exact.
    EXPECT_EQ(ErrorLogLines().last(), QStringLiteral("%1/MAODD.DBCan not rebuild, status was:4").arg(m_data));
}

TEST_F(TableRepairTest, OnlyTablesWithRowsOrADamagedHeaderAreRebuiltIntoTheRepairFolder)
{
    // Both tables are empty and their layouts agree, so FixTable has nothing to rebuild and still
    // reports success.
    damage::MakeEmptyLienholders(m_data);
    damage::MakeEmptyLienholders(m_base);
    SetUpAsRebuildAll();
    m_repair->SetTableName(QStringLiteral("MALIENHD.DB"));
    EXPECT_TRUE(m_repair->FixTable());
    // Passes when the work folder has no database file at all, or has one without the table
    // _MALIENHD. The file is tested first, so the columns are asked for only when it exists.
    EXPECT_FALSE(QFileInfo::exists(RepairFolder() + QStringLiteral("/tables.sqlite")) &&
                 damage::Columns(RepairFolder(), QStringLiteral("_MALIENHD")).size() > 0);

    // A single row is enough to make the same call rebuild the table: the work copy, named with a
    // leading underscore, and the data table must then both hold it.
    damage::Execute(m_data, QStringLiteral("INSERT INTO MALIENHD (LienholderId, LastName) VALUES (1, 'ONE')"));
    EXPECT_TRUE(m_repair->FixTable());
    EXPECT_EQ(damage::Column(RepairFolder(), QStringLiteral("_MALIENHD"), QStringLiteral("LastName")), QStringList{QStringLiteral("ONE")});
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("LastName")), QStringList{QStringLiteral("ONE")});
}

TEST_F(TableRepairTest, FixTableAndIndexesRebuildsTheTableAndRegeneratesItsIndexes)
{
    damage::MakeLienholders(m_data, 40);
    damage::MakeEmptyLienholders(m_base);
    // The rows are untouched and only the index is missing, so VerifyTable can give LevelOk below
    // only if the index was made again.
    damage::Execute(m_data, QStringLiteral("DROP INDEX MALIENHD_LienLastNameKey"));
    m_repair->SetAltSourceDirectory(m_base);
    m_repair->SetSourceDirectory(m_data);
    m_repair->SetRepairTempPath(m_data + QStringLiteral("/Repair"));
    m_repair->SetTableName(QStringLiteral("MALIENHD.DB"));
    EXPECT_TRUE(m_repair->FixTableAndIndexes());
    EXPECT_EQ(tutil::VerifyTable(Path(m_data, "MALIENHD.DB"), QString(), 0), tutil::LevelOk);
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 40);

    m_repair->SetTableName(QStringLiteral("MAOWNER.DB"));
    EXPECT_FALSE(m_repair->FixTableAndIndexes()); // no such table: a failure, silently
    // A name that leads out of the source folder is refused by FixTableAndIndexes and by FixTable
    // alike; the log line is checked after the second.
    m_repair->SetTableName(QStringLiteral("../MALIENHD.DB"));
    EXPECT_FALSE(m_repair->FixTableAndIndexes());
    m_repair->SetTableName(QStringLiteral("../MALIENHD.DB"));
    EXPECT_FALSE(m_repair->FixTable());
    EXPECT_EQ(ErrorLogLines().last(), QStringLiteral("Invalid filename ../MALIENHD.DB in TableName"));
}

TEST_F(TableRepairTest, BadFoldersAreRefusedWithTheirMessages)
{
    // The try block with ADD_FAILURE is used instead of EXPECT_THROW because the message of the
    // exception is compared too.
    try {
        m_repair->SetSourceDirectory(m_dir->path() + QStringLiteral("/MISSING"));
        ADD_FAILURE() << "took a missing folder";
    } catch (const EAbort& abort) {
        // The folder was passed without a closing slash, yet the message shows one.
        EXPECT_EQ(abort.Message(), QStringLiteral("Invalid directory %1/MISSING/ in SetSourceDirectory").arg(m_dir->path()));
    }
    try {
        // The only folder offered so far was refused, so the repair still has none to work on.
        m_repair->FixAll();
        ADD_FAILURE() << "ran without folders";
    } catch (const EAbort& abort) {
        EXPECT_EQ(abort.Message(), QStringLiteral("Source or Alt Source Directory missing in FixAll"));
    }
    EXPECT_EQ(ErrorLogLines().last(), QStringLiteral("Source or Alt Source Directory missing in FixAll"));
    // A work folder that cannot be made (a file stands in its place).
    WriteFile(m_dir->path() + QStringLiteral("/BLOCKED"), "x");
    EXPECT_THROW(m_repair->SetRepairTempPath(m_dir->path() + QStringLiteral("/BLOCKED/Repair")), EAbort);
    // The work folder of a run is emptied first.
    WriteFile(RepairFolder() + QStringLiteral("/old.txt"), "x");
    // Setting the path is enough to empty the folder; no run is started here.
    m_repair->SetRepairTempPath(RepairFolder());
    EXPECT_TRUE(QDir(RepairFolder()).isEmpty());
    EXPECT_EQ(m_repair->Utility().tProbTableName(), RepairFolder() + QStringLiteral("/RPOBLEMS.DB"));
}

} // namespace
