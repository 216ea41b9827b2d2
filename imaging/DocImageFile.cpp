#include "DocImageFile.h"

#include "DocPageView.h"
#include "PopplerQuiet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

#include <poppler-qt6.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace docimage {

namespace {

const QString kNotAnImage = QStringLiteral("The file is not an image.");
// The pixels of one band of a large TIFF page decoded at a time.
constexpr qint64 kBandPixels = 4'000'000;

// Thrown when the cancel flag is seen; LoadImageFile answers nothing then.
struct Cancelled {};

void CheckCancel(const std::atomic<bool>* cancel)
{
    if (cancel && cancel->load())
        throw Cancelled{};
}

// Each page's share of the pixels, the pages of a file together.
qint64 PageBudget(int pages, const PixelLimits& limits)
{
    return std::min(limits.page, limits.total / std::max(1, pages));
}

// The size of a width x height page brought within the budget (aspect kept).
QSize WithinBudget(qint64 width, qint64 height, qint64 budget)
{
    if (width * height <= budget)
        return QSize(int(width), int(height));
    const double scale = std::sqrt(double(budget) / (double(width) * double(height)));
    return QSize(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
}

// --- libtiff on a byte buffer ---------------------------------------------------------------

struct MemoryFile {
    QByteArray data;
    toff_t position = 0;
};

tmsize_t MemRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t available = file->position < toff_t(file->data.size()) ? toff_t(file->data.size()) - file->position : 0;
    const toff_t count = std::min<toff_t>(available, toff_t(size));
    if (count > 0)
        std::memcpy(buffer, file->data.constData() + file->position, size_t(count));
    file->position += count;
    return tmsize_t(count);
}

tmsize_t MemWrite(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t end = file->position + toff_t(size);
    if (end > toff_t(file->data.size()))
        file->data.resize(qsizetype(end));
    std::memcpy(file->data.data() + file->position, buffer, size_t(size));
    file->position = end;
    return size;
}

toff_t MemSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = toff_t(file->data.size());
    file->position = base + offset;
    return file->position;
}

int MemClose(thandle_t)
{
    return 0;
}

toff_t MemSize(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile*>(handle)->data.size());
}

int MemMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff reports through handlers of its own; the caller reports the outcome instead.
void Quiet(const char*, const char*, va_list) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenMemory(MemoryFile& file, const char* mode)
{
    TIFFSetErrorHandler(Quiet);
    TIFFSetWarningHandler(Quiet);
    return TiffHandle(TIFFClientOpen("memory", mode, &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                                     MemUnmap));
}

// A page brought to the server's size as 8-bit grey, its proportions kept.
QImage ServerPage(const QImage& page)
{
    return FitOnPage(page, QSize(kPageWidth, kPageHeight));
}

void CheckSize(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        throw EImageError(kNotAnImage);
    if (width > kMaxSide || height > kMaxSide)
        throw EImageError(QStringLiteral("The image is larger than %1 pixels on a side.").arg(kMaxSide));
}

