#pragma once
// The backup archive of the data tables: one zip archive whose comment marks it as this
// system's backup and whose entries are the sixteen data tables of the DATA folder, each
// a database of its own ("<table>.sqlite", no folder), and the fingerprint of the
// installation key the enciphered values were written with ("KeyFingerprint.txt"; the
// key itself never goes into an archive). The DATA folder's database file is
// copied while a read lock keeps every station from committing, so the archive holds one
// consistent state of all tables even while other stations work;
// a restore replaces the tables' rows in one transaction that commits only once every
// entry has passed its check, so the DATA folder gets all of the archive or none of it;
// the tables it replaced are set aside in that transaction and dropped right after it.
//
// These routines show nothing: they report through the events and answer a status code
// of the archive library (BackupStatusText gives its text). The backup and restore
// dialogs and the overnight run call them.

#include <QString>
#include <QStringList>
#include <functional>

class TEncBase;

// The data tables that go into a backup, in their order.
const QStringList& BackupTableNames();

// The text of a status code, empty for 0.
QString BackupStatusText(int status);

// Status codes used here.
namespace backupstatus {
constexpr int Ok = 0;
constexpr int FilesSkipped = 40;
constexpr int ArchiveNotFound = 100;
constexpr int Corrupted = 110;
constexpr int OutOfMemory = 120;
constexpr int InvalidParameters = 130;
constexpr int NothingToBackup = 140;
constexpr int DiskFull = 150;
constexpr int UnexpectedEof = 160;
constexpr int Canceled = 190;
constexpr int NoTempFile = 280;
constexpr int ParentDirectory = 350;
constexpr int DuplicateEntry = 370;
constexpr int IoError = 400;
// The archive carries the key fingerprint of another installation.
constexpr int OtherInstallation = 900;
// The archive carries no fingerprint, and its enciphered values do not decipher here.
constexpr int OtherInstallationValues = 901;
} // namespace backupstatus

// The marker every comment of a backup archive holds.
inline constexpr const char* kBackupCommentMarker = "PELLOX Backup";

// Replace answers of the restore's question for a table that exists.
enum class ReplaceAnswer { Replace, ReplaceAll, Keep, Abort };

struct ArchiveEvents {
    // A file being packed or extracted: its entry name, its bytes done so far, its
    // percent done and the method (0 stored, 8 deflated).
    std::function<void(const QString& file, qint64 bytesDone, int percent, int method)> Status;
    // The total number of bytes of the run, once it is known.
    std::function<void(qint64 total)> Started;
    // A file left out and the reason (0 to 6).
    std::function<void(const QString& file, int reason)> Skipping;
    // A table of the archive that exists in the DATA folder (restore only); no handler
    // replaces every one.
    std::function<ReplaceAnswer(const QString& file)> Replace;
};

struct ArchiveEntry {
    QString Name;
    qint64 Size = 0;
};

// The name of the entry that holds the key fingerprint.
inline constexpr const char* kKeyFingerprintEntry = "KeyFingerprint.txt";

// Packs the backup tables of the data folder into the archive with the comment and the
// installation's key fingerprint (none when empty). The archive is written under a
// temporary name in its folder and put in place only when it is complete, so a failure
// leaves an archive of that name as it was. Scratch files go into a folder of their own
// under tempFolder and are removed afterwards. A table that cannot be copied is left out
// with a Skipping event (reason 4) and the run answers FilesSkipped.
int PackBackupArchive(const QString& dataFolder, const QString& tempFolder, const QString& archivePath,
                      const QString& comment, const ArchiveEvents& events = {},
                      const QString& keyFingerprint = QString());

// The archive's comment; "Error #" and the library's code when it cannot be read.
QString ReadArchiveComment(const QString& archivePath);

// True when the comment marks a backup of this system.
bool IsBackupComment(const QString& comment);

// The key fingerprint the archive carries; empty for an archive made before backups
// carried one (or one that cannot be read).
QString ReadArchiveFingerprint(const QString& archivePath);

// The archive's table entries with their sizes (the fingerprint entry is not listed); a
// status other than 0 when the archive cannot be read or holds an entry that is neither
// a plain table name of the backup nor the fingerprint.
int ListBackupArchive(const QString& archivePath, QList<ArchiveEntry>& entries);

// How a restore told that the archive comes from this installation.
enum class InstallationCheck {
    Fingerprint, // its key fingerprint is this installation's
    Deciphered,  // it has no fingerprint; its enciphered values decipher with this key
    NotChecked,  // it has no fingerprint and no enciphered values (or no cipher was given)
};

// What a restore checks and keeps besides the archive.
struct RestoreOptions {
    // This installation's key fingerprint: an archive that carries another one is refused
    // (OtherInstallation).
    QString KeyFingerprint;
    // This installation's field cipher. An archive without a fingerprint is restored only
    // when the enciphered values of its tables decipher with it (else
    // OtherInstallationValues);
    // one that holds no enciphered values cannot be told apart and is taken.
    const TEncBase* Cipher = nullptr;
    // Receives how the archive's installation was checked, once it was.
    InstallationCheck* Checked = nullptr;
    // Where the current tables are packed, as a backup archive of their own with this
    // comment, before anything is replaced; the restore goes no further when that fails
    // (a table that cannot be copied is only left out of it).
    // No such archive when empty.
    QString KeepCurrentPath;
    QString KeepCurrentComment;
    // Receives the status of keeping the current tables, when it was tried.
    int* KeepStatus = nullptr;
};

// Restores the archive's tables into the data folder: the entries are extracted into a
// scratch folder under tempFolder (each no larger than it says it is, all of them only
// when the file system has room for them twice over), each is checked to be a sound
// database holding its table, the existing tables are asked about (events.Replace), the
// current tables are kept (options.KeepCurrentPath) while no other station can commit,
// and then the kept tables' rows are replaced in one transaction; the thorough check of
// the entries (every page, every index) runs beside it and must pass before it commits.
// Any failure before that transaction commits leaves the data folder untouched. The
// tables it replaced are dropped after it.
int RestoreBackupArchive(const QString& dataFolder, const QString& tempFolder, const QString& archivePath,
                         const ArchiveEvents& events = {}, const RestoreOptions& options = {});

// The scratch of backups and restores of this station whose run is no longer alive: the
// scratch folders under tempFolder and the unfinished archives (".partial") in the
// archive folders given and in the folder each such run wrote its archive to (its scratch
// folder names it). Removes them and answers what was removed. Scratch of another
// station, or of a run that still lives, stays.
QStringList RemoveStaleBackupScratch(const QString& tempFolder, const QStringList& archiveFolders);

// Drops the tables a restore set aside and was stopped before dropping (killed right
// after it had replaced the tables); the next restore drops them as well. Answers their
// names; nothing when the data folder has no database or it is busy.
QStringList RemoveSetAsideTables(const QString& dataFolder);
