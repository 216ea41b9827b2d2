/*
 * Swaps the highlighted text colour of marked cells after the base class has filled in the option.
 */
#include "MarkedRowDelegate.h"

#include <QPalette>

void TMarkedRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(Qt::BackgroundRole).isValid())
        option->palette.setColor(QPalette::HighlightedText, m_highlightedMarkedText);
}
