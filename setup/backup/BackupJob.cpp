/*
 * Runs a backup or a restore for the dialogs: asks the user, opens a log, hands the work to the
 * archive routines and turns their events and status into log lines, messages and meter positions.
 * Both jobs take the same path: questions and checks first, then OpenRunLog, a last confirmation,
 * the archive call inside a BusyScope, ReportStatus and CloseRunLog. The log and the RunMeter
 * belong to the job and are captured by reference in the events, so they must outlive the archive
 * call. The remaining functions build names, paths and text lines. A job returns true only when
 * the archive call answered 0.
 */
#include "BackupJob.h"

#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "env/TextUtils.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// Used when the user types no name at all; see BackupArchiveName.
const QString kDefaultArchive = QStringLiteral("PELLOX.ZIP");

// Progress of one run for the meter: the bytes of the files done and the total.
struct RunMeter {
    qint64 total = 0;
    // Holds only the bytes of finished files; the bytes of the file in progress are added by the
    // caller for display and not stored here.
    qint64 done = 0;

    // Adding half the total rounds to the nearest percent: 2 bytes of 3 give (200 + 1) / 3 = 67. A
    // total of 0, as before Started has fired, gives 0 instead of a division by zero.
    int Percent(qint64 bytes) const { return total > 0 ? int((bytes * 100 + total / 2) / total) : 0; }
};

// The events of a run, showing and logging as both dialogs do.
ArchiveEvents MakeEvents(bool restoring, TLog& log, RunMeter& meter, const BackupJobView& view)
{
    ArchiveEvents events;
    // Clears the finished bytes as well, so that the meter starts from zero with the new total.
    events.Started = [&meter](qint64 total) {
        meter.total = total;
        meter.done = 0;
    };
    events.Status = [restoring, &log, &meter, view](const QString& file, qint64 bytes, int percent, int method) {
        const QString line = ProgressLine(restoring, file, percent, method);
        if (view.ShowStatus)
            view.ShowStatus(line);
        // At 100 percent the file's bytes join the finished ones and its line goes to the log;
        // earlier calls only refresh the display, which keeps the log to finished files. With a
        // total of 1000 and a first file of 400 bytes, the meter stands at 40 when that file ends.
        if (percent == 100) {
            log.WriteLine(line);
            meter.done += bytes;
            if (view.ShowMeter)
                view.ShowMeter(meter.Percent(meter.done));
        } else if (!restoring && view.ShowMeter) {
            // Within a file the meter moves only while packing: 400 bytes finished plus 300 of the
            // current file, of 1000, show 70. A restore advances it only at the end of a file.
            view.ShowMeter(meter.Percent(meter.done + bytes));
        }
    };
    events.Skipping = [&log, view](const QString& file, int reason) {
        const QString line = SkippingLine(file, reason);
        // An empty line means SkippingLine wants this file passed over in silence, so it reaches
        // neither the display nor the log.
        if (line.isEmpty())
            return;
        if (view.ShowStatus)
            view.ShowStatus(line);
        log.WriteLine(line);
    };
    // Only a restore asks about existing tables; for a backup the Replace handler stays unset.
    if (restoring) {
        // The question comes up in the middle of a run, while BusyScope has the view marked busy.
        // The busy state is lifted for the prompt and set again before the run goes on.
        events.Replace = [view](const QString& file) {
            if (view.Busy)
                view.Busy(false);
            const int answer = ConfirmDestructive(
                QStringLiteral("The file \"%1\" already exists. Do you want to replace this file?").arg(file),
                PromptButtons::YesNoCancelAll);
            if (view.Busy)
                view.Busy(true);
            switch (answer) {
            case mrYes:
                return ReplaceAnswer::Replace;
            case mrAll:
                return ReplaceAnswer::ReplaceAll;
            case mrNo:
                return ReplaceAnswer::Keep;
            // Cancel, and every answer not listed above, stops the restore rather than replacing a
            // table without a clear yes.
            default:
                return ReplaceAnswer::Abort;
            }
        };
    }
    return events;
}

