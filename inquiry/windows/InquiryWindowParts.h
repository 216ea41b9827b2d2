#pragma once
// Pieces the inquiry windows share: their tool buttons and the upper-case cell editor of
// their grids.

#include <QString>
#include <QStyledItemDelegate>

class QToolBar;
class QToolButton;

// A tool button with its caption and "short|long" hint, added to the bar.
QToolButton* InquiryToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint);

// Edits a cell in upper case, at most a number of characters.
class TUpperCaseDelegate : public QStyledItemDelegate {
public:
    TUpperCaseDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), m_maxLength(maxLength) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_maxLength;
};
