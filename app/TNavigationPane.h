#pragma once
// The navigation pane of the main window (nvpMain): the pages Process, Report,
// Communication and Maintenance, each a column of buttons that fire the main window's
// navigation actions.
//
// The buttons are the navigation-panel buttons (TKELBToolBtn). A button keeps its own caption where the page names it differently from its action;
// it follows the action's enabled and visible state. The shortcuts of a page's actions
// work while the focus is inside that page (two pages may use the same letter), and a
// page that is opened takes the focus. Elsewhere in the main window a key fires the shown
// page's action first (ActionForKey).

#include <QToolBox>

class QAction;
class QAbstractButton;
class QKeySequence;
class QVBoxLayout;

class TNavigationPane : public QToolBox {
    Q_OBJECT
public:
    explicit TNavigationPane(QWidget* parent = nullptr);

    // Adds a page; its object name is "nvp" + the title.
    QWidget* AddPage(const QString& title);
    // Adds a button for the action to the page; caption empty: the action's text.
    QAbstractButton* AddButton(QWidget* page, QAction* action, const QString& caption = QString());

    QWidget* Page(const QString& title) const;
    QAbstractButton* ButtonFor(QAction* action) const;
    // Shows the page and gives it the focus.
    void ShowPage(const QString& title);
    // The action a key fires from anywhere in the main window: that of the shown page,
    // else the first page's that has it; null when none (or it is disabled or hidden).
    QAction* ActionForKey(const QKeySequence& key) const;

private:
    void PageChanged(int index);
};
