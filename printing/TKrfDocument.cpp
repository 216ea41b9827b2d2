/*
 * Opens saved reports through Poppler and draws their pages as images. Open tests the file and
 * every page before it hands out a document, which PageCount, PageSize and PaintPage then read.
 * RenderPage is separate: it loads the file again and shares no state with an open document. Both
 * drawing paths go through BoundedDpi, which limits the image size, and Render, which can be
 * cancelled.
 */
#include "TKrfDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <poppler-qt6.h>

#include <cmath>

namespace {

constexpr double kPointsPerInch = 72.0;
// Pages of a saved report are drawn as images: this resolution is enough for a printer
// and keeps a page's image small.
constexpr double kMaxRenderDpi = 300.0;
// The end-of-file marker a whole PDF file carries within its last bytes.
constexpr qint64 kTrailerWindow = 1024;

// A cheap test of both ends of the file before Poppler parses it: the header must be the first
// five bytes, and the end marker must lie in the last 1024 bytes, or in the whole file when it is
// shorter.
bool LooksLikeWholePdf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    if (!file.read(5).startsWith("%PDF-"))
        return false;
    const qint64 tail = qMin(file.size(), kTrailerWindow);
    if (!file.seek(file.size() - tail))
        return false;
    return file.read(tail).contains("%%EOF");
}

// The resolution that gives the page (in points) the size in pixels, within the pixel
// bound.
double BoundedDpi(const QSizeF& points, double dpi)
{
    const double pixels = points.width() * points.height() * (dpi / kPointsPerInch) * (dpi / kPointsPerInch);
    // Pixels grow with the square of the resolution, hence the root. A 612 x 792 point page at 600
    // dpi would need 5100 x 6600 = 33,660,000 pixels, so the resolution falls to about 414 dpi; at
    // 300 dpi it needs 8,415,000 and stays as it is.
    if (pixels > double(TKrfDocument::kMaxPagePixels))
        dpi *= std::sqrt(double(TKrfDocument::kMaxPagePixels) / pixels);
    return dpi;
}

// Poppler hands back the closure given to Render, which carries the flag's address as a number.
// The flag must therefore outlive the rendering; a zero address, as PaintPage passes, never
// aborts.
bool ShouldAbort(const QVariant& closure)
{
    const auto* cancel = reinterpret_cast<const std::atomic<bool>*>(closure.value<quintptr>());
    return cancel && cancel->load();
}

QImage Render(const Poppler::Page& page, double dpi, const std::atomic<bool>* cancel)
{
    return page.renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr, ShouldAbort,
                              QVariant::fromValue(quintptr(cancel)));
}

void RenderHints(Poppler::Document& document)
{
    document.setRenderHint(Poppler::Document::Antialiasing);
    document.setRenderHint(Poppler::Document::TextAntialiasing);
}

} // namespace

// Defined here because the header only declares Poppler::Document, and the unique_ptr needs the
// complete type to delete it.
TKrfDocument::~TKrfDocument() = default;

QImage TKrfDocument::RenderPage(const QString& fileName, int page, const QSize& pixels,
                                const std::atomic<bool>* cancel)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document || document->isLocked() || pixels.isEmpty())
        return {};
    RenderHints(*document);
    const std::unique_ptr<Poppler::Page> p = document->page(page);
    if (!p)
        return {};
    const QSizeF size = p->pageSizeF();
    if (size.isEmpty())
        return {};
    // The width alone sets the resolution, and the height follows from the page: 1224 pixels for a
    // page 612 points wide gives 144 dpi.
    const QImage image = Render(*p, BoundedDpi(size, pixels.width() / size.width() * kPointsPerInch), cancel);
    // A cancelled rendering may leave a partly drawn image, so the flag is checked again and the
    // result dropped.
    if (cancel && cancel->load())
        return {};
    return image;
}

QString TKrfDocument::NotAReportFileText(const QString& fileName)
{
    return QFileInfo(fileName).fileName() + QStringLiteral(" is not a report file.");
}

std::unique_ptr<TKrfDocument> TKrfDocument::Open(const QString& fileName, QString& errorText)
{
    errorText.clear();
    std::unique_ptr<Poppler::Document> document;
    if (LooksLikeWholePdf(fileName))
        document = Poppler::Document::load(fileName);
    if (!document || document->isLocked() || document->numPages() <= 0) {
        errorText = NotAReportFileText(fileName);
        return nullptr;
    }
    // Loading each page once rejects a file with one bad page now, rather than leaving a gap in
    // the middle of a print.
    for (int page = 0; page < document->numPages(); ++page) {
        if (!document->page(page)) {
            errorText = NotAReportFileText(fileName);
            return nullptr;
        }
    }
    RenderHints(*document);
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<TKrfDocument> krf(new TKrfDocument);
    krf->m_fileName = fileName;
    krf->m_document = std::move(document);
    return krf;
}

int TKrfDocument::PageCount() const
{
    return m_document ? m_document->numPages() : 0;
}

QSizeF TKrfDocument::PageSize(int page) const
{
    const std::unique_ptr<Poppler::Page> p = m_document ? m_document->page(page) : nullptr;
    // A page that cannot be had is reported as US Letter, in points, so that callers still get a
    // usable size.
    return p ? p->pageSizeF() : QSizeF(612, 792);
}

void TKrfDocument::PaintPage(QPainter& painter, int page, const QRectF& target) const
{
    const std::unique_ptr<Poppler::Page> p = m_document ? m_document->page(page) : nullptr;
    if (!p || target.isEmpty())
        return;
    const QSizeF size = p->pageSizeF();
    // Device pixels per point of the page, as the target asks.
    const double dpi = BoundedDpi(size, qMin(kMaxRenderDpi, target.width() / size.width() * kPointsPerInch
                                                             * painter.worldTransform().m11()));
    // The image may be coarser than the device; drawImage stretches it over the target. A target
    // 612 units wide at scale 4 asks 288 dpi for a 612 point page, and scale 6 would ask 432 but
    // is held to 300.
    const QImage image = Render(*p, dpi, nullptr);
    if (!image.isNull())
        painter.drawImage(target, image);
}
