// The table-utility library on real database files: sound tables, damaged pages, a
// dropped index, a removed column, and the inputs it must refuse without harm.

#include "DamagedTables.h"
#include "DataRootTest.h"
#include "FileSizeLimit.h"
#include "TableUtil.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <unistd.h>

namespace {

// Gives each test two folders: DATA with the table under test and WORK for the error, backup,
// key-violation and problems tables. Keeping them apart means that an integrity check of DATA
// looks only at the file that was damaged and rebuilt.
class TableUtilTest : public DataRootTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because m_dir is used right after it.
        DataRootTest::SetUp();
        m_data = m_dir->path() + QStringLiteral("/DATA");
        m_work = m_dir->path() + QStringLiteral("/WORK");
        QDir().mkpath(m_data);
        QDir().mkpath(m_work);
    }

    QString Table() const { return m_data + QStringLiteral("/MALIENHD.DB"); }
    QString Work(const char* name) const { return m_work + QLatin1Char('/') + QLatin1String(name); }

    // Every row of the rebuilt table must be the row it was: LAST<n> and CITY<n>.
    void ExpectRowsIntact(const QString& folder, const QString& table)
    {
        // The three lists are read separately and match by position because each comes in rowid
        // order. Expected values are built from the row's own id, not from its position, so gaps
        // left by lost rows are fine: whatever precedes it, id 81 must carry LAST00081 and CITY81.
        const QStringList ids = damage::Column(folder, table, QStringLiteral("LienholderId"));
        const QStringList names = damage::Column(folder, table, QStringLiteral("LastName"));
        const QStringList cities = damage::Column(folder, table, QStringLiteral("City"));
        ASSERT_EQ(ids.size(), names.size());
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(names[i], QStringLiteral("LAST%1").arg(ids[i].toInt(), 5, 10, QLatin1Char('0')));
            EXPECT_EQ(cities[i], QStringLiteral("CITY%1").arg(ids[i]));
        }
    }

    QString m_data;
    QString m_work;
};

TEST_F(TableUtilTest, ASoundTableVerifiesCleanAndTellsItsFacts)
{
    damage::MakeLienholders(m_data, 50);
    QList<tutil::VerifyError> errors;
    EXPECT_EQ(tutil::VerifyTable(Table(), Work("__TUERR.DB"), 0, {}, &errors), tutil::LevelOk);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(tutil::TableExists(Table()));
    // The error table is made even when there is nothing to report, so its columns can be checked
    // after a sound verify.
    EXPECT_TRUE(damage::Columns(m_work, QStringLiteral("__TUERR")).contains(QStringLiteral("ErrorMessage")));

    const tutil::TableFacts facts = tutil::FillCurProps(Table());
    EXPECT_EQ(facts.tableType, QStringLiteral("SQLITE"));
    EXPECT_EQ(facts.fieldCount, 11);
    EXPECT_EQ(facts.keySize, 1);
    // Only the index on LastName counts here; the primary key is told by keySize.
    EXPECT_EQ(facts.indexCount, 1);
    // The integer key counts 4 bytes and each VARCHAR its declared width, 160 bytes together.
    EXPECT_EQ(facts.recordSize, 4 + 45 + 10 + 20 + 30 + 20 + 2 + 12 + 8 + 8 + 1);
    EXPECT_EQ(tutil::RecordCount(Table()), 50);
    // No .DBF file exists in the folder, so the expected type follows from the extension in the
    // path alone.
    EXPECT_EQ(tutil::FillCurProps(m_data + QStringLiteral("/MALIENHD.DBF")).tableType, QStringLiteral("DBASE"));
    EXPECT_TRUE(tutil::EngineVersion().startsWith(QStringLiteral("3.")));
}

