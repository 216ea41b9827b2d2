#pragma once
// Draws a grid's cells as the model gives them; a row the model paints with a background
// of its own is a marked row, and when it is highlighted its type takes the marked
// colour, so that the row in hand still shows its mark on the highlight.

#include <QColor>
#include <QStyledItemDelegate>

class TMarkedRowDelegate : public QStyledItemDelegate {
public:
    TMarkedRowDelegate(const QColor& highlightedMarkedText, QObject* parent)
        : QStyledItemDelegate(parent), m_highlightedMarkedText(highlightedMarkedText)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QColor m_highlightedMarkedText;
};
