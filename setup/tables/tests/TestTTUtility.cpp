// The table utility component, the index utility and the progress windows.

#include "DamagedTables.h"
#include "QStringPrinter.h"
#include "ETUtilityError.h"
#include "TFormRebuildStatus.h"
#include "TFormVerifyStatus.h"
#include "TIdxUtl.h"
#include "TMeter.h"
#include "TRebuildDlg.h"
#include "TTUtility.h"
#include "TVerifyDlg.h"
#include "TablesTest.h"

#include <QDir>
#include <QLabel>

namespace {

class TTUtilityTest : public TablesTest {
protected:
    QString Lienholders() const { return Path(m_data, "MALIENHD.DB"); }
};

// The backup goes beside the table, the error and key-violation tables into the private folder.
// The backup name keeps the letter case of the path as given, so "malienhd.db" leads to
// "malienhd_", and a name set by hand gets the same underscore: "SAVE" becomes "SAVE_".
TEST_F(TTUtilityTest, WorkTableNamesFollowTheTableAndTheFoldersGiven)
{
    damage::MakeLienholders(m_data, 2);
    TTUtility utility;
    utility.SetPrivateFolder(m_dir->path());
    utility.SetTableName(QStringLiteral("%1/malienhd.db").arg(m_data)); // any letter case
    EXPECT_EQ(utility.BackupTablePath(), m_data + QStringLiteral("/malienhd_"));
    EXPECT_EQ(utility.tBkUpTableName(), m_data + QStringLiteral("/malienhd_.DB"));
    utility.SettBkUpTableName(QStringLiteral("SAVE"));
    EXPECT_EQ(utility.BackupTablePath(), m_data + QStringLiteral("/SAVE_"));
    EXPECT_EQ(utility.ErrorTablePath(), m_dir->path() + QStringLiteral("/__TUERR.DB"));
    EXPECT_EQ(utility.KeyViolTablePath(), m_dir->path() + QStringLiteral("/KEYVIOL"));

    // The folder is checked as soon as the name is set, not when the table is first written.
    try {
        utility.SettErrTableName(m_dir->path() + QStringLiteral("/NOWHERE/__TUERR.DB"));
        ADD_FAILURE() << "a missing folder was taken";
    } catch (const ETUtilityError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid directory path"));
    }
    // The refused name was not stored. The stored name was empty all along, as the default path
    // checked above is worked out by ErrorTablePath.
    EXPECT_TRUE(utility.tErrTableName().isEmpty());
}

// The backup name derived from the first table must not stick. Otherwise MAINSURE would be backed
// up under MALIENHD_, the name that belongs to the other table.
TEST_F(TTUtilityTest, ASecondTableGetsABackupNameOfItsOwn)
{
    damage::MakeLienholders(m_data, 2);
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MAINSURE (InsNumber VARCHAR(8), InsName VARCHAR(30), PRIMARY KEY (InsNumber))"));
    TTUtility utility;
    utility.SetTableName(Lienholders());
    utility.SetTableName(Path(m_data, "MAINSURE.DB"));
    EXPECT_EQ(utility.BackupTablePath(), m_data + QStringLiteral("/MAINSURE_"));
}

TEST_F(TTUtilityTest, TablesItCannotHandleAreRefusedWithTheirMessage)
{
    damage::MakeLienholders(m_data, 1);
    struct Case {
        QString path;
        QString message;
    };
    // The first path is refused for its extension although a table MALIENHD exists, the second
    // names a table missing from an existing database, and the third points to a folder where this
    // test made no database.
    const QList<Case> cases{
        {Path(m_data, "MALIENHD.DBF"), QStringLiteral("TUtility only currently supports the ttParadox table type.")},
        {Path(m_data, "MAOWNER.DB"), QStringLiteral("Table not found.")},
        {Path(m_dir->path(), "NODATA.DB"), QStringLiteral("Table not found.")},
    };
    for (const Case& c : cases) {
        // Each case gets a new utility, so the empty TableName checked below proves that the
        // failed call stored nothing.
        TTUtility utility;
        try {
            utility.SetTableName(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const ETUtilityError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.path.toStdString();
        }
        EXPECT_TRUE(utility.TableName().isEmpty());
    }
    // A folder whose database file is not a database says so.
    WriteFile(m_dir->path() + QStringLiteral("/JUNK/tables.sqlite"), QByteArray(4096, 'x'));
    TTUtility utility;
    try {
        utility.SetTableName(m_dir->path() + QStringLiteral("/JUNK/MAREGT.DB"));
        ADD_FAILURE() << "a file that is no database was taken";
    } catch (const ETUtilityError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("not a database"))) << error.Message().toStdString();
    }
}

// Records the messages of VerifyAndRebuild and can ask it to stop. The handler captures this
// object, so once a log goes out of scope another must be attached before the utility reports
// again, as each block of the test below does.
struct VerRebLog {
    QStringList messages;
    QString abortAt;
    void Attach(TTUtility& utility)
    {
        utility.OnInfoVerReb = [this](TTUtility*, const QString& message, int, bool& abort) {
            messages << message;
            // An empty abortAt has to be tested separately, because startsWith is true of every
            // message when the prefix is empty.
            abort = !abortAt.isEmpty() && message.startsWith(abortAt);
        };
    }
};

