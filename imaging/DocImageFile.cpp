#include "DocImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <poppler-qt6.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace docimage {

namespace {

const QString kNotAnImage = QStringLiteral("The file is not an image.");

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

// A page brought to the server's size as 8-bit grey.
QImage ServerPage(const QImage& page)
{
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    if (grey.width() != kPageWidth || grey.height() != kPageHeight)
        grey = grey.scaled(kPageWidth, kPageHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grey;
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

// Poppler's own complaints about a broken file; the caller reports the outcome.
void QuietPoppler(const QString&, const QVariant&) {}

QList<QImage> PagesOfPdf(const QString& path)
{
    Poppler::setDebugErrorFunction(QuietPoppler, QVariant());
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        throw EImageError(QStringLiteral("Error Loading PDF file"));
    QList<QImage> pages;
    const int count = std::min(document->numPages(), kPdfPages);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            throw EImageError(QStringLiteral("Error Loading PDF file"));
        const QSizeF points = page->pageSizeF();
        CheckSize(qint64(points.width() * kPdfDpi / 72.0), qint64(points.height() * kPdfDpi / 72.0));
        const QImage image = page->renderToImage(kPdfDpi, kPdfDpi);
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
    QByteArray plain;
    plain.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            plain.append(c);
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

QList<QImage> PagesOfTiff(const QByteArray& bytes)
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

    QList<QImage> pages;
    for (int index = 0; index < count; ++index) {
        if (!TIFFSetDirectory(t, uint16_t(index)))
            throw EImageError(kNotAnImage);
        uint32_t width = 0;
        uint32_t height = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
        QImage page(int(width), int(height), QImage::Format_RGBA8888);
        if (page.isNull()
            || !TIFFReadRGBAImageOriented(t, width, height, reinterpret_cast<uint32_t*>(page.bits()), ORIENTATION_TOPLEFT, 0))
            throw EImageError(kNotAnImage);
        pages.append(page.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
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

QList<QImage> LoadImageFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return PagesOfPdf(path);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw EImageError(QStringLiteral("Cannot open file \"%1\".").arg(QDir::toNativeSeparators(path)));
    const QByteArray head = probe.read(4);
    probe.close();
    if (IsTiff(head))
        return PagesOfTiff(ReadWholeFile(path));

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw EImageError(kNotAnImage);
    CheckSize(reader.size().width(), reader.size().height());
    QList<QImage> pages;
    do {
        CheckPageCount(int(pages.size()) + 1);
        const QImage page = reader.read();
        if (page.isNull())
            break;
        CheckSize(page.width(), page.height());
        pages.append(page);
    } while (reader.jumpToNextImage());
    if (pages.isEmpty())
        throw EImageError(kNotAnImage);
    return pages;
}

} // namespace docimage
