// Where the main window opens its child windows and its modal windows, and how large: at
// the work area of a 1024 by 720 window, every child lies wholly inside the work area and
// is as large as it asks to be when the room allows; a tool bar's buttons the window
// cannot show are reached through its overflow button; a modal window opens over the
// work area, clear of the menu bar. At that size every page of the four entry dialogs
// is usable: each control reachable by scrolling the page up and down, no group cutting
// off what it holds (each page is also saved as screenshots/entry-<type>-<page>.png in
// the program folder of the build, for a look).

#include "GuiTestBase.h"
#include "ProgramWiring.h"
#include "TFormRegistry.h"
#include "TPelloxMain.h"

#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"
#include "ui/WidgetPromptService.h"
#include "settings/TGlobal.h"

#include "TRegtListModel.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegistrationsSel.h"
#include "crypto/TEncTable.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Table.h"
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

#include <gtest/gtest.h>

namespace {

// A form that asks for a given size.
class SizedForm : public QWidget {
public:
    explicit SizedForm(const QSize& wanted) : m_wanted(wanted) {}
    QSize sizeHint() const override { return m_wanted; }

private:
    QSize m_wanted;
};

// A form with a tool bar of many buttons above a pane; each button counts its presses.
QWidget* ToolBarForm(int buttons, QList<int>* presses)
{
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* bar = new QToolBar(form);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(bar);
    layout->addWidget(new QWidget(form), 1);
    for (int i = 0; i < buttons; ++i) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("btn%1").arg(i));
        button->setText(QStringLiteral("Button &%1 with a long caption").arg(i));
        QObject::connect(button, &QToolButton::clicked, [presses, i] { (*presses)[i] += 1; });
        bar->addWidget(button);
    }
    return form;
}

} // namespace

class ChildWindowsTest : public GuiTestBase {
protected:
    // The main window at 1024 by 720 (or the size given), the demo clerk logged on.
    TPelloxMain& OpenNormalWindow(const QSize& size = QSize(1024, 720))
    {
        TPelloxMain& window = CreateMainWindow();
        EXPECT_FALSE(window.StartupFailed());
        AddCompany(1, QStringLiteral("NORTH SHORE MOTORS"), QStringLiteral("KELB0001"), QStringLiteral("SALEM"));
        Global->SetCompanySel(1);
        {
            ModalDriver logon(kLogonForm);
            logon.Then(LogOnWith(QStringLiteral("DEMO"), QStringLiteral("Demo2026")));
            window.FormActivate();
        }
        EXPECT_TRUE(LoggedOn());
        window.showNormal();
        window.setGeometry(QRect(QPoint(0, 0), size));
        QApplication::processEvents();
        return window;
    }

    static QRect WorkArea(TPelloxMain& window) { return QRect(QPoint(0, 0), window.MdiArea()->viewport()->size()); }
};

// The main window fills the screen's work area at every start, whatever size it had when
// it last closed.
TEST_F(ChildWindowsTest, TheMainWindowFillsTheScreenAtEveryStart)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        TPelloxMain& window = CreateMainWindow();
        ASSERT_FALSE(window.StartupFailed());
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        window.show();
        QApplication::processEvents();
        window.showNormal();
        window.resize(700, 500);
        DestroyMainWindow();
    }
}

TEST_F(ChildWindowsTest, EveryChildOpensInsideTheWorkAreaAsLargeAsItAsks)
{
    struct Case {
        const char* formClass;
        QSize wanted;
    } cases[] = {
        {"TfrmSmall", QSize(300, 200)},
        {"TfrmTallEntry", QSize(760, 1400)},
        {"TfrmWide", QSize(2000, 500)},
        {"TfrmFitting", QSize(700, 600)},
    };
    for (const Case& c : cases) {
        const QSize wanted = c.wanted;
        TFormRegistry::Register(QString::fromLatin1(c.formClass), [wanted](QWidget*) { return new SizedForm(wanted); });
    }
    TPelloxMain& window = OpenNormalWindow();
    const QRect area = WorkArea(window);
    ASSERT_LT(area.height(), 1400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formClass);
        QWidget* form = window.ShowChildForm(QString::fromLatin1(c.formClass));
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(area.contains(child->geometry())) << child->geometry().x() << "," << child->geometry().y() << " "
                                                      << child->width() << "x" << child->height();
        // As large as it asks when the room allows, the work area's size when not.
        EXPECT_GE(form->width(), std::min(c.wanted.width(), area.width() - 20));
        EXPECT_GE(form->height(), std::min(c.wanted.height(), area.height() - 40));
        // Shown again, it keeps its place and size.
        const QRect before = child->geometry();
        window.ShowChildForm(QString::fromLatin1(c.formClass));
        EXPECT_EQ(child->geometry(), before);
    }
}

