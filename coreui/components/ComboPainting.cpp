/*
 * Draws combo boxes whose shown text differs from the item's text, leaving the model's data as it
 * is. The delegate swaps the text of list rows; a function paints the closed box.
 */
#include "ComboPainting.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>

PartItemDelegate::PartItemDelegate(std::function<QString(int, const QString&)> shownText, QObject* parent)
    : QStyledItemDelegate(parent), m_shownText(std::move(shownText))
{
}

void PartItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base call must come first, since it fills in the full text handed to the callback. The
    // callback must not be empty.
    option->text = m_shownText(index.row(), option->text);
}

void PaintComboWithText(QComboBox* box, const QString& text)
{
    // Painting on the widget works only within its paint event.
    QStylePainter painter(box);
    painter.setPen(box->palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.currentText = text;
    option.currentIcon = QIcon();
    if (box->view() && box->view()->isVisible())
        option.state |= QStyle::State_On;
    // The frame goes first, as the label is drawn over it.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
