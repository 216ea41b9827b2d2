#pragma once
// A saved report file (extension KRF): the pages of a prepared report written as PDF.
// Opening one checks that it is a whole PDF file; its pages paint through Poppler.

#include "PageSource.h"

#include <QString>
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

private:
    TKrfDocument() = default;

    QString m_fileName;
    std::unique_ptr<Poppler::Document> m_document;
};

// The saved-report file's filter and extension.
inline const char* const kReportFileFilter = "KELB Report Files (*.KRF)";
inline const char* const kReportFileExtension = "KRF";
