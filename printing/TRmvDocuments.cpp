/*
 * Prints the RMV's PDF documents for a list of control numbers, and the station's own pull
 * tickets, fee notes and message reports. Every job calls EnsurePrinterSetup first, then opens one
 * registration at a time through the shared dmPELLOXRpts and finishes with it before opening the
 * next. PrintRmvDocuments picks the documents from the registration's transaction type;
 * FetchAndPrintRmvDocument gets each into the PDF folder and passes it to PrintPdfFile, or to the
 * printout folder when the station has no printer. A transmission reaches the jobs through
 * TRmvTransmitServices, where RunPrintJob turns standard and printer exceptions into messages.
 */
#include "TRmvDocuments.h"

#include "services/IRegtTransmitServices.h"
#include "PrintJob.h"
#include "TKrfDocument.h"
#include "TPrintout.h"
#include "TfrmReportPreview.h"
#include "forms/TrptFeeNote.h"
#include "forms/TrptPullTicket.h"
#include "forms/TrptRegtMsgs.h"
#include "TZARNPrinterSetting.h"
#include "records/RegtCodes.h"
#include "TdmPELLOXRpts.h"
#include "Wirrel.h"
#include "WirrelResults.h"
#include "components/EPrinter.h"
#include "components/IPrinterSystem.h"
#include "components/PaperBinTable.h"
#include "components/TfrmRTAChk.h"
#include "crypto/TEncQuery.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "records/RegtRowTests.h"
#include "records/WriteErrorLog.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "ui/MessagePanel.h"
#include "ui/WaitCursor.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Each row holds the document code used in file names, the printer purpose and the landscape flag.
// Rows are found by position, so their order must match enum Kind: TMPPLT is 5 and reads the sixth
// row, purpose 4 and landscape.
constexpr std::array<TRmvDocumentKind, 7> Kinds = {{
    {"RTAVLD", 3, false},
    {"REGCRT", 1, false},
    {"REGCR2", 1, false},
    {"RMVFEE", 4, false},
    {"CANPLT", 4, false},
    {"TMPPLT", 4, true},
    {"DCLRCP", 4, false},
}};
// These values also serve as the selector of PrintRmvDocuments, so moving one changes what a
// caller's number picks.
enum Kind { RTAVLD, REGCRT, REGCR2, RMVFEE, CANPLT, TMPPLT, DCLRCP };

// Also bounds the error line that IsPdfDocument can quote from a file that is not a PDF.
constexpr int PdfCheckBytes = 250;

// Trimmed so that a value padded with blanks still equals the transaction type constants it is
// compared with.
QString RowText(const db::DataSet& row, const char* column)
{
    return row.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
}

bool IsOneOf(const QString& value, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (value == QLatin1String(item))
            return true;
    return false;
}

