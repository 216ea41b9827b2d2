// Import Registration on two workstations sharing MAIMPEXP: a deal is claimed by one
// conditional update, so a deal another workstation took is never taken over, and the
// clerk is told what the other workstation holds.

#include "DealImportTest.h"
#include "TfrmRegtImport.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "records/WriteErrorLog.h"
#include "ui/WidgetPromptService.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString OtherStation = QStringLiteral("BBBB0002");
const QString HeldText = QStringLiteral("This registration has already been selected on another workstation.");
const QString GoneText = QStringLiteral("This registration has been deleted or imported by another workstation.");

} // namespace

class RegtImport : public DealImportTest {
protected:
    void SetUp() override
    {
        DealImportTest::SetUp();
        m_here = m_app->MachineCode();
        Stage(QStringLiteral("A100"), {}, QStringLiteral("ADAMS"));
        Stage(QStringLiteral("B200"), {}, QStringLiteral("BROWN"));
        Stage(QStringLiteral("C300"), {}, QStringLiteral("CLARK"));
        Stage(QStringLiteral("Z900"), m_here, QStringLiteral("AARON"), QStringLiteral("0")); // written back
    }

    QString Holders() const { return Rows(QStringLiteral("Control,HardwareID")).join(QLatin1Char(' ')); }

    // Double click on the grid row of the control number.
    static void DoubleClick(TfrmRegtImport& dialog, const QString& control)
    {
        QTableView* grid = dialog.dbgRegtImport;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            if (index.data().toString() != control)
                continue;
            grid->setCurrentIndex(index);
            // The first press of the pair picks the cell the second one double-clicks.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            return;
        }
        ADD_FAILURE() << "no row " << control.toStdString();
    }

    QString m_here;
};

TEST_F(RegtImport, ListsTheStagedDealsByNameAndCountsOwnClaims)
{
    TfrmRegtImport dialog(DataFolder(), m_here);
    dialog.show();
    QAbstractItemModel* model = dialog.dbgRegtImport->model();
    ASSERT_EQ(model->rowCount(), 3); // Z900 was written back after completion
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("A100"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("ADAMS"));
    EXPECT_FALSE(dialog.btnImport->isEnabled());

    DoubleClick(dialog, QStringLiteral("B200"));
    EXPECT_TRUE(dialog.btnImport->isEnabled());
    EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
    // Space releases the current row and moves on.
    dialog.dbgRegtImport->setCurrentIndex(model->index(1, 0));
    QTest::keyClick(dialog.dbgRegtImport, Qt::Key_Space);
    EXPECT_EQ(dialog.dbgRegtImport->currentIndex().row(), 2);
    EXPECT_FALSE(dialog.btnImport->isEnabled());
    QTest::mouseClick(dialog.btnExit, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_prompts->Texts(), QStringList());
}

// Both workstations saw the deal free; the one that claims second is refused and told.
TEST_F(RegtImport, ClaimIsTakenOnceWhenTwoWorkstationsClaimTogether)
{
    TRegtImportClaims here(DataFolder(), m_here);
    TRegtImportClaims there(DataFolder(), OtherStation);
    ASSERT_TRUE(here.Rows().at(0).hardwareId.isEmpty());
    ASSERT_TRUE(there.Rows().at(0).hardwareId.isEmpty());
    EXPECT_EQ(there.Toggle(QStringLiteral("A100"), QStringLiteral("D1001")), TRegtImportClaims::Outcome::Claimed);
    EXPECT_EQ(here.Toggle(QStringLiteral("A100"), QStringLiteral("D1001")), TRegtImportClaims::Outcome::HeldElsewhere);
    EXPECT_EQ(Staged(QStringLiteral("A100"), QStringLiteral("HardwareID")), OtherStation);

    // In the window: the clerk is told, the claim stays with the other workstation.
    TfrmRegtImport dialog(DataFolder(), m_here);
    dialog.show();
    DoubleClick(dialog, QStringLiteral("A100"));
    EXPECT_EQ(m_prompts->LastText(), HeldText);
    EXPECT_EQ(Staged(QStringLiteral("A100"), QStringLiteral("HardwareID")), OtherStation);
    EXPECT_EQ(dialog.OwnSelections(), 0);
}

