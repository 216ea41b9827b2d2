#include "ui/ToolBarOverflow.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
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

// While the bar has no room for a button, its mnemonic (Alt and the marked letter) is
// taken by a shortcut of the bar's window that presses it; while the button shows, the
// button's own mnemonic works and the shortcut stands aside.
class HiddenMnemonic : public QObject
{
public:
    HiddenMnemonic(QToolButton* button, QToolBar* bar, const QKeySequence& key)
        : QObject(button), m_button(button), m_bar(bar), m_shortcut(new QShortcut(key, bar))
    {
        m_shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(m_shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
        button->installEventFilter(this);
        Update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            Update();
        return QObject::eventFilter(watched, event);
    }

private:
    void Update() { m_shortcut->setEnabled(!m_button->isVisibleTo(m_bar)); }

    QToolButton* m_button;
    QToolBar* m_bar;
    QShortcut* m_shortcut;
};

void KeepHiddenMnemonics(QToolBar* bar)
{
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button)
            continue;
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (!key.isEmpty())
            new HiddenMnemonic(button, bar, key);
    }
}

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
    KeepHiddenMnemonics(bar);
    return menu;
}

void InstallToolBarOverflowMenus(QWidget* window)
{
    if (!window)
        return;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        InstallToolBarOverflowMenu(bar);
}