// Opens the run's log ("A" or "R" + the date + a letter) and writes its head; null
// after a failure, which has been reported.
std::unique_ptr<TLog> OpenRunLog(const QString& baseName, const QString& word)
{
    auto log = std::make_unique<TLog>();
    if (!log->Open(log->MakeFileName(baseName, true, false))) {
        // Without a log the run does not start: both jobs return false on null, before any data is
        // touched.
        ShowMessageOk(QStringLiteral("%1 failed. Unable to open log.").arg(word), mtError);
        return nullptr;
    }
    log->WriteLine(QStringLiteral("MA ZARN %1 Process Begin: ").arg(word) + NowAsText());
    log->WriteLine(QString());
    log->WriteLine(QStringLiteral("Report File: ") + log->FileName());
    log->WriteLine(QString());
    return log;
}

// Takes over the log, so the caller cannot write to it afterwards. The empty status text clears
// the last progress line from the view.
void CloseRunLog(std::unique_ptr<TLog> log, const QString& processWord, const BackupJobView& view)
{
    if (view.ShowStatus)
        view.ShowStatus(QString());
    log->WriteLine(QStringLiteral("MA ZARN %1 Process End:   ").arg(processWord) + NowAsText());
    log->Close();
}

// Reports the status of a run: true for success. A run that left files out (40) did not
// succeed: its archive lacks tables. A success text may carry a further line.
bool ReportStatus(int status, TLog& log, const QString& word, const QString& furtherLine = QString())
{
    if (status == backupstatus::Ok) {
        const QString text = QStringLiteral("%1 Completed Successfully.").arg(word);
        log.WriteLine(text);
        if (!furtherLine.isEmpty())
            log.WriteLine(furtherLine);
        // The message box gets both lines in one text, parted by a carriage return, while the log
        // gets them as two lines. On failure the further line is not used.
        ShowMessageOk(furtherLine.isEmpty() ? text : text + QLatin1Char('\r') + furtherLine, mtInformation);
        return true;
    }
    const QString text = QStringLiteral("%1 Failed. ").arg(word) + BackupStatusText(status)
        + QStringLiteral(" (Status = %1)").arg(status);
    log.WriteLine(text);
    ShowMessageOk(text, mtWarning);
    return false;
}

// Keeps the view marked busy for the length of a block, and ends that on every way out of it, an
// exception included. It holds a reference to the view, which must therefore outlive it.
class BusyScope {
public:
    explicit BusyScope(const BackupJobView& view) : m_view(view)
    {
        if (m_view.Busy)
            m_view.Busy(true);
    }
    ~BusyScope()
    {
        if (m_view.Busy)
            m_view.Busy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    const BackupJobView& m_view;
};

} // namespace

// Completes a typed name: empty gives the default archive, "JUNE" becomes "JUNE.ZIP", and a name
// with a dot anywhere, such as "JUNE.BAK", is kept as typed.
QString BackupArchiveName(const QString& typedName)
{
    if (typedName.isEmpty())
        return kDefaultArchive;
    if (!typedName.contains(QLatin1Char('.')))
        return typedName + QStringLiteral(".ZIP");
    return typedName;
}

// Joins with exactly one slash whether or not the folder already ends in one: "D:/B" and "D:/B/"
// both give "D:/B/X.ZIP".
QString BackupArchivePath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString SkippingLine(const QString& file, int reason)
{
    // Lock files and names with these beginnings give an empty line, which the Skipping handler
    // takes as nothing to report. The comparisons are case-sensitive, and each length passed to
    // left() must equal that of its text or the test can never match.
    if (QFileInfo(file).suffix().prepend(QLatin1Char('.')) == QLatin1String(".LCK")
        || file.left(14) == QLatin1String("QjvAcctgIntrfc") || file.left(13) == QLatin1String("ZzAcctgIntrfc")
        || file.left(6) == QLatin1String("AIPost"))
        return QString();
    // The position in this list is the reason code, so the order must stay: reason 4, a table that
    // could not be copied, reads "unable to open file."
    static const QStringList reasons {
        QStringLiteral("file not found."),
        QStringLiteral("bad version."),
        QStringLiteral("bad CRC."),
        QStringLiteral("file is already up to date."),
        QStringLiteral("unable to open file."),
        QStringLiteral("invalid or no password to decrypt file."),
        QStringLiteral("file's compressed data is corrupted."),
    };
    // A reason outside 0 to 6 still gives the line with the file name, only without an
    // explanation.
    return QStringLiteral("Skipping \"%1\", ").arg(file) + (reason >= 0 && reason < reasons.size() ? reasons[reason] : QString());
}

