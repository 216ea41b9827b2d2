/*
 * Deletes old records and files step by step and writes the results to a dated log. RunPurge opens
 * the log, hands it with today's date as yyyyMMdd text to the steps it calls, and reports two of
 * their counts at the end. The database steps turn a day count into a cut-off text, check that
 * their tables exist and delete through Exec; the file steps work on folders. Completed images
 * must go before registrations, because their folders are found through the MAREGT rows that the
 * registration step removes.
 */
#include "PurgeSteps.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "env/TextUtils.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "data/CompanyRow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

// A null log is allowed and simply drops the line, so a step can run without a log file.
void Write(TLog* log, const QString& line)
{
    if (log)
        log->WriteLine(line);
}

std::shared_ptr<db::Database> DataDatabase() { return db::Database::ForFolder(KELBApplication->DataFolder()); }

// The database name the log lines give: the DATA folder's database file.
QString DatabaseName() { return DataDatabase()->FilePath(); }

// False, with a line in the log, when the table is not there yet.
bool TableThere(db::Database& database, const QString& table, TLog* log)
{
    if (database.TableExists(table))
        return true;
    Write(log, QStringLiteral("Table %1 does not exist; nothing purged from it.").arg(table));
    return false;
}

// Text that does not fit the pattern gives an invalid date, and CutOff then returns an empty text.
QDate ReferenceDate(const QString& yyyymmdd) { return QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd")); }

// The day the given number of days before the date (widened first: no day count
// overflows when it is negated).
QDate DaysBefore(const QDate& date, int days) { return date.addDays(-qint64(days)); }

// The cut-off as stored: yyyy-MM-dd.
QString CutOff(const QString& referenceDate, int days)
{
    // For 20260310 and 7 days this gives 2026-03-03. Year first with leading zeros, such texts
    // sort in date order, so the SQL can compare them with < directly.
    return DaysBefore(ReferenceDate(referenceDate), days).toString(QStringLiteral("yyyy-MM-dd"));
}

// Pads to four places so that counts line up in the log: 7 becomes three spaces and a 7, while
// 12345 is kept whole.
QString Count4(int count) { return QStringLiteral("%1").arg(count, 4); }

// The values of one column of a query with bound values.
QVariantList Column(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariantList& values,
                    const QString& field)
{
    db::Query query(database, sql);
    // Values are bound by position from 0, so the list must follow the order of the question
    // marks.
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values[i]);
    query.Open();
    // The whole column is read into memory and the query closed before the caller goes on, so
    // callers can delete from the table they selected from while they walk the list.
    QVariantList out;
    for (query.First(); !query.Eof(); query.Next())
        out << query.FieldByName(field)->Value();
    query.Close();
    return out;
}

// Runs a statement with positional values; callers add up the result as the number of rows
// deleted.
int Exec(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariantList& values)
{
    db::Query query(database, sql);
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values[i]);
    return query.ExecSQL();
}

// Accepts text only as one single folder name. An empty part would shorten the path to the folder
// above, and separators or dots could lead elsewhere, which matters because the files in the
// resulting folder are deleted. Two dots anywhere are refused, so 12..3 fails too.
bool IsSafePathPart(const QString& part)
{
    return !part.isEmpty() && !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\'))
        && !part.contains(QLatin1String("..")) && !part.contains(QChar(0)) && part != QLatin1String(".");
}

// Deletes every file of the folder and the folder; the number of files deleted.
int DeleteRegistrationImages(const QString& folder)
{
    int deleted = 0;
    QDir dir(folder);
    // Hidden and system files are listed as well, since one left behind would keep the folder from
    // being removed. A missing folder gives an empty list and a count of 0.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        if (QFile::remove(dir.filePath(file)))
            ++deleted;
    // rmdir removes only an empty folder: a subfolder, or a file that could not be deleted, leaves
    // it in place.
    QDir().rmdir(folder);
    return deleted;
}

} // namespace

// Builds image folder/code/control, so code 12 and control 345 give 12/345 below the image folder.
// An empty result means refused, and callers must test for it before deleting.
QString RegistrationImageFolder(const QString& imageFolder, const QString& kelbCode, const QString& control)
{
    const QString code = kelbCode.trimmed();
    const QString name = control.trimmed();
    if (!IsSafePathPart(code) || !IsSafePathPart(name))
        return QString();
    const QString folder = QDir::cleanPath(QDir(imageFolder).filePath(code + QLatin1Char('/') + name));
    // A linked folder on the way must not lead out of the image folder either.
    const QFileInfo info(folder);
    // The canonical path has its links resolved, and is empty when the image folder does not
    // exist.
    const QString root = QFileInfo(imageFolder).canonicalFilePath();
    // The added slash keeps a neighbour such as images2 from passing as part of images. A folder
    // that does not exist yet skips this test, having no links to resolve.
    if (info.exists() && (root.isEmpty() || !info.canonicalFilePath().startsWith(root + QLatin1Char('/'))))
        return QString();
    return folder;
}