bool IsOneOf(const QString& value, std::initializer_list<QLatin1StringView> list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// " yes " becomes "YES" and counts as set; an empty text, "0" or any word outside the list counts
// as not set.
bool FlagSet(const QString& text)
{
    return IsOneOf(text.trimmed().toUpper(), {"T", "TRUE", "Y", "YES", "1"});
}

// The company selected in Global comes first; the active company is asked only when that gives
// nothing. Without dmMASS the code stays empty, and FetchAndPrintRmvDocument then refuses the
// document, because an empty code is no fit part of a file name.
QString CompanyKelbCode()
{
    QString code;
    if (dmMASS && Global)
        code = dmMASS->GetCompanyKelbCode(Global->GetCompanySel());
    if (code.isEmpty() && dmMASS)
        code = dmMASS->GetCompanyKelbCode(ActiveCompanyId());
    return code.trimmed();
}

// Queried anew at each call. A company without a row in MACOMPNY counts as not set.
bool ActiveCompanyCompL2()
{
    db::Query company(dmPELLOXRpts->MARpts(), QStringLiteral("SELECT CompL2 FROM MACOMPNY WHERE CompanyId = :id"));
    company.SetParam(QStringLiteral("id"), ActiveCompanyId());
    company.Open();
    return !company.IsEmpty() && FlagSet(company.FieldByName(QStringLiteral("CompL2"))->AsString());
}

// The purpose's printer as installed (exact name), or EPrinter.
QString InstalledPrinter(int purpose)
{
    // An empty name throws as well as an unknown one, so callers must be ready for EPrinter.
    // PrintRmvDocuments catches it for each document, which lets the rest of the list go on.
    const QString name = GetPrinterSetting(purpose)->GetPrinterName();
    if (name.isEmpty() || !PrinterSystem().PrinterNames().contains(name))
        throw EPrinter(QStringLiteral("Invalid printer definition (KELB Graphic Printer)"));
    return name;
}

// Where a purpose's prints go, as the clerk is asked about them: its printer, or the
// printout folder on a station without a printer.
QString PrintTarget(int purpose)
{
    // The result is text for the clerk's question, not a printer name to print with: it may be a
    // folder.
    if (NoPrinterInstalled())
        return QDir::toNativeSeparators(PrintoutFolder());
    return GetPrinterSetting(purpose)->GetPrinterName();
}

// A purpose whose printer was removed from the station: the clerk is told before anything
// is asked or printed, and the job goes to no other printer.
bool PrinterWasRemoved(int purpose)
{
    // Nothing counts as removed on a station without printers, since its prints are saved as files
    // instead.
    if (NoPrinterInstalled())
        return false;
    const QString name = GetPrinterSetting(purpose)->GetPrinterName();
    // An empty name means that no printer was set up for the purpose, which is not a removal, so
    // the job goes on.
    if (name.isEmpty() || PrinterSystem().PrinterNames().contains(name, Qt::CaseInsensitive))
        return false;
    ShowMessageOk(rpt::PrinterNotInstalledText(name), mtError);
    return true;
}

// The RTA question of one PrintRmvDocuments call: asked once, No until asked.
struct RtaQuestion {
    // The answer can be read without asking: a lifetime registration that comes before the first
    // question reads No, one that comes after it reads the clerk's answer.
    bool asked = false;
    bool answer = false;
    bool Ask()
    {
        if (!asked) {
            // Set before the dialog opens, so it is shown once whatever comes of it. Closing it
            // without accepting leaves the answer No.
            asked = true;
            TfrmRTAChk dialog(QApplication::activeWindow());
            answer = dialog.exec() == QDialog::Accepted && dialog.PrintRta();
        }
        return answer;
    }
};

// Fetches the remote file into a scratch file beside the local one; only a PDF takes
// the local file's place (atomically), so a failed fetch leaves the earlier copy.
bool FetchDocument(const QString& companyCode, const QString& remoteName, const QString& localPath,
                   QString& errorText)
{
    errorText.clear();
    const QString scratch = localPath + QStringLiteral(".part");
    // A scratch file left by an earlier run must not pass for the result of this fetch.
    QFile::remove(scratch);
    const int result = WirrelGetRemoteFile(companyCode, remoteName, scratch);
    // The error text stays empty here, so the caller reports the document as not ready with no
    // further reason.
    if (result != wirrel::kRemoteFileFetched) {
        QFile::remove(scratch);
        return false;
    }
    // When something other than a PDF arrived, errorText now holds its first line, which the
    // caller shows and logs.
    if (!IsPdfDocument(scratch, errorText)) {
        QFile::remove(scratch);
        return false;
    }
    // A file cut short (no trailer) starts like a PDF but cannot be printed.
    QString openError;
    // Opened only to see whether it can be; the document object is dropped at once and its own
    // error text is not passed on.
    if (!TKrfDocument::Open(scratch, openError)) {
        QFile::remove(scratch);
        errorText = QStringLiteral("The document is not a whole PDF file.");
        return false;
    }
    // rename(2) replaces the old copy in one step.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(localPath).constData()) != 0) {
        // The earlier local copy, if there was one, is still in place after a failed rename.
        QFile::remove(scratch);
        errorText = QStringLiteral("Unable to store ") + localPath;
        return false;
    }
    return true;
}

} // namespace

// The index must be 0 to 6. A negative one turns into a huge unsigned value, so at() throws
// std::out_of_range for it just as for 7.
const TRmvDocumentKind& RmvDocumentKind(int index)
{
    return Kinds.at(static_cast<size_t>(index));
}

