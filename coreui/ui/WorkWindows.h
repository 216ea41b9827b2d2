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