// Clears this station's communication rows whatever their age; no cut-off date is involved. A
// missing table is logged and the others are still handled.
void PurgeCommRecords(TLog* log)
{
    auto database = DataDatabase();
    struct Step {
        const char* table;
        const char* line;
    };
    // The %1 in each line is filled in only after the delete has returned its count.
    static const Step steps[] = {
        {"COMMHDR", "Communication header records deleted:       %1"},
        {"COMM", "Communication records deleted:              %1"},
        {"COMMREGT", "Communication registration records deleted: %1"},
    };
    // Other stations' rows are theirs to clear.
    const QString machine = KELBApplication->MachineCode();
    for (const Step& step : steps) {
        const QString table = QLatin1String(step.table);
        if (!TableThere(*database, table, log))
            continue;
        // A table name cannot be a bound value, so it is put into the text from the fixed list
        // above; the machine code is bound.
        const int deleted = Exec(database, QStringLiteral("DELETE FROM %1 WHERE MachineCode = ?").arg(table), {machine});
        // Tables that had nothing to delete get no line.
        if (deleted > 0)
            Write(log, QString::fromLatin1(step.line).arg(Count4(deleted)));
    }
}

// Deletes the image folders of the active company's completed registrations and returns the number
// of files removed. The MAREGT rows stay. The cut-off day itself is included: with 1 day and
// 20260310, a ProcDate of 2026-03-09 qualifies.
int PurgeCompletedImages(int days, const QString& referenceDate, TLog* log)
{
    auto database = DataDatabase();
    Write(log, QStringLiteral("Purging Completed Images and PDFs (>%1 days) from %2").arg(days).arg(DatabaseName()));
    int deleted = 0;
    if (TableThere(*database, QStringLiteral("MAREGT"), log)) {
        const QString kelbCode = CompanyText(database, ActiveCompanyId(), "KELBCode");
        const QVariantList controls = Column(
            database,
            QStringLiteral("SELECT Control FROM MAREGT WHERE CompanyId = ? AND ProcDate <= ? AND Status = 'Z' ORDER BY Control"),
            {ActiveCompanyId(), CutOff(referenceDate, days)}, QStringLiteral("Control"));
        for (const QVariant& control : controls) {
            const QString folder = RegistrationImageFolder(KELBApplication->ImageFolder(), kelbCode, control.toString());
            // An empty folder name is a refused path. It must be skipped, because QDir takes an
            // empty path as the current directory.
            if (!folder.isEmpty())
                deleted += DeleteRegistrationImages(folder);
        }
    }
    Write(log, QStringLiteral("PDF and Docement associated registration deleted:  %1").arg(Count4(deleted)));
    return deleted;
}

// Removes the active company's registrations with status Z dated before the cut-off, along with
// their messages and certificates. Here the cut-off day itself is kept: with 30 days and 20260331,
// a ProcDate of 2026-03-01 stays and 2026-02-28 goes.
int PurgeRegistrations(int days, const QString& referenceDate, TLog* log)
{
    auto database = DataDatabase();
    Write(log, QStringLiteral("Purging Completed Registration Records (>%1 days) from %2").arg(days).arg(DatabaseName()));
    int deleted = 0;
    if (TableThere(*database, QStringLiteral("MAREGT"), log)) {
        // These two tables are optional: when one is absent its delete is left out and the
        // registrations are still purged.
        const bool messages = database->TableExists(QStringLiteral("MAREGMSG"));
        const bool certificates = database->TableExists(QStringLiteral("MAREGCRT"));
        const QVariantList controls = Column(
            database,
            QStringLiteral("SELECT Control FROM MAREGT WHERE CompanyId = ? AND ProcDate < ? AND Status = 'Z' ORDER BY Control"),
            {ActiveCompanyId(), CutOff(referenceDate, days)}, QStringLiteral("Control"));
        // One transaction spans the whole list and is committed after the loop, so a registration
        // and its dependent rows are removed together.
        db::Transaction job(*database);
        for (const QVariant& control : controls) {
            const QVariantList key {ActiveCompanyId(), control};
            if (messages)
                Exec(database, QStringLiteral("DELETE FROM MAREGMSG WHERE CompanyId = ? AND Control = ?"), key);
            if (certificates)
                Exec(database, QStringLiteral("DELETE FROM MAREGCRT WHERE CompanyId = ? AND Control = ?"), key);
            // Only MAREGT rows count towards the result; messages and certificates are not
            // included.
            deleted += Exec(database, QStringLiteral("DELETE FROM MAREGT WHERE CompanyId = ? AND Control = ?"), key);
        }
        job.Commit();
    }
    Write(log, QStringLiteral("Registration records deleted:  %1").arg(Count4(deleted)));
    return deleted;
}

