// The inventory windows as the clerk uses them: a range received in the input dialog, half
// of it moved to the annex in the move dialog, a run marked damaged in the location range's
// update dialog, and the summary report read back from its PDF; then the refusals of bad
// input and the delete of a range.

#include "InventoryTest.h"
#include "ModalDriver.h"
#include "TestTables.h"
#include "EncTestSupport.h"
#include "crypto/TEncTable.h"
#include "db/Field.h"

#include "IInvStatusReporter.h"
#include "InvDetailSelection.h"
#include "TfrmInvDetail.h"
#include "TInvRangeReport.h"
#include "TfrmInvInput.h"
#include "TfrmInvList.h"
#include "TfrmInvLocInput.h"
#include "TfrmInvLocList.h"
#include "TfrmInvMove.h"
#include "TfrmInvReportList.h"
#include "TrptInvDetail.h"
#include "TfrmPlateRpt.h"
#include "TfrmReportPreview.h"
#include "TrptInvSum.h"
#include "WindowChecks.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QTableView>

#include "PreparedReport.h"
#include "PrintJob.h"
#include "ScopedTestPrinter.h"
#include "TPrintDialog.h"
#include "Sentrum.h"
#include "SentrumSimulator.h"
#include "WebServiceSettings.h"
#include "Wirrel.h"
#include "env/TAutoLog.h"
#include "records/WriteErrorLog.h"
#include "settings/TKELBIniFile.h"
#include "db/Database.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

// The pairs of texts of a page whose painted extents cross ("first | second").
QStringList OverprintedTexts(const rpt::TPreparedPage& page)
{
    // Works out where the text itself lands, since an item's rectangle may be much wider than its
    // text. For a text 40 wide in a rectangle from 100 to 200, the left edge is 160 when aligned
    // right, 130 when centred and 100 otherwise. One unit is cut from the top and bottom so that
    // lines which merely touch do not count as crossing.
    const auto painted = [](const rpt::TPageItem& item) {
        const qreal width = QFontMetricsF(item.font).horizontalAdvance(item.text);
        qreal left = item.rect.left();
        if (item.flags & Qt::AlignRight)
            left = item.rect.right() - width;
        else if (item.flags & Qt::AlignHCenter)
            left = item.rect.center().x() - width / 2;
        return QRectF(left, item.rect.top(), width, item.rect.height()).adjusted(0, 1, 0, -1);
    };
    QStringList crossing;
    const QList<rpt::TPageItem>& items = page.items;
    // Starting j after i compares each pair once and keeps an item from being compared with
    // itself. Blank texts paint nothing, and page number items are left out as well.
    for (qsizetype i = 0; i < items.size(); ++i)
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            const rpt::TPageItem& a = items.at(i);
            const rpt::TPageItem& b = items.at(j);
            if (a.kind != rpt::TPageItem::Text || b.kind != rpt::TPageItem::Text || a.text.trimmed().isEmpty()
                || b.text.trimmed().isEmpty() || a.pageNumber || b.pageNumber)
                continue;
            if (painted(a).intersects(painted(b)))
                crossing << a.text + QStringLiteral(" | ") + b.text;
        }
    return crossing;
}

// Stands in for the status service: it accepts each change and notes it as
// type/count/first/last/status, so a test can check what would have been sent. It leaves the error
// list untouched.
class AcceptingReporter : public IInvStatusReporter {
public:
    QStringList calls;
    bool UpdateStatus(const QString& type, const QString& count, const QString& first, const QString& last,
                      const QString& status, QStringList&) override
    {
        calls << QStringList{type, count, first, last, status}.join('/');
        return true;
    }
};

class InvWindowsTest : public InventoryReporterTest<AcceptingReporter> {
protected:
    void SetUp() override
    {
        InventoryReporterTest::SetUp();
        // The location list rereads its grids after Open or an item's detail only while someone is
        // logged on. Without this flag the tests would look at rows from before the change.
        LoggedOn() = true;
    }
    void TearDown() override
    {
        // The flag is shared state reached by reference, so it is put back for whatever test runs
        // next.
        LoggedOn() = false;
        InventoryReporterTest::TearDown();
    }

