/*
 * Asks how a report is to be printed and then prints it that way. RunPrintDialog presets the
 * choice from the report and lets the installed answerer or Qt's dialog change it;
 * PrintReportAsChosen writes the choice into the report's printer settings, where it remains, and
 * starts the jobs.
 */
#include "TPrintDialog.h"

#include "TPrintout.h"
#include "TfrmReportPreview.h"

#include "data/TdmPELLOX.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

PrintDialogAnswerer& Answerer()
{
    // An empty function here means that no answerer is installed and Qt's dialog is used.
    static PrintDialogAnswerer answerer;
    return answerer;
}

bool AskWithQtDialog(TPrintChoice& choice, QWidget* parent)
{
    QPrinter printer;
    if (!choice.printerName.isEmpty())
        printer.setPrinterName(choice.printerName);
    printer.setCopyCount(choice.copies);
    printer.setCollateCopies(choice.collate);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // The choice is written only after acceptance, so a cancelled dialog leaves the preset in it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.printerName = printer.printerName();
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    return true;
}

} // namespace

void SetPrintDialogAnswerer(PrintDialogAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

bool RunPrintDialog(const rpt::TBandReport& report, TPrintChoice& choice, QWidget* parent)
{
    choice.printerName = report.Printer().printerName;
    choice.copies = qMax(1, report.Printer().copies);
    choice.collate = dmPELLOX ? dmPELLOX->PrintDialog1().CollateCopies : PrintDialogOptions().CollateCopies;
    // Without a printer there is nothing to choose: the print becomes a printout.
    if (NoPrinterInstalled())
        return true;
    return Answerer() ? Answerer()(choice) : AskWithQtDialog(choice, parent);
}

bool PrintReportAsChosen(rpt::TBandReport& report, const TPrintChoice& choice)
{
    report.Printer().printerName = choice.printerName;
    const int copies = qMax(1, choice.copies);
    if (!choice.collate) {
        report.Printer().copies = copies;
        return PrintReport(report);
    }
    // Three collated copies become three jobs of one copy each. The first failure stops the rest,
    // but jobs already sent are not taken back.
    report.Printer().copies = 1;
    for (int copy = 0; copy < copies; ++copy) {
        if (!PrintReport(report))
            return false;
    }
    return true;
}
