// The accounting list, its new posting request, the transfer window and the posting
// activity report, driven as the clerk drives them.

#include "AccountingModule.h"
#include "AccountingProgramTest.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TdlgAIAcctgTrans.h"
#include "TfrmAIAccountingList.h"
#include "WindowChecks.h"
#include "TfrmAINewPostRequest.h"
#include "TfrmReportPreview.h"
#include "TestTables.h"
#include "TqrPostingStatus.h"
#include "Wirrel.h"

#include "components/TDateMaskEdit.h"
#include "db/Transaction.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace accounting;

namespace {

// The date must agree with the digits 12162026 that the first test types. The \r is the line break
// inside the prompt.
const QString kCreate = QStringLiteral("Are you sure you want to CREATE \ra posting entry for 12/16/2026 ?");

// The transfer window's job ends; the clerk closes it.
void CloseWhenDone(QDialog& dialog)
{
    // The cast is unchecked, so this step may only be given to a driver that waits for
    // dlgAIAcctgTrans.
    auto& transfer = static_cast<TdlgAIAcctgTrans&>(dialog);
    // OK becomes enabled when the job has ended. Waiting this way keeps the event loop running, so
    // the job can go on meanwhile; after 30 seconds the expectation fails instead of the test
    // hanging.
    EXPECT_TRUE(QTest::qWaitFor([&transfer] { return transfer.btnOK->isEnabled(); }, 30000));
    QTest::mouseClick(transfer.btnOK, Qt::LeftButton);
}

// Builds a step that types the digits and presses OK. The digits are captured by value because the
// step runs later, when the dialog is open and this function has long returned. Only digits are
// typed: 12162026 turns into 12/16/2026 in the field.
ModalDriver::Step EnterDate(const QString& digits)
{
    return [digits](QDialog& dialog) {
        auto& request = static_cast<TfrmAINewPostRequest&>(dialog);
        QTest::keyClicks(request.deAccountingDate, digits);
        QTest::mouseClick(request.btnOK, Qt::LeftButton);
    };
}

// The texts of the preview's pages the Display button opened.
QStringList PreviewTexts()
{
    // Looks through the top-level windows because the preview is opened by the list and no pointer
    // to it comes back. The first visible preview is read and then closed, so a later call cannot
    // pick up the same one. Without a visible preview the result is empty.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = qobject_cast<TfrmReportPreview*>(widget);
        if (!preview || !preview->isVisible())
            continue;
        const auto* pages = dynamic_cast<const rpt::TPreparedReport*>(preview->Pages());
        QStringList texts;
        // When the pages are not a prepared report the cast gives null, and the loop ends at once
        // with no texts.
        for (int page = 0; pages && page < pages->PageCount(); ++page)
            texts << pages->PageTexts(page);
        preview->close();
        return texts;
    }
    return {};
}

} // namespace

// Adds two helpers to the program fixture: one reads a cell as the grid would show it, the other
// puts rows in the table without running a posting.
class AccountingWindowsTest : public AccountingProgramTest {
protected:
    QString Cell(const TfrmAIAccountingList& list, int row, int column) const
    {
        // Reads the display text from the model, so a row need not be scrolled into view. An index
        // outside the model gives an empty string.
        return list.dbgAccountingList->model()->index(row, column).data().toString();
    }
    // Adds a status row straight into the company's table.
    void AddStatus(const QString& ymd, const QString& reference, const QString& debit, const QString& status)
    {
        // Turns yyyymmdd into mm/dd/yyyy: 20261214 is cut into 12, 14 and 2026 and becomes
        // 12/14/2026. Both forms are stored, the first as VoucherSeqDate and the second as
        // VoucherDate.
        const QString mdy = ymd.mid(4, 2) + QLatin1Char('/') + ymd.mid(6, 2) + QLatin1Char('/') + ymd.left(4);
        WorkCompanyModule().Database()->Execute(
            QStringLiteral("INSERT INTO \"AIPostStatus\" (VoucherSeqDate, Reference, SourceCo, VoucherDate, "
                           "TransactionDate, DebitAmount, Status) VALUES (?, ?, 'C1', ?, '12/17/2026', ?, ?)"),
            {ymd, reference, mdy, debit, status});
    }
};

