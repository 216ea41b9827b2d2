// The archive itself: what goes in, that a restore brings every row back, and that no
// bad archive changes the DATA folder or anything outside it.

#include "BackupArchive.h"
#include "BackupJob.h"
#include "BackupTest.h"
#include "FileSizeLimit.h"
#include "TestTables.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {


// Gives an empty array when the file cannot be opened, so callers that depend on real bytes have
// to rule out an empty result themselves.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(BackupTest, ArchiveHoldsTheBackupTablesOnlyWithItsComment)
{
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    // An assertion rather than an expectation: what follows reads this archive, so a failed backup
    // ends the test here.
    ASSERT_EQ(BackupDataTables(archive, kComment), 0);
    // The tables the DATA folder has, in list order; MAREGTIMPORT never, although its
    // name begins like MAREGT's.
    EXPECT_EQ(EntryNames(archive),
              (QStringList {"MACOMPNY.sqlite", "MAREGMSG.sqlite", "MAREGT.sqlite"}));
    EXPECT_EQ(ReadArchiveComment(archive), kComment);
    EXPECT_TRUE(IsBackupComment(ReadArchiveComment(archive)));
    // No scratch file stays behind.
    EXPECT_TRUE(QDir(DataRoot() + QStringLiteral("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The exact listing also rules out a partial archive or any second file left beside the
    // finished one.
    EXPECT_EQ(QDir(BackupFolder()).entryList(QDir::Files), QStringList {"PELLOX.ZIP"});
}

TEST_F(BackupTest, RestoreBringsEveryRowBackAfterTheDataFolderWasDamaged)
{
    const QStringList before = DataState();
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    ASSERT_EQ(BackupDataTables(archive, kComment), 0);

    // Damage: rows gone, rows changed, rows added, a table dropped.
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT WHERE Control IN ('C0000001', 'C0000004')"));
    // Without a WHERE clause this changes each row still in the table. Together with the deleted
    // and added rows it means a restore has to replace the contents: filling in missing rows would
    // leave 'WRONG' and the additions behind.
    ExecSql(m_data, QStringLiteral("UPDATE MAREGT SET Owner1LastName = 'WRONG'"));
    ExecSql(m_data, QStringLiteral("UPDATE MACOMPNY SET Name1 = 'Other'"));
    AddRegistrations(2, 50);
    m_data->DropTable(QStringLiteral("MAREGMSG"));
    // This table has no entry in the archive, so the 'B' written here must outlive the restore.
    // The last check of the test looks for it.
    ExecSql(m_data, QStringLiteral("UPDATE MAREGTIMPORT SET Status = 'B'"));

    QList<ArchiveEntry> entries;
    // Just the status counts here: the listing has to accept a real backup. The entries it fills
    // in are not looked at.
    ASSERT_EQ(ListBackupArchive(archive, entries), 0);
    ASSERT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), archive), 0);
    EXPECT_EQ(DataState(), before);
    // A table outside the backup keeps what it has.
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT Status FROM MAREGTIMPORT")), QStringList {"B"});
}

