/*
 * Sends pages to a printer: PrintPages settles the printer name and copies, chooses one paper for
 * the whole job, sets up a QPrinter and paints each page fitted and centred on that paper. A
 * redirect held for the whole process may take over just before painting starts. Failures return
 * false and put a text in errorText if the caller gave one.
 */
#include "PrintJob.h"

#include "components/IPrinterSystem.h"
#include "components/PaperBinTable.h"

#include <QPainter>
#include <QPrinter>

namespace rpt {

namespace {

constexpr double kJobPointsPerInch = 72.0;

// An empty function means no redirect. The static is made at the first call, so it can be set at
// any time without regard to start-up order.
PrinterRedirect& Redirect()
{
    static PrinterRedirect redirect;
    return redirect;
}

} // namespace

QRectF FitPageOnPaper(const QSizeF& page, const QSizeF& paper)
{
    // An empty size would lead to a division by zero or a page of no size, so the page is returned
    // unscaled at the corner.
    if (page.isEmpty() || paper.isEmpty())
        return QRectF(QPointF(0, 0), page);
    // The smaller ratio wins so that both sides fit: 612 x 792 on 595 x 842 gives min(0.972,
    // 1.063), a page of 595 x 770 placed 36 points down.
    const double scale = qMin(paper.width() / page.width(), paper.height() / page.height());
    const QSizeF fitted = page * scale;
    return QRectF(QPointF((paper.width() - fitted.width()) / 2, (paper.height() - fitted.height()) / 2), fitted);
}

QString PrinterNotInstalledText(const QString& printerName)
{
    return QStringLiteral("The printer \"%1\" is not installed. Nothing was printed: choose a printer in "
                          "Printer Setup.")
        .arg(printerName);
}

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

    // Work goes on in a copy: the caller's target stays as given, and the redirect receives the
    // resolved name and copies.
    TReportPrinter resolved = target;
    if (resolved.printerName.isEmpty())
        resolved.printerName = PrinterSystem().DefaultPrinterName();
    // 0 copies become 1, and 150 become 99.
    resolved.copies = qBound(1, resolved.copies, 99);
    // A printer chosen by name prints only there.
    if (!resolved.printerName.isEmpty()
        && !PrinterSystem().PrinterNames().contains(resolved.printerName, Qt::CaseInsensitive))
        return fail(PrinterNotInstalledText(resolved.printerName));

    // The name is still empty here if there is no default printer either. That is refused only
    // further down, so a redirect can take a job on a station without printers.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    // Puts the origin at the paper's corner instead of the printable area's, as the positions from
    // FitPageOnPaper expect.
    printer.setFullPage(true);
    const QSizeF first = pages.PageSize(0);
    const bool landscape = first.width() > first.height();
    // An invalid size stands for "use the form's own paper" and is replaced below by the first
    // page's size, as is an unknown printer paper.
    QPageSize paper = resolved.formPaper || resolved.printerName.isEmpty()
                          ? QPageSize()
                          : PrinterSystem().DefaultPaper(resolved.printerName);
    if (!paper.isValid())
        paper = QPageSize(landscape ? first.transposed() : first, QPageSize::Point);
    // The first page decides paper and direction for the job; later pages of another size are
    // fitted onto the same sheet.
    const QPageLayout layout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    printer.setPageLayout(layout);
    const QSizeF paperPoints = layout.fullRect(QPageLayout::Point).size();
    printer.setCopyCount(resolved.copies);
    printer.setCollateCopies(resolved.collate);
    if (resolved.monochrome)
        printer.setColorMode(QPrinter::GrayScale);
    if (resolved.paperBin > 0)
        printer.setPaperSource(PaperSourceOfBin(resolved.paperBin));
    // Runs before begin(), while the output format and file name can still be changed.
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
        // begin() has already opened the first sheet, so only later pages ask for a new one.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("Unable to print on ") + resolved.printerName);
        }
        const QRectF place = FitPageOnPaper(pages.PageSize(page), paperPoints);
        pages.PaintPage(painter, page,
                        QRectF(place.x() * scale, place.y() * scale, place.width() * scale, place.height() * scale));
    }
    if (!painter.end())
        return fail(QStringLiteral("Unable to print on ") + resolved.printerName);
    return true;
}

} // namespace rpt