// A window that opens comes to the front, also over a maximised one; the Window menu lists
// the open windows in the order they opened, the active one checked, and its entry brings
// a window to the front, restored when it was minimised.
TEST_F(ChildWindowsTest, AnOpeningWindowComesToTheFrontAndTheWindowMenuListsTheOpenOnes)
{
    for (const char* formClass : {"TfrmFirst", "TfrmSecond", "TfrmThird"})
        TFormRegistry::Register(QString::fromLatin1(formClass), [formClass](QWidget*) {
            auto* form = new SizedForm(QSize(400, 300));
            form->setWindowTitle(QString::fromLatin1(formClass).mid(4) + QStringLiteral(" Window"));
            return form;
        });
    TPelloxMain& window = OpenNormalWindow();
    QMdiArea* area = window.MdiArea();
    const auto front = [area]() -> QWidget* {
        const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
        return stacked.isEmpty() || area->activeSubWindow() != stacked.last() ? nullptr : stacked.last()->widget();
    };
    QWidget* first = window.ShowChildForm(QStringLiteral("TfrmFirst"));
    QApplication::processEvents();
    qobject_cast<QMdiSubWindow*>(first->parentWidget())->showMaximized();
    QApplication::processEvents();
    QWidget* second = window.ShowChildForm(QStringLiteral("TfrmSecond"));
    QApplication::processEvents();
    EXPECT_EQ(front(), second);
    QWidget* third = window.ShowChildForm(QStringLiteral("TfrmThird"));
    QApplication::processEvents();
    EXPECT_EQ(front(), third);

    auto* menu = window.findChild<QMenu*>(QStringLiteral("Window1"));
    ASSERT_NE(menu, nullptr);
    const auto listed = [menu] {
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction* entry : menu->actions())
            if (entry->objectName().startsWith(QStringLiteral("mnuWindowList")))
                entries << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
        return entries;
    };
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("&1 First Window"), QStringLiteral("&2 Second Window"),
                                     QStringLiteral("&3 Third Window *")}));

    qobject_cast<QMdiSubWindow*>(first->parentWidget())->showMinimized();
    QApplication::processEvents();
    listed();
    for (QAction* entry : menu->actions())
        if (entry->objectName() == QLatin1String("mnuWindowList1"))
            entry->trigger();
    QApplication::processEvents();
    EXPECT_EQ(front(), first);
    EXPECT_FALSE(first->parentWidget()->isMinimized());
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("&1 First Window *"), QStringLiteral("&2 Second Window"),
                                     QStringLiteral("&3 Third Window")}));

    window.Action(QStringLiteral("mnuCloseAll"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(listed(), QStringList());
}

// A box asked for by a window leaves that window active with its control focused, or with
// the control it moved the focus to after the box; a window that closes hands the work to
// the one used before it.
TEST_F(ChildWindowsTest, AfterABoxTheWindowThatAskedKeepsTheFocusAndClosingReturnsToThePreviousWindow)
{
    for (const char* formClass : {"TfrmFirst", "TfrmSecond", "TfrmThird"})
        TFormRegistry::Register(QString::fromLatin1(formClass), [formClass](QWidget*) {
            auto* form = new SizedForm(QSize(400, 300));
            form->setWindowTitle(QString::fromLatin1(formClass));
            auto* edit = new QLineEdit(form);
            edit->setObjectName(QStringLiteral("edit"));
            (new QVBoxLayout(form))->addWidget(edit);
            return form;
        });
    TPelloxMain& window = OpenNormalWindow();
    QMdiArea* area = window.MdiArea();
    QWidget* first = window.ShowChildForm(QStringLiteral("TfrmFirst"));
    QWidget* second = window.ShowChildForm(QStringLiteral("TfrmSecond"));
    QApplication::processEvents();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    QApplication::processEvents();
    QWidget* third = window.ShowChildForm(QStringLiteral("TfrmThird"));
    QApplication::processEvents();
    ASSERT_EQ(area->activeSubWindow()->widget(), third);
    auto* edit = third->findChild<QLineEdit*>(QStringLiteral("edit"));
    edit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    WidgetPromptService boxes;
    SetPromptService(&boxes);
    for (int box = 0; box < 2; ++box) {
        QTimer::singleShot(50, [] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                shown->button(QMessageBox::Ok)->click();
        });
        ShowMessageOk(QStringLiteral("Told."), mtInformation);
        QApplication::processEvents();
        ASSERT_NE(area->activeSubWindow(), nullptr);
        EXPECT_EQ(area->activeSubWindow()->widget(), third) << box;
        EXPECT_EQ(QApplication::focusWidget(), edit) << box;
    }
    // A window that moves the focus to the field its box named keeps it there.
    auto* named = new QLineEdit(third);
    third->layout()->addWidget(named);
    named->show();
    QTimer::singleShot(50, [] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            shown->button(QMessageBox::Ok)->click();
    });
    ShowMessageOk(QStringLiteral("Please enter the Month."), mtInformation);
    named->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), named);
    SetPromptService(nullptr);

    third->parentWidget()->close();
    QApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), first);
    Q_UNUSED(second);
}

