#pragma once
// The RMV's documents of a registration: which of them belong to it, fetching each from
// the host into the RMV document folder (DATA/PDF/<KELBCode>-<control>-<code>.pdf),
// checking that what arrived is a PDF, and printing it on the printer of its purpose
// with that purpose's copies. Also the four print jobs made from the system's own data:
// pull tickets, fee notes, information and error reports.
//
// A fetched file replaces the one in the folder only once it has passed the PDF check:
// a failed or bad fetch never costs the good copy already there.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IRegtTransmitServices;

// Print modes: right after a transmission or from the list (every document fetched
// anew), reprint (a document already there is printed again), forms selection.
enum class RmvPrintMode { AfterTransmission = 0, Reprint = 1, FormsSelection = 2 };

struct TRmvDocumentKind {
    const char* code;
    int purpose;     // printer purpose
    bool landscape;
};
// The documents by selector index 0 to 6; selector 7 chooses every document that fits.
constexpr int RmvSelectorAny = 7;
const TRmvDocumentKind& RmvDocumentKind(int index);

// Whether the file begins with "%PDF"; otherwise errorText gets its first bytes up to
// and including the first line feed (empty when there is none among its first 250).
bool IsPdfDocument(const QString& path, QString& errorText);
// A control number (or any name from data) fit to be part of a file name: not empty,
// no "/", "\", "..", NUL.
bool IsSafeFileNamePart(const QString& part);

// Fetches and prints the fitting documents of each control number of the active
// company. A purpose printer that is not installed is told once ("Invalid printer
// definition (KELB Graphic Printer)"); every document is fetched all the same. Returns
// the number of documents that fitted (each fetched or printed, or tried).
int PrintRmvDocuments(const QStringList& controls, RmvPrintMode mode, int selector);
// One document, fetched into the folder first; then printed on the purpose's printer
// (EPrinter when it is not installed) or, on a station without a printer, saved as a
// printout. True when it was printed or saved.
bool FetchAndPrintRmvDocument(const QString& companyCode, const QString& control, const QString& documentCode,
                              int purpose, bool landscape, bool silent, RmvPrintMode mode);
// The bin number a PDF print takes: a number below 1, or above 15 and below 256 (none
// of the standard bins, not a printer's own), is the automatic bin 7.
int ClampPaperBin(int binNumber);
// Where a PDF prints: the printer (blank: the station's default printer), the first bin
// the printer lists (clamped; 7 when it lists none), the copies, collated, monochrome.
namespace rpt {
struct TReportPrinter;
}
rpt::TReportPrinter ResolvePdfPrinter(const QString& printerName, int copies);
// One PDF on one printer; false (after telling the clerk) when it cannot be printed.
bool PrintPdfFile(const QString& path, const QString& printerName, int copies, bool landscape);

// The print jobs of the system's own forms, each on its purpose's printer.
// Pull tickets (purpose 4) of the completed registrations that take a plate, after one
// question for the list; false when it was cancelled.
bool PrintPullTickets(const QStringList& controls);
// Fee notes onto RMV-1 applications (purpose 3), asking before each control number
// (Yes prints, No skips, Cancel ends the job); only registrations that take a plate.
void PrintFeeNotes(const QStringList& controls);
// Where a print job of several registrations shows which one it is at (a status panel);
// it is handed an empty text when the job ends.
using PrintProgress = std::function<void(const QString& text)>;

// The information report of each registration in the modal preview (purpose 4); the
// progress, when given, shows "Printing control number <n>" for each.
void PrintRegtInfoReports(const QStringList& controls, const PrintProgress& progress = {});
// The error report (purpose 3) of each registration with RMV error messages; the progress
// as above.
void PrintRegtErrorReports(const QStringList& controls, const PrintProgress& progress = {});

// Runs a print job of a window or a transmission; an error that ends it is shown to the
// clerk in an error box and goes no further.
void RunPrintJob(const std::function<void()>& job);

// Installs the transmissions' after-printing (documents and the four own jobs); the caller
// keeps the services for as long as they stay installed.
[[nodiscard]] std::unique_ptr<IRegtTransmitServices> InstallRmvTransmitServices();