// The delete has no company condition, so it covers the import rows of all companies. A row whose
// StatDate is NULL is not matched by < and stays.
int PurgeImports(int days, const QString& referenceDate, TLog* log)
{
    auto database = DataDatabase();
    Write(log,
          QStringLiteral("Purging Completed Registration Import Records (>%1 days) from %2").arg(days).arg(DatabaseName()));
    int deleted = 0;
    if (TableThere(*database, QStringLiteral("MAIMPEXP"), log))
        deleted = Exec(database, QStringLiteral("DELETE FROM MAIMPEXP WHERE StatDate < ?"), {CutOff(referenceDate, days)});
    Write(log, QStringLiteral("Registration import records deleted:  %1").arg(Count4(deleted)));
    return deleted;
}

// Removes used-up serial ranges with their items, item history and location rows, and returns the
// number of ranges. All four tables must exist, or nothing is deleted and the count is 0.
int PurgeInventoryRanges(int days, const QString& referenceDate, TLog* log)
{
    auto database = DataDatabase();
    Write(log, QStringLiteral("Purging Inventory Records (>") + QString::number(days) + QStringLiteral(" days) from ")
                   + DatabaseName());
    int deleted = 0;
    bool there = true;
    // TableThere stands before && so that it runs for each name; the other way round, the first
    // missing table would keep later ones out of the log.
    for (const char* table : {"MAIMST", "MAILOCMST", "MAIDET", "MAIHST"})
        there = TableThere(*database, QLatin1String(table), log) && there;
    if (there) {
        // Picks only candidates: ranges of the active company with nothing available and no change
        // since the cut-off. The two checks inside the loop decide which of them really go.
        db::Query ranges(database, QStringLiteral("SELECT IvMasterID, IvSerialBeg, IvSerialEnd, IvCount FROM MAIMST "
                                                  "WHERE IvCompanyID = ? AND IvModDate < ? AND IvAvailable = 0 "
                                                  "ORDER BY IvMasterID"));
        ranges.SetParam(0, ActiveCompanyId());
        ranges.SetParam(1, CutOff(referenceDate, days));
        ranges.Open();
        const bool registrations = database->TableExists(QStringLiteral("MAREGT"));
        db::Transaction job(*database);
        for (ranges.First(); !ranges.Eof(); ranges.Next()) {
            const int master = ranges.FieldByName(QStringLiteral("IvMasterID"))->AsInteger();
            // Lists the items whose state counts as accounted for. The number is held against
            // IvCount: a range of 50 with 49 such items is skipped.
            const QVariantList items = Column(
                database,
                QStringLiteral("SELECT IvDetailID FROM MAIDET WHERE IvMasterID = ? AND IvStat IN ('M','D','S','R','T','I') "
                               "ORDER BY IvDetailID"),
                {master}, QStringLiteral("IvDetailID"));
            // A range with an item still in stock, or one not accounted for, stays.
            if (items.size() != ranges.FieldByName(QStringLiteral("IvCount"))->AsInteger())
                continue;
            // So does one with a plate reserved for a registration not yet completed: the
            // plate is still to be issued from it.
            if (registrations
                && !Column(database,
                           QStringLiteral("SELECT d.IvDetailID FROM MAIDET d JOIN MAREGT r ON r.CompanyId = ? "
                                          "AND r.Control = d.IvControlID WHERE d.IvMasterID = ? AND d.IvStat = 'R' "
                                          "AND COALESCE(r.Status, '') <> 'Z' LIMIT 1"),
                           {ActiveCompanyId(), master}, QStringLiteral("IvDetailID"))
                        .isEmpty())
                continue;
            int history = 0;
            // History rows are found by the item's id, so they are deleted ahead of the item
            // itself.
            for (const QVariant& item : items) {
                history += Exec(database, QStringLiteral("DELETE FROM MAIHST WHERE IvDetailID = ?"), {item});
                Exec(database, QStringLiteral("DELETE FROM MAIDET WHERE IvDetailID = ?"), {item});
            }
            Exec(database, QStringLiteral("DELETE FROM MAILOCMST WHERE IvMasterID = ?"), {master});
            Write(log, QStringLiteral("Range %1 - %2 with %3 detail and %4 history items deleted.")
                           .arg(ranges.FieldByName(QStringLiteral("IvSerialBeg"))->AsString(), 8)
                           .arg(ranges.FieldByName(QStringLiteral("IvSerialEnd"))->AsString(), 8)
                           .arg(items.size())
                           .arg(history));
            // The master row goes last, after everything that refers to it by IvMasterID.
            deleted += Exec(database, QStringLiteral("DELETE FROM MAIMST WHERE IvMasterID = ?"), {master});
        }
        job.Commit();
        ranges.Close();
    }
    Write(log, QStringLiteral("Inventory ranges deleted:  %1").arg(Count4(deleted)));
    return deleted;
}

