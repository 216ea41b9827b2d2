/*
 * Rebuilds the window entries of a menu just before it is shown: the entries of the last opening
 * are found by a property set on them and dropped, then new ones are made from the area's current
 * windows. Choosing an entry leads to the same activation routine that other code can call
 * directly.
 */
#include "TWindowList.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

// Marks the entries the list added, so that the next opening replaces them.
const char* const kListEntry = "windowListEntry";

void FillWindowList(QMenu* menu, QMdiArea* area)
{
    // actions() returns its list by value, so removing entries inside the loop does not disturb
    // the iteration.
    for (QAction* entry : menu->actions())
        if (entry->property(kListEntry).toBool()) {
            menu->removeAction(entry);
            entry->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kListEntry, true);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows.at(i);
        const QString caption = window->widget() ? window->widget()->windowTitle() : window->windowTitle();
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        entry->setObjectName(QStringLiteral("mnuWindowList%1").arg(i + 1));
        entry->setProperty(kListEntry, true);
        entry->setCheckable(true);
        entry->setChecked(window == area->activeSubWindow());
        // The window may be destroyed while its entry still exists; the QPointer is then null and
        // the choice does nothing.
        QObject::connect(entry, &QAction::triggered, area, [area, target = QPointer<QMdiSubWindow>(window)] {
            if (target)
                BringToFront(area, target);
        });
    }
}

} // namespace

void BringToFront(QMdiArea* area, QMdiSubWindow* window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    area->setActiveSubWindow(window);
    window->raise();
}

void InstallWindowList(QMenu* menu, QMdiArea* area)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, area] { FillWindowList(menu, area); });
}
