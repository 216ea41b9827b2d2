/*
 * Sorts keys by their key code for combo boxes and sets the open list's width.
 */
#include "ComboKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace combokeys {

bool IsClearKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
}

bool OpensList(const QKeyEvent* event)
{
    // Held modifiers are not looked at, so Ctrl+C counts as C. Arrows, function keys and the clear
    // keys open the list too.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return true;
    }
}

void ApplyDroppedWidth(QComboBox* box, int width)
{
    // This is a minimum, so the list may be wider; 0 lifts it.
    if (QAbstractItemView* view = box->view())
        view->setMinimumWidth(width < 0 ? 0 : width);
}

} // namespace combokeys