void CheckPageCount(int pages)
{
    if (pages > kMaxPages)
        throw EImageError(QStringLiteral("The image has more than %1 pages.").arg(kMaxPages));
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EImageError(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

bool IsTiff(const QByteArray& head)
{
    return head.startsWith("II*\0") || head.startsWith(QByteArray("MM\0*", 4)) || head.startsWith("II+\0")
           || head.startsWith(QByteArray("MM\0+", 4));
}

bool PopplerShouldAbort(const QVariant& closure)
{
    const auto* cancel = reinterpret_cast<const std::atomic<bool>*>(closure.value<quintptr>());
    return cancel && cancel->load();
}

// The resolution a page of that many points is rendered at: kPdfDpi, less where the
// page would exceed its pixels or kMaxSide.
double PdfDpi(const QSizeF& points, qint64 budget)
{
    const double inchesWide = points.width() / 72.0;
    const double inchesHigh = points.height() / 72.0;
    double dpi = kPdfDpi;
    dpi = std::min(dpi, kMaxSide / std::max(inchesWide, inchesHigh));
    // A little below the budget: the renderer rounds each side up to whole pixels.
    dpi = std::min(dpi, std::sqrt(double(budget) * 0.99 / (inchesWide * inchesHigh)));
    // On a thin page (a strip a few pixels high) the rounding adds far more than that:
    // lower the resolution until the page, each side rounded up (by a whole pixel even
    // where it is whole already, whatever the renderer's last digit), is within budget.
    const auto pixels = [&](double at) {
        return (std::floor(inchesWide * at) + 1) * (std::floor(inchesHigh * at) + 1);
    };
    for (int step = 0; step < 2000 && pixels(dpi) > double(budget); ++step)
        dpi *= 0.99;
    return dpi;
}

QList<QImage> PagesOfPdf(const QString& path, const std::atomic<bool>* cancel, int* pagesInFile,
                         const PixelLimits& limits)
{
    QuietPoppler();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (document && document->isLocked())
        throw EImageError(QStringLiteral("The PDF file is protected by a password: it cannot be read."));
    if (!document)
        throw EImageError(QStringLiteral("Error Loading PDF file"));
    // Counted once: of a broken page tree Poppler may count none at first and then the
    // pages it recovered, and the pages given must be those the caller is told of.
    const int inFile = std::max(0, document->numPages());
    QList<QImage> pages;
    if (pagesInFile)
        *pagesInFile = inFile;
    const int count = std::min(inFile, kPdfPages);
    const qint64 budget = PageBudget(count, limits);
    for (int i = 0; i < count; ++i) {
        CheckCancel(cancel);
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            throw EImageError(QStringLiteral("Error Loading PDF file"));
        const QSizeF points = page->pageSizeF();
        if (!(points.width() >= 1) || !(points.height() >= 1))
            throw EImageError(QStringLiteral("Error Loading PDF file"));
        const double dpi = PdfDpi(points, budget);
        const QImage image = page->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                                                 PopplerShouldAbort, QVariant::fromValue(quintptr(cancel)));
        CheckCancel(cancel);
        if (image.isNull())
            throw EImageError(QStringLiteral("Error Loading PDF file"));
        // Grey is what the server keeps; it holds twenty letter pages at 300 dpi in a
        // quarter of the memory colour would take.
        pages.append(image.convertToFormat(QImage::Format_Grayscale8));
    }
    if (pages.isEmpty())
        throw EImageError(QStringLiteral("Error Loading PDF file"));
    return pages;
}

} // namespace

QByteArray EncodeBase64Lines(const QByteArray& data)
{
    const QByteArray text = data.toBase64();
    QByteArray lines;
    lines.reserve(text.size() + text.size() / 76 * 2 + 2);
    for (qsizetype at = 0; at < text.size(); at += 76) {
        lines.append(text.mid(at, 76));
        lines.append("\r\n");
    }
    return lines;
}

QByteArray DecodeBase64Lines(const QByteArray& text)
{
    QByteArray plain(text.size(), Qt::Uninitialized);
    char* end = plain.data();
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            *end++ = c;
    plain.truncate(end - plain.constData());
    const auto decoded = QByteArray::fromBase64Encoding(plain, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EImageError(kNotAnImage);
    return *decoded;
}

QByteArray TiffOfPages(const QList<QImage>& pages)
{
    MemoryFile file;
    {
        TiffHandle tiff = OpenMemory(file, "w");
        if (!tiff)
            throw EImageError(QStringLiteral("The image file cannot be written."));
        const int count = int(pages.size());
        for (int index = 0; index < count; ++index) {
            const QImage grey = ServerPage(pages.at(index));
            TIFF* t = tiff.get();
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(index), uint16_t(count));
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(kPageWidth));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(kPageHeight));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(4));
            TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_DEFLATE));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
            // A letter page: tools from outside read it at its size, not at 72 dpi.
            TIFFSetField(t, TIFFTAG_XRESOLUTION, float(kPageDpi));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, float(kPageDpi));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            std::vector<uint8_t> row(size_t((kPageWidth + 1) / 2));
            for (int y = 0; y < kPageHeight; ++y) {
                const uchar* source = grey.constScanLine(y);
                std::fill(row.begin(), row.end(), uint8_t(0));
                for (int x = 0; x < kPageWidth; ++x) {
                    const uint8_t nibble = uint8_t(source[x] >> 4);
                    row[size_t(x / 2)] |= (x % 2 == 0) ? uint8_t(nibble << 4) : nibble;
                }
                if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0)
                    throw EImageError(QStringLiteral("The image file cannot be written."));
            }
            if (!TIFFWriteDirectory(t))
                throw EImageError(QStringLiteral("The image file cannot be written."));
        }
    }
    return file.data;
}