TEST_F(BackupTest, EverySixteenTablesComeBackWithTheirIndexesAsTheyWere)
{
    // More tables than the engine attaches at once: the small ones go through the staging
    // file, the large ones are read where they were extracted.
    for (const QString& table : BackupTableNames()) {
        // Tables the fixture already made keep their rows. The others are added, so that the
        // archive takes in the whole list.
        if (m_data->TableExists(table))
            continue;
        // A table with a known layout is built from it. One without gets two plain columns and an
        // index of its own, which gives the index comparison below something to find. A single
        // arg() fills each %1, so table T gets the index T_byNote on T.
        if (const TableLayout* layout = FindTableLayout(table)) {
            m_data->CreateTable(TableDefFromLayout(*layout));
        } else {
            ExecSql(m_data, QStringLiteral("CREATE TABLE %1 (Control TEXT, Note TEXT)").arg(table));
            ExecSql(m_data, QStringLiteral("CREATE INDEX %1_byNote ON %1 (Note)").arg(table));
        }
    }
    // One row goes into each table that has a Control column, with a K before the table's name as
    // its value: table T gets 'KT'. MAREGT and MAREGMSG are passed over, as they hold
    // registrations already.
    for (const QString& table : BackupTableNames())
        if (m_data->ColumnNames(table).contains(QStringLiteral("Control"), Qt::CaseInsensitive)
            && table.compare(QStringLiteral("MAREGT"), Qt::CaseInsensitive) != 0
            && table.compare(QStringLiteral("MAREGMSG"), Qt::CaseInsensitive) != 0)
            ExecSql(m_data, QStringLiteral("INSERT INTO %1 (Control) VALUES ('K%1')").arg(table));
    // Reads the live database at each call, so the same lambda serves before and after the
    // restore. To DataState() it adds a row count for each backup table and the name and statement
    // of each index, sorted by name so that the order of creation does not matter.
    const auto state = [this] {
        QStringList all = DataState();
        for (const QString& table : BackupTableNames())
            all << table + QStringLiteral(": ")
                       + QueryRows(m_data, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).join(u',');
        all << QueryRows(m_data, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"));
        return all;
    };
    const QStringList before = state();
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    ASSERT_EQ(BackupDataTables(archive, kComment), 0);
    // If a table were quietly left out, fewer databases would have to be read in the restore, and
    // the case this test is for might not arise.
    ASSERT_EQ(EntryNames(archive).size(), BackupTableNames().size());

    // Emptying the tables and then adding other registrations makes the restore do both halves of
    // its work: bring back what is gone and remove what came later.
    for (const QString& table : BackupTableNames())
        ExecSql(m_data, QStringLiteral("DELETE FROM %1").arg(table));
    AddRegistrations(3, 40);
    ASSERT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), archive), 0);
    EXPECT_EQ(state(), before);
    // SQLite answers with the single row "ok" when it finds no damage. This catches an index that
    // disagrees with its table, which comparing rows and index statements would miss.
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("PRAGMA integrity_check")), QStringList {"ok"});
}

TEST_F(BackupTest, ABackupTakesOneStateOfAllTablesWhileTheDataFolderStaysInUse)
{
    // The data module's own connection stays open and writes right after the backup.
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    ASSERT_EQ(BackupDataTables(archive, kComment), 0);
    // Read after the backup and before the new rows, so it is the state the archive should hold.
    // The restore then has to return to it while m_data is still open on the same database.
    const QStringList atBackup = DataState();
    AddRegistrations(3, 100);
    ASSERT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), archive), 0);
    EXPECT_EQ(DataState(), atBackup);
}

TEST_F(BackupTest, AFailedBackupLeavesThePreviousArchiveAsItWas)
{
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    ASSERT_EQ(BackupDataTables(archive, kComment), 0);
    const QByteArray previous = ReadAll(archive);
    // Adds enough data for the packing to run into the 8 KB limit below, which a small backup
    // might stay under.
    AddRegistrations(400, 1000);

    // Declared outside the block because the limit lasts only as long as the block. The checks
    // that follow run without it.
    int status = 0;
    {
        FileSizeLimit limit(8 * 1024);
        ASSERT_TRUE(limit.Ok());
        status = BackupDataTables(archive, QStringLiteral("PELLOX Backup created later"));
    }
    EXPECT_EQ(status, 150);
    EXPECT_EQ(BackupStatusText(status), "Insufficient disk space.");
    // Compares bytes, not just the comment, so an archive that was cut short, appended to or
    // rewritten with the same tables would be noticed.
    EXPECT_EQ(ReadAll(archive), previous);
    EXPECT_EQ(QDir(BackupFolder()).entryList(QDir::Files), QStringList {"PELLOX.ZIP"});
}

