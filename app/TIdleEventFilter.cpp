/*
 * Hooks into the application object and the thread's event dispatcher and turns what passes into
 * two callbacks, OnInput and OnIdle. Both are tested at each call, so they may be set after
 * construction or left empty.
 */
#include "TIdleEventFilter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

TIdleEventFilter::TIdleEventFilter(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // A thread without a dispatcher gives null here; OnIdle then never runs, as nothing connects
    // later.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (OnIdle)
                OnIdle();
        });
}

TIdleEventFilter::~TIdleEventFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TIdleEventFilter::IsUserInput(int eventType)
{
    switch (eventType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool TIdleEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // An event may pass here more than once on its way (window, then widget); stopping
    // a timer twice does no harm.
    if (OnInput && IsUserInput(event->type()))
        OnInput();
    // Returning true ends the delivery, so the watched object does not receive the ToolTip event.
    if (!ShowHints && event->type() == QEvent::ToolTip)
        return true;
    return QObject::eventFilter(watched, event);
}
