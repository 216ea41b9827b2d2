#pragma once
// The purge of aged data: one routine a step, each writing its counts into the job log it
// is given (nothing when none). The menu's Purge runs them together (RunPurge); the
// overnight run calls them one by one with its process date.
//
// Reference dates are yyyymmdd texts; the cut-off of a step is that date minus its number
// of days. The registration, image and inventory-range steps act on the company chosen in
// the main window; the communication step on this station's rows; the import, inquiry
// and order steps on every row. A table the installation does not have yet is left out
// with a line in the log.

#include <QList>
#include <QString>

class TLog;

// This station's rows of COMMHDR, COMM and COMMREGT.
void PurgeCommRecords(TLog* log);
// The image folders of completed registrations processed on or before the cut-off; the
// number of files deleted.
int PurgeCompletedImages(int days, const QString& referenceDate, TLog* log);
// Completed registrations processed before the cut-off, with their message and
// certificate rows; the number of registrations deleted.
int PurgeRegistrations(int days, const QString& referenceDate, TLog* log);
// Staged import rows whose status date is before the cut-off; the number deleted.
int PurgeImports(int days, const QString& referenceDate, TLog* log);
// Ranges untouched since before the cut-off with nothing available, whose items are all
// gone out of stock and none reserved for a registration not yet completed, with their
// items, history and location rows; the number deleted.
int PurgeInventoryRanges(int days, const QString& referenceDate, TLog* log);
// Received orders whose receipt lies more than the days before today, with their lines;
// the number of orders deleted.
int PurgeInventoryOrders(int days, TLog* log);
// Printed inquiries, then inquiries created before the cut-off; the number deleted by
// the age rule.
int PurgeInquiries(int days, const QString& referenceDate, TLog* log);
// Files of the folder (not its subfolders) last written before the cut-off.
void PurgeDatedFiles(const QString& folder, const QString& referenceDate, int days, TLog* log, const QString& kindWord);

// The folders whose files are purged by age, with their days and the word the log gives
// them: backups, logs, report files, PDF reports and the printouts of a station without
// a printer (aged as the PDF reports are).
struct DatedFileFolder {
    QString folder;
    int days = 0;
    QString kind;
};
QList<DatedFileFolder> DatedFileFolders();

// The menu's purge with its log LOGS/P<yymmdd>.LOG and its summary box.
void RunPurge();

// The folder of a registration's document images, DATA/IMAGE/<company code>/<control>/;
// empty when either part could reach outside the image folder.
QString RegistrationImageFolder(const QString& imageFolder, const QString& kelbCode, const QString& control);
