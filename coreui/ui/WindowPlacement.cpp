#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// A rectangle of the size moved as little as possible to lie inside the area (its top
// left kept inside when it is larger).
QRect KeptInside(QRect rect, const QRect& area)
{
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

QRect ScreenArea(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 720);
}

} // namespace

QSize WantedWindowSize(const QWidget* window)
{
    QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
    if (const QLayout* layout = window->layout())
        size = size.expandedTo(layout->totalSizeHint());
    size = size.expandedTo(window->minimumSize());
    // A size the window gave itself counts too (not the default of a window never sized).
    return window->testAttribute(Qt::WA_Resized) ? size.expandedTo(window->size()) : size;
}

void FitChildWindow(QMdiSubWindow* child, QMdiArea* area)
{
    if (!child || !area)
        return;
    const QRect room(QPoint(0, 0), area->viewport()->size());
    QSize wanted = WantedWindowSize(child);
    if (QWidget* form = child->widget()) {
        // The child's hint is the form's plus the frame and its title bar.
        const QSize frame = (child->sizeHint() - form->sizeHint()).expandedTo(QSize(0, 0));
        wanted = wanted.expandedTo(WantedWindowSize(form) + frame);
    }
    if (!area->isVisible() || room.isEmpty()) {
        // A work area not laid out yet gives no bounds: the size asked for.
        child->resize(wanted);
        return;
    }
    const QSize size = wanted.boundedTo(room.size());
    child->setGeometry(KeptInside(QRect(child->pos(), size), room));
}

QRect ModalWindowArea(const QWidget* owner, const QSize& frameSize)
{
    const QRect screen = ScreenArea(owner);
    const QWidget* top = owner ? owner->window() : nullptr;
    if (top) {
        if (const auto* mdi = top->findChild<QMdiArea*>(); mdi && mdi->isVisible()) {
            auto fits = [&frameSize](const QRect& room) {
                return room.width() >= frameSize.width() && room.height() >= frameSize.height();
            };
            const QRect work = QRect(mdi->mapToGlobal(QPoint(0, 0)), mdi->size()).intersected(screen);
            if (fits(work))
                return work;
            // Too large for the work area: still below the main window's menu bar when the
            // screen leaves the room.
            QRect belowMenu = screen;
            belowMenu.setTop(std::max(screen.top(), work.top()));
            if (fits(belowMenu))
                return belowMenu;
        }
    }
    return screen;
}

void PlaceModalWindow(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    const QRect screen = ScreenArea(owner ? owner : window);
    // The frame the window system adds around the window; before the window is shown
    // it is not known yet, and that of the owner's window stands for it.
    const QWidget* framed = window->isVisible() || !owner ? window : owner->window();
    const QSize frame = framed->frameGeometry().size() - framed->geometry().size();
    const QSize size = WantedWindowSize(window).boundedTo(screen.size() - frame);
    window->resize(size);
    const QRect room = ModalWindowArea(owner, size + frame);
    QRect placed(QPoint(0, 0), size + frame);
    placed.moveCenter(room.center());
    placed = KeptInside(placed, room.intersects(screen) ? room : screen);
    // A window's position is that of its frame.
    window->move(placed.topLeft());
}

void FitMainWindow(QWidget* form)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->availableGeometry() == screen->geometry()) {
        form->setWindowState(Qt::WindowMaximized);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize frame = form->frameGeometry().size() - form->geometry().size();
    form->setWindowState(Qt::WindowNoState);
    form->move(available.topLeft());
    form->resize(available.size() - frame);
}
