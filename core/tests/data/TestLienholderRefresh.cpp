#include "DataTablesTest.h"
#include "data/LienholderRefresh.h"
#include "data/SharedTables.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "env/EInOutError.h"

#include <QDir>
#include <QFile>

class LienholderRefreshTest : public DataTablesTest {
protected:
    void SetUp() override
    {
        DataTablesTest::SetUp();
        SchemaEnsureLienholderTable();
    }
    // What the reference-data updater does: back up, load the new list, merge.
    void Refresh(const QStringList& newCodes)
    {
        SchemaEnsureLienholderTable({}, LienholderTable::Replace);
        for (const QString& code : newCodes)
            AddLien(DataFolder(), code, "New " + code);
        SchemaMergeLienholderBackup(DataFolder());
    }
    QString Marker(const QString& folder = QString()) const
    {
        return (folder.isEmpty() ? DataFolder() : folder) + "MALIENHD_BACKUP.unmerged";
    }
};

TEST_F(LienholderRefreshTest, FirstRefreshKeepsEveryMissingRowLaterOnesOnlyTheUsersAndFavouritesSurvive)
{
    AddLien(DataFolder(), "A", "Old A");
    AddLien(DataFolder(), "B", "Old B", QString(), "Z");
    AddLien(DataFolder(), "C", "Old C");
    AddLien(BaseFolder(), "X", "Base X");

    EXPECT_FALSE(SchemaEnsureLienholderTable({}, LienholderTable::Replace));
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        ExpectLayout(folder, "MALIENHD");
        ExpectLayout(folder, "MALIENHD_BACKUP");
        EXPECT_TRUE(LienRows(folder).isEmpty());
    }
    EXPECT_EQ(LienRows(DataFolder(), "MALIENHD_BACKUP"),
              (QStringList{"A/Old A//", "B/Old B//Z", "C/Old C//"}));
    EXPECT_EQ(LienRows(BaseFolder(), "MALIENHD_BACKUP"), QStringList{"X/Base X//"});

    AddLien(DataFolder(), "A", "New A");
    AddLien(DataFolder(), "D", "New D");
    SchemaMergeLienholderBackup(DataFolder());
    EXPECT_FALSE(QFile::exists(Marker()));
    EXPECT_EQ(LienRows(DataFolder()), (QStringList{"A/New A//", "B/Old B/U/Z", "C/Old C/U/", "D/New D//"}));
    // The name parts are not carried.
    EXPECT_EQ(Column(DataFolder(), "MALIENHD", "FirstName", "LienCode"), (QStringList{"First New A", "", "", "First New D"}));
    EXPECT_EQ(Column(DataFolder(), "MALIENHD", "City", "LienCode"), (QStringList{"Boston", "Boston", "Boston", "Boston"}));

    // A later refresh: an earlier backup exists, so only the user's rows are kept; the
    // favourite B comes back by lien code, D (not the user's) goes.
    Refresh({"A", "B"});
    EXPECT_EQ(LienRows(DataFolder()), (QStringList{"A/New A//", "B/New B//Z", "C/Old C/U/"}));
}

TEST_F(LienholderRefreshTest, WithoutPendingUpdateTheTableIsLeftAlone)
{
    AddLien(DataFolder(), "A", "Old A");
    EXPECT_FALSE(SchemaEnsureLienholderTable());
    EXPECT_FALSE(Db(DataFolder())->TableExists("MALIENHD_BACKUP"));
    EXPECT_EQ(LienRows(DataFolder()), QStringList{"A/Old A//"});
}

// The base folder had its first refresh long ago; the data folder's first backup must still
// keep every row the new list lacks, not only the user's.
TEST_F(LienholderRefreshTest, EachFolderMergesByItsOwnFirstBackup)
{
    SchemaEnsureLienholderTable(BaseFolder(), LienholderTable::Replace);
    SchemaMergeLienholderBackup(BaseFolder());
    ASSERT_TRUE(Db(BaseFolder())->TableExists("MALIENHD_BACKUP"));
    AddLien(DataFolder(), "A", "Old A");

    Refresh({"B"});
    EXPECT_EQ(LienRows(DataFolder()), (QStringList{"A/Old A/U/", "B/New B//"}));
    EXPECT_FALSE(QFile::exists(Marker()));
    // The base folder's later backup awaits its own merge.
    EXPECT_TRUE(QFile::exists(Marker(BaseFolder())));
}

TEST_F(LienholderRefreshTest, FailedMergeChangesNothingAndTheNextRefreshStillCarriesTheRows)
{
    AddLien(DataFolder(), "A", "Old A");
    AddLien(DataFolder(), "C", "Old C", QString(), "Z");
    SchemaEnsureLienholderTable({}, LienholderTable::Replace);
    AddLien(DataFolder(), "A", "New A");
    // The favourites update cannot run on this table: the merge fails after its appends.
    Db(DataFolder())->Execute("ALTER TABLE MALIENHD DROP COLUMN FAVOURITE");

    EXPECT_THROW(SchemaMergeLienholderBackup(DataFolder()), EDatabaseError);
    EXPECT_EQ(LienRows(DataFolder()), QStringList{"A/New A//-"});
    EXPECT_EQ(LienRows(DataFolder(), "MALIENHD_BACKUP"), (QStringList{"A/Old A//", "C/Old C//Z"}));
    EXPECT_TRUE(QFile::exists(Marker()));

    // The next refresh merges the unmerged backup (as the first backup it was) before
    // replacing it, so C survives and stays a favourite.
    SchemaAddLienholderFavourite(DataFolder(), "MALIENHD");
    Refresh({"A"});
    EXPECT_EQ(LienRows(DataFolder()), (QStringList{"A/New A//", "C/Old C/U/Z"}));
    EXPECT_FALSE(QFile::exists(Marker()));
}

TEST_F(LienholderRefreshTest, FailedBackupLeavesTableAndEarlierBackupAsTheyWere)
{
    AddLien(DataFolder(), "C", "Old C", "U");
    Refresh({"A"});
    ASSERT_EQ(LienRows(DataFolder()), (QStringList{"A/New A//", "C/Old C/U/"}));
    // The marker cannot be written: a folder stands in its way.
    ASSERT_TRUE(QDir().mkpath(Marker()));

    EXPECT_THROW(SchemaEnsureLienholderTable({}, LienholderTable::Replace), EInOutError);
    EXPECT_EQ(LienRows(DataFolder()), (QStringList{"A/New A//", "C/Old C/U/"}));
    EXPECT_EQ(LienRows(DataFolder(), "MALIENHD_BACKUP"), QStringList{"C/Old C/U/"});
    ExpectLayout(DataFolder(), "MALIENHD");
}