QString ProgressLine(bool restoring, const QString& file, int percent, int method)
{
    // Stays empty for a method other than 0 or 8, so the line then begins with the file name.
    QString verb;
    if (method == 0)
        verb = restoring ? QStringLiteral("Extracting ") : QStringLiteral("Storing ");
    else if (method == 8)
        verb = restoring ? QStringLiteral("Inflating ") : QStringLiteral("Deflating ");
    return verb + file + QStringLiteral(" (%1%)").arg(percent);
}

// Takes the configured folder only if it exists now. Otherwise it proposes BACKUP under the data
// folder, creating it when needed, and falls back to the data folder itself when that cannot be
// made.
QString ProposedBackupFolder(const QString& configured, const QString& dataFolder)
{
    if (!configured.isEmpty() && QDir(configured).exists())
        return configured;
    const QString own = QDir(dataFolder).filePath(QStringLiteral("BACKUP"));
    return QDir().mkpath(own) ? own : dataFolder;
}

bool RunBackupJob(const QString& folder, const QString& typedName, QString& lastArchiveName, const BackupJobView& view)
{
    // Set before any question, so the caller gets the name as typed, without an added ".ZIP", even
    // when the user then cancels.
    lastArchiveName = typedName;
    const QString archivePath = BackupArchivePath(folder, BackupArchiveName(typedName));
    // The archive of that name is replaced only once the new one is complete.
    if (QFileInfo::exists(archivePath)
        && ConfirmDestructive(archivePath + QStringLiteral(" already exists. Ok to Continue?"), PromptButtons::OkCancel) != mrOk)
        return false;

    // Opened after the overwrite question and before the last confirmation: refusing to overwrite
    // leaves no log, while a cancel further down is recorded in one.
    std::unique_ptr<TLog> log = OpenRunLog(QStringLiteral("A"), QStringLiteral("Backup"));
    if (!log)
        return false;

    bool succeeded = false;
    if (ShowMessageOkCancel(QStringLiteral("About to backup MA ZARN files to ") + archivePath
                                + QStringLiteral("\r\n Ok to Continue?"),
                            mtConfirmation)
        != mrOk) {
        log->WriteLine(QStringLiteral("Backup Canceled."));
    } else {
        log->WriteLine(QStringLiteral("Backup File   : ") + archivePath);
        // The text must hold the words of kBackupCommentMarker, since RunRestoreJob refuses an
        // archive whose comment does not mark it as a backup.
        const QString comment = QStringLiteral("PELLOX Backup created ") + NowAsText();
        log->WriteLine(QStringLiteral("Backup Comment: ") + comment);
        RunMeter meter;
        int status = 0;
        {
            // The inner block ends the busy state before ReportStatus opens its message box.
            BusyScope busy(view);
            status = BackupDataTables(archivePath, comment, MakeEvents(false, *log, meter, view));
        }
        succeeded = ReportStatus(status, *log, QStringLiteral("Backup"));
    }
    CloseRunLog(std::move(log), QStringLiteral("Backup"), view);
    return succeeded;
}

