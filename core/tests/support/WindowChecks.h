#pragma once
// Checks of a window's layout as the clerk sees it: the label that names an input, and
// the list columns that are narrower than what they hold.

#include <QStringList>

class QAbstractItemView;
class QHeaderView;
class QLabel;
class QWidget;

// The label of the field's window whose buddy the field is; null when none names it.
QLabel* BuddyLabel(const QWidget* field);

// The titles of the view's columns, the last (which takes the rest) left out, that are
// narrower than their widest text or their title.
QStringList NarrowColumns(const QAbstractItemView& view, const QHeaderView& header);