// Takes no reference date, unlike the other dated steps: the cut-off is counted back from
// Clock::Today().
int PurgeInventoryOrders(int days, TLog* log)
{
    auto database = DataDatabase();
    Write(log, QStringLiteral("Purging Received Inventory Order Records (>%1 days) from %2").arg(days).arg(DatabaseName()));
    int orders = 0;
    int lines = 0;
    bool there = TableThere(*database, QStringLiteral("MAIOMST"), log);
    // Asks for the second table even when the first is missing, so that both are named in the log.
    there = TableThere(*database, QStringLiteral("MAIODTL"), log) && there;
    if (there) {
        // A received order without a receipt date counts as the oldest.
        const QString limit = DaysBefore(Clock::Today(), days).toString(QStringLiteral("yyyy-MM-dd"));
        // COALESCE turns a missing receipt date into empty text, which sorts before any date and
        // so falls under the limit.
        const QVariantList ids = Column(
            database,
            QStringLiteral("SELECT OrderID FROM MAIOMST WHERE Status = 'C' AND COALESCE(ReceiveDate, '') < ? ORDER BY OrderID"),
            {limit}, QStringLiteral("OrderID"));
        db::Transaction job(*database);
        for (const QVariant& id : ids) {
            // An order's lines carry its OrderID as MasterId and are removed before the order.
            lines += Exec(database, QStringLiteral("DELETE FROM MAIODTL WHERE MasterId = ?"), {id});
            orders += Exec(database, QStringLiteral("DELETE FROM MAIOMST WHERE OrderID = ?"), {id});
        }
        job.Commit();
    }
    // Orders come first with their lines in brackets, as in 3(12); only the order count is
    // returned.
    Write(log, QStringLiteral("Inventory order records deleted:  %1(%2)").arg(Count4(orders)).arg(lines));
    return orders;
}

// Works in two passes: printed inquiries go whatever their age, then the remaining ones created
// before the cut-off. Each pass logs its own count, and the returned value is that of the second.
int PurgeInquiries(int days, const QString& referenceDate, TLog* log)
{
    auto database = DataDatabase();
    const QString table = QStringLiteral("KelbInquiry");
    Write(log, QStringLiteral("Purging completed Inquiry records from %1.").arg(DatabaseName()));
    if (!TableThere(*database, table, log))
        return 0;
    const int printed = Exec(database, QStringLiteral("DELETE FROM KelbInquiry WHERE InqRecordPrinted IN ('Yes', 'YES', 'yes')"), {});
    Write(log, QStringLiteral("Inquiry records deleted:  %1").arg(Count4(printed)));
    Write(log, QStringLiteral("Purging Inquiry records (>%1 days) from %2.").arg(days).arg(DatabaseName()));
    const int old = Exec(database, QStringLiteral("DELETE FROM KelbInquiry WHERE InqRecordCreateDate < ?"),
                         {CutOff(referenceDate, days)});
    Write(log, QStringLiteral("Inquiry records deleted:  %1").arg(Count4(old)));
    return old;
}