// A window that opens after a box its opening asked (the trade-in amount of an imported
// deal) comes to the front and stays there: the list it was opened from does not take
// the work back.
TEST_F(ChildWindowsTest, AWindowThatOpensAfterABoxComesToTheFront)
{
    for (const char* formClass : {"TfrmList", "TfrmEntry"})
        TFormRegistry::Register(QString::fromLatin1(formClass), [formClass](QWidget*) {
            auto* form = new SizedForm(QSize(400, 300));
            form->setWindowTitle(QString::fromLatin1(formClass));
            auto* edit = new QLineEdit(form);
            (new QVBoxLayout(form))->addWidget(edit);
            return form;
        });
    TPelloxMain& window = OpenNormalWindow();
    QMdiArea* area = window.MdiArea();
    QWidget* list = window.ShowChildForm(QStringLiteral("TfrmList"));
    QApplication::processEvents();
    list->findChild<QLineEdit*>()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    WidgetPromptService boxes;
    SetPromptService(&boxes);
    QTimer::singleShot(50, [] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            shown->button(QMessageBox::Ok)->click();
    });
    ShowMessageOk(QStringLiteral("Asked while opening."), mtInformation);
    QWidget* entry = window.ShowChildForm(QStringLiteral("TfrmEntry"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    SetPromptService(nullptr);
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), entry);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last()->widget(), entry);
}

TEST_F(ChildWindowsTest, TheOverflowButtonOfAToolBarOpensItsHiddenButtons)
{
    QList<int> presses(14, 0);
    TFormRegistry::Register(QStringLiteral("TfrmButtons"), [&presses](QWidget*) { return ToolBarForm(14, &presses); });
    TPelloxMain& window = OpenNormalWindow();
    QWidget* form = window.ShowChildForm(QStringLiteral("TfrmButtons"));
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    ASSERT_TRUE(overflow->isVisible()); // fourteen long captions do not fit
    ASSERT_NE(overflow->menu(), nullptr);

    QStringList hidden;
    for (int i = 0; i < 14; ++i) {
        auto* button = bar->findChild<QToolButton*>(QStringLiteral("btn%1").arg(i));
        if (!button->isVisibleTo(bar))
            hidden << button->text();
    }
    ASSERT_FALSE(hidden.isEmpty());
    bar->findChild<QToolButton*>(QStringLiteral("btn13"))->setEnabled(false);

    // The clerk's click on the overflow button opens the menu of the hidden buttons.
    QStringList entries;
    bool lastEnabled = true;
    QAction* firstEntry = nullptr;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* entry : menu->actions())
            entries << entry->text();
        lastEnabled = menu->actions().isEmpty() || menu->actions().last()->isEnabled();
        firstEntry = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        if (firstEntry)
            menu->setActiveAction(firstEntry);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(overflow, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(entries, hidden);
    EXPECT_FALSE(lastEnabled);
    const int first = 14 - int(hidden.size());
    EXPECT_EQ(presses[first], 1);
    EXPECT_EQ(std::accumulate(presses.begin(), presses.end(), 0), 1);
}

