#pragma once
// Drawing of combo boxes that show only a part of each item (the display text of a code
// item, the name of a paper bin): a list delegate that draws the chosen part, and the
// painting of the closed box with a given text.

#include <QStyledItemDelegate>
#include <functional>

class QComboBox;

class PartItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // shownText gets the item's row and full text and gives what the list shows.
    PartItemDelegate(std::function<QString(int row, const QString& itemText)> shownText, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<QString(int, const QString&)> m_shownText;
};

// Paints a closed (non-editable) combo box showing the given text.
void PaintComboWithText(QComboBox* box, const QString& text);
