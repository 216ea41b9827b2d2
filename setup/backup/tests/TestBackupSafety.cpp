// What keeps a restore safe: the key fingerprint that tells installations apart, the
// current tables kept before anything is replaced, hostile archives that claim more than
// they hold or hold more than they claim, a backup that leaves a table out, and the
// scratch a killed run leaves behind.

#include "BackupArchive.h"
#include "BackupJob.h"
#include "BackupTest.h"
#include "FileSizeLimit.h"
#include "TestTables.h"
#include "crypto/TEncBase.h"
#include "env/StationCode.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>

#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two made-up fingerprints, 32 characters long like those KeyFingerprint() returns. They belong to
// no cipher in these tests, which suffices where fingerprints are merely compared.
const QString kOurs = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kTheirs = QStringLiteral("ffeeddccbbaa99887766554433221100");

// The bytes of every file under the folder.
qint64 FolderSize(const QString& folder)
{
    qint64 size = 0;
    // Goes into subfolders and counts hidden files, since the scratch of a run lies in a folder of
    // its own below TEMP. A folder that does not exist counts as 0.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        size += QFileInfo(it.next()).size();
    return size;
}

// Zip fields are little-endian, and T decides how many bytes are written: Le<quint16>(0x21) gives
// 21 00. Callers name the type explicitly, because a plain number would become a four-byte int and
// shift each field after it. The array may start uninitialized, as all its bytes are overwritten.
template <typename T>
QByteArray Le(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A zip archive of one deflated entry whose stated size is whatever the caller says,
// written by hand (sizes in the zip64 field, so any size can be stated).
void WriteHostileZip(const QString& path, const QString& name, const QByteArray& content, quint64 statedSize)
{
    // qCompress gives a length and a zlib stream; the entry wants the raw deflate data.
    const QByteArray deflated = qCompress(content, 9).mid(4 + 2).chopped(4);
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray comment = kComment.toUtf8();
    // The zip64 extra field: its identifier 1, then the length of what follows, 16, then two
    // eight-byte sizes. The format wants the unpacked size first and the packed size second. Only
    // the first is invented; the packed size is true, so a reader finds the end of the data.
    const QByteArray zip64 = Le<quint16>(1) + Le<quint16>(16) + Le<quint64>(statedSize) + Le<quint64>(deflated.size());
    // The run of fields that the local and the central header share, from the flags to the length
    // of the extra field. Method 8 is deflate, and 0x21 is the earliest date the format can
    // express. Both 32-bit sizes are all ones, which sends the reader to the zip64 field for the
    // real values.
    const QByteArray common = Le<quint16>(0) + Le<quint16>(8) + Le<quint16>(0) + Le<quint16>(0x21) + Le<quint32>(0)
        + Le<quint32>(0xFFFFFFFF) + Le<quint32>(0xFFFFFFFF) + Le<quint16>(nameBytes.size()) + Le<quint16>(zip64.size());
    // Version 45 is the one that zip64 calls for. The order is fixed: header, name, extra field,
    // data.
    const QByteArray local = Le<quint32>(0x04034b50) + Le<quint16>(45) + common + nameBytes + zip64 + deflated;
    // The central header names two versions, the maker's and the one needed. After the shared
    // fields come the comment length, the disk number and the attributes, all zero. The last zero
    // is the offset of the local header, which stands at the very start of the file.
    const QByteArray central = Le<quint32>(0x02014b50) + Le<quint16>(45) + Le<quint16>(45) + common + Le<quint16>(0)
        + Le<quint16>(0) + Le<quint16>(0) + Le<quint32>(0) + Le<quint32>(0) + nameBytes + zip64;
    // States one entry on this disk and one in all. The directory follows the local part directly,
    // so its offset is local.size(): these three pieces must be written in exactly this order. The
    // comment is that of a real backup, so the marker gives no reason to refuse the archive.
    const QByteArray end = Le<quint32>(0x06054b50) + Le<quint16>(0) + Le<quint16>(0) + Le<quint16>(1) + Le<quint16>(1)
        + Le<quint32>(central.size()) + Le<quint32>(local.size()) + Le<quint16>(comment.size()) + comment;
    QFile file(path);
    // A failure here returns from this helper only, and the calling test goes on without the
    // archive.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(local + central + end);
}

} // namespace

