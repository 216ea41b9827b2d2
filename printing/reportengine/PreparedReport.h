#pragma once
// The pages of a report after its run: per page a list of what to draw (texts, lines,
// frames) at positions in points from the paper's top left corner. The same pages paint
// onto a printer, a PDF file or the preview; page-number texts are completed when they
// are painted ("Page n Of m").

#include "PageSource.h"

#include <QFont>
#include <QIODevice>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

namespace rpt {

struct TPageItem {
    enum Kind { Text, Line, Frame };
    Kind kind = Text;
    QRectF rect;          // a line runs from the top left to the bottom right corner
    QString text;         // for a page number: the pattern with %1 page and %2 count
    QFont font;           // its point size in points of the page
    int flags = 0;        // Qt alignment flags of a text
    bool pageNumber = false;
};

struct TPreparedPage {
    QList<TPageItem> items;
};

class TPreparedReport : public IPageSource {
public:
    TPreparedReport() = default;
    TPreparedReport(const QPageLayout& layout, QList<TPreparedPage> pages, QString title);

    const QPageLayout& PageLayout() const { return m_layout; }
    const QString& Title() const { return m_title; }
    const QList<TPreparedPage>& Pages() const { return m_pages; }

    int PageCount() const override { return int(m_pages.size()); }
    QSizeF PageSize(int page) const override;
    void PaintPage(QPainter& painter, int page, const QRectF& target) const override;

    // The texts of a page as painted (page numbers completed), top to bottom.
    QStringList PageTexts(int page) const;

private:
    QPageLayout m_layout;
    QList<TPreparedPage> m_pages;
    QString m_title;
};

// Writes the pages to a PDF file (the saved-report file); false when it cannot be
// written.
bool WritePdf(const IPageSource& pages, const QString& fileName, const QString& title,
              QString* errorText = nullptr);
// The same PDF onto an open device; false when it cannot be written.
bool WritePdf(const IPageSource& pages, QIODevice& device, const QString& title);

} // namespace rpt