    // Setting the index from code does not send activated, the signal on which the dialogs enable
    // OK, so it is sent by hand. A text that is not in the box fails the test and ends this
    // helper, but the calling step still carries on.
    static void Pick(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Sends real key presses instead of setting the text, so the field's length limit and the
    // dialog's key handling take part as they do for the clerk.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // What a grid shows in a cell, and its rows once counted.
    static QString Cell(QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    static void SetCurrentRow(QTableView* grid, int row)
    {
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    static int GridRows(QTableView* grid)
    {
        // The item grid starts with one page and learns its full length from the event loop. A
        // range of 130 items shows 50 rows before the events are processed and 130 afterwards, so
        // tests that need the full count ask through here.
        QCoreApplication::processEvents();
        return grid->model()->rowCount();
    }
    static int RowOf(QTableView* grid, int column, const QString& text)
    {
        for (int row = 0; row < GridRows(grid); ++row)
            if (Cell(grid, row, column) == text)
                return row;
        // Callers check for -1 before they use the row.
        return -1;
    }

    // The words of every page of a PDF file.
    static QString PdfText(const QString& file)
    {
        // A file that cannot be loaded gives an empty text, so the caller's search for expected
        // words fails instead of crashing.
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(file);
        if (!document)
            return QString();
        QString text;
        for (int page = 0; page < document->numPages(); ++page)
            text += document->page(page)->text(QRectF()) + QLatin1Char(' ');
        // Runs of spaces and line breaks become single spaces. That is what lets a test look for a
        // whole table row as one string, whatever the gaps between its columns.
        return text.simplified();
    }

    ScriptedPromptService& Prompts() { return *m_prompts; }

    // The application's error log: Error.log in the data folder, without time stamps.
    void LogErrorsIn(TAutoLog& errorLog) const
    {
        errorLog.SetLogFilePath(DataFolder() + QLatin1Char('/'));
        errorLog.SetLogFileName(QStringLiteral("Error.log"));
        errorLog.SetTimeStamp(false);
        // The application keeps a pointer to the test's own log object, so the test has to set it
        // back to nullptr before that object goes out of scope.
        SetApplicationErrorLog(&errorLog);
    }
    // The web services answer at this address.
    static void UseServiceAt(const QString& address)
    {
        ConfigIniFile()->Ini().WriteString(QLatin1String(WebServiceSettings::kSection), QStringLiteral("Address"), address);
    }

    // New on the list: the day's second access code is accepted, then the step plays the
    // clerk at the input dialog.
    static void NewEntry(TfrmInvList& list, const std::function<void(TfrmInvInput&)>& step)
    {
        // Both drivers must be waiting before the click, because the click does not return until
        // the dialogs have closed. The access code dialog is accepted first, and the input dialog
        // then opens and is handed to the step. The step must close the input dialog itself, or
        // the click never ends.
        ModalDriver root(QStringLiteral("RootDlg"));
        root.Then([](QDialog& dialog) { dialog.accept(); });
        ModalDriver input(QStringLiteral("frmInvInput"));
        input.Then([&step](QDialog& dialog) { step(static_cast<TfrmInvInput&>(dialog)); });
        QTest::mouseClick(list.btnNew, Qt::LeftButton);
        EXPECT_TRUE(input.AllStepsRun());
    }
};

// Follows one batch of ten plates through receipt, a move of half of them and damage to two, then
// checks that the stock tables, the item history, the windows and the printed summary tell the
// same story.
TEST_F(InvWindowsTest, ReceiveMoveHalfMarkARunDamagedAndTheSummaryAgrees)
{
    TfrmInvList list;
    list.show();

    NewEntry(list, [this](TfrmInvInput& form) {
        EXPECT_EQ(form.windowTitle(), "Add Inventory");
        EXPECT_FALSE(form.cmdOK->isEnabled());
        Pick(form.dblIvTagType, "PASSENGER NORMAL");
        Pick(form.cmbMonth, "JANUARY");
        // Typed in small letters on purpose; the list further down has to show 123AB.
        Type(form.txtBegSerial, "123ab");
        Type(form.txtEndSerial, "123AK");
        // Counting 123AB as the first plate, nine plates end at 123AJ, while 123AK is the tenth.
        // The dialog must name the serial it expected and store nothing; with a count of 10 the
        // same serials are accepted.
        Type(form.txtBatchCount, "9");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_EQ(Prompts().LastText(), "The ending serial number should be 123AJ using a batch count of 9.");
        EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"0"});
        Type(form.txtBatchCount, "10");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"10"});
        EXPECT_TRUE(form.txtBegSerial->text().isEmpty()) << "emptied for the next entry";
        // A successful OK leaves the input dialog open for another entry, so it has to be
        // cancelled before NewEntry can return.
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    ASSERT_EQ(GridRows(list.InvMasterGrid), 1);
    EXPECT_EQ(Cell(list.InvMasterGrid, 0, 0), "PASSENGER NORMAL");
    EXPECT_EQ(Cell(list.InvMasterGrid, 0, 1), "123AB");
    EXPECT_EQ(Cell(list.InvMasterGrid, 0, 3), "10");
    EXPECT_EQ(GridRows(list.InvDetailGrid), 10);
    EXPECT_EQ(Cell(list.InvDetailGrid, 0, 0), "Available");

    // The location list of the range; move the first half to the annex.
    TfrmInvLocList locations(list.CurrentMasterId());
    // The tester watches the grid's model through the refreshes that follow and stops the run if
    // the model breaks the rules Qt sets for its signals and indexes.
    const QAbstractItemModelTester ranges(locations.InvLocMasterGrid->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    locations.show();
    ModalDriver move(QStringLiteral("frmInvMove"));
    move.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvMove&>(dialog);
        EXPECT_EQ(form.txtBegSerial->text(), "123AB");
        Pick(form.cmbMonth, "JANUARY");
        Pick(form.cbLocation, "ANNEX");
        // Five plates from 123AB end at 123AF, which leaves 123AG to 123AK, also five, at the main
        // office.
        Type(form.txtEndSerial, "123AF");
        Type(form.txtBatchCount, "5");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(locations.btnMove, Qt::LeftButton);
    ASSERT_EQ(GridRows(locations.InvLocMasterGrid), 2);
    // The row is looked up by name instead of being assumed, so the test does not rest on the
    // order of the two location ranges.
    const int annex = RowOf(locations.InvLocMasterGrid, 0, "ANNEX");
    ASSERT_GE(annex, 0);
    EXPECT_EQ(Cell(locations.InvLocMasterGrid, annex, 1), "123AB");
    EXPECT_EQ(Cell(locations.InvLocMasterGrid, annex, 2), "123AF");

    // Two of the annex's plates are damaged.
    SetCurrentRow(locations.InvLocMasterGrid, annex);
    // Open hands the current location range to the dialog, so the annex row has to be current
    // before the click.
    ModalDriver update(QStringLiteral("frmInvLocInput"));
    update.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvLocInput&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Update Inventory  ANNEX  123AB - 123AF");
        Pick(form.dblcbInvStatus, "Damaged");
        Type(form.txtBegSerial, "123AC");
        Type(form.txtEndSerial, "123AD");
        Type(form.txtBatchCount, "2");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(locations.btnOpen, Qt::LeftButton);
    // The reporter is told the status code D and not the word Damaged, because the dialog sends
    // the data behind the chosen entry. The count of 2 covers 123AC and 123AD.
    EXPECT_EQ(m_reporter.calls, QStringList{"PAN/2/123AC/123AD/D"});

    // Ten plates in the master range, eight still available and two damaged; the move between
    // locations changes none of these totals.
    EXPECT_EQ(MasterCounts(1), "10 8 0 2 0 0 0 0");
    // The move split one location range into two of five. The two damaged plates come off the
    // annex alone, 5 - 2 = 3 available there, and the main office keeps all five.
    EXPECT_EQ(Rows(Data(), "SELECT L.Name||':'||R.IvSerialBeg||'-'||R.IvSerialEnd||':'||R.IvCount||'/'||R.IvAvailable||'/'||"
                           "R.IvDamaged FROM MAILOCMST R JOIN MALOCATN L ON L.LocationID = R.LocationID ORDER BY L.Name"),
              (QStringList{"ANNEX:123AB-123AF:5/3/2", "MAIN:123AG-123AK:5/5/0"}));
    // Each entry gives the action, the old and new status and the location id. 123AC was received
    // at location 1, moved to location 2 and then went from A to D there; 123AH stayed behind and
    // has its receipt alone.
    EXPECT_EQ(History("123AC"), (QStringList{"A:>A@1", "M:>@2", "D:A>D@2"}));
    EXPECT_EQ(History("123AH"), QStringList{"A:>A@1"});

    // The item's detail shows the same history.
    const int item = RowOf(locations.InvDetailGrid, 1, "123AC");
    ASSERT_GE(item, 0);
    EXPECT_EQ(Cell(locations.InvDetailGrid, item, 0), "Damaged");
    ModalDriver detail(QStringLiteral("frmInvDetail"));
    detail.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvDetail&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Inventory Detail - 123AC - PASSENGER NORMAL");
        ASSERT_EQ(GridRows(form.HistoryGrid), 3);
        EXPECT_EQ(Cell(form.HistoryGrid, 1, 0), "Moved");
        EXPECT_EQ(Cell(form.HistoryGrid, 2, 3), "Damaged");
        EXPECT_EQ(Cell(form.HistoryGrid, 2, 4), "ANNEX");
        QTest::mouseClick(form.btnExit, Qt::LeftButton);
    });
    // The window is made tall enough for the item grid to show rows. The cell's rectangle is taken
    // after scrolling, since visualRect gives its place in the viewport as it is scrolled at that
    // moment.
    locations.resize(900, 900);
    const QModelIndex itemCell = locations.InvDetailGrid->model()->index(item, 1);
    locations.InvDetailGrid->scrollTo(itemCell);
    const QRect cell = locations.InvDetailGrid->visualRect(itemCell);
    // The first press of the pair picks the cell the second one double-clicks.
    QTest::mouseClick(locations.InvDetailGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(locations.InvDetailGrid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(detail.AllStepsRun());

    // The summary report says the same.
    TrptInvSum report(Data(), Tbls(), 1);
    const QString file = DataFolder() + "/summary.pdf";
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("INVENTORY SUMMARY")) << qPrintable(text);
    EXPECT_TRUE(text.contains("FIRST MOTORS")) << qPrintable(text);
    EXPECT_TRUE(text.contains("TYPE INVENTORY RANGE REC DATE TOTAL AVL ISS MIS DMG RET RES STL")) << qPrintable(text);
    // The single line holds the whole master range: a total of 10 with 8 under AVL and 2 under
    // DMG, the figures found in the table above.
    EXPECT_TRUE(text.contains("PASSENGER NORMAL 123AB 123AK 05/15/2024 10 8 0 0 2 0 0 0")) << qPrintable(text);
}

TEST_F(InvWindowsTest, ANewSerialRangeIsRegisteredWithTheInventoryServiceAndARefusalOnlyReachesTheErrorLog)
{
    TAutoLog errorLog;
    LogErrorsIn(errorLog);
    UseServiceAt(QLatin1String(sentrum::kInProcessAddress));
    // The service is sent the host's last password: the one the host keeps, else (as for the
    // demo's user) the one the clerk logged on with. It takes the serials of every type,
    // motorcycle numbers as the demo's passenger plates (digits, then letters).
    struct Case {
        const char* user;
        const char* sentPassword;
        const char* type;
        const char* month;
        const char* inventoryType;
        const char* first;
        const char* last;
    };
    // The first user has a LastPassword entry, which must win over the password used to log on;
    // the other two have none, so the logon password is sent. The type sent for the passenger
    // plates carries the month, PAN1 for January, while the motorcycle type has no month to pick
    // and goes out as plain MCN.
    const Case cases[] = {
        {"[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\nLastPassword=Demo2025\nName=Demo Clerk\n", "Demo2025",
         "MOTORCYCLE NORMAL", nullptr, "MCN", "10001", "10010"},
        {"[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\nName=Demo Clerk\n", "Demo2026", "MOTORCYCLE NORMAL",
         nullptr, "MCN", "10001", "10010"},
        {"[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\nName=Demo Clerk\n", "Demo2026", "PASSENGER NORMAL",
         "JANUARY", "PAN1", "150AA", "150AJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentPassword) + " " + c.first);
        // The simulated service keeps its ranges between calls. The first two cases use the same
        // serials, so without a reset the second would be refused as already held.
        sentrum::Reset();
        // The local stock is emptied as well, so that each case receives its serials as new ones.
        for (const char* table : {"MAIHST", "MAIDET", "MAILOCMST", "MAIMST"})
            ExecSql(Data(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The clerk is logged on to the host, whose library then knows the CMF and password.
        wirrel::Reset();
        const QString folder = ProgramFolder() + QStringLiteral("WIRREL32/");
        // The host's user file is written before the terminal is started on that folder and before
        // the logon that needs the user.
        WriteFile(folder + QStringLiteral("hostsim.ini"), QByteArray("[Host]\nRegion=TEST\n\n") + c.user);
        WirrelInitTerminal2(QStringLiteral("KELB0001"), QStringLiteral("MA0417"),
                            QStringLiteral("\\Software\\KELB\\PELLOX"), folder, QString(), QString());
        ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                          QStringLiteral("Demo2026"), QStringLiteral("MA0417"), QString(), QString(),
                                          QString(), QString()));
        // Kept as one closure because the same entry is made twice: once as a new range and once
        // again to provoke the refusal.
        const auto receive = [&c](TfrmInvInput& form) {
            Pick(form.dblIvTagType, c.type);
            if (c.month)
                Pick(form.cmbMonth, c.month);
            Type(form.txtBegSerial, c.first);
            Type(form.txtEndSerial, c.last);
            Type(form.txtBatchCount, "10");
            QTest::mouseClick(form.cmdOK, Qt::LeftButton);
            QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
        };
        TfrmInvList list;
        list.show();
        NewEntry(list, receive);
        EXPECT_EQ(Prompts().LastText(),
                  "Your Inventory Order has now been received into the KELB System successfully.\r"
                  "You may now start issuing your inventory.");
        ASSERT_NE(sentrum::InProcessSimulator(), nullptr);
        const QList<sentrum::ReceivedCall> calls = sentrum::InProcessSimulator()->Received();
        // Exactly one call may go out for one received range; its fields are then compared one by
        // one.
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].service, sentrum::Service::Authentication);
        for (const auto& [field, value] :
             {std::pair{"cmf", "KELB0001"}, {"password", c.sentPassword}, {"inventoryType", c.inventoryType},
              {"serialBegin", c.first}, {"serialEnd", c.last}})
            EXPECT_EQ(calls[0].fields.value(QLatin1String(field)).toString(), QLatin1String(value)) << field;
        // The accepted range must leave no trace in the error log. This also makes any entry found
        // later the work of the second attempt.
        EXPECT_FALSE(errorLog.LogExists());

        // Taken out of the stock here, the range is still held by the service: receiving it
        // again is refused there and stays received here.
        for (const char* table : {"MAIHST", "MAIDET", "MAILOCMST", "MAIMST"})
            ExecSql(Data(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        NewEntry(list, receive);
        // The refusal by the service does not undo the receipt: all ten items are in the local
        // stock.
        EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"10"});
        EXPECT_EQ(QString::fromUtf8(ReadFile(errorLog.FullFileName())).trimmed(), "Inventory already exists");
        // The next case expects to find no log after its first entry, so this one's is removed.
        QFile::remove(errorLog.FullFileName());
    }
    // The log object is about to go out of scope, and the application must not keep its address.
    SetApplicationErrorLog(nullptr);
    sentrum::Reset();
    wirrel::Reset();
}

