/*
 * Carries out the nightly steps and keeps a record of them. Prepare must succeed before Run,
 * because the steps write to the log it opens, and Close afterwards gives up the log and hands
 * control back to the host. The process date read in Prepare names the archive, goes to the dated
 * purges and picks the accounting entries. Trouble travels in two ways: an exception leaves its
 * step and reaches Fail through Run, while an unsuccessful backup leaves its text in
 * m_backupFailure, which Sequence tests before the repair and the later purges.
 */
#include "OvernightProcess.h"

#include "BackupArchive.h"
#include "BackupJob.h"
#include "InvResync.h"
#include "OvernightServices.h"
#include "PurgeSteps.h"
#include "TKelbDataUpdater.h"
#include "bundle/TfrmBundleRpt.h"
#include "data/TdmPELLOXData.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/EAbort.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "env/TextUtils.h"
#include "records/WriteErrorLog.h"
#include "services/IAccountingServices.h"
#include "services/IOvernightHost.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "db/Database.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFile>

namespace {

const QString kDiskFolder = QStringLiteral("A:\\PELLOX");

QString Today()
{
    // The process date is stored in this form and Accounting parses it with the same pattern, so 5
    // March 2024 is 20240305 and both places must change together.
    return Clock::Today().toString(QStringLiteral("yyyyMMdd"));
}

QString Folder(const QString& folder)
{
    // Takes off a single trailing slash, so C:/Data/ becomes C:/Data. An empty text comes back
    // empty.
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

} // namespace

OvernightProcess::OvernightProcess(OvernightView view)
    : m_view(std::move(view)), m_reports(MakeProgramReports()), m_accounting(MakeProgramAccounting())
{
}

// Defined here and not in the header, where the types behind the unique_ptr members are only
// declared and could not be deleted.
OvernightProcess::~OvernightProcess() = default;

QString OvernightProcess::LogFileName() const
{
    // Empty before Prepare has made a log and again after Close has released it.
    return m_log ? m_log->FileName() : QString();
}

void OvernightProcess::Line(const QString& text)
{
    // Text is dropped silently while no log is open. An error in the writing itself is not caught
    // here and ends the run through Run's handlers.
    if (m_log && m_log->IsOpen())
        m_log->WriteLine(text);
}

void OvernightProcess::Task(const QString& name)
{
    // Kept even when there is no view, because Fail names the step that was under way from it.
    m_task = name;
    if (m_view.ShowTask)
        m_view.ShowTask(name);
}

void OvernightProcess::Detail(const QString& text)
{
    // Calling an empty std::function throws, so each callback is tested first; a process made
    // without a view runs silently.
    if (m_view.ShowDetail)
        m_view.ShowDetail(text);
}

void OvernightProcess::Advance(int amount)
{
    // The amount is a step to add, not a position: 9 and then 28 bring the display to 37.
    if (m_view.AdvanceProgress)
        m_view.AdvanceProgress(amount);
}

bool OvernightProcess::Prepare()
{
    // The results of an earlier run are cleared first, so that Failed and BackupFailure speak of
    // this run alone.
    m_failed = false;
    m_backupFailure.clear();
    // Read once and kept for the whole run, so that the steps agree on the date even though Run
    // stores a new one later.
    m_procDate = Global->GetOverNightProcDate();
    try {
        m_log = std::make_unique<TLog>();
    } catch (const std::exception&) {
        ShowMessageOk(QStringLiteral("Overnight failed. Unable to create log."), mtError);
        return false;
    }
    const QString name = KELBApplication->LogsFolder() + QStringLiteral("ON")
        + Clock::Today().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LOG");
    // Must be set before Open. A second run on the same day finds the file, for example
    // ON240305.LOG, and adds to it instead of starting over.
    m_log->SetAppend(QFile::exists(name));
    if (!m_log->Open(name)) {
        ShowMessageOk(QStringLiteral("Overnight failed. Unable to open log."), mtError);
        m_log.reset();
        return false;
    }
    return true;
}

void OvernightProcess::Run()
{
    try {
        Sequence();
        // Reached only when Sequence came through without an exception; otherwise the old date
        // stays stored. A failed backup does not throw, so the date moves on in that case too.
        Global->SetOverNightProcDate(Today());
        ReferenceUpdate();
        // The warning waits until the remaining steps are done, so that its message box does not
        // hold them up. If a later step throws, it is skipped and Fail reports that step instead.
        if (!m_backupFailure.isEmpty()) {
            Line(QStringLiteral("Overnight processing finished without a backup: ") + m_backupFailure);
            ShowMessageOk(QStringLiteral("Overnight processing finished, but the database backup failed:\r")
                              + m_backupFailure
                              + QStringLiteral(".\rThe table maintenance and the purges were not run. "
                                               "Please contact technical support."),
                          mtWarning);
        }
    } catch (const EAbort& abort) {
        // An abort carries a text meant for the user and is passed on as it is; other exceptions
        // get a prefix that marks them as unexpected.
        Fail(abort.Message());
    } catch (const std::exception& error) {
        Fail(QStringLiteral("Unhandled exception: ") + QString::fromUtf8(error.what()));
    }
}

void OvernightProcess::Fail(const QString& text)
{
    // The exception skipped the Busy(false) at the end of Sequence, so the hourglass is taken off
    // here, before the message boxes appear.
    if (m_view.Busy)
        m_view.Busy(false);
    // Writes to the log directly rather than through Line, because it has to know whether the text
    // arrived. If it did not, the first message box asks the user to write it down.
    bool logged = false;
    try {
        if (m_log && m_log->IsOpen()) {
            m_log->WriteLine(text);
            logged = true;
        }
    } catch (const std::exception&) {
        logged = false;
    }
    if (!logged)
        ShowMessageOk(QStringLiteral("Overnight processing failed and could not log error:\r") + text
                          + QStringLiteral(".") + QStringLiteral("\r")
                          + QStringLiteral("Please write down this message exactly as it appears ")
                          + QStringLiteral("and contact technical support."),
                      mtError);
    ShowMessageOk(QStringLiteral("Overnight processing failed in ") + m_task + QStringLiteral(":") + QStringLiteral("\r")
                      + text + QStringLiteral(".") + QStringLiteral("\r") + QStringLiteral("Please contact technical support."),
                  mtError);
    // Set before Terminate is called, so that a Close which follows from ending the program sees
    // the failure and leaves the process date alone.
    m_failed = true;
    if (Terminate)
        Terminate();
}

void OvernightProcess::Sequence()
{
    if (m_view.Busy)
        m_view.Busy(true);
    Line(QStringLiteral("PELLOX Overnight Process Begin: ") + NowAsText());
    Line(QString());
    // Uses the log without a test, which is why Sequence may run only after Prepare returned true.
    Line(QStringLiteral("Report File: ") + m_log->FileName());
    Line(QString());

    Task(QStringLiteral("Purging Old Inquiries"));
    Line(QStringLiteral("Purge Inquiry Begin: ") + NowAsText());
    const int inquiryDays = Global->GetPurgeInquiries();
    Detail(QStringLiteral("Purging Completed and Old (>%1 days) Inquiry Records").arg(inquiryDays));
    // The purge steps borrow the log; ownership stays with m_log. This purge comes ahead of the
    // backup and therefore does not depend on its outcome.
    PurgeInquiries(inquiryDays, m_procDate, m_log.get());
    Line(QStringLiteral("Purge Inquiry End:   ") + NowAsText());
    Line(QString());
    Advance(9);

    Task(QStringLiteral("Database Backup"));
    Line(QStringLiteral("Backup Begin: ") + NowAsText());
    Backup();
    Line(QStringLiteral("Backup End:   ") + NowAsText());
    Line(QString());

    // The repair and the purges change the tables beyond recall: without tonight's
    // backup they wait for a night that has one.
    const bool backedUp = m_backupFailure.isEmpty();
    Task(QStringLiteral("Performing Table Maintenance"));
    Line(QStringLiteral("Table Maintenance Begin: ") + NowAsText());
    if (backedUp)
        TableRepair();
    else
        Line(QStringLiteral("Table Maintenance not performed: the backup failed."));
    // The begin and end lines are written even when the work is left out, so each night's log has
    // the same sections.
    Line(QStringLiteral("Table Maintenance End:   ") + NowAsText());
    Line(QString());

    Task(QStringLiteral("Performing Inventory Table Resynchronization"));
    Line(QStringLiteral("Inventory Table Resynchronization Begin: ") + NowAsText());
    // A true result from the recount means failure. Without the inventory module the test stops at
    // its first half, and the run ends without a recount being tried.
    if (!dmPELLOXInv || InvResyncCounts(m_log.get()))
        throw EAbort(QStringLiteral("Unable to resync inventory."));
    Line(QStringLiteral("Inventory Table Resynchronization End:   ") + NowAsText());
    Line(QString());

    Task(QStringLiteral("Creating Bundle Report"));
    BundleReports();
    Advance(8);

    Task(QStringLiteral("Purging Old Data"));
    Line(QStringLiteral("Purge Old Data Begin: ") + NowAsText());
    if (backedUp)
        Purges();
    else
        Line(QStringLiteral("Purge Old Data not performed: the backup failed."));
    // Both outcomes of the backup meet here again; the accounting below runs in either case.
    Line(QStringLiteral("Purge Old Data End:   ") + NowAsText());
    Line(QString());

    Accounting();

    Line(QStringLiteral("PELLOX Overnight Process End:   ") + NowAsText());
    if (m_view.Busy)
        m_view.Busy(false);
}

void OvernightProcess::Backup()
{
    // Done before the archiving starts. Accounting opens the tables again for each company when
    // its turn comes.
    AccountingServices().CloseTables();

    const QString folder = KELBApplication->DataFolder() + QStringLiteral("BACKUP");
    if (!QDir(folder).exists()) {
        Line(QStringLiteral("Creating Directory: ") + folder);
        // mkpath also makes missing parent folders. A failure here throws and ends the whole run,
        // unlike a failed archive further down, which is recorded and lets the run go on.
        if (!QDir().mkpath(folder))
            throw EAbort(QStringLiteral("Error Creating Directory: ") + folder + QStringLiteral("\n(")
                         + QStringLiteral("the folder could not be made") + QStringLiteral(")"));
    }
    if (!QDir(folder).exists())
        throw EAbort(QStringLiteral("Unable to complete backup because\rthe backup directory does not exist"));

    // Named after the process date, not after today: 20240305 gives 20240305.ZIP. A repeated run
    // for the same date meets its own earlier file and replaces it.
    const QString archive = folder + QLatin1Char('/') + m_procDate + QStringLiteral(".ZIP");
    if (QFile::exists(archive)) {
        Line(QStringLiteral("Deleting existing file: ") + archive);
        QFile::remove(archive);
    }

    ArchiveEvents events;
    // Started fills this in and Status reads it, both through a reference, so it must outlive the
    // BackupDataTables call that is given the callbacks.
    qint64 total = 0;
    events.Started = [&total](qint64 bytes) { total = bytes; };
    events.Skipping = [this](const QString& file, int reason) {
        const QString line = SkippingLine(file, reason);
        // An empty line means there is nothing to report about this skipped file.
        if (line.isEmpty())
            return;
        Line(line);
        Detail(line);
    };
    events.Status = [this, &total](const QString& file, qint64 bytesDone, int percent, int method) {
        Detail(ProgressLine(false, file, percent, method));
        // Without a known total the gauge is left alone, which also avoids dividing by zero. The
        // product is formed in 64 bits and narrowed afterwards: 50 of 200 bytes give 5000 / 200 =
        // 25 percent.
        if (m_view.SetBackupGauge && total > 0)
            m_view.SetBackupGauge(int(bytesDone * 100 / total));
    };
    Line(QStringLiteral("Compressing files to backup file: ") + archive);
    const int status = BackupDataTables(archive, QStringLiteral("PELLOX Backup created ") + NowAsText(), events);
    // The detail text and the gauge are reset before the status is looked at, so a failed backup
    // leaves no half-filled gauge behind.
    Detail(QString());
    if (m_view.SetBackupGauge)
        m_view.SetBackupGauge(0);
    // An empty text stands for success. Anything else is stored and not thrown, because Sequence
    // decides from it which steps to leave out.
    const QString statusText = BackupStatusText(status);
    if (!statusText.isEmpty()) {
        m_backupFailure = statusText;
        Line(QStringLiteral("Backup failed: ") + statusText);
        return;
    }

    // No drive A: on this platform: the archive stays in the backup folder only.
    if (!IsDriveReady(QLatin1Char('A'))) {
        Advance(28);
        Line(QStringLiteral("Backup File not copied to ") + kDiskFolder + QStringLiteral(": Disk does not exist"));
    }
}

void OvernightProcess::TableRepair()
{
    // The folders have to be set before FixAll. The repair object belongs to this function and is
    // gone when it returns.
    std::unique_ptr<ITableRepair> repair = CreateInstalledTableRepair();
    repair->SetRepairTempPath(KELBApplication->DataFolder() + QStringLiteral("Repair"));
    repair->SetAltSourceDirectory(KELBApplication->BaseFolder());
    repair->SetSourceDirectory(KELBApplication->DataFolder());
    try {
        repair->FixAll();
    } catch (const EAbort& abort) {
        // An aborted repair is noted in the error log and the night goes on. Other kinds of
        // exception pass through and end the run.
        WriteErrorLog(QStringLiteral("TableUpdates during overnight processing failed - ") + abort.Message());
    }
    // The result is not needed here: Sequence repeats the recount right afterwards and ends the
    // run if that one fails.
    if (dmPELLOXInv)
        InvResyncCounts(m_log.get());
}

void OvernightProcess::BundleReports()
{
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    // The table test comes first, so a data folder without MAREGT is never asked for
    // registrations.
    if (!data->TableExists(QStringLiteral("MAREGT")) || !BundleHasRegistrations(data, QDate(), false)) {
        Line(QStringLiteral("No Bundle Report."));
        Line(QString());
        return;
    }
    db::Query held(data, QStringLiteral("SELECT Control FROM MAREGT WHERE Status = 'H' ORDER BY CompanyId, Control"));
    held.Open();
    // One registration on hold is enough to put off the whole report. The held ones are listed by
    // control number, so that the log tells why there is none.
    if (!held.IsEmpty()) {
        Line(QStringLiteral("No Bundle Report: ") + NowAsText());
        for (held.First(); !held.Eof(); held.Next())
            Line(QStringLiteral("Registration on Hold: ") + held.FieldByName(QStringLiteral("Control"))->AsString());
        held.Close();
        Line(QString());
        return;
    }
    // Closed before the reports are made, since that step updates the same MAREGT table.
    held.Close();
    Line(QStringLiteral("Bundle Report Begin: ") + NowAsText());
    m_reports->MakeBundleAndPlateReports(*m_log);
    Line(QStringLiteral("Bundle Report End:   ") + NowAsText());
    Line(QString());
}

void OvernightProcess::Purges()
{
    Detail(QStringLiteral("Purging Completed Document Images (>%1 days)").arg(0));
    PurgeCompletedImages(0, m_procDate, m_log.get());
    // The amounts given to Advance here are 7, 7, 3 and 9, and with the 16 for the dated files the
    // purges move the progress by 42 points.
    Advance(7);

    Detail(QStringLiteral("Purging Communication Records."));
    PurgeCommRecords(m_log.get());

    const int registrations = Global->GetPurgeRegistrations();
    Detail(QStringLiteral("Purging Completed Registration Records (>%1 days)").arg(registrations));
    PurgeRegistrations(registrations, m_procDate, m_log.get());
    Advance(7);

    const int imports = Global->GetPurgeImports();
    Detail(QStringLiteral("Purging Registration Import Records (>%1 days)").arg(imports));
    PurgeImports(imports, m_procDate, m_log.get());
    Advance(3);

    const int inventory = Global->GetPurgeInventory();
    Detail(QStringLiteral("Purging Inventory Records (>%1 days)").arg(inventory));
    PurgeInventoryRanges(inventory, m_procDate, m_log.get());
    // Uses the same number of days as the ranges but is not given the process date.
    PurgeInventoryOrders(inventory, m_log.get());
    Advance(9);

    // The dated files' share of the gauge, spread over their folders.
    constexpr int kDatedShare = 16;
    const QList<DatedFileFolder> dated = DatedFileFolders();
    int advanced = 0;
    for (qsizetype i = 0; i < dated.size(); ++i) {
        const DatedFileFolder& purge = dated[i];
        Detail(QStringLiteral("Purging ") + purge.kind + QStringLiteral(" Files (>") + QString::number(purge.days)
               + QStringLiteral(" days)"));
        PurgeDatedFiles(Folder(purge.folder), m_procDate, purge.days, m_log.get(), purge.kind);
        // The share is worked out from the running total, so rounding is not lost: three folders
        // reach 5, 10 and 16, which advances by 5, 5 and 6. An empty list never gets here, so
        // there is no division by zero.
        const int share = int(kDatedShare * (i + 1) / dated.size());
        Advance(share - advanced);
        advanced = share;
    }
    Detail(QString());
}

void OvernightProcess::Accounting()
{
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    if (!data->TableExists(QStringLiteral("MACOMPNY")))
        return;
    // The numbers are gathered first and the query closed, so it is not left open while the
    // companies' accounting tables are opened and closed.
    QList<int> companies;
    {
        db::Query query(data, QStringLiteral("SELECT CompanyId FROM MACOMPNY ORDER BY CompanyId"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            companies.append(query.FieldAt(0)->AsInteger());
        query.Close();
    }
    IAccountingServices& accounting = AccountingServices();
    // The work company goes back to the one selected once every company had its turn.
    const QString selected = accounting.CompanyIdText();
    // The destructor puts the company back on every way out, including an exception from a posting
    // in the loop.
    struct Restore {
        IAccountingServices& accounting;
        QString company;
        ~Restore() { accounting.SetCompanyIdText(company); }
    } restore{accounting, selected};

    // The posting expects month first, so 20240305 becomes 03/05/2024. A date that cannot be
    // parsed gives an empty text.
    const QString mdy = QDate::fromString(m_procDate, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("MM/dd/yyyy"));
    for (int company : companies) {
        // The company must be chosen before the tables are opened, because m_accounting works on
        // whichever company is current.
        accounting.SetCompanyIdText(QString::number(company));
        accounting.OpenTables();
        const bool enabled = accounting.IsInterfaceEnabled();
        // Old posting status is purged for a company with the interface enabled even if it does
        // not post overnight; the posting needs both conditions.
        if (enabled)
            m_accounting->PurgePostStatus(*m_log);
        if (enabled && m_accounting->IsOvernightPosting()) {
            Task(QStringLiteral("Performing Accounting Interface"));
            Line(QStringLiteral("Accounting Interface Begin: ") + NowAsText());
            m_accounting->PostAccountingDate(mdy, *m_log);
            Line(QStringLiteral("Accounting Interface End:   ") + NowAsText());
            Line(QString());
        }
        accounting.CloseTables();
    }
}

void OvernightProcess::ReferenceUpdate()
{
    Task(QStringLiteral(" Updating Lien Holder and Insurance Tables "));
    Line(QStringLiteral("Lien Holder and Insurance Update Begin: ") + NowAsText());
    try {
        TKelbDataUpdater updater(KELBApplication->ProgramFolder());
        updater.SetPrefix(QStringLiteral("MA"));
        updater.SetForce(false);
        updater.SetJobLog(m_log.get());
        updater.SetDataFolder(KELBApplication->DataFolder());
        updater.SetRecordFolder(KELBApplication->DataRoot());
        updater.SetTableFinder([](const QString& name) -> db::Table* {
            // Gives null when the data module is absent and also when the dataset found is not a
            // db::Table.
            return dmPELLOXData ? dynamic_cast<db::Table*>(dmPELLOXData->FindDataSet(name)) : nullptr;
        });
        updater.Execute();
    } catch (const std::exception&) {
        // The reference tables are refreshed again next night.
    }
    // Written after a failed update as well, since the handler above lets control continue to
    // here.
    Line(QStringLiteral("Lien Holder and Insurance Update End:   ") + NowAsText());
    Line(QString());
}

void OvernightProcess::Close(IOvernightHost& host)
{
    if (m_view.Busy)
        m_view.Busy(false);
    if (m_log) {
        try {
            m_log->Close();
            // Released in both branches, so later Line calls do nothing and LogFileName is empty.
            m_log.reset();
        } catch (const std::exception&) {
            m_log.reset();
            ShowMessageOk(QStringLiteral("Unable to free log."), mtError);
        }
    }
    if (!m_failed)
        Global->SetOverNightProcDate(Today());
    // Comes after the date is stored, so the host schedules from the new date, or from the
    // unchanged one when the run failed.
    host.ScheduleOvernight(Global->GetOverNightProcDate());
    QFile::remove(KELBApplication->TempFolder() + QStringLiteral("PELLOXMaint.ccf"));
    host.OpenCompanyTable();
    host.SetMainWindowEnabled(true);
}
