/*
 * Turns a list of positioned items into painted pages and writes the pages of an IPageSource as a
 * PDF. WritePdf by name opens a temporary file and passes it to WritePdf by device, which makes
 * the writer and lets PaintPdf walk the pages. PaintPdf calls back into PaintPage, so the PDF gets
 * its content by the same route as a printer. Everything is laid out in points and scaled once,
 * when painted.
 */
#include "PreparedReport.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace rpt {

namespace {

constexpr double kPointsPerInch = 72.0;
// Enough for exact positions of vector output.
constexpr int kPdfResolution = 1200;

// arg() fills the lowest marker left, so the page must go in before the count: "Page %1 Of %2" on
// page index 0 of 3 becomes "Page 1 Of %2", then "Page 1 Of 3".
QString PageNumberText(const TPageItem& item, int page, int count)
{
    // A pattern may name the page alone ("PAGE %1").
    const QString text = item.text.arg(page + 1);
    // The pattern is tested, not the filled text; a second arg() without a marker would make Qt
    // log a warning.
    return item.text.contains(QLatin1String("%2")) ? text.arg(count) : text;
}

} // namespace

TPreparedReport::TPreparedReport(const QPageLayout& layout, QList<TPreparedPage> pages, QString title)
    : m_layout(layout), m_pages(std::move(pages)), m_title(std::move(title))
{
}

// One layout serves the whole report, so the page index is ignored, even one out of range.
QSizeF TPreparedReport::PageSize(int) const
{
    return m_layout.fullRect(QPageLayout::Point).size();
}

void TPreparedReport::PaintPage(QPainter& painter, int page, const QRectF& target) const
{
    // An empty target is refused too, which keeps the scale above zero.
    if (page < 0 || page >= m_pages.size() || target.isEmpty())
        return;
    const QSizeF size = PageSize(page);
    // The width alone sets the scale, so target should have the page's proportions; a flatter
    // target would be overrun at the bottom.
    const double scale = target.width() / size.width();
    // Fonts are sized in points of the page: the painter's device turns points into its
    // own pixels, so the size given to it is corrected by the device's resolution.
    const QPaintDevice* device = painter.device();
    const double dpi = device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : kPointsPerInch;

    // From here to restore() one painter unit is one page point, so item rectangles, the clip and
    // the pen width need no conversion.
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    for (const TPageItem& item : m_pages.at(page).items) {
        switch (item.kind) {
        case TPageItem::Text: {
            QFont font = item.font;
            // A 12 point font on a 1200 dpi device is set to 12 * 72 / 1200 = 0.72 points, which
            // the device turns into 12 units; the painter's scale then enlarges it like everything
            // else.
            font.setPointSizeF(item.font.pointSizeF() * kPointsPerInch / dpi);
            painter.setFont(font);
            const QString text = item.pageNumber ? PageNumberText(item, page, PageCount()) : item.text;
            painter.drawText(item.rect, item.flags, text);
            break;
        }
        case TPageItem::Line:
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case TPageItem::Frame:
            painter.drawRect(item.rect);
            break;
        }
    }
    painter.restore();
}

// Applies the same page-number rule as PaintPage. Texts come in item order, without sorting by
// position; a page out of range gives an empty list.
QStringList TPreparedReport::PageTexts(int page) const
{
    QStringList texts;
    if (page < 0 || page >= m_pages.size())
        return texts;
    for (const TPageItem& item : m_pages.at(page).items) {
        if (item.kind == TPageItem::Text)
            texts.append(item.pageNumber ? PageNumberText(item, page, PageCount()) : item.text);
    }
    return texts;
}

namespace {

bool PaintPdf(const IPageSource& pages, QPdfWriter& writer, const QString& title)
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Vozorezodizid ZARN"));
    writer.setResolution(kPdfResolution);
    // A wider than high page is a portrait paper turned.
    const auto layoutOf = [&pages](int page) {
        const QSizeF size = pages.PageSize(page);
        const bool landscape = size.width() > size.height();
        return QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Point),
                           landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    // The first page's layout must be set before begin(), which already starts that page.
    writer.setPageLayout(layoutOf(0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (page > 0) {
            // The layout applies to pages started after it, so it goes before newPage().
            writer.setPageLayout(layoutOf(page));
            writer.newPage();
        }
        const QSizeF size = pages.PageSize(page);
        // At 1200 dpi the scale is 16.67, and a page of 612 x 792 points fills 10200 x 13200
        // device units.
        const double scale = writer.resolution() / kPointsPerInch;
        pages.PaintPage(painter, page, QRectF(0, 0, size.width() * scale, size.height() * scale));
    }
    // The document is completed here, so a failure at this point counts as a failed write.
    return painter.end();
}

} // namespace

bool WritePdf(const IPageSource& pages, const QString& fileName, const QString& title, QString* errorText)
{
    const auto fail = [errorText, &fileName] {
        if (errorText)
            *errorText = QStringLiteral("Unable to write ") + fileName;
        return false;
    };
    if (pages.PageCount() <= 0 || fileName.trimmed().isEmpty())
        return fail();
    // Written beside the name and renamed over it once whole: a failed write leaves no
    // half-written file, and an earlier file of the name stays as it was.
    QSaveFile file(fileName);
    // The order matters: the inner WritePdf has finished the document and destroyed its writer
    // before the size is checked, and commit() comes last because it replaces the earlier file.
    if (!file.open(QIODevice::WriteOnly) || !WritePdf(pages, file, title) || file.size() == 0 || !file.commit()) {
        file.cancelWriting();
        return fail();
    }
    return true;
}

bool WritePdf(const IPageSource& pages, QIODevice& device, const QString& title)
{
    if (pages.PageCount() <= 0)
        return false;
    QPdfWriter writer(&device);
    return PaintPdf(pages, writer, title);
}

} // namespace rpt