TEST_F(InvWindowsTest, ANewRangeIsReportedWithItsServiceTypeAndAnUnreachableServiceReachesTheErrorLog)
{
    struct Case {
        const char* type;
        int month;
        const char* told;
    };
    // March adds a 3 to PAN and October a 0, the same as when no month is given, so the suffix
    // stays one digit long. MCN stays as it is even with month 7.
    const Case cases[] = {{"PAN", 3, "PAN3"}, {"PAN", 10, "PAN0"}, {"PAN", 0, "PAN0"}, {"MCN", 7, "MCN"}};
    for (const Case& c : cases)
        EXPECT_EQ(TInvRangeReport::ServiceType(QLatin1String(c.type), c.month), QLatin1String(c.told))
            << c.type << " " << c.month;

    TAutoLog errorLog;
    LogErrorsIn(errorLog);
    // The address is one the service cannot be reached at, so Send has to return false and leave a
    // reason in the log. No particular wording is expected.
    UseServiceAt(QStringLiteral("ftp://nowhere"));
    EXPECT_FALSE(TInvRangeReport::Send(QStringLiteral("MCN"), 0, QStringLiteral("10001"), QStringLiteral("10010")));
    SetApplicationErrorLog(nullptr);
    EXPECT_FALSE(QString::fromUtf8(ReadFile(errorLog.FullFileName())).trimmed().isEmpty());
}

