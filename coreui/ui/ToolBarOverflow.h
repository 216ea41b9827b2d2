#pragma once
// The overflow button ("»") of a tool bar that is not docked in a main window does
// nothing by itself: it would widen the bar inside a main window's tool bar area only.
// Installed here, it opens a menu of the buttons the bar has no room for; each entry
// presses its button (so a disabled button gives a disabled entry). A button's mnemonic
// (Alt+I of "&Import") keeps pressing it while it is in that menu.
//
//   auto* bar = new QToolBar(form);
//   ... buttons ...
//   InstallToolBarOverflowMenu(bar);

class QMenu;
class QToolBar;
class QWidget;

// The menu of the bar's overflow button (built afresh each time it opens); null for a
// bar docked in a main window, whose own overflow works.
QMenu* InstallToolBarOverflowMenu(QToolBar* bar);
// The same for every tool bar inside a window that has none yet.
void InstallToolBarOverflowMenus(QWidget* window);
