#pragma once
// What the OK buttons of the backup and restore dialogs do, without widgets: the
// questions, the run's log, the archive call and the report of its status. The dialogs
// hand in what they show (status bar, meter, hourglass).

#include "BackupArchive.h"

#include <QString>
#include <functional>

struct BackupJobView {
    std::function<void(const QString&)> ShowStatus;  // the status bar's line
    std::function<void(int)> ShowMeter;              // the meter, percent
    std::function<void(bool)> Busy;                  // hourglass on / off
};

// The archive name of a typed name: "PELLOX.ZIP" for an empty one, ".ZIP" appended to a
// name without a dot.
QString BackupArchiveName(const QString& typedName);

// folder + the name, with a "/" between unless the folder ends with one.
QString BackupArchivePath(const QString& folder, const QString& name);

// The line shown and logged for a skipped file; empty for the files that are left out
// without a word (lock files and the accounting interface's files).
QString SkippingLine(const QString& file, int reason);

// The status line of a file in progress: verb by method, the name and the percent.
QString ProgressLine(bool restoring, const QString& file, int percent, int method);

// The folder the backup dialog opens on: the configured backup folder when it exists;
// else the data root's backup folder (dataFolder + "BACKUP"), created when missing; the
// DATA folder itself when even that cannot be made.
QString ProposedBackupFolder(const QString& configured, const QString& dataFolder);

// The backup dialog's OK: true when the run succeeded (the dialog then closes).
// lastArchiveName receives the typed name.
bool RunBackupJob(const QString& folder, const QString& typedName, QString& lastArchiveName,
                  const BackupJobView& view);

// The restore dialog's OK on the chosen file (empty when none is chosen): true when the
// run succeeded. lastArchiveName receives the chosen name. Before anything is replaced
// the current tables are kept as an archive of their own in the folder
// (KeepCurrentTablesPath), named in the log and in the closing message; an archive of
// another installation is refused.
bool RunRestoreJob(const QString& folder, const QString& chosenFile, QString& lastArchiveName,
                   const BackupJobView& view);

// The backup without a dialog, as the overnight run makes it: the backup tables of the
// DATA folder into the archive with the comment, scratch files under TEMP. Answers the
// archive library's status (BackupStatusText gives its text).
int BackupDataTables(const QString& archivePath, const QString& comment, const ArchiveEvents& events = {});

// This installation's key fingerprint (empty before the field cipher is set up).
QString InstallationKeyFingerprint();

// Where a restore keeps the current tables: "BeforeRestore-" + the date and time
// (yyyyMMdd-HHmmss) + ".ZIP" in the folder, with "-2", "-3" ... before ".ZIP" when that
// name is taken.
QString KeepCurrentTablesPath(const QString& folder);
