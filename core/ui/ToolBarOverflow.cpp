#include "ui/ToolBarOverflow.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The name Qt gives the overflow button of a tool bar.
const QString ExtensionButtonName = QStringLiteral("qt_toolbar_ext_button");
const QString OverflowMenuName = QStringLiteral("ToolBarOverflowMenu");

void FillOverflowMenu(QToolBar* bar, QMenu* menu)
{
    menu->clear();
    for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        // Only the buttons the bar hid for want of room.
        if (!button || button->isVisibleTo(bar))
            continue;
        // A button of an action shows the action's caption without its mnemonic.
        QAction* entry = menu->addAction(button->defaultAction() ? button->defaultAction()->text() : button->text());
        entry->setEnabled(button->isEnabled());
        entry->setToolTip(button->toolTip());
        QObject::connect(entry, &QAction::triggered, button, [button] { button->click(); });
    }
}

// The bar's layout disables its overflow button whenever the bar's own menu of hidden
// actions is empty, which it always is for bars of button widgets: the button is kept
// enabled so that the clerk's click reaches the menu installed here.
class KeepEnabled : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto* button = static_cast<QWidget*>(watched);
            if (!button->isEnabled())
                button->setEnabled(true);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QMenu* InstallToolBarOverflowMenu(QToolBar* bar)
{
    if (!bar || qobject_cast<QMainWindow*>(bar->parentWidget()))
        return nullptr;
    if (auto* menu = bar->findChild<QMenu*>(OverflowMenuName, Qt::FindDirectChildrenOnly))
        return menu;
    auto* extension = bar->findChild<QToolButton*>(ExtensionButtonName, Qt::FindDirectChildrenOnly);
    if (!extension)
        return nullptr;
    auto* menu = new QMenu(bar);
    menu->setObjectName(OverflowMenuName);
    QObject::connect(menu, &QMenu::aboutToShow, bar, [bar, menu] { FillOverflowMenu(bar, menu); });
    extension->setMenu(menu);
    extension->setPopupMode(QToolButton::InstantPopup);
    extension->installEventFilter(new KeepEnabled(extension));
    extension->setEnabled(true);
    return menu;
}

void InstallToolBarOverflowMenus(QWidget* window)
{
    if (!window)
        return;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        InstallToolBarOverflowMenu(bar);
}
