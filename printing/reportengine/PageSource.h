#pragma once
// Pages that can be shown, printed or saved: a report's prepared pages or the pages of a
// saved report file. Page sizes are in points (1/72 inch).

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace rpt {

class IPageSource {
public:
    virtual ~IPageSource() = default;
    virtual int PageCount() const = 0;
    virtual QSizeF PageSize(int page) const = 0;
    // Paints a page (0-based) scaled into target, in the painter's device coordinates.
    virtual void PaintPage(QPainter& painter, int page, const QRectF& target) const = 0;
};

} // namespace rpt