// Two dots in a row are refused anywhere, so "12..3" fails while "12.3" passes. An empty part
// fails too.
bool IsSafeFileNamePart(const QString& part)
{
    return !part.isEmpty() && !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\'))
           && !part.contains(QLatin1String("..")) && !part.contains(QChar(0));
}

// False comes with two kinds of errorText. It is empty when the file cannot be opened or its head
// has no line feed; otherwise it is the first line with its line feed, so "Not ready\nTry later"
// gives "Not ready\n".
bool IsPdfDocument(const QString& path, QString& errorText)
{
    errorText.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(PdfCheckBytes);
    if (head.startsWith("%PDF"))
        return true;
    const qsizetype lineFeed = head.indexOf('\n');
    if (lineFeed >= 0)
        errorText = QString::fromLatin1(head.left(lineFeed + 1));
    return false;
}

// Bins 1 to 15 and those from kFirstCustomBin up are kept, and everything else becomes 7. So 0,
// which stands for a printer that lists no bins, becomes 7, and 15 stays 15.
int ClampPaperBin(int binNumber)
{
    constexpr int AutomaticBin = 7;
    if (binNumber < 1 || (binNumber > 15 && binNumber < kFirstCustomBin))
        return AutomaticBin;
    return binNumber;
}

// A blank name means the default printer. The bin is the first one the printer lists, passed
// through ClampPaperBin.
rpt::TReportPrinter ResolvePdfPrinter(const QString& printerName, int copies)
{
    rpt::TReportPrinter target;
    target.printerName = printerName.trimmed().isEmpty() ? PrinterSystem().DefaultPrinterName() : printerName;
    QList<TBinCode> bins;
    PrinterSystem().PaperBins(target.printerName, bins);
    target.paperBin = ClampPaperBin(bins.isEmpty() ? 0 : bins.first().BinNumber);
    target.copies = copies;
    target.collate = true;
    // The RMV's documents print in their colours.
    target.monochrome = false;
    return target;
}

// The file is opened before any printer is chosen, so one that cannot be loaded is told and logged
// without a job being sent. True means that the print service queued the document or that its
// pages were printed or saved.
bool PrintPdfFile(const QString& path, const QString& printerName, int copies, bool landscape)
{
    Q_UNUSED(landscape);  // the document's own pages carry their orientation
    ScopedWaitCursor wait;
    QString error;
    const std::unique_ptr<TKrfDocument> document = TKrfDocument::Open(path, error);
    if (!document) {
        ShowMessageOk(QStringLiteral("Unable to load PDF form file: ") + path, mtError);
        WriteErrorLog(QStringLiteral("Unable to load PDF form file: ") + path);
        return false;
    }
    const rpt::TReportPrinter target = ResolvePdfPrinter(printerName, copies);
    // The job carries the document's name (company, control number and document).
    const QString title = QFileInfo(path).completeBaseName();
    // Holds error by reference, so it logs whatever the latest call wrote there. It returns false
    // so that a failing branch can simply return its result.
    const auto failed = [&path, &error] {
        ShowMessage(QStringLiteral("Error printing file."));
        WriteErrorLog(QStringLiteral("Error printing file: ") + path + QStringLiteral(": ") + error);
        return false;
    };
    // A printer that takes PDF gets the document itself: its text and colours as the RMV
    // made them, laid on the printer's paper by the print service.
    if (!NoPrinterInstalled() && PrinterSystem().PrinterNames().contains(target.printerName, Qt::CaseInsensitive)) {
        const TPdfPrintJob job{title, target.copies, target.collate, target.paperBin};
        // Only NotAccepted goes on to the page-by-page print below. Failed ends the print here,
        // with no second try by another way.
        switch (PrinterSystem().SubmitPdf(target.printerName, path, job, &error)) {
        case PdfSubmission::Queued:
            return true;
        case PdfSubmission::Failed:
            return failed();
        case PdfSubmission::NotAccepted:
            break;
        }
    }
    // Reached when the station has no printer, when the target is not among the installed ones, or
    // when the printer does not take PDF.
    if (!PrintOrSavePages(*document, target, title, &error))
        return failed();
    return true;
}

