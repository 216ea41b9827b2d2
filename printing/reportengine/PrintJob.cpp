#include "PrintJob.h"

#include "components/IPrinterSystem.h"
#include "components/PaperBinTable.h"

#include <QPainter>
#include <QPrinter>

namespace rpt {

namespace {

constexpr double kJobPointsPerInch = 72.0;

PrinterRedirect& Redirect()
{
    static PrinterRedirect redirect;
    return redirect;
}

} // namespace

void SetPrinterRedirect(PrinterRedirect redirect)
{
    Redirect() = std::move(redirect);
}

bool PrintPages(const IPageSource& pages, const TReportPrinter& target, const QString& documentName,
                QString* errorText)
{
    const auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (pages.PageCount() <= 0)
        return fail(QStringLiteral("There is nothing to print."));

    TReportPrinter resolved = target;
    if (resolved.printerName.isEmpty())
        resolved.printerName = PrinterSystem().DefaultPrinterName();
    resolved.copies = qBound(1, resolved.copies, 99);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setFullPage(true);
    const QSizeF first = pages.PageSize(0);
    const bool landscape = first.width() > first.height();
    printer.setPageLayout(QPageLayout(QPageSize(landscape ? first.transposed() : first, QPageSize::Point),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setCopyCount(resolved.copies);
    printer.setCollateCopies(resolved.collate);
    if (resolved.monochrome)
        printer.setColorMode(QPrinter::GrayScale);
    if (resolved.paperBin > 0)
        printer.setPaperSource(PaperSourceOfBin(resolved.paperBin));
    if (Redirect()) {
        Redirect()(printer, resolved);
    } else {
        if (resolved.printerName.isEmpty())
            return fail(QStringLiteral("No printer is installed."));
        printer.setPrinterName(resolved.printerName);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("Unable to print on ") + resolved.printerName);
    const double scale = printer.resolution() / kJobPointsPerInch;
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("Unable to print on ") + resolved.printerName);
        }
        const QSizeF size = pages.PageSize(page);
        pages.PaintPage(painter, page, QRectF(0, 0, size.width() * scale, size.height() * scale));
    }
    if (!painter.end())
        return fail(QStringLiteral("Unable to print on ") + resolved.printerName);
    return true;
}

} // namespace rpt