// Follows one date through its whole life in the list: posted as new, shown in the report, then
// posted again. Each part relies on the row left by the one before.
TEST_F(AccountingWindowsTest, MainRoadPostingTheListPostsADateThroughQjvAndTheReportShowsIt)
{
    EnableQjvInterface();
    TfrmAIAccountingList list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Accounting List"));
    EXPECT_EQ(list.dbgAccountingList->model()->rowCount(), 0);

    {
        // Both drivers and the answer must be ready before the click, because the dialogs are
        // modal and the click returns only after they have closed.
        ModalDriver request(QStringLiteral("frmAINewPostRequest"));
        request.Then(EnterDate(QStringLiteral("12162026")));
        ModalDriver transfer(QStringLiteral("dlgAIAcctgTrans"));
        transfer.Then(CloseWhenDone);
        m_prompts->QueueAnswer(mrYes);
        QTest::mouseClick(list.NewBtn, Qt::LeftButton);
        EXPECT_TRUE(transfer.AllStepsRun());
    }
    // An assertion, not an expectation, since first() on an empty list is not allowed.
    ASSERT_FALSE(m_prompts->Asked().isEmpty());
    EXPECT_EQ(m_prompts->Asked().first().text, kCreate);
    ASSERT_EQ(list.dbgAccountingList->model()->rowCount(), 1);
    EXPECT_EQ(Cell(list, 0, 0), QStringLiteral("C1"));
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("JE1001"));
    EXPECT_EQ(Cell(list, 0, 2), QStringLiteral("12/16/2026"));
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("85.50"));
    EXPECT_EQ(Cell(list, 0, 5), QStringLiteral("Posted to G/L"));
    EXPECT_EQ(NarrowColumns(*list.dbgAccountingList, *list.dbgAccountingList->horizontalHeader()), QStringList());
    // The toolbar menu's selection entries have nothing to do: they cannot be chosen.
    for (const char* entry : {"SelectAll", "DeselectAll"}) {
        auto* action = list.findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        EXPECT_FALSE(action->isEnabled()) << entry;
    }
    // One posting sends exactly these three requests in this order. The check stands before the
    // re-posting below, which would add to the list.
    EXPECT_EQ(m_dms.Received(), QList<QByteArray>({"ValidUser", "StartWIP", "TransWIP"}));

    list.dbgAccountingList->selectRow(0);
    QTest::mouseClick(list.DisplayBtn, Qt::LeftButton);
    const QStringList texts = PreviewTexts();
    for (const char* expected : {"DEALER POSTING ACTIVITY REPORTING", "DEALER:", "KC001", "MAIN ROAD MOTORS", "CO#",
                                 "JE1001", "12/16/2026", "Posted to G/L", "============"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << "\n" << texts.join(QLatin1Char('|')).toStdString();
    // With a single row the total equals the row's amount, so the text must occur twice; one
    // occurrence would mean that the row or the total is not printed.
    EXPECT_EQ(texts.count(QStringLiteral("85.50")), 2) << "the row and the total";

    // Transmit re-posts the date the clerk chose again.
    m_prompts->Clear();
    m_prompts->QueueAnswer(mrYes);
    ModalDriver again(QStringLiteral("dlgAIAcctgTrans"));
    again.Then(CloseWhenDone);
    list.dbgAccountingList->setCurrentIndex(list.dbgAccountingList->model()->index(0, 0));
    QTest::mouseClick(list.TransmitBtn, Qt::LeftButton);
    EXPECT_TRUE(again.AllStepsRun());
    EXPECT_EQ(m_prompts->Asked().first().text, QStringLiteral("Are you sure you want to POST\rReference JE1001 to the DMS ?"));
    // Posting again gives the same row a new reference, JE1002 in place of JE1001.
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("JE1002"));
}

