#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>

// Puts a window into the work area. A window that closes itself (its Exit button) takes
// its frame with it; queued, so that a frame already on its way out is not closed twice.
inline QMdiSubWindow* AddWorkWindow(QMdiArea* area, QWidget* window)
{
    QMdiSubWindow* frame = area->addSubWindow(window);
    QObject::connect(window, &QObject::destroyed, frame, &QMdiSubWindow::close, Qt::QueuedConnection);
    return frame;
}

// A work window that can hold the clerk's changes not saved yet (the entry windows): the
// main window asks before it exits while one does.
class IHeldEdits {
public:
    virtual ~IHeldEdits() = default;
    // True while the window holds changes that its closing would still have to save.
    virtual bool HoldsEdits() = 0;
};