bool RunRestoreJob(const QString& folder, const QString& chosenFile, QString& lastArchiveName,
                   const BackupJobView& view)
{
    if (chosenFile.isEmpty()) {
        ShowMessageOk(QStringLiteral("A file must be selected first."), mtError);
        return false;
    }
    lastArchiveName = chosenFile;
    const QString archivePath = BackupArchivePath(folder, chosenFile);
    // Checked before a log is opened or anything is confirmed. An archive that cannot be read
    // yields an error text in place of a comment and is turned away with the same message.
    if (!IsBackupComment(ReadArchiveComment(archivePath))) {
        ShowMessageOk(QStringLiteral("Selected file is not a PELLOX backup file."), mtError);
        return false;
    }

    std::unique_ptr<TLog> log = OpenRunLog(QStringLiteral("R"), QStringLiteral("Restore"));
    if (!log)
        return false;

    bool succeeded = false;
    if (ConfirmDestructive(QStringLiteral("Restoring from backup will overwrite your data. About to restore from ")
                                + archivePath + QStringLiteral("\r\n OK to Continue?"),
                           PromptButtons::OkCancel, mtWarning)
        != mrOk) {
        log->WriteLine(QStringLiteral("Restore Canceled."));
    } else {
        log->WriteLine(QStringLiteral("Restore File   : ") + archivePath);
        log->WriteLine(QStringLiteral("Backup Comment: ") + ReadArchiveComment(archivePath));
        RestoreOptions options;
        options.KeyFingerprint = InstallationKeyFingerprint();
        // Without InitEnc there is neither a cipher nor a fingerprint to compare the archive with.
        options.Cipher = InitEnc ? &InitEnc->Cipher() : nullptr;
        // Starts at the value for which no line is logged below, so a restore that stops before
        // the check makes no statement about where the archive came from.
        InstallationCheck checked = InstallationCheck::Fingerprint;
        options.Checked = &checked;
        options.KeepCurrentPath = KeepCurrentTablesPath(folder);
        options.KeepCurrentComment = QStringLiteral("PELLOX Backup created ") + NowAsText()
            + QStringLiteral(" before restoring ") + QFileInfo(archivePath).fileName();
        // -1 stands for not tried and matches none of the tests below, so nothing is logged about
        // kept tables when the restore ended before that step.
        int keepStatus = -1;
        options.KeepStatus = &keepStatus;
        RunMeter meter;
        int status = 0;
        {
            BusyScope busy(view);
            status = RestoreBackupArchive(KELBApplication->DataFolder(), KELBApplication->TempFolder(), archivePath,
                                          MakeEvents(true, *log, meter, view), options);
        }
        if (checked == InstallationCheck::NotChecked)
            log->WriteLine(QStringLiteral("This backup carries no key fingerprint (it was made before backups carried "
                                          "one) and no enciphered values: the installation it comes from cannot be "
                                          "checked."));
        else if (checked == InstallationCheck::Deciphered)
            log->WriteLine(QStringLiteral("This backup carries no key fingerprint (it was made before backups carried "
                                          "one); its enciphered values decipher with this installation's key."));
        if (keepStatus == backupstatus::Ok || keepStatus == backupstatus::FilesSkipped)
            log->WriteLine(QStringLiteral("Current tables kept in: ") + options.KeepCurrentPath);
        if (keepStatus == backupstatus::FilesSkipped)
            log->WriteLine(QStringLiteral("Some current tables could not be copied and are not kept in it."));
        else if (keepStatus > 0)
            log->WriteLine(QStringLiteral("Unable to keep the current tables in %1: %2 (Status = %3)")
                               .arg(options.KeepCurrentPath, BackupStatusText(keepStatus))
                               .arg(keepStatus));
        succeeded = ReportStatus(status, *log, QStringLiteral("Restore"),
                                 QStringLiteral("The tables as they were before the restore are kept in ")
                                     + options.KeepCurrentPath);
    }
    CloseRunLog(std::move(log), QStringLiteral("Restore"), view);
    return succeeded;
}

// Asks and shows nothing itself; the caller learns the outcome from the status and the events. The
// data folder, scratch folder and key fingerprint are filled in here, so callers give only the
// archive and its comment.
int BackupDataTables(const QString& archivePath, const QString& comment, const ArchiveEvents& events)
{
    return PackBackupArchive(KELBApplication->DataFolder(), KELBApplication->TempFolder(), archivePath, comment,
                             events, InstallationKeyFingerprint());
}

// Empty when InitEnc is not set; a backup packed then carries no fingerprint.
QString InstallationKeyFingerprint() { return InitEnc ? InitEnc->Cipher().KeyFingerprint() : QString(); }

// The time stamp goes down to the second. If that name is taken, "-2", "-3" and so on are tried
// until one is free, so keeping the current tables does not overwrite an earlier archive or the
// one being restored.
QString KeepCurrentTablesPath(const QString& folder)
{
    const QString stem = QStringLiteral("BeforeRestore-") + Clock::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = BackupArchivePath(folder, stem + QStringLiteral(".ZIP"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = BackupArchivePath(folder, stem + QStringLiteral("-%1.ZIP").arg(n));
    return path;
}