TEST_F(InvWindowsTest, BadInputInTheInputDialogIsRefusedAndStoresNothing)
{
    TfrmInvList list;
    list.show();
    NewEntry(list, [this](TfrmInvInput& form) {
        Pick(form.dblIvTagType, "PASSENGER NORMAL");
        Pick(form.cmbMonth, "JANUARY");
        struct Case {
            const char* first;
            const char* last;
            const char* count;
            const char* message;
            QWidget* focus;
        };
        // Each case breaks one rule and expects its message and the focus on the field at fault.
        // Ten plates from 123AK run K, L, M and so on to T, hence 123AT in the second message. In
        // the last case the count is a one followed by the letter O, not a zero.
        for (const Case& c : {Case{"12AAB", "123AK", "10", "The beginning serial does not match the required format.", form.txtBegSerial},
                              Case{"123AK", "123AB", "10", "The ending serial number should be 123AT using a batch count of 10.",
                                   form.txtEndSerial},
                              Case{"123AB", "123AB", "0", "The batch count must be greater than zero.", form.txtBatchCount},
                              Case{"123AB", "123AB", "1O", "The batch count must contain only numeric characters.", form.txtBatchCount}}) {
            Type(form.txtBegSerial, c.first);
            Type(form.txtEndSerial, c.last);
            Type(form.txtBatchCount, c.count);
            QTest::mouseClick(form.cmdOK, Qt::LeftButton);
            // The message becomes a std::string so that the comparison is by content and not by
            // pointer.
            EXPECT_EQ(Prompts().LastText().toStdString(), c.message);
            EXPECT_EQ(form.focusWidget(), c.focus) << c.message;
        }
        // The field holds five digits: a million cannot be typed.
        Type(form.txtBatchCount, "1000000");
        // The two extra zeros are dropped as they are typed, so what stays in the field is 10000,
        // a different number, and not an empty field.
        EXPECT_EQ(form.txtBatchCount->text(), "10000");
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    // Four refused attempts and a cancel leave neither a master range nor an item behind.
    EXPECT_EQ(Rows(Data(), "SELECT (SELECT COUNT(*) FROM MAIMST)||'/'||(SELECT COUNT(*) FROM MAIDET)"), QStringList{"0/0"});
}

TEST_F(InvWindowsTest, OkWithAnEmptyFieldSaysWhichFieldAndGoesThere)
{
    TfrmInvList list;
    list.show();
    NewEntry(list, [this](TfrmInvInput& form) {
        Pick(form.dblIvTagType, "PASSENGER NORMAL");
        struct Step {
            QLineEdit* typed;   // filled before OK; null: nothing more
            const char* text;
            const char* message;
            QWidget* focus;
        };
        // Each step fills in just what the one before was told was missing, so the dialog's next
        // complaint must be about the following field. The table therefore follows the order in
        // which the dialog checks its fields.
        const Step steps[] = {
            {nullptr, "", "Please enter the Month.", form.cmbMonth},
            {nullptr, "", "Please enter the Beginning Serial.", form.txtBegSerial},
            {form.txtBegSerial, "123AA", "Please enter the Ending Serial.", form.txtEndSerial},
            {form.txtEndSerial, "123AJ", "Please enter the Batch Count.", form.txtBatchCount},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.message);
            if (step.typed)
                Type(step.typed, step.text);
            // The month is chosen here and not through the table, since a step can only type into
            // a line edit. It happens before the second step, after the first has seen the month
            // refused.
            if (step.focus == form.txtBegSerial)
                Pick(form.cmbMonth, "JANUARY");
            // A disabled button ignores a click, so OK is enabled by hand: this test is about what
            // OK checks, not about when it can be pressed.
            form.cmdOK->setEnabled(true);
            // With the earlier prompts cleared, comparing the whole list shows that exactly one
            // message appeared and not merely that the last one was right.
            Prompts().Clear();
            QTest::mouseClick(form.cmdOK, Qt::LeftButton);
            EXPECT_EQ(Prompts().Texts(), QStringList{QString::fromLatin1(step.message)});
            EXPECT_EQ(form.focusWidget(), step.focus);
        }
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIMST"), QStringList{"0"});
}

TEST_F(InvWindowsTest, InTheInputDialogEnterMovesOnAndOnlyTypingOrAChoiceEnablesOk)
{
    Receive("PAN", QString(), "100AA", 4);
    TfrmInvList list;
    list.show();
    NewEntry(list, [](TfrmInvInput& form) {
        // Qt moves the focus only inside the active window, and without this the checks of
        // focusWidget after Enter would mean little.
        QApplication::setActiveWindow(&form);
        // Set directly and not through Pick, because Pick also sends activated, which would enable
        // OK and spoil the checks that follow.
        form.dblIvTagType->setCurrentIndex(form.dblIvTagType->findText("PASSENGER NORMAL"));
        form.txtBegSerial->setFocus();
        QTest::keyClick(form.txtBegSerial, Qt::Key_Return);
        EXPECT_EQ(form.focusWidget(), form.txtEndSerial) << "Enter moves to the next field";
        EXPECT_FALSE(form.cmdOK->isEnabled());
        QTest::keyClick(form.txtEndSerial, Qt::Key_Tab);
        // A minus sign is a key press in the field but must not count as an entry. The Backspace
        // after it does count, as the next check shows.
        QTest::keyClick(form.txtBatchCount, Qt::Key_Minus);
        EXPECT_FALSE(form.cmdOK->isEnabled()) << "neither Tab nor a sign is typing";
        QTest::keyClick(form.txtBatchCount, Qt::Key_Backspace);
        EXPECT_TRUE(form.cmdOK->isEnabled());
        // From the last field Enter reaches OK: the masks box under the fields takes no focus.
        form.cbLocation->setFocus();
        QTest::keyClick(form.cbLocation, Qt::Key_Return);
        // The location box is the last field, so Enter there has to land on the button.
        EXPECT_EQ(form.focusWidget(), form.cmdOK);
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });

    // The status of a run: Enter in the field moves on; a choice in its drop-down enables OK.
    ModalDriver update(QStringLiteral("frmInvInput"));
    update.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvInput&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Update Inventory");
        // Focus moves only inside the active window.
        QApplication::setActiveWindow(&form);
        form.dblcbInvStatus->setFocus();
        QTest::keyClick(form.dblcbInvStatus, Qt::Key_Return);
        // Enter must leave the status box without choosing a status and without setting off OK or
        // Cancel, which would have closed the dialog.
        EXPECT_NE(form.focusWidget(), form.dblcbInvStatus);
        EXPECT_FALSE(form.cmdOK->isEnabled());
        EXPECT_TRUE(form.isVisible()) << "Enter pressed no button";

        form.dblcbInvStatus->setFocus();
        // The choice is made through the open drop-down, with Return on the highlighted entry, so
        // the box sends its own signal as it would for the clerk. Pick would have sent that signal
        // by hand and proved less.
        form.dblcbInvStatus->showPopup();
        QAbstractItemView* view = form.dblcbInvStatus->view();
        view->setCurrentIndex(view->model()->index(form.dblcbInvStatus->findText("Damaged"), 0));
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(form.dblcbInvStatus->currentText(), "Damaged");
        EXPECT_TRUE(form.cmdOK->isEnabled());
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnOpen, Qt::LeftButton);
    EXPECT_TRUE(update.AllStepsRun());
    // The dialog was cancelled after a status had been chosen, so all four plates are still
    // available.
    EXPECT_EQ(MasterCounts(1), "4 4 0 0 0 0 0 0");
}

TEST_F(InvWindowsTest, TheHistoryPrintsAsThePrintDialogSays)
{
    Receive("PAN", QString(), "100AA", 2);
    const qint64 detailId = Rows(Data(), "SELECT IvDetailID FROM MAIDET WHERE IvSerial = '100AA'").value(0).toLongLong();
    QList<int> jobs; // the copies of each job
    ScopedTestPrinter printer;
    // Each print job goes to a PDF file instead of a printer and is noted with its number of
    // copies. The file takes its number from the jobs noted so far, so the first job of a case is
    // history0.pdf.
    rpt::SetPrinterRedirect([&jobs, this](QPrinter& printer, const rpt::TReportPrinter& target) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(DataFolder() + QStringLiteral("/history%1.pdf").arg(jobs.size()));
        jobs << target.copies;
    });
    struct Case {
        bool confirmed;
        int copies;
        bool collate;
        QList<int> jobs;
    };
    // A refused dialog prints nothing. Two collated copies become two jobs of one copy each, and
    // three uncollated ones a single job of three.
    for (const Case& c : {Case{false, 2, true, {}}, Case{true, 2, true, {1, 1}}, Case{true, 3, false, {3}}}) {
        jobs.clear();
        bool presetCollated = false;
        // The answer replaces the dialog on screen. It first notes how the dialog was preset, then
        // fills in the case's choice; its return value stands for OK or Cancel. It refers to
        // variables of this pass of the loop and is replaced at the start of the next.
        SetPrintDialogAnswerer([&c, &presetCollated](TPrintChoice& choice) {
            presetCollated = choice.collate;
            choice.copies = c.copies;
            choice.collate = c.collate;
            return c.confirmed;
        });
        TfrmInvDetail detail(nullptr, detailId, false, nullptr);
        detail.show();
        QTest::mouseClick(detail.btnPrint, Qt::LeftButton);
        EXPECT_TRUE(presetCollated);
        EXPECT_EQ(jobs, c.jobs) << c.copies << c.collate;
    }
    // Both hooks refer to variables of this test and have to be removed before it ends.
    SetPrintDialogAnswerer(nullptr);
    rpt::SetPrinterRedirect(nullptr);
    // The job list is cleared for each case, so the numbering starts over and this file holds the
    // print of the last case.
    const QString text = PdfText(DataFolder() + "/history0.pdf");
    for (const char* expected : {"Inventory History", "100AA", "PASSENGER NORMAL", "CLERK1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(text);
}

// A range of more items than a page: its items show the first page at once and every item
// in order once counted, a double click on an item far down opens that item, the current
// range stays through a refresh and sets the buttons, and closing the window gives the
// rows read back. Both grids' models are checked as they change.
TEST_F(InvWindowsTest, TheRangesAndItemsAreReadAPageAtATimeInTheirOrderAndTheCurrentRangeStays)
{
    // The order of receipt matters: 200AA becomes master range 1 and 100AA master range 2, while
    // the list sorts by serial and shows 100AA first. Row and id therefore differ, and a mix-up of
    // the two would show.
    Receive("PAN", QString(), "200AA", 3);
    Receive("PAN", QString(), "100AA", 130);
    // The window deletes itself when closed, so it is made on the heap, and the QPointer turns
    // null once it is gone.
    QPointer<TfrmInvList> list = new TfrmInvList;
    QAbstractItemModelTester masters(list->InvMasterGrid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester items(list->InvDetailGrid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list->resize(600, 700);
    list->show();
    // The model is asked directly and not through GridRows, which would process events and let the
    // count finish.
    EXPECT_EQ(list->InvDetailGrid->model()->rowCount(), 50) << "the first page before the count";

    // The ranges in the order of type, series, month and first serial; the first is current.
    ASSERT_EQ(GridRows(list->InvMasterGrid), 2);
    EXPECT_EQ(Cell(list->InvMasterGrid, 0, 1), "100AA");
    EXPECT_EQ(Cell(list->InvMasterGrid, 1, 1), "200AA");
    EXPECT_EQ(list->InvMasterGrid->currentIndex().row(), 0);
    QStringList serials;
    for (int row = 0; row < GridRows(list->InvDetailGrid); ++row)
        serials << Cell(list->InvDetailGrid, row, 1);
    // The first row holds master range 2, so its items are compared with that range's rows in the
    // order of their ids.
    EXPECT_EQ(serials, Rows(Data(), "SELECT IvSerial FROM MAIDET WHERE IvMasterID = 2 ORDER BY IvDetailID"));
    ASSERT_EQ(serials.size(), 130);

    // An item far down opens as itself.
    const QString far = serials.at(120);
    // Row 120 lies beyond the first two pages of 50. Its title proves that the double click opened
    // the item at that row and not one from a page read earlier.
    ModalDriver detail(QStringLiteral("frmInvDetail"));
    detail.Then([far](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Inventory Detail - " + far + " - PASSENGER NORMAL");
        QTest::mouseClick(static_cast<TfrmInvDetail&>(dialog).btnExit, Qt::LeftButton);
    });
    const QModelIndex farCell = list->InvDetailGrid->model()->index(120, 1);
    list->InvDetailGrid->scrollTo(farCell);
    const QPoint at = list->InvDetailGrid->visualRect(farCell).center();
    QTest::mouseClick(list->InvDetailGrid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->InvDetailGrid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(detail.AllStepsRun());

    // The second range: its items, its buttons; it stays current through a refresh.
    list->InvMasterGrid->setCurrentIndex(list->InvMasterGrid->model()->index(1, 0));
    // The second row is the range received first, hence id 1 with its three items.
    EXPECT_EQ(list->CurrentMasterId(), 1);
    EXPECT_EQ(GridRows(list->InvDetailGrid), 3);
    EXPECT_EQ(Cell(list->InvDetailGrid, 0, 0), "Available");
    EXPECT_TRUE(list->btnOpen->isEnabled());
    EXPECT_TRUE(list->btnDelete->isEnabled());
    // The refresh reads the rows anew; the second row must stay current and not fall back to the
    // first.
    list->RefreshLists();
    EXPECT_EQ(list->InvMasterGrid->currentIndex().row(), 1);
    EXPECT_EQ(list->CurrentMasterId(), 1);
    EXPECT_EQ(GridRows(list->InvDetailGrid), 3);

    list->close();
    ASSERT_FALSE(list.isNull());
    // The rows are given up at close, while the window object itself still exists until the
    // deferred deletion.
    EXPECT_EQ(list->InvMasterGrid->model()->rowCount(), 0);
    EXPECT_EQ(list->InvDetailGrid->model()->rowCount(), 0);
    // The test does not return to an event loop that would carry out the deferred deletion, so it
    // is sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
}

TEST_F(InvWindowsTest, DeleteAsksAndRefusesARangeWithAnItemInUse)
{
    Receive("PAN", QString(), "100AA", 4);
    db::Table& regt = Registration("C0001");
    // One reserved plate among the four is enough to block the deletion of the whole range.
    Reserve(regt, "100AB");
    TfrmInvList list;
    list.show();
    ASSERT_EQ(GridRows(list.InvMasterGrid), 1);

    // The answer has to be queued before the click, since the question is asked while the click is
    // being handled.
    Prompts().QueueAnswer(mrYes);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(Prompts().Texts().value(0),
              "About to delete\r\nPASSENGER NORMAL\r\n100AA - 100AD 4 items.\r\nOK to continue?");
    // The clerk is asked first and the refusal comes after the yes, so the question is the first
    // prompt and the refusal the last.
    EXPECT_EQ(Prompts().LastText(), "All items in range must be available.");
    EXPECT_EQ(GridRows(list.InvMasterGrid), 1);

    // With the plate returned, the same range can be deleted, and this shows that the reservation
    // was the sole obstacle.
    Return(regt, "100AB");
    Prompts().QueueAnswer(mrYes);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(GridRows(list.InvMasterGrid), 0);
    // The deletion must also clear the range's history, items and location ranges, not just the
    // master range the grid shows.
    EXPECT_EQ(Rows(Data(), "SELECT (SELECT COUNT(*) FROM MAIHST)||'/'||(SELECT COUNT(*) FROM MAIDET)||'/'||"
                           "(SELECT COUNT(*) FROM MAILOCMST)"),
              QStringList{"0/0/0"});
}

TEST_F(InvWindowsTest, ThePlateReportOfADayIsSavedPerCompanyAndTypeAndADayWithoutPlatesSaysSo)
{
    const QDate day(2024, 5, 15);
    // The owners' names are enciphered on disk, as in the field.
    const ScopedInitEnc cipher(Context());
    TEncTable regt(Data(), QStringLiteral("MAREGT"));
    regt.Open();
    // Four of the six records belong in the report: two PAN and one PAS for company 1 and one PAN
    // for company 2. C0005 is left out for its status A and C0006 because it was processed a day
    // earlier. C0001 and C0002 are entered against the order of their plates, so the report has to
    // sort them.
    for (const auto& [company, control, status, type, plate, processed] :
         {std::tuple{1, "C0001", "Z", "PAN", "123AC", day}, {1, "C0002", "Z", "PAN", "123AB", day},
          {1, "C0003", "Z", "PAS", "US101", day}, {2, "C0004", "Z", "PAN", "200AA", day},
          {1, "C0005", "A", "PAN", "123AD", day}, {1, "C0006", "Z", "PAN", "123AE", day.addDays(-1)}}) {
        regt.Append();
        regt.FieldByName("CompanyId")->SetAsInteger(company);
        for (const auto& [field, value] : {std::pair{"Control", control}, {"Status", status}, {"TransType", "NA"},
                                           {"PlateType", type}, {"PlateNo", plate}, {"Owner1LastName", "SMITH"},
                                           {"Owner1FirstName", "ANN"}})
            regt.FieldByName(QString::fromLatin1(field))->SetAsString(QString::fromLatin1(value));
        regt.FieldByName("ProcDate")->SetAsDate(processed);
        // The YEAR column shows the year of this date, so 2026 is printed as 26.
        regt.FieldByName("PlateExpDate")->SetAsDate(QDate(2026, 5, 31));
        regt.Post();
    }
    regt.Close();

    TfrmPlateRpt report(Data());
    report.SetMode(true, day);
    const QString file = report.Save(m_app->KrfFolder());
    // The name is made of I, the day as yymmdd and a letter, so 15 May 2024 gives I240515A. Saving
    // the same day again, at the end of the test, must take the letter B and leave the first file
    // alone.
    EXPECT_EQ(QFileInfo(file).fileName(), "I240515A.KRF");
    const QString text = PdfText(file);
    for (const char* expected :
         {"DEALERSHIP REPORTING", "DEALER : FIRST MOTORS D1234 TRANSACTION DATE : 05/15/24",
          "CONTROL YEAR TYPE PLATE NUM OWNER NAME C0002 26 PAN 123AB SMITH ANN C0001 26 PAN 123AC SMITH ANN "
          "PLATES ISSUED FOR TYPE (PAN) : 2",
          "PLATES ISSUED FOR TYPE (PAS) : 1 TOTAL PLATES ISSUED : 3", "DEALER : SECOND AUTO D5678",
          "PLATES ISSUED FOR TYPE (PAN) : 1 TOTAL PLATES ISSUED : 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(text);
    EXPECT_FALSE(text.contains("123AD") || text.contains("123AE")) << qPrintable(text);

    TfrmPlateRpt quiet(Data());
    quiet.SetMode(true, day.addDays(1));
    const QString empty = quiet.Save(m_app->KrfFolder());
    EXPECT_EQ(QFileInfo(empty).fileName(), "I240516A.KRF");
    // A day without plates still gives a file, and its whole text is this one sentence.
    EXPECT_EQ(PdfText(empty), "NO REGISTRATION ACTIVITY FOR INVENTORY PLATE REPORT");
    TfrmPlateRpt again(Data());
    again.SetMode(true, day);
    EXPECT_EQ(QFileInfo(again.Save(m_app->KrfFolder())).fileName(), "I240515B.KRF");
}

TEST_F(InvWindowsTest, TheSummaryOpensInThePreviewWithTheDecalsSeries)
{
    Receive("PAN", QString(), "100AA", 3);
    // The decal range is written straight into the table with a series and no serials or items.
    // The summary must then print 2025 where a plate range shows its first and last serial.
    ExecSql(Data(), "INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvCount, IvAvailable, IvRcvdDate) "
                    "VALUES (7, 1, 'DEC', '2025', 50, 50, ?)",
            {QDate(2024, 5, 1)});
    // The caller owns the preview, so it is held in a unique_ptr.
    std::unique_ptr<TfrmReportPreview> preview(CreateInventorySummaryPreview());
    ASSERT_TRUE(preview->Pages());
    EXPECT_EQ(preview->Pages()->PageCount(), 1);
    TrptInvSum report(Data(), Tbls(), 1);
    const QString file = DataFolder() + "/decals.pdf";
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("DECAL 2025 05/01/2024 50 50")) << qPrintable(text);
    EXPECT_TRUE(text.contains("PASSENGER NORMAL 100AA 100AC 05/15/2024 3 3")) << qPrintable(text);
}

TEST_F(InvWindowsTest, TheDetailReportListShowsItsCaptionsWhole)
{
    Receive("PAN", QString(), "100AA", 3);
    TfrmInvReportList list;
    list.show();
    // The column widths are final only after the window has been laid out, which takes a pass of
    // the event loop.
    QApplication::processEvents();
    const QHeaderView* header = list.grdRanges->horizontalHeader();
    ASSERT_EQ(header->count(), 4);
    int columns = 0;
    for (int column = 0; column < header->count(); ++column) {
        // The size hint is the room a caption needs, so a narrower section would cut it off.
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
        columns += header->sectionSize(column);
    }
    // The grid shows all of them without scrolling sideways.
    EXPECT_GE(list.grdRanges->viewport()->width(), columns);
    // Leaving through reject also drops the selection table that the dialog made.
    list.reject();
}

TEST_F(InvWindowsTest, TheDetailReportListsThePickedRangesWithTheirLocationsSerialsAndOwners)
{
    const ScopedInitEnc cipher(Context());
    Receive("PAN", QString(), "100AA", 3);
    Receive("CON", QString(), "10001", 60, 2, 1);
    db::Table& regt = Registration("C0001");
    Reserve(regt, "100AB");
    // The plate stays reserved for C0001, but the registration record is gone. The report can then
    // give the control number without an owner, which it prints as an asterisk.
    ExecSql(Data(), "DELETE FROM MAREGT");
    const auto temp = InvSelectionDatabase();

    // Leaving without a report takes the selection table with it.
    {
        TfrmInvReportList leave;
        leave.show();
        // The fresh table holds both ranges with neither picked.
        EXPECT_EQ(Rows(temp, "SELECT COUNT(*)||'/'||SUM(Selected) FROM IDRSEL"), QStringList{"2/0"});
        QTest::mouseClick(leave.btnExit, Qt::LeftButton);
        EXPECT_FALSE(temp->TableExists("IDRSEL"));
    }

    TfrmInvReportList list;
    const QAbstractItemModelTester picks(list.grdRanges->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.show();
    ASSERT_EQ(GridRows(list.grdRanges), 2);
    const int pan = RowOf(list.grdRanges, 0, "PASSENGER NORMAL");
    ASSERT_GE(pan, 0);
    EXPECT_EQ(NarrowColumns(*list.grdRanges, *list.grdRanges->horizontalHeader()), QStringList());
    // A click makes a range the row in hand and picks nothing; a double click picks it,
    // drawn on aqua and, while highlighted, in red type, and Print can be pressed; the next
    // double click puts it back.
    QWidget* grid = list.grdRanges->viewport();
    // There are just two rows, 0 and 1, so one minus the row of the one gives the other.
    const int other = 1 - pan;
    const QModelIndex panCell = list.grdRanges->model()->index(pan, 1);
    const QPoint cell = list.grdRanges->visualRect(panCell).center();
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell);
    EXPECT_EQ(list.grdRanges->currentIndex().row(), pan);
    EXPECT_FALSE(list.btnPrint->isEnabled());
    EXPECT_EQ(Rows(temp, "SELECT COUNT(*) FROM IDRSEL WHERE Selected"), QStringList{"0"});
    // The row is highlighted but not picked, so no red may show yet.
    EXPECT_EQ(RowPixelsOfColour(*list.grdRanges, pan, Qt::red), 0);
    DoubleClick(grid, cell);
    EXPECT_TRUE(list.btnPrint->isEnabled());
    EXPECT_EQ(Rows(temp, "SELECT IvSerialBeg FROM IDRSEL WHERE Selected"), QStringList{"100AA"});
    EXPECT_EQ(panCell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
    EXPECT_GT(RowPixelsOfColour(*list.grdRanges, pan, Qt::red), 0) << "the highlighted picked range shows its mark";
    // Another row in hand: the picked range shows aqua, the one in hand no red.
    QTest::mouseClick(grid, Qt::LeftButton, {}, list.grdRanges->visualRect(list.grdRanges->model()->index(other, 1)).center());
    EXPECT_EQ(list.grdRanges->currentIndex().row(), other);
    EXPECT_GT(RowPixelsOfColour(*list.grdRanges, pan, Qt::cyan), 0);
    EXPECT_EQ(RowPixelsOfColour(*list.grdRanges, other, Qt::red), 0);
    EXPECT_EQ(Rows(temp, "SELECT IvSerialBeg FROM IDRSEL WHERE Selected"), QStringList{"100AA"});
    DoubleClick(grid, cell);
    EXPECT_FALSE(list.btnPrint->isEnabled()) << "picked and put back";
    // Putting a range back must remove the colour from the cell altogether, not paint it in
    // another one.
    EXPECT_FALSE(panCell.data(Qt::BackgroundRole).isValid());
    // Space picks too.
    SetCurrentRow(list.grdRanges, pan);
    QTest::keyClick(list.grdRanges, Qt::Key_Space);
    EXPECT_EQ(Rows(temp, "SELECT IvSerialBeg FROM IDRSEL WHERE Selected"), QStringList{"100AA"});
    QTest::mouseClick(list.btnPrint, Qt::LeftButton);
    EXPECT_EQ(list.result(), QDialog::Accepted);

    // The report gets a block of its own because the selection table goes when the report object
    // does. The check after the block would fail while the report still lived.
    const QString file = DataFolder() + "/detail.pdf";
    {
        TrptInvDetail report(Data(), Tbls(), 1);
        const rpt::TPreparedReport prepared = report.Prepare();
        ASSERT_TRUE(rpt::WritePdf(prepared, file, report.ReportTitle()));
        // No text is printed over another (the type's description once ran into
        // "INVENTORY RANGE").
        for (int p = 0; p < prepared.PageCount(); ++p)
            EXPECT_EQ(OverprintedTexts(prepared.Pages().at(p)), QStringList()) << "page " << p + 1;
    }
    EXPECT_FALSE(temp->TableExists("IDRSEL")) << "the report took the selection with it";
    const QString text = PdfText(file);
    for (const char* expected : {"INVENTORY DETAIL", "MASTER RANGE:", "TYPE: PASSENGER NORMAL", "LOCATION: MAIN",
                                 "SERIAL STATUS MOD. DATE CONTROL OWNER NAME USER ID", "100AA Available 05/15/2024 CLERK1",
                                 "100AB Reserved 05/15/2024 C0001 *"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(text);
    EXPECT_FALSE(text.contains("10001")) << "a range not picked";

    for (const auto& [status, found, type, expected] :
         {std::tuple{"I", false, "", "Purged"}, {"R", false, "", "*"}, {"A", true, "I", ""},
          {"I", true, "L", "LEE, LU"}, {"I", true, "C", "ACME"}, {"R", true, "I", "ACME, AL"}})
        EXPECT_EQ(TrptInvDetail::OwnerName(status, found, type, "ACME", "AL", "LEE", "LU"), expected) << status << type;

    // Both ranges: each starts a page of its own, and the long list of serials repeats its
    // column titles on the page it runs onto.
    TfrmInvReportList both;
    both.show();
    // Space moves the highlight on by itself, but the row is still set for each press so that the
    // loop does not depend on that.
    for (int row = 0; row < 2; ++row) {
        SetCurrentRow(both.grdRanges, row);
        QTest::keyClick(both.grdRanges, Qt::Key_Space);
    }
    QTest::mouseClick(both.btnPrint, Qt::LeftButton);
    TrptInvDetail report(Data(), Tbls(), 1);
    const QString two = DataFolder() + "/detail2.pdf";
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), two, report.ReportTitle()));
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(two);
    ASSERT_TRUE(document);
    // Sixty serials run over two pages, and the three of the other range start a third.
    ASSERT_EQ(document->numPages(), 3);
    const auto page = [&document](int number) { return document->page(number)->text(QRectF()).simplified(); };
    const QString titles = QStringLiteral("SERIAL STATUS MOD. DATE CONTROL OWNER NAME USER ID");
    // The 10001 range is printed first although it was received second.
    EXPECT_TRUE(page(0).contains("MASTER RANGE:") && page(0).contains("10001")) << qPrintable(page(0));
    EXPECT_FALSE(page(1).contains("MASTER RANGE:")) << qPrintable(page(1));
    EXPECT_TRUE(page(1).contains(titles) && page(1).contains("10060")) << qPrintable(page(1));
    EXPECT_TRUE(page(2).contains("MASTER RANGE:") && page(2).contains("100AA")) << qPrintable(page(2));
    EXPECT_FALSE(page(2).contains("10059")) << "nothing of the first range";
}

// Two stations choose ranges for the detail report at the same time on one data root:
// neither the other's list nor its leaving touches a station's selection.
TEST_F(InvWindowsTest, TwoStationsChoosingDetailReportRangesAtOnceKeepTheirOwnSelections)
{
    Receive("PAN", QString(), "100AA", 3);
    Receive("CON", QString(), "10001", 60, 2, 1);
    TKELBApplication* const stationA = KELBApplication;
    // The station serial has to be in the environment before the second application object is
    // made, or the two would not be told apart; the check after it confirms that their machine
    // codes differ.
    qputenv("KELB_STATION_SERIAL", "5678EF01");
    TKELBApplication stationB(stationA->ProgramFolder());
    ASSERT_NE(stationB.MachineCode(), stationA->MachineCode());
    // Puts the first station back even when a failed assertion leaves the test early. The guard is
    // declared after stationB and so runs before stationB is destroyed, and the context is not
    // left pointing at a dead object.
    const auto backToA = qScopeGuard([this, stationA] { Context().UseEnvironment(stationA); });
    const auto pick = [](TfrmInvReportList& list, const char* firstSerial) {
        const int row = RowOf(list.grdRanges, 1, firstSerial);
        ASSERT_GE(row, 0) << firstSerial;
        SetCurrentRow(list.grdRanges, row);
        QTest::keyClick(list.grdRanges, Qt::Key_Space);
    };
    // Asks for the selection database anew at each call, so the answer is that of the station in
    // use at that moment.
    const auto picked = [this] { return Rows(InvSelectionDatabase(), "SELECT IvSerialBeg FROM IDRSEL WHERE Selected"); };

    TfrmInvReportList listA;
    listA.show();
    pick(listA, "100AA");

    Context().UseEnvironment(&stationB);
    {
        TfrmInvReportList listB;
        listB.show();
        pick(listB, "10001");
        EXPECT_EQ(picked(), QStringList{"10001"});
        // The first station's picks are read while the second's dialog is still open. The second
        // is then put back in use, because Exit drops the selection of the station in use.
        Context().UseEnvironment(stationA);
        EXPECT_EQ(picked(), QStringList{"100AA"}) << "the other station's list replaced this one's selection";
        Context().UseEnvironment(&stationB);
        QTest::mouseClick(listB.btnExit, Qt::LeftButton);
    }

    Context().UseEnvironment(stationA);
    EXPECT_EQ(picked(), QStringList{"100AA"}) << "the other station's leaving took this one's selection";
    // The first station now finishes its report after the other has left; it must hold the range
    // picked there and nothing of the other's.
    QTest::mouseClick(listA.btnPrint, Qt::LeftButton);
    TrptInvDetail report(Data(), Tbls(), 1);
    const QString file = DataFolder() + "/stationA.pdf";
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("100AA")) << qPrintable(text);
    EXPECT_FALSE(text.contains("10001")) << qPrintable(text);
}

} // namespace
