#include "DialogFrames.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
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
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow())
            KeepWithOwner(*dialog);
    }
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow() && dialog->isModal() && dialog->isMinimized())
            BringBack(dialog);
    }
    return QObject::eventFilter(watched, event);
}

void DialogFrames::KeepWithOwner(QDialog& dialog)
{
    // A dialog made without a parent stays with the window it was opened from: the
    // window manager keeps it above that window and moves it with it. Shown before its
    // native window is, so that window is made with its owner.
    QWindow* window = dialog.windowHandle();
    if (dialog.parentWidget() != nullptr || window == nullptr || window->transientParent() != nullptr)
        return;
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr || owner == &dialog || owner->windowHandle() == nullptr)
        return;
    window->setTransientParent(owner->windowHandle());
}

void DialogFrames::BringBack(QDialog* dialog)
{
    // Some window managers minimise a modal dialog (and its owner with it) even without a
    // minimise button: it comes straight back, its owner too, as nothing else could bring
    // either back while the dialog holds the input.
    QPointer<QDialog> guarded(dialog);
    QTimer::singleShot(0, dialog, [guarded] {
        if (!guarded || !guarded->isVisible())
            return;
        QWidget* owner = guarded->parentWidget() != nullptr ? guarded->parentWidget()->window() : nullptr;
        if (owner != nullptr && owner->isMinimized())
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        guarded->setWindowState(guarded->windowState() & ~Qt::WindowMinimized);
        guarded->show();
        guarded->raise();
        guarded->activateWindow();
    });
}