// Covers what the list refuses, asks and deletes, on three rows that are written straight to the
// table. The steps share one list and its selection, so their order matters.
TEST_F(AccountingWindowsTest, TheListsRefusalsQuestionsAndDeletions)
{
    EnableQjvInterface();
    AddStatus(QStringLiteral("20261214"), QStringLiteral("JE7"), QStringLiteral("12.50"), QStringLiteral("Posted to G/L"));
    AddStatus(QStringLiteral("20261215"), QStringLiteral("JE8"), QStringLiteral("7.05"), QStringLiteral("Posted to G/L"));
    // The earliest date is added last, so finding JE6 in the first row shows sorting by date and
    // not by order of entry.
    AddStatus(QStringLiteral("20261101"), QStringLiteral("JE6"), QStringLiteral("1.00"), QStringLiteral("Posted to G/L"));
    TfrmAIAccountingList list;
    list.show();
    ASSERT_EQ(list.dbgAccountingList->model()->rowCount(), 3);
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("JE6")) << "by accounting date";

    // Cancel in the new-request dialog asks nothing.
    ModalDriver cancel(QStringLiteral("frmAINewPostRequest"));
    cancel.Then([](QDialog& dialog) { QTest::mouseClick(static_cast<TfrmAINewPostRequest&>(dialog).btnCancel, Qt::LeftButton); });
    QTest::mouseClick(list.NewBtn, Qt::LeftButton);
    EXPECT_TRUE(cancel.AllStepsRun());
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // Two rows cannot be transmitted at once.
    list.dbgAccountingList->selectRow(1);
    // selectRow replaces the selection, so the second row is added through the selection model
    // with the Select flag. Rows 1 and 2 are JE7 and JE8.
    list.dbgAccountingList->selectionModel()->select(list.dbgAccountingList->model()->index(2, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(list.TransmitBtn, Qt::LeftButton);
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("Multiple selections cannot be transmitted\rSelect a single transaction to be transmitted"));
    // The refusal comes before anything is sent to the DMS.
    EXPECT_TRUE(m_dms.Received().isEmpty());

    // The two selected dates make the report, in date order, with their total.
    QTest::mouseClick(list.DisplayBtn, Qt::LeftButton);
    const QStringList texts = PreviewTexts();
    // 12.50 + 7.05 = 19.55; the unselected JE6 would have made it 20.55.
    EXPECT_TRUE(texts.contains(QStringLiteral("19.55"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("JE6")));
    EXPECT_LT(texts.indexOf(QStringLiteral("JE7")), texts.indexOf(QStringLiteral("JE8")));

    // Deleting the two selected rows asks for their number; a refusal keeps them.
    m_prompts->Clear();
    m_prompts->QueueAnswer(mrNo);
    QTest::mouseClick(list.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("Are you sure you want to DELETE the 2\rSelected transactions from this work station ?"));
    EXPECT_EQ(list.dbgAccountingList->model()->rowCount(), 3);
    // The same two rows are still selected after the refusal, so the second click needs only a new
    // answer.
    m_prompts->QueueAnswer(mrYes);
    QTest::mouseClick(list.DeleteBtn, Qt::LeftButton);
    ASSERT_EQ(list.dbgAccountingList->model()->rowCount(), 1);
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("JE6"));

    // A single row names its reference.
    m_prompts->QueueAnswer(mrYes);
    // The selected rows are gone by now, so the remaining one is made current before Delete is
    // pressed.
    list.dbgAccountingList->setCurrentIndex(list.dbgAccountingList->model()->index(0, 0));
    QTest::mouseClick(list.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Are you sure you want to DELETE\rReference JE6 from this work station ?"));
    EXPECT_EQ(list.dbgAccountingList->model()->rowCount(), 0);
    m_prompts->Clear();
    // With no rows left, Display answers with a message.
    QTest::mouseClick(list.DisplayBtn, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("No Transactions Processed for the dates entered"));
}

// Years of accounting dates: the list reads them a page at a time, and what the clerk
// selects, rows far apart, is taken by their accounting dates.
TEST_F(AccountingWindowsTest, AListOfYearsOfDatesReadsAPageAtATimeAndTakesTheSelectionByDate)
{
    EnableQjvInterface();
    const QDate first(2024, 1, 1);
    {
        // One connection for the rows and their transaction.
        const std::shared_ptr<db::Database> database = WorkCompanyModule().Database();
        // One transaction around the 400 inserts spares a commit for each row. The block ends
        // before the list is built, so the list reads committed rows.
        db::Transaction job(*database);
        for (int day = 0; day < 400; ++day)
            AddStatus(first.addDays(day).toString(QStringLiteral("yyyyMMdd")), QStringLiteral("JE%1").arg(day),
                      QStringLiteral("1.00"), QStringLiteral("Posted to G/L"));
        job.Commit();
    }
    TfrmAIAccountingList list;
    QAbstractItemModel& rows = *list.dbgAccountingList->model();
    // Checks the model's signals and indexes while pages arrive and rows go, and stops the test at
    // the first inconsistency.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.show();
    EXPECT_EQ(rows.rowCount(), 50) << "the first page before the count";
    // Lets the pending events run, after which the model knows the full count. The same call is
    // needed after each later reload.
    QCoreApplication::processEvents();
    ASSERT_EQ(rows.rowCount(), 400);
    EXPECT_EQ(Cell(list, 399, 1), QStringLiteral("JE399"));
    // Day 399 counted from 01/01/2024: the leap year takes 366 days, and the 33 left over lead
    // from 01/01/2025 to 02/03/2025.
    EXPECT_EQ(Cell(list, 399, 2), QStringLiteral("02/03/2025"));

    // Two rows far apart selected, then deleted by their dates.
    QItemSelectionModel& selection = *list.dbgAccountingList->selectionModel();
    list.dbgAccountingList->selectRow(3);
    // Row 350 lies far beyond the first page of 50, so its date must be found although it was not
    // among the rows read first.
    selection.select(rows.index(350, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_prompts->QueueAnswer(mrYes);
    QTest::mouseClick(list.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("Are you sure you want to DELETE the 2\rSelected transactions from this work station ?"));
    // The table itself is asked, not the grid. JE4, the neighbour of a deleted row, is included to
    // show that only the selected dates went.
    EXPECT_EQ(QueryRows(WorkCompanyModule().Database(),
                        QStringLiteral("SELECT Reference FROM \"AIPostStatus\" WHERE Reference IN ('JE3', 'JE350', 'JE4')")),
              QStringList{"JE4"});
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.rowCount(), 398);
    // JE4 has moved up into row 3, the place of the deleted JE3.
    EXPECT_EQ(Cell(list, 3, 1), QStringLiteral("JE4"));

    // The clerk stays on his date when rows before it go.
    list.dbgAccountingList->setCurrentIndex(rows.index(200, 0));
    const QString date = Cell(list, 200, 2);
    // The rows are deleted behind the list's back, so it learns of it only through Refresh.
    WorkCompanyModule().Database()->Execute(QStringLiteral("DELETE FROM \"AIPostStatus\" WHERE Reference IN ('JE0', 'JE1')"));
    list.Refresh();
    QCoreApplication::processEvents();
    // Two rows before the current one are gone, so 200 becomes 198. The date compared next shows
    // that the list followed the date and not the row number.
    EXPECT_EQ(list.dbgAccountingList->currentIndex().row(), 198);
    EXPECT_EQ(list.dbgAccountingList->currentIndex().sibling(198, 2).data().toString(), date);
}

// Runs the transfer window in its two modes, first posting with the interface disabled, then
// sending with it enabled.
TEST_F(AccountingWindowsTest, TheTransferWindowSendsWhenShownAndPostsNothingForADisabledInterface)
{
    // A disabled interface: the posting job does nothing and OK stays disabled.
    WorkCompanyModule().OpenTables();
    TdlgAIAcctgTrans post;
    post.Mode = TdlgAIAcctgTrans::ModePost;
    post.AccountingDate = QStringLiteral("12/16/2026");
    // Called directly, without showing the window, so no driver is needed for this half.
    post.Execute();
    EXPECT_FALSE(post.btnOK->isEnabled());
    // The host has no QJV table yet, which gives the same check after sending its meaning.
    EXPECT_EQ(wirrel::Simulator().Accounting().HasTable(QStringLiteral("KC001"), QStringLiteral("QJV")), false);

    // Sending: the job runs when the window shows; the host keeps the tables.
    EnableQjvInterface();
    // The driver must exist before exec(), which blocks until the step has pressed OK.
    ModalDriver send(QStringLiteral("dlgAIAcctgTrans"));
    send.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("QJV Accounting Interface"));
        CloseWhenDone(dialog);
    });
    TdlgAIAcctgTrans dialog;
    dialog.Mode = TdlgAIAcctgTrans::ModeSend;
    dialog.SendAll = true;
    // The OK click in the step is what makes the result Accepted.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(send.AllStepsRun());
    EXPECT_TRUE(wirrel::Simulator().Accounting().HasTable(QStringLiteral("KC001"), QStringLiteral("QJV")));
    EXPECT_TRUE(dialog.CommPanel->text().startsWith(QStringLiteral("Successfully Sent "))) << dialog.CommPanel->text().toStdString();
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// The posting report's company (store) number column holds SourceCo's ten characters.
TEST(PostingReportTest, TheStoreNumberShowsWhole)
{
    accounting::AiCompany company;
    company.kelbCode = QStringLiteral("KELB0001");
    company.name1 = QStringLiteral("NORTH SHORE MOTORS");
    accounting::PostStatusRow row;
    row.voucherSeqDate = QStringLiteral("20261216");
    row.sourceCo = QStringLiteral("KELB000123");
    row.reference = QStringLiteral("JV20261216");
    row.voucherDate = QStringLiteral("12/16/2026");
    row.transactionDate = QStringLiteral("12/16/2026");
    row.debitAmount = QStringLiteral("270.00");
    row.status = QStringLiteral("Posted to DMS");
    TqrPostingStatus report(company, QStringLiteral("ZZ"), {row});
    const rpt::TPreparedReport pages = report.Prepare();
    ASSERT_GE(pages.PageCount(), 1);
    bool found = false;
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    for (const rpt::TPageItem& item : pages.Pages().first().items) {
        if (item.text != row.sourceCo)
            continue;
        found = true;
        // Font metrics are in screen pixels while the field's width is in points, 72 to the inch.
        // At 96 dots per inch a text of 80 pixels takes 60 points and fits the column's 62.
        const double textPoints = QFontMetricsF(item.font).horizontalAdvance(item.text) * 72.0 / dpi;
        EXPECT_GE(item.rect.width(), textPoints);
    }
    // Without this check the test would pass when the number is not printed at all, as the loop
    // would compare nothing.
    EXPECT_TRUE(found);
}