class BackupSafetyTest : public BackupTest {
protected:
    QString Temp() const { return DataRoot() + QStringLiteral("TEMP"); }
    QString Archive() const { return BackupFolder() + QStringLiteral("/PELLOX.ZIP"); }
    // Takes the options before the events, the other way round from RestoreBackupArchive, because
    // nearly all the tests below vary the options and few listen to events.
    int Restore(const QString& archive, const RestoreOptions& options, const ArchiveEvents& events = {})
    {
        return RestoreBackupArchive(DataFolder(), Temp(), archive, events, options);
    }
};

TEST_F(BackupSafetyTest, AnArchiveOfAnotherInstallationIsRefusedAndOneWithoutFingerprintIsTaken)
{
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), Archive(), kComment, {}, kOurs), 0);
    EXPECT_EQ(ReadArchiveFingerprint(Archive()), kOurs);
    QList<ArchiveEntry> entries;
    ASSERT_EQ(ListBackupArchive(Archive(), entries), 0);
    // The fingerprint is stored as an entry of the archive, but the listing leaves it out, so code
    // that goes through the list sees tables alone.
    EXPECT_EQ(entries.size(), 3) << "the fingerprint is no table";
    const QString old = BackupFolder() + QStringLiteral("/OLD.ZIP");
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), old, kComment), 0);
    EXPECT_EQ(ReadArchiveFingerprint(old), QString());
    // Emptied after both archives were packed, so the five rows found later can only have come
    // from a restore.
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));
    const QStringList changed = DataState();

    RestoreOptions options;
    options.KeyFingerprint = kTheirs;
    EXPECT_EQ(Restore(Archive(), options), backupstatus::OtherInstallation);
    EXPECT_TRUE(BackupStatusText(backupstatus::OtherInstallation).startsWith("Backup was made by another installation"));
    EXPECT_EQ(DataState(), changed);

    // Upper case on purpose: fingerprints have to match whatever the case of their letters.
    options.KeyFingerprint = kOurs.toUpper();
    EXPECT_EQ(Restore(Archive(), options), 0);
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT COUNT(*) FROM MAREGT")), QStringList {"5"});
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));
    options.KeyFingerprint = kTheirs;
    // The options carry no cipher, so there is nothing to judge this archive by and it is
    // accepted. The next test supplies one and gets a different answer for foreign values.
    EXPECT_EQ(Restore(old, options), 0) << "an archive without a fingerprint cannot be told apart";
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT COUNT(*) FROM MAREGT")), QStringList {"5"});
}