TEST_F(BackupTest, ABadArchiveIsRefusedAndTheDataFolderIsNeverHalfRestored)
{
    const QString good = BackupFolder() + QStringLiteral("/GOOD.ZIP");
    ASSERT_EQ(BackupDataTables(good, kComment), 0);
    ExecSql(m_data, QStringLiteral("UPDATE MACOMPNY SET Name1 = 'Changed since'"));
    const QStringList before = DataState();
    // Where "../x" ends up when it is resolved from a folder directly below the data root, such as
    // TEMP.
    const QString outside = DataRoot() + QStringLiteral("x");

    // A database file holding MACOMPNY, taken from a real backup, for mixing with bad
    // entries.
    const QString scratch = DataRoot() + QStringLiteral("scratch.ZIP");
    ASSERT_EQ(BackupDataTables(scratch, kComment), 0);
    const QByteArray companyDb = EntryContent(scratch, QStringLiteral("MACOMPNY.sqlite"));
    ASSERT_FALSE(companyDb.isEmpty());

    QByteArray truncated = ReadAll(good);
    // Drops the last third: 9,000 bytes would become 6,000. A zip keeps its directory and its
    // comment at the end, so both are lost while the first entries are still there.
    truncated.chop(truncated.size() / 3);
    const QByteArray notADatabase = "Name,Control\nDealer,C0000001\n";

    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> entries;
        int status;
    };
    // Names that lead to another folder give 350, whether relative, absolute or merely inside a
    // folder. Contents or names that fit no backup table give 110. The last case gives 370 because
    // its two names differ only in case and so mean the same table.
    const QList<Case> cases {
        {"entry that is not a database", {{"MACOMPNY.sqlite", companyDb}, {"MAREGT.sqlite", notADatabase}}, 110},
        {"zip slip", {{"MACOMPNY.sqlite", companyDb}, {"../x", companyDb}}, 350},
        {"absolute path", {{"/tmp/zarn-restore-x", companyDb}}, 350},
        {"entry in a folder", {{"DATA/MACOMPNY.sqlite", companyDb}}, 350},
        {"name of no backup table", {{"MACOMPNY.sqlite", companyDb}, {"MAREGTIMPORT.sqlite", companyDb}}, 110},
        {"database of another table", {{"MAREGT.sqlite", companyDb}}, 110},
        {"the same table twice", {{"MACOMPNY.sqlite", companyDb}, {"macompny.sqlite", companyDb}}, 370},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = BackupFolder() + QStringLiteral("/BAD.ZIP");
        WriteZip(path, kComment, c.entries);
        EXPECT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), path), c.status);
        EXPECT_EQ(DataState(), before);
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/zarn-restore-x")));
    }

    // A truncated archive cannot even show its comment, so it is refused as not ours.
    const QString cut = BackupFolder() + QStringLiteral("/CUT.ZIP");
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(truncated);
    }
    // A failed read comes back as text beginning with "Error #", which must not pass for a
    // backup's marker.
    EXPECT_TRUE(ReadArchiveComment(cut).startsWith("Error #"));
    EXPECT_FALSE(IsBackupComment(ReadArchiveComment(cut)));
    EXPECT_NE(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), cut), 0);
    EXPECT_EQ(DataState(), before);
    // A missing archive.
    EXPECT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), cut + QStringLiteral("X")), 100);
    // An archive of another program carries no marker.
    const QString foreign = BackupFolder() + QStringLiteral("/OTHER.ZIP");
    WriteZip(foreign, QStringLiteral("Made by something else"), {{"MACOMPNY.sqlite", companyDb}});
    EXPECT_FALSE(IsBackupComment(ReadArchiveComment(foreign)));
    // Checked once at the end, so it covers the refusals above together: none may leave scratch in
    // TEMP.
    EXPECT_TRUE(QDir(DataRoot() + QStringLiteral("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BackupTest, TheReplaceAnswersDecideTableByTable)
{
    const QString archive = BackupFolder() + QStringLiteral("/PELLOX.ZIP");
    ASSERT_EQ(BackupDataTables(archive, kComment), 0);
    // Each of the three tables now differs from the archive, so the state afterwards shows which
    // were replaced and which were kept.
    ExecSql(m_data, QStringLiteral("UPDATE MACOMPNY SET Name1 = 'Kept'"));
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGMSG"));
    const QStringList changed = DataState();

    // Cancel at the first question: nothing changes.
    QStringList asked;
    ArchiveEvents events;
    // Records the question before answering it. The list then shows which files were asked about,
    // in what order, and that Abort ended the asking.
    events.Replace = [&asked](const QString& file) {
        asked << file;
        return ReplaceAnswer::Abort;
    };
    EXPECT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), archive, events), 190);
    EXPECT_EQ(asked, QStringList {"MACOMPNY.sqlite"});
    EXPECT_EQ(DataState(), changed);

    // Keep the company, then All: the two others come back without another question.
    asked.clear();
    // Answers are used from the front: MACOMPNY gets Keep, MAREGMSG gets ReplaceAll, and MAREGT
    // must come back unasked. A third question would call takeFirst on an empty list, which Qt
    // does not allow.
    QList<ReplaceAnswer> answers {ReplaceAnswer::Keep, ReplaceAnswer::ReplaceAll};
    events.Replace = [&asked, &answers](const QString& file) {
        asked << file;
        return answers.takeFirst();
    };
    EXPECT_EQ(RestoreBackupArchive(DataFolder(), DataRoot() + QStringLiteral("TEMP"), archive, events), 0);
    EXPECT_EQ(asked, (QStringList {"MACOMPNY.sqlite", "MAREGMSG.sqlite"}));
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT Name1 FROM MACOMPNY")), QStringList {"Kept"});
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT COUNT(*) FROM MAREGT")), QStringList {"5"});
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT COUNT(*) FROM MAREGMSG")), QStringList {"5"});
}

