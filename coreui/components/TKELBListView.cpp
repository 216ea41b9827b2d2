#include "TKELBListView.h"

#include <QPalette>

TKELBListView::TKELBListView(QWidget* parent) : QTreeWidget(parent)
{
    // Report view: flat rows under a header.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setHeaderHidden(false);
    setUniformRowHeights(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    // The selection keeps its colours when the list loses the focus.
    QPalette shown = palette();
    shown.setColor(QPalette::Inactive, QPalette::Highlight, shown.color(QPalette::Active, QPalette::Highlight));
    shown.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   shown.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(shown);
}