TEST_F(RegtImport, DealGoneMeanwhileIsToldAndTheGridRefreshed)
{
    TfrmRegtImport dialog(DataFolder(), m_here);
    dialog.show();
    TRegtImportClaims(DataFolder(), OtherStation).Delete(QStringLiteral("B200"), QStringLiteral("D1001"));
    DoubleClick(dialog, QStringLiteral("B200"));
    EXPECT_EQ(m_prompts->LastText(), GoneText);
    EXPECT_EQ(dialog.dbgRegtImport->model()->rowCount(), 2);
}

TEST_F(RegtImport, SelectAllTakesTheFreeDealsAndNamesTheOthers)
{
    TRegtImportClaims(DataFolder(), OtherStation).Toggle(QStringLiteral("C300"), QStringLiteral("D1001"));
    TfrmRegtImport dialog(DataFolder(), m_here);
    dialog.show();
    QTest::mouseClick(dialog.btnSelectAll, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("These registrations have already been selected on another workstation and were not "
                             "selected here: C300"));
    EXPECT_EQ(Holders(), QStringLiteral("A100/%1 B200/%1 C300/%2 Z900/%1").arg(m_here, OtherStation));
    EXPECT_EQ(dialog.OwnSelections(), 2);
    EXPECT_TRUE(dialog.btnImport->isEnabled());
}

TEST_F(RegtImport, DeleteOnlyWhatNoOtherWorkstationHolds)
{
    TRegtImportClaims(DataFolder(), OtherStation).Toggle(QStringLiteral("A100"), QStringLiteral("D1001"));
    TfrmRegtImport dialog(DataFolder(), m_here);
    dialog.show();
    QAbstractItemModel* model = dialog.dbgRegtImport->model();

    dialog.dbgRegtImport->setCurrentIndex(model->index(0, 0)); // A100, held elsewhere
    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("This registration has been selected on another workstation.\rDelete not allowed."));

    dialog.dbgRegtImport->setCurrentIndex(model->index(1, 0)); // B200, free
    m_prompts->QueueAnswer(mrNo);
    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to delete registration B200 from the import file. OK to Continue?"));
    // The question destroys: its default button is No.
    EXPECT_TRUE(m_prompts->Asked().last().destructive);
    TAutoLog log;
    log.SetLogFilePath(m_dir->path() + u'/');
    log.SetLogFileName(QStringLiteral("ERRORLOG.LOG"));
    SetApplicationErrorLog(&log);
    m_prompts->QueueAnswer(mrYes);
    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    SetApplicationErrorLog(nullptr);
    EXPECT_EQ(Rows(QStringLiteral("Control")),
              QStringList({QStringLiteral("A100"), QStringLiteral("C300"), QStringLiteral("Z900")}));
    EXPECT_EQ(model->rowCount(), 2);
    // The deletion is logged.
    EXPECT_TRUE(ReadFile(log.FullFileName())
                    .contains(QStringLiteral("Import Registration: staged deal B200 of dealer D1001 deleted from the "
                                             "import file on station %1.")
                                  .arg(m_here)
                                  .toUtf8()));
}

// The clerk opens the window and presses Space three times, the boxes real: the grid has
// the focus, so each press claims a deal; nothing is deleted. A press of Delete opens the
// question with No focused, and Space on it keeps the deal.
TEST_F(RegtImport, SpacePressedOnOpeningClaimsDealsAndNeverDeletesOne)
{
    WidgetPromptService boxes;
    SetPromptService(&boxes);
    TfrmRegtImport dialog(DataFolder(), m_here);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.dbgRegtImport);
    // Each press goes to what has the focus then, a box opened by the one before included.
    int presses = 0;
    std::function<void()> press = [&] {
        if (++presses < 3)
            QTimer::singleShot(100, press);
        QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->focusWidget()
                                                            : QApplication::focusWidget();
        QTest::keyClick(target ? target : &dialog, Qt::Key_Space);
    };
    press();
    QTRY_COMPARE(presses, 3);
    QTest::qWait(150);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Holders(), QStringLiteral("A100/%1 B200/%1 C300/%1 Z900/%1").arg(m_here));

    dialog.dbgRegtImport->setCurrentIndex(dialog.dbgRegtImport->model()->index(0, 0));
    QString question;
    QTimer::singleShot(100, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        EXPECT_EQ(box->focusWidget(), box->button(QMessageBox::No));
        QTest::keyClick(box->focusWidget(), Qt::Key_Space);
    });
    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    SetPromptService(m_prompts.get());
    EXPECT_EQ(question, QStringLiteral("About to delete registration A100 from the import file. OK to Continue?"));
    EXPECT_EQ(Rows(QStringLiteral("Control")).size(), 4);
}
