/*
 * Holds the preview's zoom and page as plain numbers, with each change kept within its bounds.
 */
#include "TPreviewNavigator.h"

#include <QtGlobal>

void TPreviewNavigator::Reset(int pageCount)
{
    m_zoom = kMaxZoom;
    m_fit = Fit::None;
    m_pageCount = qMax(0, pageCount);
    m_page = m_pageCount > 0 ? 1 : 0;
}

void TPreviewNavigator::SetPageCount(int pageCount)
{
    m_pageCount = qMax(0, pageCount);
    // A shorter report pulls the page back: page 5 of a report now 3 pages long becomes 3.
    m_page = qBound(m_pageCount > 0 ? 1 : 0, m_page, m_pageCount);
}

void TPreviewNavigator::ZoomIn()
{
    m_fit = Fit::None;
    // Rounds down, then adds a step: 87 becomes 90, and 90 becomes 100.
    m_zoom = qBound(kMinZoom, (m_zoom / kZoomStep + 1) * kZoomStep, kMaxZoom);
}

void TPreviewNavigator::ZoomOut()
{
    m_fit = Fit::None;
    // Rounds up, then takes a step off: 87 becomes 80, and 80 becomes 70.
    m_zoom = qBound(kMinZoom, ((m_zoom + kZoomStep - 1) / kZoomStep - 1) * kZoomStep, kMaxZoom);
}

void TPreviewNavigator::SetFit(Fit fit, int zoom)
{
    m_fit = fit;
    // A fit may lie outside the 10 to 100 range of the buttons.
    m_zoom = qMax(1, zoom);
}

void TPreviewNavigator::PriorPage()
{
    if (CanPrior())
        --m_page;
}

void TPreviewNavigator::NextPage()
{
    if (CanNext())
        ++m_page;
}

QString TPreviewNavigator::PageLabel() const
{
    return QStringLiteral("Page ") + QString::number(m_page) + QStringLiteral(" Of ") + QString::number(m_pageCount);
}