// With silent set, a missing document is fetched without asking, and an unfit name or a failed
// fetch is only logged; errors of the print itself are still shown. False means that the clerk
// declined, the fetch failed or nothing was printed or saved.
bool FetchAndPrintRmvDocument(const QString& companyCode, const QString& control, const QString& documentCode,
                              int purpose, bool landscape, bool silent, RmvPrintMode mode)
{
    // Names from data become part of a path only when they cannot leave the folder.
    if (!IsSafeFileNamePart(control) || !IsSafeFileNamePart(companyCode)) {
        WriteErrorLog(QStringLiteral("RMV document not fetched: unfit control number or company code \"") + control
                      + QStringLiteral("\", \"") + companyCode + QStringLiteral("\""));
        if (!silent)
            ShowMessageOk(QStringLiteral("Invalid control number: ") + control, mtError);
        return false;
    }
    const QString remoteName = control + QLatin1Char('-') + documentCode + QStringLiteral(".pdf");
    const QString folder = KELBApplication ? KELBApplication->PdfFolder() : QString();
    // Company "AB", control "123" and code "REGCRT" give the remote name "123-REGCRT.pdf" and the
    // local name "AB-123-REGCRT.pdf". The folder is joined without a separator, so it has to end
    // with one.
    const QString localPath = folder + companyCode + QLatin1Char('-') + remoteName;

    // Right after a transmission every document is fetched anew (the old copy stays
    // until the new one has passed the check).
    bool have = mode != RmvPrintMode::AfterTransmission && QFile::exists(localPath);
    bool failed = false;
    // The body runs at most once: each pass sets have or failed, or returns. A failed fetch is not
    // repeated here; the clerk is sent to the Reprint screen.
    while (!have && !failed) {
        // After a transmission the fetch is not a choice, so nothing is asked. In the other modes
        // a No leaves without a log entry.
        if (!silent && mode != RmvPrintMode::AfterTransmission
            && ShowMessageYesNo(QStringLiteral("Document not found for \"") + remoteName
                                    + QStringLiteral("\"\r\rTry to get it now?"),
                                mtInformation)
                   != mrYes)
            return false;
        QString errorText;
        if (FetchDocument(companyCode, remoteName, localPath, errorText)) {
            have = true;
        } else {
            failed = true;
            WriteErrorLog(QStringLiteral("RMV document not ready: ") + remoteName
                          + (errorText.isEmpty() ? QString() : QStringLiteral(": ") + errorText.trimmed()));
            if (!silent)
                ShowMessageOk(QStringLiteral("Documents were not ready for print from RMV. Please go to Reprint screen "
                                             "to retry\r")
                                  + remoteName + QLatin1Char('\r') + errorText,
                              mtInformation);
        }
    }
    if (!have || failed)
        return false;
    // The document is in the folder whatever becomes of its print.
    if (NoPrinterInstalled()) {
        QString error;
        const QString name = companyCode + QLatin1Char('-') + control + QLatin1Char('-') + documentCode;
        // The PDF itself is copied, not redrawn from its pages. The file name starts with the
        // purpose and this name, such as "P1-AB-123-REGCRT-", followed by the time.
        const QString printout = SavePrintoutCopy(localPath, purpose, name, &error);
        if (printout.isEmpty()) {
            ShowMessageOk(error, mtError);
            WriteErrorLog(error);
            return false;
        }
        // Within PrintRmvDocuments a TPrintoutNotice is alive, so this is held back and told with
        // the job's other printouts.
        TellPrintout(printout, GetPrinterSetting(purpose)->GetPrinterName());
        return true;
    }
    // May throw EPrinter. The document is already in the folder by then, so a later reprint finds
    // it without a new fetch.
    const QString printer = InstalledPrinter(purpose);
    return PrintPdfFile(localPath, printer, GetPrinterSetting(purpose)->GetCopies(), landscape);
}

// For jobs whose caller must not see an exception. EPrinter carries its text in Message() and so
// has a handler of its own; anything thrown that is neither type still passes through.
void RunPrintJob(const std::function<void()>& job)
{
    try {
        job();
    } catch (const EPrinter& error) {
        ShowMessageOk(error.Message(), mtError);
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
    }
}

