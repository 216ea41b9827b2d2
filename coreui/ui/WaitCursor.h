#pragma once
// The hourglass for the life of a scope, when a GUI runs; the cursor before it comes back
// at the end of the scope, an error included.

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

class ScopedWaitCursor {
public:
    explicit ScopedWaitCursor(Qt::CursorShape shape = Qt::WaitCursor)
        : m_set(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_set)
            QApplication::setOverrideCursor(QCursor(shape));
    }
    ~ScopedWaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    bool m_set;
};