TEST_F(TableUtilTest, AnOverwrittenDataPageIsFoundAndEveryReadableRowSurvivesTheRebuild)
{
    const int count = 3000;
    damage::MakeLienholders(m_data, count);
    const QList<int> leaves = damage::LeafPages(m_data, QStringLiteral("MALIENHD"));
    ASSERT_GT(leaves.size(), 10);
    // A leaf from the middle leaves readable rows on both sides of the damage, so the rebuild has
    // to get past the bad page and not merely stop at it.
    damage::OverwritePage(m_data, leaves[leaves.size() / 2]);

    QList<tutil::VerifyError> errors;
    EXPECT_EQ(tutil::VerifyTable(Table(), Work("__TUERR.DB"), 0, {}, &errors), tutil::LevelData);

    // The structure is read from the damaged table itself. That is enough at this level, since the
    // column definitions lie in the database's schema and not on the overwritten page.
    const tutil::RebuildResult result =
        tutil::RebuildTable(Table(), tutil::ReadStructure(Table()), Work("_MALIENHD.DB"), Work("KEYVIOL.DB"), Work("PROBLEMS.DB"));
    EXPECT_GT(result.problems, 0);
    // Each row is either in the rebuilt table, intact, or listed as a problem with what
    // its index knew of it: none is lost without a word.
    EXPECT_EQ(result.rowsCopied + result.problems, count);
    ExpectRowsIntact(m_data, QStringLiteral("MALIENHD"));
    // Column stops at the first page it cannot read, so a full count also shows that the new table
    // can be read from end to end.
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("LastName")).size(), result.rowsCopied);
    const QStringList known = damage::Column(m_work, QStringLiteral("PROBLEMS"), QStringLiteral("KnownValues"));
    ASSERT_EQ(known.size(), result.problems);
    // The name of a lost row is still known because the index on LastName keeps a copy of it, with
    // the rowid, on pages of its own.
    EXPECT_TRUE(known.first().contains(QStringLiteral("LastName=LAST")));
    EXPECT_EQ(damage::Column(m_work, QStringLiteral("_MALIENHD"), QStringLiteral("LastName")).size(), result.rowsCopied);
    // The check covers the whole file, so the overwritten page must no longer be part of any table
    // or index.
    EXPECT_EQ(damage::Integrity(m_data), QStringLiteral("ok"));
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0), tutil::LevelOk);
}

TEST_F(TableUtilTest, AnOverwrittenIndexPageIsRepairedWithEveryRow)
{
    damage::MakeLienholders(m_data, 3000);
    const QList<int> leaves = damage::LeafPages(m_data, QStringLiteral("MALIENHD_LienLastNameKey"));
    ASSERT_GT(leaves.size(), 2);
    // This page belongs to the index, not to the table, so every row is still whole in the table's
    // own pages. That is why the rebuild below must copy all 3000 rows and list no problem, unlike
    // after a damaged data page.
    damage::OverwritePage(m_data, leaves[1]);

    // Only a lower bound is checked: the test leaves open whether a damaged index page counts as
    // an index problem or as damaged data.
    EXPECT_GE(tutil::VerifyTable(Table(), QString(), 0), tutil::LevelIndex);
    const tutil::RebuildResult result =
        tutil::RebuildTable(Table(), tutil::ReadStructure(Table()), Work("_MALIENHD.DB"), Work("KEYVIOL.DB"), Work("PROBLEMS.DB"));
    EXPECT_EQ(result.rowsCopied, 3000);
    EXPECT_EQ(result.problems, 0);
    ExpectRowsIntact(m_data, QStringLiteral("MALIENHD"));
    EXPECT_EQ(damage::Integrity(m_data), QStringLiteral("ok"));
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0), tutil::LevelOk);
}

TEST_F(TableUtilTest, ADroppedIndexIsOutOfDateUntilRegenerated)
{
    damage::MakeLienholders(m_data, 20);
    damage::Execute(m_data, QStringLiteral("DROP INDEX MALIENHD_LienLastNameKey"));

    QList<tutil::VerifyError> errors;
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0, {}, &errors), tutil::LevelIndex);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].message, QStringLiteral("Index LienLastNameKey is missing"));
    // The same table passes once secondary indexes are left out of the verify, so the missing
    // index is its only finding.
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), tutil::OptionNoSecondary), tutil::LevelOk);

    QList<tutil::IndexState> indexes = tutil::ReadIndexList(Table());
    // Both entries are expected although the index is gone from the file: the list follows the
    // catalogue's layout, which still names it. The lines below rely on the order, primary index
    // first.
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes[0].name, QString()); // the primary index
    EXPECT_TRUE(indexes[0].upToDate);
    EXPECT_EQ(indexes[1].name, QStringLiteral("LienLastNameKey"));
    EXPECT_FALSE(indexes[1].upToDate);

    // With no index left to rebuild, this has to create it anew from the catalogue's layout.
    tutil::RegenerateIndex(Table(), QStringLiteral("LienLastNameKey"));
    indexes = tutil::ReadIndexList(Table());
    EXPECT_TRUE(indexes[1].upToDate);
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0), tutil::LevelOk);
}

TEST_F(TableUtilTest, ARemovedColumnIsHeaderDamageMendedFromTheCatalogueStructure)
{
    damage::MakeLienholders(m_data, 30);
    // SQLite refuses to drop a column that a key or an index uses; Zip is in neither.
    damage::Execute(m_data, QStringLiteral("ALTER TABLE MALIENHD DROP COLUMN Zip"));
    QList<tutil::VerifyError> errors;
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0, {}, &errors), tutil::LevelHeader);
    EXPECT_EQ(errors[0].message, QStringLiteral("Column Zip is missing"));

    db::TableDef clean;
    // The structure must come from the catalogue here. The table's own structure no longer has
    // Zip, so a rebuild from it would only repeat the damage.
    ASSERT_TRUE(tutil::CatalogueStructure(QStringLiteral("MALIENHD"), clean));
    tutil::RebuildTable(Table(), clean, Work("_MALIENHD.DB"), Work("KEYVIOL.DB"), Work("PROBLEMS.DB"));
    EXPECT_TRUE(damage::Columns(m_data, QStringLiteral("MALIENHD")).contains(QStringLiteral("Zip")));
    // The dropped Zip values are gone for good; what the rebuild must keep is the 30 rows with
    // their other columns.
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 30);
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0), tutil::LevelOk);
}