// Runs VerifyAndRebuild four times on one table: stopped by the handler, without a borrowed
// structure, with one, and once more on the rebuilt table. The order matters, since the first two
// runs must leave the damage in place for the third, and the fourth needs the third's rebuild.
TEST_F(TTUtilityTest, VerifyAndRebuildTellsWhatItDoesByTheErrorLevel)
{
    damage::MakeLienholders(m_data, 5);
    damage::MakeEmptyLienholders(m_base);
    // The missing column is the damage: the table no longer counts as having a structure of its
    // own, and the verify reports level 3.
    damage::Execute(m_data, QStringLiteral("ALTER TABLE MALIENHD DROP COLUMN Zip"));
    TTUtility utility;
    utility.SetPrivateFolder(m_dir->path());
    utility.SetTableName(Lienholders());
    EXPECT_FALSE(utility.TableInfo().OwnStructure);

    {
        // An abort at the first message runs no verify at all.
        VerRebLog log;
        log.abortAt = QStringLiteral("VERIFYING");
        log.Attach(utility);
        EXPECT_FALSE(utility.VerifyAndRebuild());
        EXPECT_EQ(log.messages.size(), 1);
        // A verify writes its error table into the database of the private folder, so the absence
        // of that file shows that none ran.
        EXPECT_FALSE(QFile::exists(m_dir->path() + QStringLiteral("/tables.sqlite")));
    }
    {
        // Header damage without a borrowed structure: nothing is rebuilt.
        VerRebLog log;
        log.Attach(utility);
        EXPECT_FALSE(utility.VerifyAndRebuild());
        EXPECT_EQ(utility.VerifyStatus(), 3);
        EXPECT_EQ(log.messages.last(), Lienholders() + QStringLiteral(" Can't be rebuild due to header damage and no alt structure specified"));
        EXPECT_FALSE(log.messages.contains(QStringLiteral("REBUILD COMPLETED SUCCESSFULLY")));
    }
    {
        VerRebLog log;
        log.Attach(utility);
        utility.SetAltStructName(Path(m_base, "MALIENHD.DB"));
        EXPECT_TRUE(utility.VerifyAndRebuild());
        // The whole list is compared, so the order of the messages and their padding are fixed as
        // well as their wording.
        EXPECT_EQ(log.messages, (QStringList{QStringLiteral("VERIFYING TABLE            :") + Lienholders(),
                                             QStringLiteral("Verify status was          :3"),
                                             QStringLiteral("Structure used for rebuild :") + Path(m_base, "MALIENHD.DB"),
                                             QStringLiteral("REBUILDING TABLE . . ."),
                                             QStringLiteral("REBUILD COMPLETED SUCCESSFULLY")}));
        // Zip returns from the structure of the base copy. That copy was made empty, so the five
        // rows can only come from the damaged table, and MALIENHD_ holds five as well.
        EXPECT_TRUE(damage::Columns(m_data, QStringLiteral("MALIENHD")).contains(QStringLiteral("Zip")));
        EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 5);
        EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD_"), QStringLiteral("City")).size(), 5); // the backup
    }
    {
        VerRebLog log;
        log.Attach(utility);
        utility.SetTableName(Lienholders());
        EXPECT_TRUE(utility.VerifyAndRebuild());
        EXPECT_EQ(log.messages.last(), QStringLiteral("NO REBUILD REQUIRED"));
    }
}

// Damage to the stored rows, unlike header damage, gives level 4, and the run ends with a message
// that carries this status instead of a rebuild.
TEST_F(TTUtilityTest, ATableNobodyCanReadIsNotRebuilt)
{
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MARLST (StateCode VARCHAR(4))"));
    damage::Execute(m_data, QStringLiteral("INSERT INTO MARLST VALUES ('MA')"));
    // The table has a single row, so its first leaf page is the one that holds the data.
    const QList<int> pages = damage::LeafPages(m_data, QStringLiteral("MARLST"));
    damage::OverwritePage(m_data, pages.first());
    TTUtility utility;
    utility.SetPrivateFolder(m_dir->path());
    utility.SetTableName(Path(m_data, "MARLST.DB"));
    VerRebLog log;
    log.Attach(utility);
    EXPECT_FALSE(utility.VerifyAndRebuild());
    EXPECT_EQ(log.messages.last(), Path(m_data, "MARLST.DB") + QStringLiteral("Can not rebuild, status was:4"));
}