TEST_F(BackupSafetyTest, AnArchiveWithoutFingerprintIsTakenOnlyWhenItsEncipheredValuesDecipherHere)
{
    TEncBase ours;
    TEncBase theirs;
    ours.SetKey(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    theirs.SetKey(QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100"));
    // Archives made before fingerprints existed (or with the fingerprint taken out): one
    // with no enciphered value, one enciphered here, one enciphered elsewhere.
    const QString plain = BackupFolder() + QStringLiteral("/PLAIN.ZIP");
    // Packed first, because each packWith call leaves enciphered values in the live table.
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), plain, kComment), 0);
    // Writes one enciphered value into all the registrations and packs them without a fingerprint.
    // Owner1FID gets readable text with an equals sign in it, which must not be taken for an
    // enciphered value that fails to decipher: the archive made with our own key has to pass all
    // the same.
    const auto packWith = [this](const TEncBase& cipher, const QString& name) {
        ExecSql(m_data, QStringLiteral("UPDATE MAREGT SET Owner1DL = ?, Owner1FID = 'plain = text'"),
                {cipher.Encrypt(QStringLiteral("S12345678")).toString()});
        const QString path = BackupFolder() + QLatin1Char('/') + name;
        EXPECT_EQ(PackBackupArchive(DataFolder(), Temp(), path, kComment), 0);
        EXPECT_EQ(ReadArchiveFingerprint(path), QString());
        return path;
    };
    const QString own = packWith(ours, QStringLiteral("OWN.ZIP"));
    // This overwrites the values of the call before, so each archive holds the work of one key and
    // not a mixture.
    const QString foreign = packWith(theirs, QStringLiteral("FOREIGN.ZIP"));
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));
    const QStringList changed = DataState();

    struct Case {
        const char* what;
        QString archive;
        int status;
        InstallationCheck checked;
    };
    const QList<Case> cases {
        {"enciphered elsewhere", foreign, backupstatus::OtherInstallationValues, InstallationCheck::Fingerprint},
        {"enciphered here", own, backupstatus::Ok, InstallationCheck::Deciphered},
        {"nothing enciphered", plain, backupstatus::Ok, InstallationCheck::NotChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the table back to the state that changed describes, whatever the case before
        // restored. Both outcomes can then be judged: untouched means empty, restored means five
        // rows.
        ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT"));
        RestoreOptions options;
        options.KeyFingerprint = ours.KeyFingerprint();
        options.Cipher = &ours;
        // Starts with a value neither of the accepted archives should report, so a restore that
        // forgot to set it would be noticed. For the refused archive this same value is expected
        // afterwards.
        InstallationCheck checked = InstallationCheck::Fingerprint;
        options.Checked = &checked;
        EXPECT_EQ(Restore(c.archive, options), c.status);
        EXPECT_EQ(checked, c.checked);
        if (c.status != backupstatus::Ok) {
            EXPECT_EQ(DataState(), changed);
            EXPECT_TRUE(QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        } else {
            EXPECT_EQ(QueryRows(m_data, QStringLiteral("SELECT COUNT(*) FROM MAREGT")), QStringList {"5"});
        }
    }
    EXPECT_TRUE(BackupStatusText(backupstatus::OtherInstallationValues).startsWith("Backup was made by another installation"));
}

TEST_F(BackupSafetyTest, TheKeyFingerprintTellsKeysApartAndDoesNotGiveTheKeyAway)
{
    TEncBase first;
    TEncBase second;
    const QByteArray key1 = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    first.SetKey(key1);
    second.SetKey(QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100"));
    EXPECT_EQ(first.KeyFingerprint().size(), 32);
    // The same key has to give the same fingerprint each time, or an installation would refuse its
    // own backups.
    EXPECT_EQ(first.KeyFingerprint(), first.KeyFingerprint());
    EXPECT_NE(first.KeyFingerprint(), second.KeyFingerprint());
    EXPECT_FALSE(first.KeyFingerprint().contains(QString::fromLatin1(key1.toHex())));
    TEncBase none;
    // A cipher without a key must not return a fingerprint, since any two installations without
    // one could then appear to be the same.
    EXPECT_ANY_THROW(none.KeyFingerprint());
}

TEST_F(BackupSafetyTest, TheCurrentTablesAreKeptBeforeARestoreAndNothingIsReplacedWhenThatFails)
{
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), Archive(), kComment, {}, kOurs), 0);
    // Work entered since the backup.
    AddRegistrations(3, 100);
    const QStringList current = DataState();

    // Keeping fails (its folder is gone): the restore goes no further.
    RestoreOptions options;
    options.KeyFingerprint = kOurs;
    // The folder is never made, so the kept archive cannot be written and the restore has to stop
    // before it touches a table.
    options.KeepCurrentPath = DataRoot() + QStringLiteral("GONE/BeforeRestore.ZIP");
    options.KeepCurrentComment = QStringLiteral("PELLOX Backup created now before restoring PELLOX.ZIP");
    int keepStatus = -1;
    options.KeepStatus = &keepStatus;
    EXPECT_NE(Restore(Archive(), options), 0);
    EXPECT_NE(keepStatus, 0);
    EXPECT_EQ(DataState(), current);

    options.KeepCurrentPath = BackupFolder() + QStringLiteral("/BeforeRestore.ZIP");
    // Set to a value that does not mean success, so the 0 expected below must have been written by
    // this restore.
    keepStatus = -1;
    ASSERT_EQ(Restore(Archive(), options), 0);
    EXPECT_EQ(keepStatus, 0);
    EXPECT_NE(DataState(), current);
    // The kept archive is a backup of its own: it brings the work back.
    EXPECT_EQ(ReadArchiveComment(options.KeepCurrentPath), options.KeepCurrentComment);
    // The kept archive is marked with the fingerprint given in the options. That is what lets the
    // next restore recognise it as this installation's own.
    EXPECT_EQ(ReadArchiveFingerprint(options.KeepCurrentPath), kOurs);
    // Fresh options without KeepCurrentPath: this restore is not asked to keep another archive,
    // and the one it reads stays the sole copy of the work.
    RestoreOptions back;
    back.KeyFingerprint = kOurs;
    ASSERT_EQ(Restore(options.KeepCurrentPath, back), 0);
    EXPECT_EQ(DataState(), current);

    // A damaged current table is left out of the kept archive; the restore that is to
    // mend the data goes on.
    AddTableThatCannotBeCopied();
    options.KeepCurrentPath = BackupFolder() + QStringLiteral("/BeforeRestore2.ZIP");
    keepStatus = -1;
    EXPECT_EQ(Restore(Archive(), options), 0);
    // Two kinds of trouble are told apart. Being unable to write the kept archive stops the
    // restore, as in the first part, while a table that had to be skipped is reported through
    // KeepStatus alone and the restore itself returns 0.
    EXPECT_EQ(keepStatus, backupstatus::FilesSkipped);
    EXPECT_EQ(EntryNames(options.KeepCurrentPath),
              (QStringList {"MACOMPNY.sqlite", "MAREGMSG.sqlite", "MAREGT.sqlite", kKeyFingerprintEntry}));
    EXPECT_NE(DataState(), current);
}