TEST_F(TableUtilTest, AStructureLackingColumnsOfTheTableIsRefusedAndNothingIsTouched)
{
    // A folder of its own inside DATA, with its own tables.sqlite, so the table of the same name
    // there is a separate one.
    const QString base = m_data + QStringLiteral("/BASE");
    QDir().mkpath(base);
    damage::MakeLienholders(m_data, 10);
    damage::MakeEmptyLienholders(base);
    // The reverse of a removed column in the table: here the structure lacks City while the table
    // still holds its values, and a rebuild would drop them.
    damage::Execute(base, QStringLiteral("ALTER TABLE MALIENHD DROP COLUMN City"));

    try {
        tutil::RebuildTable(Table(), tutil::ReadStructure(base + QStringLiteral("/MALIENHD.DB")), Work("_MALIENHD.DB"),
                            Work("KEYVIOL.DB"), Work("PROBLEMS.DB"));
        // Reached only when the rebuild raised nothing.
        ADD_FAILURE() << "rebuilt from a structure without City";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("lacks the columns City")));
    }
    // All ten cities still being there shows that the refusal came before the table was changed.
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 10);
}

TEST_F(TableUtilTest, RowsThatBreakTheKeyGoToTheKeyViolationTable)
{
    damage::MakeLienholders(m_data, 5);
    db::TableDef unique;
    ASSERT_TRUE(tutil::CatalogueStructure(QStringLiteral("MALIENHD"), unique));
    // The table's present index allows equal names, so this update passes; the clash arises only
    // under the structure built below.
    damage::Execute(m_data, QStringLiteral("UPDATE MALIENHD SET LastName = 'SAME' WHERE LienholderId IN (2, 4)"));
    db::TableDef byName(QStringLiteral("MALIENHD"));
    // The columns are copied unchanged from the catalogue's layout, so that the index is the only
    // difference and no column is found lacking.
    for (const db::ColumnDef& column : unique.Columns())
        byName.AddColumn(column);
    // The index keeps its catalogue name but now admits each LastName once, which rows 2 and 4
    // cannot both satisfy.
    byName.SetPrimaryKey(unique.PrimaryKey()).AddIndex(db::IndexDef{QStringLiteral("LienLastNameKey"), {QStringLiteral("LastName")}, true, false});

    const tutil::RebuildResult result =
        tutil::RebuildTable(Table(), byName, Work("_MALIENHD.DB"), Work("KEYVIOL.DB"), Work("PROBLEMS.DB"));
    // Rows 1, 2, 3 and 5 are copied. Row 2 takes the name SAME first, so row 4 is the one turned
    // away and must appear in KEYVIOL.
    EXPECT_EQ(result.rowsCopied, 4);
    EXPECT_EQ(result.keyViolations, 1);
    EXPECT_EQ(damage::Column(m_work, QStringLiteral("KEYVIOL"), QStringLiteral("LienholderId")), QStringList{QStringLiteral("4")});
    // Every row could be read, so the problems table must not even be made; a table that is not
    // there has no columns.
    EXPECT_TRUE(damage::Columns(m_work, QStringLiteral("PROBLEMS")).isEmpty());
}

TEST_F(TableUtilTest, ATableNobodyCanReadIsTheWorstLevel)
{
    damage::MakeLienholders(m_data, 3);
    // A table of one page without a second index: its only page gone, nothing is left.
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MARLST (StateCode VARCHAR(4), CompanyCode VARCHAR(8))"));
    damage::Execute(m_data, QStringLiteral("INSERT INTO MARLST VALUES ('MA', 'KELB0001')"));
    const QList<int> pages = damage::LeafPages(m_data, QStringLiteral("MARLST"));
    // One short row fits on the root page, which is then the only leaf. Without this check the
    // overwrite might leave part of the table readable.
    ASSERT_EQ(pages.size(), 1);
    damage::OverwritePage(m_data, pages[0]);
    EXPECT_EQ(tutil::VerifyTable(m_data + QStringLiteral("/MARLST.DB"), QString(), 0), tutil::LevelUnreadable);
    // The other table in the same file must still pass: a verify answers for the table it was
    // given, not for the whole database file.
    EXPECT_EQ(tutil::VerifyTable(Table(), QString(), 0), tutil::LevelOk);
}

