#pragma once
// Where the program's windows open and how large: a window shows all its buttons and
// panes when the room allows, and never reaches past the work area (so no message pane
// hides below the bottom edge and no dialog covers the main window's menu bar).
//
//   child = mdiArea->addSubWindow(form);
//   FitChildWindow(child, mdiArea);          // a new child window of the main window
//
//   PlaceModalWindow(&dialog, owner);        // before dialog.exec()

class QMdiArea;
class QMdiSubWindow;
class QRect;
class QSize;
class QWidget;

// The size a window asks for to show all its controls: its size hint, not below its
// smallest useful size nor the size it was given.
QSize WantedWindowSize(const QWidget* window);
// Sizes a new child window to the size it asks for, bounded by the area, and moves it
// so that it lies wholly inside the area (at the place the area chose when it fits).
void FitChildWindow(QMdiSubWindow* child, QMdiArea* area);
// The room for a modal window of the program: the main window's work area (its MDI
// area, on the screen) when the owner belongs to a main window that has one and the
// window fits there; else the screen below the work area's top edge (clear of the menu
// bar) when it fits there; else the screen's available area.
QRect ModalWindowArea(const QWidget* owner, const QSize& frameSize);
// Sizes a modal window (a top-level window) to the size it asks for, bounded by the
// screen, and centres it in the room above.
void PlaceModalWindow(QWidget* window, const QWidget* owner);
// Maximises the main window; when the primary screen keeps room for panels (its
// available area is smaller than the screen), the window fills that area instead.
void FitMainWindow(QWidget* form);