TEST_F(BackupTest, StatusTextsAndNames)
{
    // Texts are compared letter by letter, so a change of wording has to be made here too. 0 has
    // no text, while 999 and -1 show that codes outside the table, above or below it, share one
    // fallback.
    const QList<QPair<int, QString>> texts {
        {0, ""},
        {40, "Unable to backup all files."},
        {110, "Backup file is corrupted."},
        {240, "Could not locate commpresson libraries."},
        {400, "File I/O error ocurred during backup."},
        {410, "File is multi disk but not in multi disk mode."},
        {999, "An unknown error has occurred."},
        {-1, "An unknown error has occurred."},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(BackupStatusText(code), text) << code;
    // The ending is added only to a name that has none, and an empty name falls back to
    // PELLOX.ZIP.
    EXPECT_EQ(BackupArchiveName("DAILY"), "DAILY.ZIP");
    EXPECT_EQ(BackupArchiveName("DAILY.BAK"), "DAILY.BAK");
    EXPECT_EQ(BackupArchiveName(""), "PELLOX.ZIP");
    // A reason without a text of its own still gives the start of the line. Certain files give an
    // empty line whatever the reason would have said: the lock file, AIPostStatus, and names with
    // AcctgIntrfc behind differing prefixes.
    EXPECT_EQ(SkippingLine("MAREGT.sqlite", 4), "Skipping \"MAREGT.sqlite\", unable to open file.");
    EXPECT_EQ(SkippingLine("MAREGT.sqlite", 9), "Skipping \"MAREGT.sqlite\", ");
    EXPECT_EQ(SkippingLine("PDOXUSRS.LCK", 4), "");
    EXPECT_EQ(SkippingLine("AIPostStatus.sqlite", 4), "");
    EXPECT_EQ(SkippingLine("QjvAcctgIntrfc1.sqlite", 4), "");
    EXPECT_EQ(SkippingLine("ZzAcctgIntrfc.sqlite", 4), "");
    EXPECT_EQ(ProgressLine(false, "MAREGT.sqlite", 100, 8), "Deflating MAREGT.sqlite (100%)");
    EXPECT_EQ(ProgressLine(true, "MAREGT.sqlite", 50, 0), "Extracting MAREGT.sqlite (50%)");
    EXPECT_EQ(BackupTableNames().size(), 16);
}
