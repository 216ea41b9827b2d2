// The transaction list's pop-up menu prints the registration report or the RMV error
// report of the row in hand, telling which control number it is at in the list's second
// status panel and clearing the panel when the job ends.

#include "MainRoadTest.h"
#include "TfrmRegistrationsSel.h"

#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Every text the panel is painted with, in order (the job paints it at once).
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* panel) : m_panel(panel) { panel->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_panel && event->type() == QEvent::Paint
            && (m_texts.isEmpty() || m_texts.last() != m_panel->text()))
            m_texts << m_panel->text();
        return false;
    }
    const QStringList& Texts() const { return m_texts; }

private:
    QLabel* m_panel;
    QStringList m_texts;
};

} // namespace

class ListPrintingTest : public MainRoadTest {
protected:
    ListPrintingTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // The clerk on the list's row of the control number.
    void GoTo(const QString& control)
    {
        QTableView* grid = List()->dbgRegSel;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString().trimmed() == control) {
                grid->clearSelection();
                grid->setCurrentIndex(grid->model()->index(row, 0));
                return;
            }
        ADD_FAILURE() << "no row " << control.toStdString();
    }
    QAction* MenuAction(const char* name) const { return List()->PopupMenu1->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(ListPrintingTest, ThePopupMenusReportsShowTheControlNumberInTheSecondPanelAndClearIt)
{
    OpenListOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    data->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, TransType) VALUES (?, 'P0001', 'A', 'NA')"),
                  {ActiveCompanyId()});
    data->Execute(QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (?, 'P0001', '9999F SEE REPORT')"),
                  {ActiveCompanyId()});
    List()->RefreshList();
    Settle();
    auto* panel = List()->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(panel, nullptr);

    // The error report goes to its printer.
    GoTo(QStringLiteral("P0001"));
    {
        const PaintedTexts painted(panel);
        MenuAction("smPrintErrors")->trigger();
        Settle();
        EXPECT_EQ(painted.Texts(), (QStringList{QStringLiteral("Printing control number P0001"), QString()}));
    }
    EXPECT_EQ(panel->text(), QString());

    // The registration report opens in the preview, the panel telling the number meanwhile.
    QString shownWhilePreviewed;
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    preview.Then([&shownWhilePreviewed, panel](QDialog& dialog) {
        shownWhilePreviewed = panel->text();
        dialog.close();
    });
    GoTo(QStringLiteral("P0001"));
    MenuAction("smPrint")->trigger();
    Settle();
    EXPECT_EQ(preview.Showings(), 1);
    EXPECT_EQ(shownWhilePreviewed, QStringLiteral("Printing control number P0001"));
    EXPECT_EQ(panel->text(), QString());
}