TEST_F(TTUtilityTest, TheProgressWindowsShowWhileTheWorkRunsAndCloseAfterwards)
{
    damage::MakeLienholders(m_data, 500);
    TTUtility utility;
    utility.SetPrivateFolder(m_dir->path());
    TVerifyDlg verifyDialog;
    TRebuildDlg rebuildDialog;
    utility.SetCBVerifyDialog(&verifyDialog);
    utility.SetCBRebuildDialog(&rebuildDialog);
    // Setting a dialog is enough to switch the callbacks on; SetCBActive is not called here.
    EXPECT_TRUE(utility.CBActive());
    utility.SetTableName(Lienholders());

    bool verifyShown = false;
    QString gaugeText;
    // The window exists only while Verify runs, so it has to be observed from inside the event.
    // verifyShown stays true once the window was seen visible, and gaugeText is overwritten at
    // each phase 0 event, so the check below sees the last value of the first gauge.
    utility.OnInfoVerify = [&](TTUtility*, const tutil::VerifyProgress& data) {
        TFormVerifyStatus* window = verifyDialog.Window();
        verifyShown = verifyShown || (window && window->isVisible());
        if (window && data.phase == 0)
            gaugeText = window->Meter(1)->Text();
    };
    utility.Verify();
    EXPECT_TRUE(verifyShown);
    EXPECT_EQ(gaugeText, QStringLiteral("100%"));
    // Null because the window was deleted at the end, not merely hidden.
    EXPECT_EQ(verifyDialog.Window(), nullptr);

    QStringList packed;
    utility.OnInfoRebuild = [&](TTUtility*, const tutil::RebuildProgress& data) {
        // A negative value marks the event at which the label holds the count of packed records.
        // The list compared below also proves that this happens exactly once for the 500 rows.
        if (TFormRebuildStatus* window = rebuildDialog.Window(); window && data.value < 0)
            packed << window->LabelNumPacked()->text();
    };
    utility.Rebuild(utility.GetTableDesc(Lienholders()));
    EXPECT_EQ(packed, QStringList{QStringLiteral("500 records packed")});
    EXPECT_EQ(rebuildDialog.Window(), nullptr);

    // Without a window the setters change nothing and raise nothing.
    verifyDialog.SetMeter(3, 50);
    verifyDialog.SetStatusText(QStringLiteral("x"));
    verifyDialog.SetIndexCounts(1, 2);
    rebuildDialog.SetProgress(10);
    rebuildDialog.SetPackedText(QStringLiteral("x"));
    EXPECT_EQ(verifyDialog.Window(), nullptr);

    // The dialog component going away clears it from the utility.
    {
        TVerifyDlg shortLived;
        utility.SetCBVerifyDialog(&shortLived);
    }
    // The utility keeps the dialog in a QPointer, which Qt clears when the object is destroyed at
    // the end of the block.
    EXPECT_EQ(utility.CBVerifyDialog(), nullptr);
    EXPECT_THROW(utility.Rebuild(nullptr), ETUtilityError);
}

// Drops one of the two indexes, checks that only this one is reported as old, regenerates, and
// checks again.
TEST_F(TTUtilityTest, TheIndexUtilityFindsAndRegeneratesOutOfDateIndexes)
{
    damage::MakeLienholders(m_data, 10);
    // In the database the index name carries the table name as a prefix; the index utility reports
    // it without, as LienLastNameKey.
    damage::Execute(m_data, QStringLiteral("DROP INDEX MALIENHD_LienLastNameKey"));
    TIdxUtl idx;
    idx.SetTableName(Path(m_data, "MALIENHD.PX")); // the index file's name reads as the table
    EXPECT_EQ(idx.TableName(), Lienholders());

    QStringList checked;
    idx.onInfoIdxCheck = [&checked](TIdxUtl*, const QString& name, bool upToDate) {
        checked << name + (upToDate ? QStringLiteral(" ok") : QStringLiteral(" old"));
    };
    // One index out of date makes the whole check false, yet the sound primary index is still
    // reported.
    EXPECT_FALSE(idx.CheckIndexes());
    EXPECT_EQ(checked, (QStringList{QStringLiteral("Primary ok"), QStringLiteral("LienLastNameKey old")}));

    QStringList asked;
    // The skip flag arrives with the utility's own proposal, which the handler may change. For
    // Primary the expression is always false, which forces the index to be made again; for
    // LienLastNameKey the proposal stays as it came.
    idx.onInfoIdxRegen = [&asked](TIdxUtl*, const QString& name, bool, bool& skip) {
        asked << name;
        skip = skip && name != QLatin1String("Primary"); // the primary index once more too
    };
    idx.RegenIndexes();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Primary"), QStringLiteral("LienLastNameKey")}));
    // Confirms that the dropped index is back, since the same check was false before RegenIndexes.
    EXPECT_TRUE(idx.CheckIndexes());

    // No table has been set on this one, so regenerating must raise an error instead of doing
    // nothing.
    TIdxUtl none;
    try {
        none.RegenIndexes();
        ADD_FAILURE() << "regenerated without a table";
    } catch (const ETUtilityError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Either the TableName or Table must be specified"));
    }
    // A dot in a folder's name is no extension: the data root may lie under a hidden folder.
    const QString hidden = m_dir->path() + QStringLiteral("/.local/DATA");
    QDir().mkpath(hidden);
    damage::MakeLienholders(hidden, 1);
    TIdxUtl dotted;
    dotted.SetTableName(hidden + QStringLiteral("/MALIENHD.DB"));
    EXPECT_TRUE(dotted.CheckIndexes());
}

} // namespace
