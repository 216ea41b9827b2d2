#pragma once
// Checks of a window's layout as the clerk sees it: the label that names an input, the
// list columns that are narrower than what they hold, and the colours a list row is drawn in.

#include <QStringList>

class QAbstractItemView;
class QColor;
class QHeaderView;
class QLabel;
class QPoint;
class QWidget;

// The label of the field's window whose buddy the field is; null when none names it.
QLabel* BuddyLabel(const QWidget* field);

// The titles of the view's columns, the last (which takes the rest) left out, that are
// narrower than their widest text or their title.
QStringList NarrowColumns(const QAbstractItemView& view, const QHeaderView& header);

// The number of pixels of the row, as the view draws it now, whose colour is near the
// given one (each channel within 60).
int RowPixelsOfColour(QAbstractItemView& view, int row, const QColor& colour);

// Whether the control lies wholly inside the window's own area (not cut at its edges).
bool LiesInside(const QWidget* control, const QWidget* window);

// Checks that the window fits a 960 x 540 screen (1920 x 1080 at scale 2), title bar and
// panel aside: made as small as it allows, it is at most 480 high, the named controls lie
// inside it and the named last field scrolls into view in its body.
void ExpectFitsAShortScreen(QWidget& window, const QStringList& inSight, const char* lastField);

// A double click at the point of the widget as the window system delivers it: press,
// release, double click, release.
void DoubleClick(QWidget* widget, const QPoint& at);