namespace {

// One TIFF page decoded band by band into an image of at most budget pixels: neither the
// whole page nor any other page is ever held at full size.
QImage DecodeTiffPage(TIFF* t, uint32_t width, uint32_t height, qint64 budget, const std::atomic<bool>* cancel)
{
    char message[1024] = "";
    TIFFRGBAImage decoder;
    if (!TIFFRGBAImageOK(t, message) || !TIFFRGBAImageBegin(&decoder, t, 0, message))
        throw EImageError(kNotAnImage);
    struct End {
        TIFFRGBAImage& decoder;
        ~End() { TIFFRGBAImageEnd(&decoder); }
    } end{decoder};
    // The decoder flips a page upright but cannot turn it a quarter: such a page is
    // decoded as stored and turned afterwards.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    decoder.req_orientation = TurnsAQuarter(orientation) ? orientation : uint16_t(ORIENTATION_TOPLEFT);

    const QSize size = WithinBudget(width, height, budget);
    QImage page(size, QImage::Format_RGB32);
    if (page.isNull())
        throw EImageError(kNotAnImage);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const uint32_t band = uint32_t(std::clamp<qint64>(kBandPixels / width, 1, height));
    // Zeroed as one block, not one value at a time.
    const std::unique_ptr<uint32_t[]> raster(new uint32_t[size_t(width) * band]());
    for (uint32_t row = 0; row < height; row += band) {
        CheckCancel(cancel);
        const uint32_t rows = std::min(band, height - row);
        decoder.row_offset = int(row);
        decoder.col_offset = 0;
        if (!TIFFRGBAImageGet(&decoder, raster.get(), width, rows))
            throw EImageError(kNotAnImage);
        const QImage strip(reinterpret_cast<const uchar*>(raster.get()), int(width), int(rows), int(width) * 4,
                           QImage::Format_RGBA8888);
        const double top = double(row) * size.height() / height;
        const double bottom = double(row + rows) * size.height() / height;
        painter.drawImage(QRectF(0, top, size.width(), bottom - top), strip);
    }
    painter.end();
    return UprightTiffPage(page, orientation);
}

// A decoded page held at the depth its file gives it: a black-and-white page (a fax) as
// one bit a pixel, also when it was brought within its share of the pixels; a grey one
// as eight bits; only colour stays at 32 bits.
QImage AtItsDepth(TIFF* t, const QImage& page)
{
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    if (samples != 1 || (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK))
        return page;
    if (bits == 1)
        return page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    return page.convertToFormat(QImage::Format_Grayscale8);
}

QList<QImage> ReadTiffPages(const QByteArray& bytes, const std::atomic<bool>* cancel, int* pagesInFile,
                            const PixelLimits& limits)
{
    MemoryFile file{bytes, 0};
    TiffHandle tiff = OpenMemory(file, "rm");
    if (!tiff)
        throw EImageError(kNotAnImage);
    TIFF* t = tiff.get();
    // The limits hold before a single page is decoded.
    int count = 0;
    do {
        CheckPageCount(++count);
        uint32_t width = 0;
        uint32_t height = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
        CheckSize(width, height);
    } while (TIFFReadDirectory(t));

    if (pagesInFile)
        *pagesInFile = count;
    QList<QImage> pages;
    const qint64 budget = PageBudget(count, limits);
    for (int index = 0; index < count; ++index) {
        CheckCancel(cancel);
        if (!TIFFSetDirectory(t, uint16_t(index)))
            throw EImageError(kNotAnImage);
        uint32_t width = 0;
        uint32_t height = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
        pages.append(AtItsDepth(t, DecodeTiffPage(t, width, height, budget, cancel)));
    }
    return pages;
}

} // namespace

