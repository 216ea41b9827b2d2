/*
 * Ties each button to a QAction that stays the single source of state: a click triggers the
 * action, and the action's changes flow back to the button. The same action is also added to the
 * page widget, which gives the page its shortcuts and lets ActionForKey search them. Pages are
 * found by title and must exist before AddButton fills them; opening one moves the focus into it
 * through PageChanged.
 */
#include "TNavigationPane.h"

#include <QAction>
#include <QKeySequence>
#include "components/TKELBToolBtn.h"
#include <QVBoxLayout>

TNavigationPane::TNavigationPane(QWidget* parent)
    : QToolBox(parent)
{
    setObjectName(QStringLiteral("nvpMain"));
    setMinimumWidth(170);
    setMaximumWidth(220);
    setFrameShape(QFrame::StyledPanel);
    connect(this, &QToolBox::currentChanged, this, &TNavigationPane::PageChanged);
}

QWidget* TNavigationPane::AddPage(const QString& title)
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("nvp") + title);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch must stay the last layout item: it pushes the buttons to the top, and AddButton
    // counts on it.
    layout->addStretch();
    addItem(page, title);
    return page;
}

QAbstractButton* TNavigationPane::AddButton(QWidget* page, QAction* action, const QString& caption)
{
    auto* button = new TKELBToolBtn(page);
    // The action name's first three characters are dropped: "actOpen" gives "btnOpen".
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    // The button paints its caption as it is: the accelerator marks go (the page's
    // shortcuts stand in for them).
    QString text = caption.isEmpty() ? action->text() : caption;
    // A doubled mark stands for a real ampersand, so it is parked as character 1 while the single
    // ones are removed: "P&&L &Report" becomes "P&L Report".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    button->setText(text);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(30);
    // Stored as QObject* because ButtonFor reads the property back as that type.
    button->setProperty("action", QVariant::fromValue(static_cast<QObject*>(action)));
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    const auto sync = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
        button->setToolTip(action->toolTip());
    };
    // The button is the context object, so the connection ends with it. The caption is not part of
    // the sync: a later change of the action's text does not reach the button.
    connect(action, &QAction::changed, button, sync);
    // The signal reports later changes only, so the present state is copied once here.
    sync();

    // The page's shortcuts work while the focus is inside the page.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(action);

    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // Inserts before the stretch: with two buttons present the count is 3 and the new one goes to
    // index 2.
    layout->insertWidget(layout->count() - 1, button);
    return button;
}

QWidget* TNavigationPane::Page(const QString& title) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == title)
            return widget(i);
    return nullptr;
}

QAbstractButton* TNavigationPane::ButtonFor(QAction* action) const
{
    const auto buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        if (button->property("action").value<QObject*>() == action)
            return button;
    return nullptr;
}

QAction* TNavigationPane::ActionForKey(const QKeySequence& key) const
{
    if (key.isEmpty())
        return nullptr;
    const auto onPage = [&key](const QWidget* page) -> QAction* {
        if (page == nullptr)
            return nullptr;
        for (QAction* action : page->actions())
            if (action->shortcut() == key && action->isEnabled() && action->isVisible())
                return action;
        return nullptr;
    };
    // The shown page is asked first, so a key that two pages share goes to the one in view.
    if (QAction* action = onPage(currentWidget()))
        return action;
    for (int i = 0; i < count(); ++i)
        if (QAction* action = onPage(widget(i)))
            return action;
    return nullptr;
}

void TNavigationPane::ShowPage(const QString& title)
{
    if (QWidget* page = Page(title)) {
        setCurrentWidget(page);
        // setCurrentWidget emits currentChanged only when the page differs; the direct call moves
        // the focus even if the page was already open.
        PageChanged(currentIndex());
    }
}

void TNavigationPane::PageChanged(int index)
{
    QWidget* page = widget(index);
    // An index of -1 (no page left) gives a null widget, and a hidden pane must not take the
    // focus.
    if (!page || !isVisible())
        return;
    // The first button that can take the focus, else the page itself.
    const auto buttons = page->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        if (button->isEnabled() && button->isVisible()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    page->setFocusPolicy(Qt::StrongFocus);
    page->setFocus(Qt::OtherFocusReason);
}
