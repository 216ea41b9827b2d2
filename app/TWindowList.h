#pragma once
// The Window menu's list of the open work windows, as an MDI program keeps it: below the
// menu's own entries, one entry per work window in the order they were opened ("&1 " and
// its caption, ...), the active one checked. Choosing an entry brings its window to the
// front, restored when it was minimised. The list is made afresh each time the menu opens.

class QMdiArea;
class QMdiSubWindow;
class QMenu;

void InstallWindowList(QMenu* menu, QMdiArea* area);

// Shows the work window in front of the others and active, restored when it was minimised.
void BringToFront(QMdiArea* area, QMdiSubWindow* window);
