#pragma once
// The RMV's documents of a registration: which of them belong to it, fetching each from
// the host into the RMV document folder (DATA/PDF/<KELBCode>-<control>-<code>.pdf),
// checking that what arrived is a PDF, and printing it on the printer of its purpose
// with that purpose's copies. Also the entry points of the four print jobs made from the
// system's own data (pull tickets, fee notes, information and error reports), whose
// report forms are not part of the system yet: they print nothing and say so in the log.
//
// A fetched file replaces the one in the folder only once it has passed the PDF check:
// a failed or bad fetch never costs the good copy already there.

#include <QString>
#include <QStringList>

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
// company. An uninstalled purpose printer ends the job (EPrinter) before any fetch.
void PrintRmvDocuments(const QStringList& controls, RmvPrintMode mode, int selector);
// One document; true when it was printed.
bool FetchAndPrintRmvDocument(const QString& companyCode, const QString& control, const QString& documentCode,
                              int purpose, bool landscape, bool silent, RmvPrintMode mode);
// One PDF on one printer; false (after telling the clerk) when it cannot be printed.
bool PrintPdfFile(const QString& path, const QString& printerName, int copies, bool landscape);

// The print jobs of the system's own forms.
bool PrintPullTickets(const QStringList& controls);
void PrintFeeNotes(const QStringList& controls);
void PrintRegtInfoReports(const QStringList& controls);
void PrintRegtErrorReports(const QStringList& controls);

// Installs the transmissions' after-printing (documents and the four own jobs).
void InstallRmvTransmitServices();