// Deletes files directly inside the folder by age; subfolders are not entered, and a missing
// folder gives an empty list. Pending events are processed along the way so that the windows keep
// repainting during a long run.
void PurgeDatedFiles(const QString& folder, const QString& referenceDate, int days, TLog* log, const QString& kindWord)
{
    Write(log, QStringLiteral("Purging ") + kindWord + QStringLiteral(" Files (>") + QString::number(days)
                   + QStringLiteral(" days) from ") + folder);
    QCoreApplication::processEvents();
    const QDate cutOff = DaysBefore(ReferenceDate(referenceDate), days);
    int count = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        // Only the day counts, not the time. With 30 days and 20260331 the cut-off is 2026-03-01:
        // a file last changed on that day stays, one from 2026-02-28 goes.
        if (file.lastModified().date() < cutOff) {
            QFile::remove(file.absoluteFilePath());
            QCoreApplication::processEvents();
            ++count;
        }
    }
    Write(log, QStringLiteral("Files Deleted: ") + QString::number(count));
}

// Pairs each folder with its day limit and the word used in the log. The three report folders
// share one setting. RunPurge spaces its log by position in this list, so a changed order also
// changes the layout there.
QList<DatedFileFolder> DatedFileFolders()
{
    return {
        {KELBApplication->DataFolder() + QStringLiteral("BACKUP"), Global->GetPurgeBackupFiles(), QStringLiteral("Backup")},
        {KELBApplication->LogsFolder(), Global->GetPurgeLogs(), QStringLiteral("Log")},
        {KELBApplication->KrfFolder(), Global->GetPurgeReports(), QStringLiteral("Report")},
        {KELBApplication->PdfFolder(), Global->GetPurgeReports(), QStringLiteral("PDF Report")},
        {KELBApplication->DataFolder() + QStringLiteral("PRINTOUT/"), Global->GetPurgeReports(), QStringLiteral("Printout")},
    };
}

// Runs the steps in order under one log and shows the totals. The day limits come from Global,
// except for the images.
void RunPurge()
{
    const QString today = Clock::Today().toString(QStringLiteral("yyyyMMdd"));
    int registrations = 0;
    int ranges = 0;
    auto log = std::make_unique<TLog>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Captures the counters by reference, so it shows what they hold when called. It also takes
    // back the wait cursor before the message box, and must run exactly once on each way out to
    // match the override above.
    auto summary = [&] {
        QApplication::restoreOverrideCursor();
        ShowMessageOk(QStringLiteral("%1 registration records and %2 inventory ranges have been purged.")
                          .arg(registrations)
                          .arg(ranges),
                      mtInformation);
    };
    try {
        // The name carries the day, for example P260310.LOG on 10 March 2026. The folder text must
        // end in a separator, as the name is simply appended.
        const QString fileName = KELBApplication->LogsFolder() + QStringLiteral("P")
            + Clock::Today().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LOG");
        if (!log->Open(fileName)) {
            ShowMessageOk(QStringLiteral("Purge failed. Unable to open log."), mtError);
        } else {
            TLog* l = log.get();
            l->WriteLine(QStringLiteral("PELLOX Purge Process Begin: ") + NowAsText());
            l->WriteLine(QString());
            l->WriteLine(QStringLiteral("Report File: ") + fileName);
            l->WriteLine(QString());
            PurgeCommRecords(l);
            // Uses a fixed limit of 1 day and has to stay ahead of PurgeRegistrations, which
            // removes the rows this step reads.
            PurgeCompletedImages(1, today, l);
            l->WriteLine(QString());
            registrations = PurgeRegistrations(Global->GetPurgeRegistrations(), today, l);
            l->WriteLine(QString());
            PurgeImports(Global->GetPurgeImports(), today, l);
            l->WriteLine(QString());
            ranges = PurgeInventoryRanges(Global->GetPurgeInventory(), today, l);
            l->WriteLine(QString());
            const QList<DatedFileFolder> dated = DatedFileFolders();
            // The log being written lies in one of these folders. Its date is today, so even a
            // limit of 0 days leaves it alone.
            for (qsizetype i = 0; i < dated.size(); ++i) {
                PurgeDatedFiles(dated[i].folder, today, dated[i].days, l, dated[i].kind);
                // The first two folders follow each other without a gap; a blank line is written
                // from the third on.
                if (i >= 2)
                    l->WriteLine(QString());
            }
            l->WriteLine(QStringLiteral("PELLOX Purge Process End:   ") + NowAsText());
            l->Close();
        }
    } catch (...) {
        // Restores the cursor and reports the counts of the steps that had finished, then passes
        // the exception on to the caller.
        summary();
        throw;
    }
    summary();
}
