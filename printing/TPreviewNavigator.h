#pragma once
// The preview's rules without its window: zoom in steps of 10 points between 10 % and
// 100 % (the button toward a bound is disabled there), "Page Width" and "Zoom Page"
// fits, paging (previous disabled on the first page, next on the last) and the page
// label "Page n Of m".

#include <QString>

class TPreviewNavigator {
public:
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 100;
    static constexpr int kZoomStep = 10;
    enum class Fit { None, PageWidth, WholePage };

    // Zoom 100 %, page 1, no fit.
    void Reset(int pageCount);
    // Newly available pages (the page stays).
    void SetPageCount(int pageCount);

    int Zoom() const { return m_zoom; }
    Fit FitMode() const { return m_fit; }
    void ZoomIn();
    void ZoomOut();
    // A fit and the zoom it came to; zooming in or out goes on from the nearest step.
    void SetFit(Fit fit, int zoom);
    bool CanZoomIn() const { return m_zoom < kMaxZoom; }
    bool CanZoomOut() const { return m_zoom > kMinZoom; }

    // 1-based; 0 pages: page 0.
    int Page() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    void PriorPage();
    void NextPage();
    bool CanPrior() const { return m_page > 1; }
    bool CanNext() const { return m_page < m_pageCount; }
    QString PageLabel() const;

private:
    int m_zoom = kMaxZoom;
    Fit m_fit = Fit::None;
    int m_page = 0;
    int m_pageCount = 0;
};
