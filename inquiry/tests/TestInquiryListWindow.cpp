// "Inquiry Selection" over more rows than a page: the grid shows the list's view in its
// order, page by page, and a double click or Space marks the row the clerk is on, however
// far down; a click only makes it the row in hand.

#include "InquiryTest.h"

#include "TFrmKelbInquiry.h"
#include "WindowChecks.h"
#include "crypto/TEncTable.h"
#include "ui/MessageBoxes.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QBrush>
#include <QGroupBox>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

QString Cell(QTableView* grid, int row, int column, int role = Qt::DisplayRole)
{
    const QVariant value = grid->model()->index(row, column).data(role);
    return role == Qt::DisplayRole ? value.toString() : value.value<QBrush>().color().name();
}

QStringList Controls(QTableView* grid)
{
    QStringList controls;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        controls << Cell(grid, row, 0);
    return controls;
}

} // namespace

TEST_F(InquiryTest, TheListShowsItsViewPageByPageAndMarksTheRowTheClerkIsOnHoweverFarDown)
{
    QStringList ascending;
    for (int i = 0; i < 70; ++i) {
        // Control numbers stored out of their order; the VINs the other way round.
        const QString control = QStringLiteral("A%1").arg((i * 37) % 70, 4, 10, QLatin1Char('0'));
        AddInquiry(control, QStringLiteral("VIN"), QStringLiteral("1HGCM82633A%1").arg(69 - (i * 37) % 70, 6, 10, QLatin1Char('0')));
        ascending << QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    // Only A0065 stays marked; a printed row and another clerk's stay out of the view.
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET InqRecordSelected = 0 WHERE ControlNbr <> 'A0065'"));
    AddInquiry(QStringLiteral("A0100"), QStringLiteral("VIN"), QStringLiteral("PRINTED"));
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET InqRecordPrinted = 'Yes' WHERE ControlNbr = 'A0100'"));
    AddInquiry(QStringLiteral("A0101"), QStringLiteral("VIN"), QStringLiteral("OTHERCLERK"));
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET UserID = 'OTHER' WHERE ControlNbr = 'A0101'"));

    // The window works on the program's inquiry module.
    Context().Install(std::move(m_module));
    QPointer<TFrmKelbInquiry> list = new TFrmKelbInquiry;
    QTableView* grid = list->dgInquiries;
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list->resize(640, 900);
    list->show();
    EXPECT_EQ(grid->model()->rowCount(), 50) << "the first page before the count";
    QCoreApplication::processEvents();
    EXPECT_EQ(Controls(grid), ascending);
    EXPECT_EQ(list->grpInqResult->title(), " Inquiry Request [ 70 ] ");
    EXPECT_EQ(Cell(grid, 65, 1), "1HGCM82633A000004");
    EXPECT_EQ(Cell(grid, 65, 1, Qt::BackgroundRole), QColor(Qt::cyan).name());
    EXPECT_FALSE(grid->model()->index(64, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(list->btnTransmit->isEnabled());
    EXPECT_FALSE(dmKelbData->KelbInquiryTbl()->Active()) << "the list reads its rows by query";

    // A click on a row far down makes it the row in hand; a double click marks it; Space
    // marks the next and moves on.
    const QModelIndex cell = grid->model()->index(60, 0);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_EQ(grid->currentIndex().row(), 60);
    EXPECT_EQ(InquiryValue("A0060", "InqRecordSelected"), "False");
    DoubleClick(grid->viewport(), grid->visualRect(cell).center());
    EXPECT_EQ(InquiryValue("A0060", "InqRecordSelected"), "True");
    EXPECT_EQ(Cell(grid, 60, 0, Qt::BackgroundRole), QColor(Qt::cyan).name());
    grid->setCurrentIndex(grid->model()->index(61, 0));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(InquiryValue("A0061", "InqRecordSelected"), "True");
    EXPECT_EQ(grid->currentIndex().row(), 62);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ControlNbr FROM KelbInquiry WHERE InqRecordSelected = 1 ORDER BY ControlNbr")),
              (QStringList{"A0060", "A0061", "A0065", "A0100", "A0101"}));

    // By inquiry: the VINs' order, the control numbers the other way round.
    list->smByInquiry->trigger();
    QCoreApplication::processEvents();
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Controls(grid), descending);

    // Closing unmarks this station's rows of the view and gives the rows read back.
    list->close();
    ASSERT_FALSE(list.isNull());
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ControlNbr FROM KelbInquiry WHERE InqRecordSelected = 1 ORDER BY ControlNbr")),
              (QStringList{"A0100", "A0101"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The list's rules read what they need by query: the module's view of the rows stays
// closed, and the row the clerk is on is named by its identity, for marking, opening,
// editing, deleting and reprinting alike.
TEST_F(InquiryTest, TheListsRulesWorkOnTheRowTheClerkIsOnByItsIdentityWithoutOpeningTheView)
{
    for (const char* control : {"A0001", "A0002", "A0003", "A0004", "A0005"})
        AddInquiry(QString::fromLatin1(control), QStringLiteral("VIN"), QStringLiteral("VIN") + QString::fromLatin1(control));
    AddInquiry(QStringLiteral("B0001"), QStringLiteral("VIN"), QStringLiteral("OTHERCLERK"));
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET UserID = 'OTHER' WHERE ControlNbr = 'B0001'"));
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET InqRecordSelected = 0 WHERE ControlNbr LIKE 'A%' AND ControlNbr <> 'A0002'"));
    const auto rowOf = [this](const char* control) {
        return Rows(QStringLiteral("SELECT rowid FROM KelbInquiry WHERE ControlNbr = '%1'").arg(QLatin1String(control)))
            .value(0, QStringLiteral("-1"))
            .toLongLong();
    };
    const auto marked = [this] {
        return Rows(QStringLiteral("SELECT ControlNbr FROM KelbInquiry WHERE InqRecordSelected = 1 ORDER BY ControlNbr"));
    };

    TKelbInquiryList list(*m_module);
    list.Open();
    EXPECT_EQ(list.RowCount(), 5);
    EXPECT_EQ(list.SelectedCount(), 1);
    EXPECT_TRUE(list.Buttons().transmit);

    // A mark of the row the clerk is on, and its input.
    list.SetCurrent(rowOf("A0004"));
    list.ToggleMark();
    EXPECT_EQ(marked(), (QStringList{"A0002", "A0004", "B0001"}));
    EXPECT_EQ(list.SelectedCount(), 2);
    TInquiryInputRules input(*m_module);
    TInquiryInput current;
    ASSERT_TRUE(input.LoadCurrent(current));
    EXPECT_EQ(current.control, "A0004");
    EXPECT_EQ(current.vin, "VINA0004");
    current.reason = QStringLiteral("RI");
    ASSERT_TRUE(input.Save(current, false));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ControlNbr FROM KelbInquiry WHERE S2ReasonCode = 'RI'")), QStringList{"A0004"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM KelbInquiry")), QStringList{"6"});

    // Delete asks first; a refusal keeps the row.
    m_prompts->QueueAnswer(mrNo);
    list.DeleteCurrent();
    EXPECT_EQ(m_prompts->LastText(), "About to delete VIN:VINA0004 record. Ok to continue? ");
    EXPECT_EQ(list.RowCount(), 5);
    m_prompts->QueueAnswer(mrYes);
    list.DeleteCurrent();
    EXPECT_EQ(InquiryValue(QStringLiteral("A0004"), "ControlNbr"), "<no row>");
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.SelectedCount(), 1);
    // A row gone is no current row any more.
    EXPECT_FALSE(input.LoadCurrent(current));
    m_prompts->Clear();
    list.DeleteCurrent();
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // Reprint: this station's marked, answered rows are printed and leave the view.
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET InqRecordTransmitOK = 1 WHERE ControlNbr = 'A0002'"));
    list.Reprint(false);
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT InqRecordPrinted, InqRecordPrintedDate, InqRecordSelected FROM KelbInquiry "
                                  "WHERE ControlNbr = 'A0002'")),
              QStringList{"Yes/05/15/2024/False"});
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.SelectedCount(), 0);
    list.Reprint(false);
    EXPECT_EQ(m_prompts->LastText(), "No inquiries selected to reprint.");
    list.Refilter(true);
    EXPECT_EQ(list.RowCount(), 1);

    // Closing unmarks this clerk's rows of the view only.
    list.Refilter(false);
    list.SetCurrent(rowOf("A0005"));
    list.ToggleMark();
    EXPECT_EQ(marked(), (QStringList{"A0005", "B0001"}));
    EXPECT_FALSE(m_module->KelbInquiryTbl()->Active()) << "nothing read the view";
    list.Close();
    EXPECT_EQ(marked(), QStringList{"B0001"});
}
