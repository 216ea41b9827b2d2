// The four entry dialogs in the main window at its own size, 1024 by 720: on every page
// the clerk can reach every control by scrolling the page up and down (no page is wider
// than its view), and no group cuts off what it holds. Each page is also saved as a
// picture, screenshots/entry-<dialog>-<page>.png in the program folder of the build.

#include "GuiTestBase.h"
#include "ProgramWiring.h"
#include "TFormRegistry.h"
#include "TPelloxMain.h"

#include "TdmPELLOXRegt.h"
#include "TfrmRegistrationsSel.h"
#include "TRegtListModel.h"
#include "crypto/TEncTable.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "settings/TGlobal.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Seeds eight transactions, opens each from the transaction list and measures the entry dialog
// that appears against the space it gets. OpenWindow logs on and sizes the main window, AddRow
// writes the rows, and after a refresh of the list the test opens them one at a time. For each
// dialog CheckPages turns the visible tabs, CollectShown gathers a page's widgets, and each widget
// is scrolled to and compared with the viewport. A dialog must be closed and destroyed before the
// next row, because several rows open the same form class.
std::string Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The named widgets of a page the clerk sees, groups and controls alike; the insides of
// the composite controls (a combo's edit, a list's view) are the controls' own affair.
void CollectShown(QWidget* widget, QList<QWidget*>& found)
{
    // Only direct children are listed here, so the recursion below does the descent. A hidden
    // widget is skipped together with everything inside it, which is why a page has to be the
    // current tab before it is collected.
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        // An unnamed container is not reported itself but is still searched. Names starting with
        // qt_ belong to Qt's own inner widgets.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            found.append(w);
        // A nested scroll area, list or text view ends the descent: it is checked as one widget,
        // and what it holds is not.
        if (!qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QComboBox*>(w)
            && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QLineEdit*>(w))
            CollectShown(w, found);
    }
}

class EntryDialogsAtProgramSizeTest : public GuiTestBase {
protected:
    // Returns a reference, so the checks use EXPECT; a gtest ASSERT returns without a value and
    // would not compile here. The logon steps are queued before FormActivate, since the logon form
    // is played while that call runs.
    TPelloxMain& OpenWindow()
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
        EXPECT_TRUE(LoggedOn);
        // Leaves any maximised state first, so that the size set next is the one the window really
        // has.
        window.showNormal();
        window.setGeometry(QRect(0, 0, 1024, 720));
        QApplication::processEvents();
        return window;
    }

    static void AddRow(const QString& control, const QString& transType)
    {
        db::DataSet& regt = *dmPELLOXRegt->RegtTbl();
        regt.Append();
        regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        regt.FieldByName(QStringLiteral("Control"))->SetAsString(control);
        regt.FieldByName(QStringLiteral("TransType"))->SetAsString(transType);
        regt.FieldByName(QStringLiteral("Owner1Type"))->SetAsString(QStringLiteral("I"));
        regt.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(QStringLiteral("CRANE"));
        regt.Post();
    }

    // Every visible page of the dialog: reachable by vertical scrolling, nothing clipped.
    static void CheckPages(QWidget& dialog, const QString& picturePrefix)
    {
        // A failing ASSERT in this method leaves only this method; the test then still closes the
        // dialog and goes on with the next row.
        auto* pages = dialog.findChild<QTabWidget*>();
        ASSERT_NE(pages, nullptr);
        const QString folder = qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/screenshots/");
        QDir().mkpath(folder);
        int visited = 0;
        for (int index = 0; index < pages->count(); ++index) {
            if (!pages->isTabVisible(index))
                continue;
            // Widgets on a tab that is not current count as invisible, so the page is turned and
            // laid out before anything is collected.
            pages->setCurrentIndex(index);
            QApplication::processEvents();
            QWidget* page = pages->widget(index);
            SCOPED_TRACE(page->objectName().toStdString());
            ++visited;
            // Relies on a naming rule: the scroll area carries the page's object name followed by
            // Scroll. A new page without it fails here.
            auto* area = page->findChild<QScrollArea*>(page->objectName() + QStringLiteral("Scroll"));
            ASSERT_NE(area, nullptr) << "the page scrolls";
            QWidget* viewport = area->viewport();
            ASSERT_GT(viewport->height(), 0);
            // The widths are compared as well as the scroll bar, because a bar switched off by
            // policy would stay hidden even over a page that is too wide.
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
                // Aligns the widget's lower edge with the view's. With a view 600 high, a widget
                // at y 900 and 25 high has its bottom at 924, so the bar goes to 325 and the
                // widget lands at 575 to 599. A widget already within the first 600 gives a
                // negative value, held at 0.
                area->verticalScrollBar()->setValue(std::max(0, inContent.bottom() + 1 - viewport->height()));
                QApplication::processEvents();
                const QRect inView(w->mapTo(viewport, QPoint(0, 0)), w->size());
                const QRect view = viewport->rect();
                EXPECT_GE(inView.left(), view.left()) << Where(inView) << " in " << Where(view);
                EXPECT_LE(inView.right(), view.right()) << Where(inView) << " in " << Where(view);
                // A group 700 high in a view of 600, aligned at its bottom, would start at -100,
                // so only its left and right edges are tested.
                if (inView.height() <= view.height()) {
                    EXPECT_GE(inView.top(), view.top()) << Where(inView) << " in " << Where(view);
                    EXPECT_LE(inView.bottom(), view.bottom()) << Where(inView) << " in " << Where(view);
                }
            }
            // Back to the top, so the picture shows the start of the page. The grab takes the
            // dialog's top-level window, and a failed save does not fail the test.
            area->verticalScrollBar()->setValue(0);
            QApplication::processEvents();
            dialog.window()->grab().save(folder + picturePrefix + QLatin1Char('-') + page->objectName()
                                         + QStringLiteral(".png"));
        }
        // Keeps a dialog whose tabs are all hidden from passing without a single check.
        EXPECT_GT(visited, 0);
    }
};

TEST_F(EntryDialogsAtProgramSizeTest, EveryPageOfEveryEntryDialogIsUsable)
{
    TPelloxMain& window = OpenWindow();
    WireSubsystems();
    auto* list = qobject_cast<TfrmRegistrationsSel*>(window.ShowChildForm(QStringLiteral("TfrmRegistrationsSel")));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();

    // Control finds the row in the list, transType decides what is opened, and formClass is the
    // window expected. Five types share TfrmRenEntryDlg.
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
        AddRow(QString::fromLatin1(c.control), QString::fromLatin1(c.transType));
    list->RefreshList();
    QApplication::processEvents();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.transType);
        // Looks the row up by its control number instead of assuming the list's order; -1 remains
        // when it is not listed.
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
        // The frame's geometry is relative to the MDI viewport, so the work area starts at 0,0 and
        // not at the viewport's own position.
        const QRect work(QPoint(0, 0), window.MdiArea()->viewport()->size());
        EXPECT_TRUE(work.contains(frame->geometry())) << Where(frame->geometry()) << " in " << Where(work);

        // The transaction type goes into the picture name, so the five dialogs of one class do not
        // overwrite each other's pictures.
        CheckPages(*dialog, QStringLiteral("entry-%1").arg(QLatin1String(c.transType)));

        frame->close();
        QApplication::processEvents();
        // Deferred deletions are sent explicitly, as processEvents alone may leave them pending.
        // Otherwise the next row of the same class could find the old dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window.FindChildForm(QString::fromLatin1(c.formClass)), nullptr);
    }
    TFormRegistry::Clear();
}

} // namespace
