#pragma once
// Printing on a station without a printer. When the station has no printer installed,
// every print of every purpose becomes a PDF file of its own in the printout folder of
// the data root (DATA/PRINTOUT/), and the clerk is told where it went. A printout never
// takes the place of another file: its name carries the purpose, what it is of and the
// time, and a number when that name is already taken (by another print of the same
// moment, or another station on the same data root).
//
//   TPrintoutNotice notice;             // the job's printouts told in one message
//   PrintOrSavePages(pages, report.Printer(), report.ReportTitle(), &error);

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rpt {
class IPageSource;
struct TReportPrinter;
} // namespace rpt

// Whether the station has no printer at all (the printers that the printer system
// lists): the one decision between printing and saving a printout.
bool NoPrinterInstalled();

// The printout folder: "PRINTOUT" in the data folder of the data root.
QString PrintoutFolder();

// The scratch files of printouts that were never finished (their print was killed):
// those last written before the given moment that no process holds. Removes them and
// answers what was removed.
QStringList RemoveStalePrintoutScratch(const QDateTime& startedAt);

// A printout's file name (without folder): "P" + purpose + "-" (left out for purpose 0),
// the name, "-" and the time as yyyyMMdd-HHmmss-zzz, ".pdf". Characters of the name
// other than letters, digits, "-" and "_" become "_".
QString PrintoutFileName(int purpose, const QString& name, const QDateTime& at);

// Saves the pages, or a copy of a PDF file, as a new printout of that purpose and name
// (the time is now). Returns its full path; empty, with the reason, when it could not be
// written (nothing half-written is left under a printout's name).
QString SavePrintout(const rpt::IPageSource& pages, int purpose, const QString& name, QString* errorText = nullptr);
QString SavePrintoutCopy(const QString& pdfPath, int purpose, const QString& name, QString* errorText = nullptr);

// Prints the pages on the target's printer; on a station without a printer saves them
// as a printout (named by the target's purpose, the document's name and the target's
// subject) and tells the clerk. False, with the reason, when neither worked.
bool PrintOrSavePages(const rpt::IPageSource& pages, const rpt::TReportPrinter& target, const QString& documentName,
                      QString* errorText = nullptr);

// Tells the clerk where a printout went: at once, or, while a TPrintoutNotice is alive,
// together with the job's other printouts when the outermost notice ends. The printer the
// print was meant for (empty: none was set up) decides why the clerk is told it was saved.
void TellPrintout(const QString& path, const QString& printerName = {});

// One print job of several documents: its printouts are told in one message at its end.
class TPrintoutNotice {
public:
    TPrintoutNotice();
    ~TPrintoutNotice();
    TPrintoutNotice(const TPrintoutNotice&) = delete;
    TPrintoutNotice& operator=(const TPrintoutNotice&) = delete;
};

// Why prints are saved instead: "No printer is installed." when the print service answers;
// when it does not, that the printer set up (or the service) cannot be reached.
QString NoPrinterReason(const QString& printerName = {});

// The clerk's message about printouts saved: "No printer is installed." when the print
// service answers; when it does not, that the printer set up (or the service) cannot be
// reached.
QString PrintoutText(const QStringList& paths, const QString& printerName = {});