TEST_F(ChildWindowsTest, AModalWindowOpensOverTheWorkAreaClearOfTheMenuBar)
{
    QSize wanted;
    TFormRegistry::Register(QStringLiteral("TfrmModal"), [&wanted](QWidget*) {
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("frmModal"));
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SizedForm(wanted));
        return dialog;
    });
    // The whole main window on the (small) test screen.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    TPelloxMain& window = OpenNormalWindow(screen.size());
    const QRect work(window.MdiArea()->mapToGlobal(QPoint(0, 0)), window.MdiArea()->size());
    const QRect belowMenu(QPoint(screen.left(), work.top()), screen.bottomRight());
    const QRect menuBar(window.menuBar()->mapToGlobal(QPoint(0, 0)), window.menuBar()->size());
    // The window system's frame around a window.
    const int frame = window.frameGeometry().height() - window.geometry().height();
    struct Case {
        const char* what;
        QSize size;
        QRect room;
    } cases[] = {
        {"fits the work area", QSize(480, 360), work},
        {"taller than the work area", QSize(480, belowMenu.height() - frame - 2), belowMenu},
    };
    ASSERT_GT(cases[1].size.height(), work.height());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wanted = c.size;
        QRect shown;
        ModalDriver driver(QStringLiteral("frmModal"));
        driver.Then([&shown](QDialog& dialog) {
            shown = dialog.frameGeometry();
            dialog.reject();
        });
        window.ShowModalForm(QStringLiteral("TfrmModal"));
        ASSERT_TRUE(driver.AllStepsRun());
        EXPECT_GE(shown.width(), c.size.width());
        EXPECT_GE(shown.height(), c.size.height());
        EXPECT_TRUE(c.room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height() << " in " << c.room.x() << "," << c.room.y() << " "
                                            << c.room.width() << "x" << c.room.height();
        EXPECT_FALSE(shown.intersects(menuBar));
    }
}

namespace {

// A registration of company 1 with an individual owner 1.
void AddRow(const QString& control, const QString& transType, const QString& lastName)
{
    TRegtRow row(dmPELLOXRegt->MARegt(), 1, control);
    db::DataSet& regt = row.Table();
    regt.Append();
    regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
    regt.FieldByName(QStringLiteral("Control"))->SetAsString(control);
    if (!transType.isEmpty())
        regt.FieldByName(QStringLiteral("TransType"))->SetAsString(transType);
    regt.FieldByName(QStringLiteral("Owner1Type"))->SetAsString(QStringLiteral("I"));
    regt.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(lastName);
    regt.FieldByName(QStringLiteral("Owner1FirstName"))->SetAsString(QStringLiteral("JO"));
    regt.Post();
}

std::string Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The named widgets of a page the clerk sees, groups and controls alike; the insides of
// the composite controls (a combo's edit, a list's view) are the controls' own affair.
void CollectShown(QWidget* widget, QList<QWidget*>& found)
{
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            found.append(w);
        if (!qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QComboBox*>(w)
            && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QLineEdit*>(w))
            CollectShown(w, found);
    }
}

// Every visible page of the dialog: reachable by vertical scrolling, nothing clipped.
void CheckPages(QWidget& dialog, const QString& picturePrefix)
{
    auto* pages = dialog.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    const QString folder = qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/screenshots/");
    QDir().mkpath(folder);
    int visited = 0;
    for (int index = 0; index < pages->count(); ++index) {
        if (!pages->isTabVisible(index))
            continue;
        pages->setCurrentIndex(index);
        QApplication::processEvents();
        QWidget* page = pages->widget(index);
        SCOPED_TRACE(page->objectName().toStdString());
        ++visited;
        auto* area = page->findChild<QScrollArea*>(page->objectName() + QStringLiteral("Scroll"));
        ASSERT_NE(area, nullptr) << "the page scrolls";
        QWidget* viewport = area->viewport();
        ASSERT_GT(viewport->height(), 0);
        EXPECT_LE(area->widget()->width(), viewport->width()) << "the page is wider than its view";
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());

        QList<QWidget*> shown;
        CollectShown(area->widget(), shown);
        ASSERT_FALSE(shown.isEmpty());
        for (QWidget* w : std::as_const(shown)) {
            SCOPED_TRACE(w->objectName().toStdString());
            // Inside what holds it.
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                << Where(w->geometry()) << " in " << Where(w->parentWidget()->rect());
            // Brought into the view by scrolling: wholly when it is not taller than the
            // view (a taller group's controls are each checked on their own).
            const QRect inContent(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
            area->verticalScrollBar()->setValue(std::max(0, inContent.bottom() + 1 - viewport->height()));
            QApplication::processEvents();
            const QRect inView(w->mapTo(viewport, QPoint(0, 0)), w->size());
            const QRect view = viewport->rect();
            EXPECT_GE(inView.left(), view.left()) << Where(inView) << " in " << Where(view);
            EXPECT_LE(inView.right(), view.right()) << Where(inView) << " in " << Where(view);
            if (inView.height() <= view.height()) {
                EXPECT_GE(inView.top(), view.top()) << Where(inView) << " in " << Where(view);
                EXPECT_LE(inView.bottom(), view.bottom()) << Where(inView) << " in " << Where(view);
            }
        }
        area->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        dialog.window()->grab().save(folder + picturePrefix + QLatin1Char('-') + page->objectName()
                                     + QStringLiteral(".png"));
    }
    EXPECT_GT(visited, 0);
}

} // namespace

