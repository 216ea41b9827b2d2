#pragma once
// The image files of the documents: the pages a clerk scans or imports, and the files
// exchanged with the maker's document image server.
//
// A server file holds every page of one document type as one multi-page TIFF (each page
// fitted to 1700 x 2200 pixels (200 dpi, its proportions kept), one sample of 4 bits per pixel, Deflate compression),
// stored not as the TIFF bytes but as their Base64 text in lines of 76 characters, each
// line ended by carriage return and line feed.
//
// What is read from outside (imported files, files fetched from the server) is held to
// kMaxPages pages of at most kMaxSide pixels a side; anything else, and a file that is no
// image, raises EImageError with the clerk's message and loads nothing. The pages are
// decoded one at a time, and each is brought down to its share of the pixels: at most
// kMaxPagePixels a page and kMaxTotalPixels for all of them (a PDF page is rendered at
// the resolution that fits), so that no file, however its pages are drawn or sized,
// holds more than that in memory.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <stdexcept>

class EImageError : public std::runtime_error {
public:
    explicit EImageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

namespace docimage {

inline constexpr int kPageWidth = 1700;
inline constexpr int kPageHeight = 2200;
// The server page is a letter page at this resolution (its TIFF says so).
inline constexpr int kPageDpi = 200;
inline constexpr int kMaxPages = 100;
inline constexpr int kMaxSide = 10000;
// The pages a PDF gives at most, rendered at kPdfDpi (less where the page would exceed
// its pixels or kMaxSide).
inline constexpr int kPdfPages = 20;
inline constexpr int kPdfDpi = 300;
// A page holds at most four server pages' pixels; all pages together at most those of
// a full server file, which thus always comes back at its own size.
inline constexpr qint64 kMaxPagePixels = qint64(kPageWidth) * kPageHeight * 4;
inline constexpr qint64 kMaxTotalPixels = qint64(kMaxPages) * kPageWidth * kPageHeight;

// Base64 text in lines of 76 characters, each ended by CR LF (the last one too).
QByteArray EncodeBase64Lines(const QByteArray& data);
// The bytes of such text; line ends and blanks are skipped. Raises EImageError on text
// that is not Base64.
QByteArray DecodeBase64Lines(const QByteArray& text);

// The pages as a multi-page TIFF in the server's form (raises EImageError when the TIFF
// cannot be written).
QByteArray TiffOfPages(const QList<QImage>& pages);
// The pages of TIFF bytes, within the limits.
QList<QImage> PagesOfTiff(const QByteArray& tiff);

// Writes the pages as the server file folder/fileName: the TIFF first goes to
// "TMP_" + fileName in the same folder, then its Base64 text replaces the file whole.
void WriteServerFile(const QString& folder, const QString& fileName, const QList<QImage>& pages);
// The pages of a server file.
QList<QImage> ReadServerFile(const QString& path);

// The pixels a file the clerk chose may bring: one page, and all its pages together.
struct PixelLimits {
    qint64 page = kMaxPagePixels;
    qint64 total = kMaxTotalPixels;
};

// The pages of an image file the clerk chose: a TIFF with all its pages, a PDF rendered
// page by page (its first kPdfPages), any other image format Qt reads. It may run on a
// thread of its own (it touches nothing else): a set cancel flag stops it between pages,
// bands of a page and within a PDF page's rendering, and nothing is answered.
// pagesInFile, when given, receives the number of pages the file holds: more than are
// answered when a PDF was cut to kPdfPages.
QList<QImage> LoadImageFile(const QString& path, const std::atomic<bool>* cancel = nullptr, int* pagesInFile = nullptr,
                            const PixelLimits& limits = {});

} // namespace docimage