// Returns how many documents fitted the selector, counted before they are fetched, so failed ones
// are included. With REGCRT as selector, a renewal and a cancellation that take no plate give 1; a
// result of 0 means that nothing on the list had such a document.
int PrintRmvDocuments(const QStringList& controls, RmvPrintMode mode, int selector)
{
    using namespace RegtTransType;
    int fitted = 0;
    EnsurePrinterSetup();
    // Lets waiting window events be handled before the job starts; the same call after each
    // registration keeps the windows painted during a long list.
    QCoreApplication::processEvents();
    TPrintoutNotice notice;
    RtaQuestion rta;
    // A purpose printer that is not installed is told once; the documents are still
    // fetched, and those of the other purposes printed.
    bool toldPrinter = false;
    for (const QString& control : controls) {
        // The row, the transaction type and the tests below all belong to the registration opened
        // here, so nothing of it may be read before this succeeds. One that cannot be opened is
        // told and skipped.
        if (!dmPELLOXRpts->OpenRegtForReport(ActiveCompanyId(), control)) {
            ShowMessageOk(control, mtError);
            continue;
        }
        const db::DataSet& row = *dmPELLOXRpts->qryRegtRpt();
        const QString companyCode = CompanyKelbCode();
        const bool compL2 = ActiveCompanyCompL2();
        const QString type = RowText(row, "TransType");
        // Every document goes through here, so the selector, the count and the handling of a
        // missing printer apply to all of them alike.
        const auto print = [&](int kind, bool silent = false) {
            if (selector == kind || selector == RmvSelectorAny) {
                const TRmvDocumentKind& document = Kinds.at(static_cast<size_t>(kind));
                ++fitted;
                try {
                    FetchAndPrintRmvDocument(companyCode, control, QString::fromLatin1(document.code),
                                             document.purpose, document.landscape, silent, mode);
                } catch (const EPrinter& error) {
                    // exchange answers the old value: false for the first missing printer, which
                    // is told, and true for each later one, even when it belongs to another
                    // purpose.
                    if (!std::exchange(toldPrinter, true))
                        ShowMessageOk(error.Message(), mtError);
                }
            }
        };
        const bool transfer = IsOneOf(type, {Transfer, TransferReassign});
        // Stands apart from the branches below: a DCLRCP comes in addition to what they choose.
        // For a transfer it is silent, so one that is not there raises no question or message.
        if (compL2) {
            if (transfer)
                print(DCLRCP, true);
            else if (type == Renewal)
                print(DCLRCP);
        }
        // Example: a completed Transfer after transmission, with CompL2 set, gets DCLRCP, REGCRT,
        // REGCR2 and RMVFEE. TMPPLT is left out because of the type, and RTAVLD because the mode
        // is neither FormsSelection nor Reprint.
        if (dmPELLOXRpts->TransTakesPlate()) {
            // In this state RTAVLD is the only document of the branch, and only when the answer is
            // Yes; the certificates and the fee document are not tried.
            if (mode == RmvPrintMode::AfterTransmission && IsValidatedNotComplete(row)) {
                // Asked for the first registration that is not a lifetime one; the answer
                // stands for the rest of the list, No until asked.
                if (IsLifetimeRegistration(row) ? rta.answer : rta.Ask())
                    print(RTAVLD);
            } else {
                // The two modes look for opposite states: the forms selection takes registrations
                // validated but not complete, the reprint takes complete ones.
                if ((mode == RmvPrintMode::FormsSelection && IsValidatedNotComplete(row))
                    || (mode == RmvPrintMode::Reprint && dmPELLOXRpts->IsRegtComplete()))
                    print(RTAVLD);
                if (!IsOneOf(type, {TitleOnly, SalvageTitle}))
                    print(REGCRT);
                // Silent, so a transfer for which the RMV has no second certificate passes without
                // a question or message.
                if (transfer)
                    print(REGCR2, true);
                // Needs both a type outside the four listed and either CompL2 or a non-standard
                // plate. A standard plate of a company without CompL2 gets none.
                if (!IsOneOf(type, {Transfer, TransferReassign, TitleOnly, SalvageTitle}) && (compL2 || IsNonStandardPlateType(row)))
                    print(TMPPLT);
                print(RMVFEE);
            }
        } else if (type == Renewal) {
            print(REGCRT);
            print(RMVFEE);
        } else if (type == RegCancel) {
            print(CANPLT);
        } else if (type == Reinstatement) {
            print(RMVFEE);
        } else if (type == DuplicateReg) {
            print(REGCRT);
            print(RMVFEE);
        } else if (type == DuplicateTitle) {
            // Without a title fee a duplicate title has no document at all.
            if (dmPELLOXRpts->HasTitleFee())
                print(RMVFEE);
        }
        QCoreApplication::processEvents();
    }
    return fitted;
}