// The transaction list at 1024 by 720: inside the work area, every button on the bar or
// in the overflow menu; and its sorts order the rows the program's own posting made.
TEST_F(ChildWindowsTest, TheTransactionListAtTheDefaultSize)
{
    TPelloxMain& window = OpenNormalWindow();
    WireSubsystems();
    auto* list = qobject_cast<TfrmRegistrationsSel*>(window.ShowChildForm(QStringLiteral("TfrmRegistrationsSel")));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    auto* child = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    EXPECT_TRUE(WorkArea(window).contains(child->geometry()));

    auto* bar = list->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QStringList reachable;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button != overflow && button->isVisibleTo(bar))
            reachable << button->objectName();
    }
    if (overflow->isVisibleTo(bar)) {
        overflow->menu()->popup(QPoint(0, 0));
        for (QAction* entry : overflow->menu()->actions()) {
            for (QToolButton* button : bar->findChildren<QToolButton*>()) {
                const QString caption = button->defaultAction() ? button->defaultAction()->text() : button->text();
                if (button != overflow && caption == entry->text())
                    reachable << button->objectName();
            }
        }
        overflow->menu()->hide();
    }
    for (const char* name : {"btnRegistration", "btnCancel", "btnRenewal", "btnDupTitle", "btnDuplicateReg",
                             "btnReinstatement", "btnTitleOnly", "btnSalvge", "btnOpen", "btnImport", "btnTransmit",
                             "btnDelete", "btnExit", "btnHelp"})
        EXPECT_TRUE(reachable.contains(QString::fromLatin1(name))) << name;

    const struct {
        const char* control;
        const char* last;
    } rows[] = {{"C0000001", "CRANE"}, {"C0000002", "ADAMS"}, {"C0000003", "BAKER"}};
    for (const auto& row : rows)
        AddRow(QString::fromLatin1(row.control), QString(), QString::fromLatin1(row.last));
    auto listed = [list] {
        QStringList controls;
        for (int row = 0; row < list->Model()->rowCount(); ++row)
            controls << list->Model()->Text(row, QStringLiteral("Control"));
        return controls;
    };
    list->ssmName->trigger();
    EXPECT_EQ(list->PanelText(0), "Sort by Names");
    EXPECT_EQ(listed(), (QStringList{"C0000002", "C0000003", "C0000001"}));
    list->ssmControl->trigger();
    EXPECT_EQ(listed(), (QStringList{"C0000001", "C0000002", "C0000003"}));

    // The entry dialog opens inside the work area with its message pane shown.
    list->btnOpen->click();
    QApplication::processEvents();
    auto* entry = qobject_cast<TfrmRegEntryDlg*>(window.FindChildForm(QStringLiteral("TfrmRegEntryDlg")));
    ASSERT_NE(entry, nullptr);
    auto* entryFrame = qobject_cast<QMdiSubWindow*>(entry->parentWidget());
    const QRect frame = entryFrame->geometry();
    EXPECT_TRUE(WorkArea(window).contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    const QRect pane(entry->pnlMessages->mapTo(entryFrame, QPoint(0, 0)) + frame.topLeft(), entry->pnlMessages->size());
    EXPECT_TRUE(entry->pnlMessages->isVisible());
    EXPECT_GT(pane.height(), 0);
    EXPECT_TRUE(WorkArea(window).contains(pane)) << pane.y() << "+" << pane.height();
    entryFrame->close();
    QApplication::processEvents();
    TFormRegistry::Clear();
}