TEST_F(BackupSafetyTest, AHostileArchiveIsRefusedBeforeItFillsTheDisk)
{
    const QStringList before = DataState();
    // The length of 16 takes in the terminating zero after the 15 characters, and together they
    // are the signature at the start of each SQLite file. Contents with it get past a first look
    // at the header; the bare zeros do not.
    QByteArray database("SQLite format 3", 16);
    const QByteArray zeros(32 * 1024 * 1024, '\0');
    struct Case {
        const char* what;
        QByteArray content;
        // The two huge sizes have to be refused from the statement alone: 1 << 48 is more than the
        // disk has, 1 << 60 more than any table could be. Both are shifted as 64-bit values,
        // because an int would overflow. The 1 MB statement is the opposite lie, with 32 MB behind
        // it.
        quint64 stated;
        int status;
        bool extracted; // extraction began
        // Two megabytes suit the cases that stop early. The last case needs more room: 32 KB
        // packed times two hundred is 6,400 KB that may be extracted before the restore gives up,
        // which is under the 7 MB, or 7,168 KB, allowed there.
        qint64 most = 2 * 1024 * 1024; // what may reach the scratch folder
    };
    // A database's header and then zeros packs to a thousandth: no table packs so far, and
    // its extraction stops at two hundred times what it takes in the archive (32 KB).
    const QList<Case> cases {
        {"bomb that says what it holds", zeros, quint64(zeros.size()), backupstatus::Corrupted, true},
        {"more than the disk holds", database + zeros, quint64(1) << 48, backupstatus::DiskFull, false},
        {"more than it says", database + zeros, 1024 * 1024, backupstatus::Corrupted, true},
        {"beyond any table", database, quint64(1) << 60, backupstatus::Corrupted, false},
        {"database header and zeros that says what it holds", database + zeros, quint64(database.size() + zeros.size()),
         backupstatus::Corrupted, true, 7 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = BackupFolder() + QStringLiteral("/BOMB.ZIP");
        WriteHostileZip(path, QStringLiteral("MAREGT.sqlite"), c.content, c.stated);
        qint64 largest = 0;
        int reported = 0;
        ArchiveEvents events;
        // Measures TEMP at each progress report and keeps the peak, because the scratch is gone
        // once the restore returns. The count of reports tells whether extraction began at all.
        events.Status = [&](const QString&, qint64 bytes, int, int) {
            ++reported;
            largest = qMax(largest, qMax(bytes, FolderSize(Temp())));
        };
        // Declared outside the block so that the limit ends before the checks. The largest amount
        // allowed to any case is 7 MB, below the 8 MB limit, so the expected statuses have to come
        // from the restore's own checks and not from a failed write.
        int status = 0;
        {
            // Whatever happens, the test never writes more than this.
            FileSizeLimit limit(8 * 1024 * 1024);
            ASSERT_TRUE(limit.Ok());
            status = Restore(path, {}, events);
        }
        EXPECT_EQ(status, c.status);
        EXPECT_LT(largest, c.most);
        if (!c.extracted) {
            EXPECT_EQ(reported, 0);
        }
        EXPECT_EQ(DataState(), before);
        EXPECT_TRUE(QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(BackupSafetyTest, ATableThatCannotBeCopiedIsLeftOutAndTheBackupSaysSo)
{
    AddTableThatCannotBeCopied();
    QStringList skipped;
    ArchiveEvents events;
    // Builds the line from the file and the reason that the event passes, so both are checked
    // through a single text.
    events.Skipping = [&skipped](const QString& file, int reason) { skipped << SkippingLine(file, reason); };
    EXPECT_EQ(PackBackupArchive(DataFolder(), Temp(), Archive(), kComment, events), backupstatus::FilesSkipped);
    EXPECT_EQ(skipped, QStringList {"Skipping \"Maship.sqlite\", unable to open file."});
    // Leaving a table out does not cost the others: the archive is still written with the three
    // good tables, and only the status tells that it is incomplete.
    EXPECT_EQ(EntryNames(Archive()), (QStringList {"MACOMPNY.sqlite", "MAREGMSG.sqlite", "MAREGT.sqlite"}));
}

TEST_F(BackupSafetyTest, TheScratchOfAKilledBackupIsRemovedByThisStationOnly)
{
    AddRegistrations(300, 1000);
    // A backup killed while it writes its archive.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child kills itself at the first progress report, and SIGKILL gives it no chance to tidy
    // up. It must never run on into the rest of the test, so _exit ends it if no report came. The
    // parent then sees a normal exit, and its check for a signal fails.
    if (child == 0) {
        ArchiveEvents events;
        events.Status = [](const QString&, qint64, int, int) { raise(SIGKILL); };
        PackBackupArchive(DataFolder(), Temp(), Archive(), kComment, events);
        _exit(0);
    }
    int wstatus = 0;
    // Waiting also removes the dead child from the process table. Until then its process id would
    // still exist, and its scratch could pass for that of a running backup.
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    const QStringList scratch = QDir(Temp()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(scratch.size(), 1);
    // Its unfinished archive (and the archive library's own scratch beside it).
    EXPECT_FALSE(QDir(BackupFolder()).entryList({QStringLiteral("*.partial*")}, QDir::Files).isEmpty());

    // Beside it: the scratch of another station, of a run that lives, and of an older
    // program, which says nothing of whose it is.
    const QString tag = GetStationMachineCode();
    // Each name should be spared for a different reason. The first has the dead child's process id
    // but another station's code. The second and third have this station's code with process ids
    // that live: 1, which is always running, and the test's own. The last has neither station nor
    // process in its name.
    QStringList kept {
        QStringLiteral("backup-0BADF00D-%1-abc123").arg(child),
        QStringLiteral("restore-%1-1-abc123").arg(tag),
        QStringLiteral("restore-%1-%2-abc123").arg(tag).arg(QCoreApplication::applicationPid()),
        QStringLiteral("backup-Ab12Cd"),
    };
    for (const QString& name : kept)
        ASSERT_TRUE(QDir().mkpath(Temp() + QLatin1Char('/') + name));
    // The same rule for unfinished archives: the process is dead, but the station is another, so
    // this file has to stay.
    const QString otherPartial = QStringLiteral("PELLOX.ZIP.0BADF00D-%1-abc123.partial").arg(child);
    WriteFile(BackupFolder() + QLatin1Char('/') + otherPartial, "half");

    const QStringList removed = RemoveStaleBackupScratch(Temp(), {BackupFolder()});
    EXPECT_TRUE(removed.contains(QDir(Temp()).absoluteFilePath(scratch.first()))) << removed.join('\n').toStdString();
    QStringList left = QDir(Temp()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The directory listing and the list above are ordered differently, so both are sorted before
    // they are compared.
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    EXPECT_EQ(QDir(BackupFolder()).entryList({QStringLiteral("*.partial*")}, QDir::Files), QStringList {otherPartial});
}

TEST_F(BackupSafetyTest, ARestoreKilledWhileItReplacesTheTablesLeavesThemAsTheyWere)
{
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), Archive(), kComment, {}, kOurs), 0);
    AddRegistrations(500, 100);
    const QStringList current = DataState();
    // Includes the statements, so a table or index that was lost, renamed, left over or built
    // differently shows up, even where the rows agree.
    const QString catalogue = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    const QStringList tables = QueryRows(m_data, catalogue);
    const qint64 liveSize = QFileInfo(m_data->FilePath()).size();

    // The restore is killed the moment the database file grows past its size, in the
    // middle of putting the archive's rows in.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the limit at the file's present size, the tables can be worked on until the file
        // has to grow, and the write that would enlarge it raises the signal.
        FileSizeLimit limit {rlim_t(liveSize)};
        // Done after the limit is in place, so that nothing the limit sets up for this signal
        // remains. By default the signal ends the process. Were it ignored, the write would simply
        // fail and the restore could clean up in an orderly way, which is not the case wanted
        // here.
        std::signal(SIGXFSZ, SIG_DFL);
        RestoreOptions options;
        options.KeyFingerprint = kOurs;
        Restore(Archive(), options);
        _exit(0);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    // The signal itself is checked, so that a crash for another reason does not count as the
    // intended interruption.
    ASSERT_EQ(WTERMSIG(wstatus), SIGXFSZ);

    // The engine's journal takes the file back: every table, row and index as it was.
    EXPECT_EQ(DataState(), current);
    EXPECT_EQ(QueryRows(m_data, catalogue), tables);
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("PRAGMA integrity_check")), QStringList {"ok"});

    // The next restore goes through.
    RestoreOptions options;
    options.KeyFingerprint = kOurs;
    ASSERT_EQ(Restore(Archive(), options), 0);
    // The added registrations are gone, so this restore really replaced the rows. The catalogue
    // check below shows that the interrupted attempt and this one left no extra table or index.
    EXPECT_NE(DataState(), current);
    EXPECT_EQ(QueryRows(m_data, catalogue), tables);
    EXPECT_EQ(QueryRows(m_data, QStringLiteral("PRAGMA integrity_check")), QStringList {"ok"});
}

namespace {

// A copy of an entry database, changed by the statements (run with the schema writable).
QByteArray ChangedEntry(const QString& folder, const QByteArray& entry, const QStringList& statements)
{
    // One fixed path serves all calls, and Truncate clears what the call before left. The block
    // closes the file so that the bytes are written before SQLite opens it.
    const QString path = folder + QStringLiteral("/changed-entry.db");
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(entry);
    }
    {
        // A named connection stays clear of the application's default one. The database and query
        // objects have to be gone before removeDatabase is called, or Qt warns that the connection
        // is still in use. That is the reason for this block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("entry-changer"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements)
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("entry-changer"));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The registrations' own indexes in the data folder: their names and the statements that
// made them, by name.
QStringList RegistrationIndexes(const std::shared_ptr<db::Database>& data, const char* column)
{
    // Indexes that SQLite makes by itself for key and unique columns have no statement and cannot
    // be dropped, so they are left out. Sorting by name keeps two calls in step: the first name
    // and the first statement belong to the same index.
    return QueryRows(data, QStringLiteral("SELECT %1 FROM sqlite_master WHERE type = 'index' AND tbl_name = 'MAREGT' "
                                          "AND sql IS NOT NULL ORDER BY name")
                               .arg(QLatin1String(column)));
}

// The statements that give an entry one of the registrations' indexes whose stored entries
// come from another column than its statement says.
QStringList MisbuiltIndex(const QString& name, const QString& sql)
{
    // The statement is going to stand inside a quoted SQL text, where each single quote has to be
    // doubled: 'A' becomes ''A''.
    QString quotedSql = sql;
    quotedSql.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The order matters. The real index is dropped, one of the same name is built over Status, and
    // then the schema is opened for writing so that the original statement can be put over the new
    // one. The schema then reads as before, while the stored entries hold Status values.
    return {QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(name),
            QStringLiteral("CREATE INDEX \"%1\" ON MAREGT (Status)").arg(name), QStringLiteral("PRAGMA writable_schema = ON"),
            QStringLiteral("UPDATE sqlite_master SET sql = '%1' WHERE name = '%2'").arg(quotedSql, name)};
}

// The entry with one byte of its file set: a damaged page.
QByteArray WithByte(QByteArray entry, qsizetype at, char value)
{
    // The entry is taken by value, so the caller's bytes stay intact and calls can be nested to
    // change several of them.
    entry[at] = value;
    return entry;
}

} // namespace

TEST_F(BackupSafetyTest, AnEntryWhosePagesOrIndexesAreDamagedIsRefusedAndChangesNothing)
{
    AddRegistrations(200, 100);
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), Archive(), kComment), 0);
    const QByteArray company = EntryContent(Archive(), QStringLiteral("MACOMPNY.sqlite"));
    const QByteArray registrations = EntryContent(Archive(), QStringLiteral("MAREGT.sqlite"));
    ASSERT_FALSE(registrations.isEmpty());
    // Both tables change after the packing, so a restore that put back even one of them would be
    // seen in DataState().
    ExecSql(m_data, QStringLiteral("UPDATE MACOMPNY SET Name1 = 'Changed since'"));
    ExecSql(m_data, QStringLiteral("DELETE FROM MAREGT WHERE Control > 'C0000150'"));
    const QStringList before = DataState();
    const QString catalogue = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    const QStringList tables = QueryRows(m_data, catalogue);

    // Each passes the look at its tables and columns; only the thorough check, which runs
    // while the tables are replaced, finds the damage.
    const qsizetype lastPage = registrations.size() - 4096;
    const QStringList indexNames = RegistrationIndexes(m_data, "name");
    ASSERT_FALSE(indexNames.isEmpty());
    struct Case {
        const char* what;
        QByteArray entry;
    };
    // The first case builds its index over Control and then rewrites the statement to say Status.
    // The page cases use SQLite's page header. Its first byte is the kind, and 7 is none of the
    // valid ones (2, 5, 10, 13). Bytes 3 and 4 are the cell count: 0x7f7f makes 32,639, far more
    // than 4,096 bytes can hold.
    const QList<Case> cases {
        {"index that does not hold the rows",
         ChangedEntry(DataRoot(), registrations,
                      {"CREATE INDEX MAREGT_check ON MAREGT (Control)", "PRAGMA writable_schema = ON",
                       "UPDATE sqlite_master SET sql = 'CREATE INDEX MAREGT_check ON MAREGT (Status)' "
                       "WHERE name = 'MAREGT_check'"})},
        {"index of the table's own that does not hold the rows",
         ChangedEntry(DataRoot(), registrations, MisbuiltIndex(indexNames.first(), RegistrationIndexes(m_data, "sql").first()))},
        {"page of an unknown kind", WithByte(registrations, lastPage, '\x07')},
        {"page whose cells overlap", WithByte(WithByte(registrations, lastPage + 3, '\x7f'), lastPage + 4, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = BackupFolder() + QStringLiteral("/DAMAGED.ZIP");
        // The intact table comes first and the damaged one second, so a refusal also has to undo
        // whatever was already done for MACOMPNY.
        WriteZip(path, kComment, {{"MACOMPNY.sqlite", company}, {"MAREGT.sqlite", c.entry}});
        EXPECT_EQ(Restore(path, {}), backupstatus::Corrupted);
        EXPECT_EQ(DataState(), before);
        EXPECT_EQ(QueryRows(m_data, catalogue), tables);
        EXPECT_EQ(QueryRows(m_data, QStringLiteral("PRAGMA integrity_check")), QStringList {"ok"});
        EXPECT_TRUE(QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(BackupSafetyTest, ATableAKilledRestoreSetAsideIsDroppedByTheNextRestoreOrTheNextStart)
{
    ASSERT_EQ(PackBackupArchive(DataFolder(), Temp(), Archive(), kComment, {}, kOurs), 0);
    // Two states are noted: this one, which the archive holds, and the one after the added
    // registrations. Dropping leftovers must keep the later state, while a restore has to return
    // to this one.
    const QStringList restored = DataState();
    AddRegistrations(300, 100);
    const QStringList current = DataState();
    const QString catalogue = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    const QStringList tables = QueryRows(m_data, catalogue);
    const QString settings = QStringLiteral("SELECT * FROM pragma_secure_delete, pragma_cache_size, pragma_threads");
    const QStringList connection = QueryRows(m_data, settings);

    // A restore killed once its swap had committed leaves the replaced tables, rows and
    // indexes, under the names it set them aside with.
    const auto leaveSetAside = [this] {
        // Each table is copied with its rows and given an index: MAREGT becomes
        // zarn_restore_replaced_MAREGT, and its index has the same name with _byControl added.
        // Neither stands in the catalogue noted above, so comparing with it shows whether both are
        // gone.
        for (const QString& table : {QStringLiteral("MAREGT"), QStringLiteral("MAREGMSG")}) {
            ExecSql(m_data, QStringLiteral("CREATE TABLE zarn_restore_replaced_%1 AS SELECT * FROM %1").arg(table));
            ExecSql(m_data, QStringLiteral("CREATE INDEX zarn_restore_replaced_%1_byControl ON zarn_restore_replaced_%1 "
                                           "(Control)").arg(table));
        }
    };
    struct Case {
        const char* what;
        std::function<void()> next;
        QStringList state;
    };
    // The order of the cases matters: the first expects the added registrations to be there still,
    // and the second replaces them. The first also fixes the order of the returned names, MAREGMSG
    // before MAREGT, although they were created the other way round.
    const QList<Case> cases {
        {"the next start",
         [this] {
             EXPECT_EQ(RemoveSetAsideTables(DataFolder()),
                       (QStringList {"zarn_restore_replaced_MAREGMSG", "zarn_restore_replaced_MAREGT"}));
         },
         current},
        {"the next restore",
         [this] {
             RestoreOptions options;
             options.KeyFingerprint = kOurs;
             EXPECT_EQ(Restore(Archive(), options), 0);
         },
         restored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveSetAside();
        c.next();
        EXPECT_EQ(QueryRows(m_data, catalogue), tables);
        EXPECT_EQ(DataState(), c.state);
        EXPECT_EQ(QueryRows(m_data, QStringLiteral("PRAGMA integrity_check")), QStringList {"ok"});
        EXPECT_EQ(QueryRows(m_data, settings), connection) << "the restore puts the connection's settings back";
    }
    EXPECT_TRUE(RemoveSetAsideTables(DataFolder()).isEmpty());
    // A folder that does not exist gives an empty list as well, and looking for leftovers must not
    // create it.
    EXPECT_TRUE(RemoveSetAsideTables(DataRoot() + QStringLiteral("NODATA")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DataRoot() + QStringLiteral("NODATA")));
}
