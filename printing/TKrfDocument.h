#pragma once
// A saved report file (extension KRF): the pages of a prepared report written as PDF.
// Opening one checks that it is a whole PDF file; its pages paint through Poppler, as
// images of at most kMaxPagePixels (a file from outside may draw a page of any size or
// with any number of strokes). RenderPage may run on a thread of its own and be
// cancelled; the preview renders so, while its window goes on painting.

#include "PageSource.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>

namespace Poppler {
class Document;
}

class TKrfDocument : public rpt::IPageSource {
public:
    ~TKrfDocument() override;

    // The file's pages; null, with "<file> is not a report file.", for a file that is
    // missing, not a PDF, cut short, locked or without pages.
    static std::unique_ptr<TKrfDocument> Open(const QString& fileName, QString& errorText);
    static QString NotAReportFileText(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    int PageCount() const override;
    QSizeF PageSize(int page) const override;
    void PaintPage(QPainter& painter, int page, const QRectF& target) const override;

    // The pixels a page's image holds at most.
    static constexpr qint64 kMaxPagePixels = 16'000'000;
    // The page of the file as an image of the given size in pixels, or smaller to keep
    // within kMaxPagePixels (aspect kept). Opens the file on its own, so it may run on
    // another thread; a set cancel flag stops the rendering, and a null image comes back,
    // as for a page that cannot be rendered.
    static QImage RenderPage(const QString& fileName, int page, const QSize& pixels,
                             const std::atomic<bool>* cancel = nullptr);

private:
    TKrfDocument() = default;

    QString m_fileName;
    std::unique_ptr<Poppler::Document> m_document;
};

// The saved-report file's filter and extension.
inline const char* const kReportFileFilter = "KELB Report Files (*.KRF)";
inline const char* const kReportFileExtension = "KRF";
// The same file under its other name.
inline const char* const kPdfFileFilter = "PDF Files (*.pdf)";