TEST_F(ChildWindowsTest, EveryPageOfEveryEntryDialogIsUsableAtTheDefaultSize)
{
    TPelloxMain& window = OpenNormalWindow();
    WireSubsystems();
    auto* list = qobject_cast<TfrmRegistrationsSel*>(window.ShowChildForm(QStringLiteral("TfrmRegistrationsSel")));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();

    const struct {
        const char* control;
        const char* transType;
        const char* formClass;
    } cases[] = {
        {"C0000001", "NA", "TfrmRegEntryDlg"},         {"C0000002", "L", "TfrmRegTitleEntryDlg"},
        {"C0000003", "LS", "TfrmSagTitleEntryDlg"},    {"C0000004", "S", "TfrmRenEntryDlg"},
        {"C0000005", "CP", "TfrmRenEntryDlg"},         {"C0000006", "RI", "TfrmRenEntryDlg"},
        {"C0000007", "LR", "TfrmRenEntryDlg"},         {"C0000008", "DR", "TfrmRenEntryDlg"},
    };
    for (const auto& c : cases)
        AddRow(QString::fromLatin1(c.control), QString::fromLatin1(c.transType), QStringLiteral("CRANE"));
    list->RefreshList();
    QApplication::processEvents();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.transType);
        int row = -1;
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            if (list->Model()->Text(r, QStringLiteral("Control")) == QLatin1String(c.control))
                row = r;
        ASSERT_GE(row, 0);
        list->SetCurrentRow(row);
        list->btnOpen->click();
        QApplication::processEvents();
        QWidget* dialog = window.FindChildForm(QString::fromLatin1(c.formClass));
        ASSERT_NE(dialog, nullptr) << m_prompts->Texts().join(QLatin1Char('|')).toStdString();
        auto* frame = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(WorkArea(window).contains(frame->geometry())) << Where(frame->geometry());

        CheckPages(*dialog, QStringLiteral("entry-%1").arg(QLatin1String(c.transType)));

        frame->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window.FindChildForm(QString::fromLatin1(c.formClass)), nullptr);
    }
    TFormRegistry::Clear();
}

// Exit while an entry window holds changes: the clerk is asked and may stay; OK saves them
// as the window closes and the program exits.
TEST_F(ChildWindowsTest, ExitWhileAnEntryWindowHoldsChangesAsksFirst)
{
    TPelloxMain& window = OpenNormalWindow();
    WireSubsystems();
    AddRow(QStringLiteral("C0000001"), QStringLiteral("NA"), QStringLiteral("CRANE"));
    auto* list = qobject_cast<TfrmRegistrationsSel*>(window.ShowChildForm(QStringLiteral("TfrmRegistrationsSel")));
    ASSERT_NE(list, nullptr);
    list->RefreshList();
    QApplication::processEvents();
    list->SetCurrentRow(0);
    list->btnOpen->click();
    QApplication::processEvents();
    auto* entry = qobject_cast<TfrmRegEntryDlg*>(window.FindChildForm(QStringLiteral("TfrmRegEntryDlg")));
    ASSERT_NE(entry, nullptr);

    auto* model = entry->findChild<QLineEdit*>(QStringLiteral("odsfVehModel"));
    ASSERT_NE(model, nullptr);
    model->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(model, QStringLiteral("CIVIC"));
    m_prompts->Clear();
    auto* exitAction = window.findChild<QAction*>(QStringLiteral("mnuExit"));
    ASSERT_NE(exitAction, nullptr);

    // Cancel: the program and the window stay, with what was typed.
    m_prompts->QueueAnswer(mrCancel);
    exitAction->trigger();
    QApplication::processEvents();
    ASSERT_EQ(m_prompts->Texts().size(), 1) << m_prompts->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_prompts->LastText().startsWith(QStringLiteral("Changes that are not saved yet: Registration Entry")))
        << m_prompts->LastText().toStdString();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.FindChildForm(QStringLiteral("TfrmRegEntryDlg")), entry);
    EXPECT_EQ(model->text(), QStringLiteral("CIVIC"));

    // OK: the window saves as it closes and the program exits.
    const auto database = dmPELLOXRegt->MARegt();
    m_prompts->QueueAnswer(mrOk);
    exitAction->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.isVisible()) << m_prompts->Texts().join(QLatin1Char('|')).toStdString();
    TRegtRow stored(database, 1, QStringLiteral("C0000001"));
    ASSERT_TRUE(stored.Found());
    EXPECT_EQ(stored.Table().FieldByName(QStringLiteral("VehModel"))->AsString(), QStringLiteral("CIVIC"));
    TFormRegistry::Clear();
}
