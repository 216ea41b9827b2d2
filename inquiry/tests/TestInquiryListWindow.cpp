// "Inquiry Selection" over more rows than a page: the grid shows the list's view in its
// order, page by page, and a click or Space marks the row the clerk is on, however far
// down.

#include "InquiryTest.h"

#include "TFrmKelbInquiry.h"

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
    EXPECT_EQ(Cell(grid, 65, 1, Qt::ForegroundRole), QColor(Qt::red).name());
    EXPECT_FALSE(grid->model()->index(64, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(list->btnTransmit->isEnabled());

    // A click on a row far down marks that row; Space marks the next and moves on.
    const QModelIndex cell = grid->model()->index(60, 0);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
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
