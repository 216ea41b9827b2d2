#pragma once
// The backup archive of the data tables: one zip archive whose comment marks it as this
// system's backup and whose entries are the sixteen data tables of the DATA folder, each
// a database of its own ("<table>.sqlite", no folder). The DATA folder's database file is
// copied while a read lock keeps every station from committing, so the archive holds one
// consistent state of all tables even while other stations work;
// a restore checks every entry before it changes anything and then replaces the tables'
// rows in one transaction, so the DATA folder gets all of the archive or none of it.
//
// These routines show nothing: they report through the events and answer a status code
// of the archive library (BackupStatusText gives its text). The backup and restore
// dialogs and the overnight run call them.

#include <QString>
#include <QStringList>
#include <functional>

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

// Packs the backup tables of the data folder into the archive with the comment. The
// archive is written under a temporary name in its folder and put in place only when it
// is complete, so a failure leaves an archive of that name as it was. Scratch files go
// into a folder of their own under tempFolder and are removed afterwards.
int PackBackupArchive(const QString& dataFolder, const QString& tempFolder, const QString& archivePath,
                      const QString& comment, const ArchiveEvents& events = {});

// The archive's comment; "Error #" and the library's code when it cannot be read.
QString ReadArchiveComment(const QString& archivePath);

// True when the comment marks a backup of this system.
bool IsBackupComment(const QString& comment);

// The archive's entries with their sizes; a status other than 0 when the archive cannot
// be read or holds an entry that is not a plain table name of the backup.
int ListBackupArchive(const QString& archivePath, QList<ArchiveEntry>& entries);

// Restores the archive's tables into the data folder: the entries are extracted into a
// scratch folder under tempFolder, each is checked to be a sound database holding its
// table, the existing tables are asked about (events.Replace), and then the kept tables'
// rows are replaced in one transaction. Any failure before that transaction commits
// leaves the data folder untouched.
int RestoreBackupArchive(const QString& dataFolder, const QString& tempFolder, const QString& archivePath,
                         const ArchiveEvents& events = {});