// False when the purpose's printer was removed or the clerk cancelled. True does not say that a
// ticket came out: a list in which nothing qualifies is never asked about and keeps the initial
// mrOk.
bool PrintPullTickets(const QStringList& controls)
{
    EnsurePrinterSetup();
    TPrintoutNotice notice;
    if (PrinterWasRemoved(4))
        return false;
    // One report serves the whole job: the printer settings are applied once and only the
    // registration changes from ticket to ticket.
    TrptPullTicket report(dmPELLOXRpts);
    GetPrinterSetting(4)->ApplyToReport(report);
    const QString printer = PrintTarget(4);
    int answer = mrOk;
    bool asked = false;
    for (const QString& control : controls) {
        if (!dmPELLOXRpts->OpenRegtForReport(ActiveCompanyId(), control)) {
            ShowMessageOk(control + QStringLiteral(" not found."), mtError);
            continue;
        }
        // Passed over without a message, and before the question, so a list with no fitting
        // registration asks nothing.
        if (!dmPELLOXRpts->TransTakesPlate() || !dmPELLOXRpts->IsRegtComplete())
            continue;
        if (!asked) {
            // The count is the list's, whatever number of it qualifies.
            asked = true;
            // With three control numbers of which one qualifies, the clerk reads "About to print 3
            // pull tickets".
            answer = ShowMessageOkCancel(QStringLiteral("About to print ") + QString::number(controls.size())
                                         + QStringLiteral(" pull ticket") + (controls.size() > 1 ? QStringLiteral("s") : QString())
                                         + QStringLiteral(" to\n\r") + printer + QStringLiteral("\n\r\n\rOK to continue?"));
            if (answer == mrCancel)
                break;
        }
        // Starts after the question, so the clerk does not answer it under a wait cursor, and ends
        // with each ticket.
        ScopedWaitCursor wait;
        report.SetRegistration(*dmPELLOXRpts->qryRegtRpt());
        PrintReport(report);
    }
    return answer == mrOk;
}

// Asks for every control number, because the clerk puts that application's form into the printer
// by hand. No passes over one number; Cancel ends the job but leaves the notes already printed.
void PrintFeeNotes(const QStringList& controls)
{
    EnsurePrinterSetup();
    TPrintoutNotice notice;
    if (PrinterWasRemoved(3))
        return;
    TrptFeeNote report;
    GetPrinterSetting(3)->ApplyToReport(report);
    const QString printer = PrintTarget(3);
    for (const QString& control : controls) {
        const int answer = ShowMessageYesNoCancel(
            QStringLiteral("About to fee note RMV-1 application for ") + control + QStringLiteral(".\n\rto ") + printer
            + QStringLiteral("\n\r\n\rPlace RMV-1 application in printer and press Yes.\n\r\n\rNo will skip this "
                             "control number.\n\r\n\rCancel will end the print job."));
        if (answer == mrCancel)
            break;
        if (answer != mrYes)
            continue;
        // Opened only after a Yes, so a registration that cannot be found, or that takes no plate,
        // has been asked about all the same.
        if (!dmPELLOXRpts->OpenRegtForReport(ActiveCompanyId(), control)) {
            ShowMessageOk(control, mtError);
            continue;
        }
        if (!dmPELLOXRpts->TransTakesPlate())
            continue;
        report.SetRegistration(*dmPELLOXRpts->qryRegtRpt());
        PrintReport(report);
    }
}

