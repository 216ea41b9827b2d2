/*
 * Copies the lock bit from ordinary key events, while a first Caps Lock press stores its opposite
 * and that key's repeats and releases change nothing.
 */
#include "CapsLockWatch.h"

#include <QKeyEvent>

void CapsLockWatch::Observe(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return;
    const bool lockBefore = (event.nativeModifiers() & kNativeLockBit) != 0;
    if (event.key() == Qt::Key_CapsLock) {
        if (event.type() == QEvent::KeyPress && !event.isAutoRepeat())
            m_on = !lockBefore;
        return;
    }
    m_on = lockBefore;
}