QList<QImage> PagesOfTiff(const QByteArray& bytes)
{
    return ReadTiffPages(bytes, nullptr, nullptr, PixelLimits{});
}

void WriteServerFile(const QString& folder, const QString& fileName, const QList<QImage>& pages)
{
    const QByteArray tiff = TiffOfPages(pages);
    const QDir dir(folder);
    {
        QFile temporary(dir.filePath(QStringLiteral("TMP_") + fileName));
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporary.write(tiff) != tiff.size())
            throw EImageError(QStringLiteral("Cannot write file \"%1\".").arg(QDir::toNativeSeparators(temporary.fileName())));
    }
    QSaveFile target(dir.filePath(fileName));
    const QByteArray text = EncodeBase64Lines(tiff);
    if (!target.open(QIODevice::WriteOnly) || target.write(text) != text.size() || !target.commit())
        throw EImageError(QStringLiteral("Cannot write file \"%1\".").arg(QDir::toNativeSeparators(target.fileName())));
    QFile::remove(dir.filePath(QStringLiteral("TMP_") + fileName));
}

QList<QImage> ReadServerFile(const QString& path)
{
    return PagesOfTiff(DecodeBase64Lines(ReadWholeFile(path)));
}

namespace {

QList<QImage> ReadImagePages(const QString& path, const std::atomic<bool>* cancel, int* pagesInFile,
                             const PixelLimits& limits)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return PagesOfPdf(path, cancel, pagesInFile, limits);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw EImageError(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(path)));
    const QByteArray head = probe.read(4);
    probe.close();
    if (IsTiff(head))
        return ReadTiffPages(ReadWholeFile(path), cancel, pagesInFile, limits);

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw EImageError(kNotAnImage);
    CheckSize(reader.size().width(), reader.size().height());
    CheckPageCount(reader.imageCount());
    const qint64 budget = PageBudget(reader.imageCount(), limits);
    qint64 total = 0;
    QList<QImage> pages;
    do {
        CheckCancel(cancel);
        CheckPageCount(int(pages.size()) + 1);
        const QSize size = reader.size();
        if (size.isValid()) {
            CheckSize(size.width(), size.height());
            reader.setScaledSize(WithinBudget(size.width(), size.height(), budget));
        }
        QImage page = reader.read();
        if (page.isNull())
            break;
        CheckSize(page.width(), page.height());
        // A format that tells no size beforehand is brought down after reading.
        if (qint64(page.width()) * page.height() > budget)
            page = page.scaled(WithinBudget(page.width(), page.height(), budget), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        total += qint64(page.width()) * page.height();
        if (total > limits.total)
            throw EImageError(QStringLiteral("The image has more than %1 pixels.").arg(limits.total));
        pages.append(page);
    } while (reader.jumpToNextImage());
    if (pages.isEmpty())
        throw EImageError(kNotAnImage);
    if (pagesInFile)
        *pagesInFile = int(pages.size());
    return pages;
}

} // namespace

QList<QImage> LoadImageFile(const QString& path, const std::atomic<bool>* cancel, int* pagesInFile,
                            const PixelLimits& limits)
{
    try {
        return ReadImagePages(path, cancel, pagesInFile, limits);
    } catch (const Cancelled&) {
        return {};
    }
}

} // namespace docimage
