// The orders window driven through its buttons: the main road from a new order of
// plates and decals to stock a registration takes its plate from, and the confirmation
// the clerk cancels.

#include "InvOrderTest.h"
#include "TestTables.h"

#include "InvPlateAssignment.h"
#include "TfrmConfirmPOReceipt.h"
#include "TfrmInvOrd.h"

#include "ui/ScriptedPromptService.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Reads the display text of the model, which is what the view paints, so the cases compare what
// the clerk sees.
QString Cell(const QAbstractItemModel* grid, int row, int column)
{
    return grid->index(row, column).data().toString();
}

class InvOrdWindowTest : public InvOrderTest {
protected:
    QAction* Action(const char* name)
    {
        auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // A real mouse click goes through the widget, so a disabled button does nothing, as it would
    // for the clerk.
    void Click(const char* button)
    {
        auto* found = m_window->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // Composes one line through the line box and saves it.
    void AddLine(const char* type, const char* series, const char* units)
    {
        auto* types = m_window->findChild<QComboBox*>("dblIvTagType");
        // The boxes are searched by the code stored with each entry, not by its caption. The type
        // comes first because choosing it decides whether the series box is enabled.
        types->setCurrentIndex(types->findData(QString::fromLatin1(type)));
        if (series[0]) {
            auto* years = m_window->findChild<QComboBox*>("dbcSeries");
            ASSERT_TRUE(years->isEnabled());
            years->setCurrentIndex(years->findData(QString::fromLatin1(series)));
        }
        // The number is a count of packs, not of pieces: in these cases one pack is 50 plates, 100
        // decals or 25 sleeves.
        QTest::keyClicks(m_window->findChild<QLineEdit*>("dbeUnitCount"), QString::fromLatin1(units));
        Click("btnSaveDetail");
    }
    // Answers the confirmation window, once it is shown, with its button; the lines it
    // showed.
    void AnswerConfirmation(const char* button, QStringList& shown)
    {
        // Call this before triggering the receipt. The trigger does not return while the
        // confirmation is open, so the answer is queued here and runs inside the window's own
        // event loop. The list is held by reference and has to outlive that run.
        QTimer::singleShot(0, [button, &shown] {
            auto* dialog = qobject_cast<TfrmConfirmPOReceipt*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QAbstractItemModel* grid = dialog->sgReceivedLines->model();
            const QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
            // The lines are copied out before the button is clicked, since the click closes the
            // window they are read from.
            for (int row = 0; row < grid->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < grid->columnCount(); ++column)
                    cells << Cell(grid, row, column);
                shown << cells.join(',');
            }
            // Every caption shows whole ("Beginning Range").
            const QHeaderView* header = dialog->sgReceivedLines->horizontalHeader();
            for (int column = 0; column < header->count(); ++column)
                EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    }

    void SetUp() override
    {
        InvOrderTest::SetUp();
        // An order with gaps in its shipping information is not sent, so the address is filled in
        // before the window is built. The case about missing fields empties two of them again.
        CompleteShipAddress();
        m_window = std::make_unique<TfrmInvOrd>();
        // The testers watch both grids through the whole case and abort on the first breach of the
        // model rules, even one that no check here looks at.
        for (const char* grid : {"gridInvMaster", "gridDetail"})
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                m_window->findChild<QTableView*>(grid)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        m_window->show();
    }
    void TearDown() override
    {
        // The testers refer to models of the window, and the window works on the data of the base
        // class. They go in that order, each before what it depends on.
        m_testers.clear();
        m_window.reset();
        InvOrderTest::TearDown();
    }

    std::unique_ptr<TfrmInvOrd> m_window;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

} // namespace

TEST_F(InvOrdWindowTest, MainRoadOrderPlatesAndDecalsReachARegistration)
{
    Click("KELBToolBtnCreate");
    // A new order starts with a line ready to fill, so the first needs no click on the add button;
    // the second does.
    AddLine("PAN", "", "1");
    EXPECT_EQ(m_window->findChild<QLineEdit*>("dbeTotalCount")->text(), "50");
    Click("btnAddDetail");
    AddLine("DEC", "Y25", "2");
    EXPECT_EQ(m_prompts->Texts(), QStringList{});
    const QAbstractItemModel* lines = m_window->findChild<QTableView*>("gridDetail")->model();
    ASSERT_EQ(lines->rowCount(), 2);
    // The code Y25 shows as the year 2025, and two packs of 100 give a quantity of 200.
    EXPECT_EQ(Cell(lines, 1, 1) + "/" + Cell(lines, 1, 3), "2025/200");

    Action("actSumitOrder")->trigger();
    EXPECT_EQ(m_prompts->LastText(), "Order Placed\r\n\r\nYour inventory order was successfully sent to RMV.\r\n"
                                     "Inventory Order Number: RMV000001");
    auto* ordersGrid = m_window->findChild<QTableView*>("gridInvMaster");
    ASSERT_TRUE(ordersGrid->isVisible());
    const QAbstractItemModel* orders = ordersGrid->model();
    ASSERT_EQ(orders->rowCount(), 1);
    EXPECT_EQ(Cell(orders, 0, 0) + "/" + Cell(orders, 0, 2), "RMV000001/Submitted");
    ASSERT_TRUE(Action("actReceiveOrder")->isEnabled());

    QStringList shown;
    // The answer is queued ahead of the trigger below, which would otherwise wait on the open
    // window.
    AnswerConfirmation("btnOk", shown);
    Action("actReceiveOrder")->trigger();
    // The plate range carries from AZ to BA: 26 plates from 750AA to 750AZ and 24 from 750BA to
    // 750BX make the 50 ordered. Decals have no serials, so their two range cells are empty.
    EXPECT_EQ(shown, (QStringList{"PASSENGER NORMAL,50,750AA,750BX", "Y25,200,,"}));
    EXPECT_EQ(m_prompts->LastText(), "Receipt Confirmed\r\n\r\nYour inventory receipt was successfully confirmed to RMV.\r\n"
                                     "Inventory Order Number: RMV000001");
    EXPECT_EQ(Cell(ordersGrid->model(), 0, 2), "Completed");
    // A completed order can't be received again, which would bring the same plates into stock
    // twice.
    EXPECT_FALSE(Action("actReceiveOrder")->isEnabled());

    EXPECT_EQ(Rows(Data(), "SELECT IvTagType||'/'||IvSerialBeg||'/'||IvSerialEnd||'/'||IvAvailable FROM MAIMST WHERE "
                           "IvTagType = 'PAN'"),
              QStringList{"PAN/750AA/750BX/50"});
    EXPECT_EQ(Rows(Data(), "SELECT IvAvailable FROM MAIMST WHERE IvTagType = 'DEC' AND IvSeries = '2025'"),
              QStringList{"200"});

    // A new registration is given one of the received plates.
    db::Table& regt = Registration("C0000001");
    QString plate;
    // The result is not 0 when a plate was found, and the plate comes back in the argument. It is
    // only looked up here; Reserve below is what ties it to the registration.
    ASSERT_NE(InvFindNextAvailable(regt, "PAN", plate, false, &Inv()), 0);
    EXPECT_EQ(plate, "750AA");
    EXPECT_EQ(Reserve(regt, plate), "750AA");
    // The item has left status A for R and names the registration that holds it.
    EXPECT_EQ(Item("750AA"), "750AA/R/C0000001");
}

TEST_F(InvOrdWindowTest, CancellingTheConfirmationTakesNothingIn)
{
    Click("KELBToolBtnCreate");
    AddLine("TMS", "", "1");
    // A second line of the same type is refused and dropped.
    Click("btnAddDetail");
    AddLine("TMS", "", "3");
    EXPECT_EQ(m_prompts->LastText(), "This inventory type already exists on this order\rPlease change the quantity on the "
                                     "existing entry if you need to order more");
    EXPECT_EQ(m_window->findChild<QTableView*>("gridDetail")->model()->rowCount(), 1);
    Action("actSumitOrder")->trigger();

    QStringList shown;
    AnswerConfirmation("btnCancel", shown);
    Action("actReceiveOrder")->trigger();
    // The confirmation shows one pack of 25, so the 3 packs of the refused line were not added to
    // the first.
    EXPECT_EQ(shown, QStringList{"TEMPORARY PLATE SLEEVES,25,,"});
    // The order was sent and is neither completed nor back at N, the status of an order not yet
    // sent.
    EXPECT_EQ(Rows(Data(), "SELECT Status FROM MAIOMST"), QStringList{"R"});
    EXPECT_TRUE(Rows(Data(), "SELECT IvMasterID FROM MAIMST").isEmpty());
    // The order can be received again.
    EXPECT_TRUE(Action("actReceiveOrder")->isEnabled());
}

TEST_F(InvOrdWindowTest, AnOrderWithoutShippingInformationIsNotSent)
{
    // Two separate fields are emptied, so the message has to list both, and the focus has to pick
    // the first of them.
    ExecSql(Data(), "UPDATE MASHIP SET EmailAddress = NULL, City = NULL");
    m_window->activateWindow();
    // Qt reports a focus widget only for an active window, so the focus check at the end depends
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    Click("KELBToolBtnCreate");
    AddLine("TMS", "", "1");
    Action("actSumitOrder")->trigger();
    EXPECT_EQ(m_prompts->LastText(), "Please provide all inventory shipping information: City, Email Address\r\n"
                                     "Enter it in the Inventory Order window under \"Show Shipping Address\" and click "
                                     "Save.");
    // The order is kept with its status unchanged and can be sent once the address is complete.
    EXPECT_EQ(Rows(Data(), "SELECT Status FROM MAIOMST"), QStringList{"N"});
    // The clerk is taken there: the shipping address opens on the first missing field.
    EXPECT_TRUE(m_window->findChild<QWidget*>("dblcbCity")->isVisible());
    EXPECT_EQ(m_window->findChild<QPushButton*>("sbShowHideAddress")->text(), "       Hide Shipping Address ");
    QWidget* focus = QApplication::focusWidget();
    auto* city = m_window->findChild<QWidget*>("dblcbCity");

    // A combo box may hand the focus to a widget inside it, so a child of the city field counts as
    // well. With no focus at all the check fails and prints "none".
    EXPECT_TRUE(focus == city || city->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
}

// The shipping address opens and closes with its button, which shows whole; opened, its
// nine fields each stand whole beside their labels, none over another, at every size of
// the window (a window too small for them scrolls them).
TEST_F(InvOrdWindowTest, TheShippingAddressLaysOutItsFieldsAtEverySize)
{
    auto* button = m_window->findChild<QPushButton*>("sbShowHideAddress");
    ASSERT_NE(button, nullptr);
    const char* const names[] = {"dbeLastName", "dbeFirstName", "dbeAddress1", "dbeAddress2", "dbePhone",
                                 "dblcbZip",    "dblcbCity",    "dblcbState",  "dbeEmail"};
    QList<QWidget*> fields;
    for (const char* name : names)
        fields << m_window->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_FALSE(fields.contains(nullptr));
    QList<QWidget*> shown = fields;
    // Each label is found through its buddy, the field it belongs to, so a label without that link
    // is missing from the count below: nine fields and nine labels make 18.
    for (QLabel* label : m_window->findChildren<QLabel*>())
        if (fields.contains(label->buddy()))
            shown << label;
    ASSERT_EQ(shown.size(), 18) << "every field has its label";

    m_window->resize(1024, 720);
    QApplication::processEvents();
    EXPECT_TRUE(button->isVisible());
    EXPECT_GE(button->height(), button->sizeHint().height());
    // The address starts out closed, so the click below opens it.
    EXPECT_FALSE(fields.first()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "       Hide Shipping Address ");

    for (const QSize size : {QSize(1024, 720), QSize(1920, 1080), QSize(640, 400)}) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        // The layout acts on the new size only when its events are handled; measuring before that
        // would read the previous positions.
        QApplication::processEvents();
        QList<QRect> rects;
        for (QWidget* widget : shown) {
            EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
            EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << widget->objectName().toStdString();
            // Positions are relative to each widget's parent. Mapping them all to the window gives
            // rectangles that can be compared, also for fields scrolled out of sight.
            rects << QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
        }
        // Each pair is compared once. Rectangles that merely stand side by side do not intersect,
        // so fields may touch without failing.
        for (int i = 0; i < rects.size(); ++i)
            for (int j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects.at(i).intersects(rects.at(j)))
                    << shown.at(i)->objectName().toStdString() << "/" << shown.at(j)->objectName().toStdString();
    }

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "       Show Shipping Address ");
    EXPECT_FALSE(fields.first()->isVisible());
}

TEST_F(InvOrdWindowTest, EveryColumnShowsItsWholeCaption)
{
    m_window->resize(1024, 720);
    QApplication::processEvents();
    for (const char* name : {"gridInvMaster", "gridDetail"}) {
        SCOPED_TRACE(name);
        auto* grid = m_window->findChild<QTableView*>(QString::fromLatin1(name));
        QHeaderView* header = grid->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            // A hidden section has a size of 0 and would fail the comparison although nobody sees
            // its caption.
            if (header->isSectionHidden(column))
                continue;
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            // Only the width of the text is asked for, without the margins of the header, which is
            // less strict than the size hint used for the confirmation window.
            EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(caption))
                << caption.toStdString();
        }
    }
}

} // namespace
