#pragma once
// Printing pages on the printer a report was given.

#include "BandReport.h"
#include "PageSource.h"

#include <functional>

class QPrinter;

namespace rpt {

// Prints the pages on the printer (empty name: the station's default printer) with its
// paper bin and copies, on the printer's paper unless the target keeps the form's paper.
// False, with the reason, when no printer can take the job, the named printer is not
// installed (nothing goes to another printer), or it fails.
bool PrintPages(const IPageSource& pages, const TReportPrinter& target, const QString& documentName,
                QString* errorText = nullptr);

// Sets up every printer a job is about to use, after the job has set it up from its
// target (the printer name resolved); tests send the job to a PDF file this way. Without
// one the job goes to the named printer.
// Where a page of the given size goes on the paper (both in points, the paper as it
// lies): as large as fits, proportions kept, centred.
QRectF FitPageOnPaper(const QSizeF& page, const QSizeF& paper);

// The clerk's text for a named printer that is not installed.
QString PrinterNotInstalledText(const QString& printerName);

using PrinterRedirect = std::function<void(QPrinter& printer, const TReportPrinter& target)>;
void SetPrinterRedirect(PrinterRedirect redirect);

} // namespace rpt