// One case: arrange fills the emptied data folder, then a verify of the table must raise the error
// code given.
struct BadInput {
    const char* name;
    std::function<void(const QString& data)> arrange;
    QString table;
    int code;
};

TEST_F(TableUtilTest, BadInputIsRefusedWithItsMessage)
{
    const QList<BadInput> cases{
        {"not a database",
         [](const QString& data) {
             // Two pages' worth of text without SQLite's file header, so the file exists but is no
             // database.
             QFile file(data + QStringLiteral("/tables.sqlite"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, 'x'));
         },
         QStringLiteral("MALIENHD.DB"), EDatabaseError::CorruptFile},
        {"no database", [](const QString&) {}, QStringLiteral("MALIENHD.DB"), EDatabaseError::TableNotFound},
        {"missing table", [](const QString& data) { damage::MakeLienholders(data, 1); }, QStringLiteral("MAOWNER.DB"),
         EDatabaseError::TableNotFound},
        {"path characters in the name", [](const QString& data) { damage::MakeLienholders(data, 1); },
         QStringLiteral("MA;DROP.DB"), EDatabaseError::DataSetError},
    };
    for (const BadInput& c : cases) {
        // Adds the case's name to a failure message, as the cases share the same checks.
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise "no database" would find the file left
        // by the case before it.
        QDir(m_data).removeRecursively();
        QDir().mkpath(m_data);
        c.arrange(m_data);
        const QString path = m_data + QLatin1Char('/') + c.table;
        try {
            tutil::VerifyTable(path, QString(), 0);
            ADD_FAILURE() << "verified";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code) << error.Message().toStdString();
        }
        // The question whether the table exists must be answered with false for the same inputs,
        // without raising an error.
        EXPECT_FALSE(tutil::TableExists(path));
    }
}

TEST_F(TableUtilTest, ARebuildThatCannotFinishLeavesTheTableAsItWas)
{
    damage::MakeLienholders(m_data, 400);
    // Kept to compare with after both failures: a rebuild replaces the table whole or not at all.
    const QStringList before = damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("LastName"));
    {
        // Another station holds the file.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-station"));
        other.setDatabaseName(m_data + QStringLiteral("/tables.sqlite"));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // An exclusive transaction keeps other connections from writing and, with a rollback
        // journal, from reading too. ReadStructure is therefore called inside the try as well,
        // since it may be the first to meet the lock.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        try {
            tutil::RebuildTable(Table(), tutil::ReadStructure(Table()), Work("_MALIENHD.DB"), Work("KEYVIOL.DB"),
                                Work("PROBLEMS.DB"));
            ADD_FAILURE() << "rebuilt a locked table";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorCode(), EDatabaseError::FileBusy) << error.Message().toStdString();
        }
        // The lock has to be released before the table is read again below. The query and the
        // handle then end with this block, because removeDatabase needs both to be gone.
        lock.exec(QStringLiteral("ROLLBACK"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-station"));
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("LastName")), before);

    {
        // The disk fills up while the fresh table is written.
        const qint64 size = QFileInfo(m_data + QStringLiteral("/tables.sqlite")).size();
        // Leaves room for one more page of 4096 bytes, far less than a second copy of 400 rows
        // with its index needs, so writing fails partway.
        FileSizeLimit limit(rlim_t(size + 4096));
        ASSERT_TRUE(limit.Ok());
        // The backup table goes into DATA this time, so the backup and the fresh table both have
        // to grow the one file that is limited.
        EXPECT_THROW(tutil::RebuildTable(Table(), tutil::ReadStructure(Table()), m_data + QStringLiteral("/MALIENHD_.DB"),
                                         Work("KEYVIOL.DB"), Work("PROBLEMS.DB")),
                     EDatabaseError);
    }
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("LastName")), before);
    // Equal names alone would not show half-written pages; the integrity check shows that the
    // failed write left none in use.
    EXPECT_EQ(damage::Integrity(m_data), QStringLiteral("ok"));
}

TEST_F(TableUtilTest, ARebuildInAReadOnlyFolderIsRefusedByTheSystemAndChangesNothing)
{
    // Root may write whatever the permission bits say, so the rebuild would succeed and the test
    // would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    damage::MakeLienholders(m_data, 10);
    const QString file = m_data + QStringLiteral("/tables.sqlite");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    // The folder loses its write bit too, because SQLite creates its journal beside the database.
    // The execute bit stays, as without it the file could not be opened at all.
    QFile::setPermissions(m_data, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    EXPECT_THROW(tutil::RebuildTable(Table(), tutil::ReadStructure(Table()), Work("_MALIENHD.DB"), Work("KEYVIOL.DB"),
                                     Work("PROBLEMS.DB")),
                 EDatabaseError);
    // Write access comes back before the last check, and files can be deleted only from a folder
    // that is writable.
    QFile::setPermissions(m_data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 10);
}

} // namespace