namespace {

// Shows each control number on the job's progress and clears it when the job ends,
// however it ends.
class TPrintProgressLine {
public:
    explicit TPrintProgressLine(const PrintProgress& progress) : m_progress(progress) {}
    // Runs on an early exit or an exception too. The callback must not throw on the empty text,
    // since an exception leaving a destructor ends the program.
    ~TPrintProgressLine()
    {
        if (m_progress)
            m_progress(QString());
    }
    TPrintProgressLine(const TPrintProgressLine&) = delete;
    TPrintProgressLine& operator=(const TPrintProgressLine&) = delete;
    void Show(const QString& control) const
    {
        if (m_progress)
            m_progress(QStringLiteral("Printing control number ") + control);
    }

private:
    // A reference, not a copy: the callback has to outlive this object. An empty one is allowed
    // and makes the line do nothing.
    const PrintProgress& m_progress;
};

} // namespace

// Each report opens in a preview of its own instead of going straight to the printer. The settings
// of purpose 4 are applied once, before the first.
void PrintRegtInfoReports(const QStringList& controls, const PrintProgress& progress)
{
    EnsurePrinterSetup();
    TrptRegtMsgs report(TrptRegtMsgs::Mode::Information, dmPELLOXRpts);
    GetPrinterSetting(4)->ApplyToReport(report);
    const TPrintProgressLine line(progress);
    for (const QString& control : controls) {
        line.Show(control);
        if (!dmPELLOXRpts->OpenRegtForReport(ActiveCompanyId(), control)) {
            ShowMessageOk(control, mtError);
            continue;
        }
        report.SetRegistration(*dmPELLOXRpts->qryRegtRpt());
        PreviewReport(report, QString(), true);
    }
}

void PrintRegtErrorReports(const QStringList& controls, const PrintProgress& progress)
{
    EnsurePrinterSetup();
    TPrintoutNotice notice;
    TrptRegtMsgs report(TrptRegtMsgs::Mode::Error, dmPELLOXRpts);
    GetPrinterSetting(3)->ApplyToReport(report);
    const TPrintProgressLine line(progress);
    for (const QString& control : controls) {
        line.Show(control);
        // The messages are looked up only when the registration could be opened; both failures
        // give the clerk the same text.
        if (!dmPELLOXRpts->OpenRegtForReport(ActiveCompanyId(), control)
            || !dmPELLOXRpts->HasRmvErrorMessages(ActiveCompanyId(), control)) {
            ShowMessageOk(QStringLiteral("No error to print for ") + control + QStringLiteral("."), mtError);
            continue;
        }
        report.SetRegistration(*dmPELLOXRpts->qryRegtRpt());
        PrintReport(report);
    }
}

namespace {

// Passes each call to the function of the same name above, inside RunPrintJob. The leading :: is
// needed: without it the name would find the member itself and the call would not reach the job.
// Results are dropped, so a cancelled job looks like a finished one to the transmission.
class TRmvTransmitServices final : public IRegtTransmitServices {
public:
    // The transmission is done: what its printing meets is told, never taken for its failure.
    void PrintRmvDocuments(const QStringList& controls) override
    {
        RunPrintJob([&controls] { ::PrintRmvDocuments(controls, RmvPrintMode::AfterTransmission, RmvSelectorAny); });
    }
    void PrintRegtErrorReports(const QStringList& controls) override
    {
        RunPrintJob([&controls] { ::PrintRegtErrorReports(controls); });
    }
    void PrintPullTickets(const QStringList& controls) override
    {
        RunPrintJob([&controls] { ::PrintPullTickets(controls); });
    }
    void PrintFeeNotes(const QStringList& controls) override
    {
        RunPrintJob([&controls] { ::PrintFeeNotes(controls); });
    }
    // Not the printing's: the deal import's write-back services wrap these and do it.
    void ExportDealRecord(db::DataSet&) override {}
    void UpdateMessagePanel() override { RefreshMessagePanel(); }
};

} // namespace

// Only a plain pointer is installed and the ownership goes to the caller, who must keep the
// returned object alive for as long as the installed services may be called.
std::unique_ptr<IRegtTransmitServices> InstallRmvTransmitServices()
{
    auto services = std::make_unique<TRmvTransmitServices>();
    InstallRegtTransmitServices(services.get());
    return services;
}
