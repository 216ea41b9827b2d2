#include "DialogFrames.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

Qt::WindowFlags DialogFrameFlags(Qt::WindowFlags flags)
{
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
    return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

DialogFrames::DialogFrames()
{
    qApp->installEventFilter(this);
}

DialogFrames::~DialogFrames()
{
    qApp->removeEventFilter(this);
}

bool DialogFrames::eventFilter(QObject* watched, QEvent* event)
{
    // Polished once, as it is first shown: its window exists then but is not on the
    // screen yet, so its frame changes without a new window.
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow()) {
            const Qt::WindowFlags flags = DialogFrameFlags(dialog->windowFlags());
            if (flags != dialog->windowFlags()) {
                dialog->overrideWindowFlags(flags);
                if (QWindow* window = dialog->windowHandle())
                    window->setFlags(flags);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
