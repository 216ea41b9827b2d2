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
#include "TfrmInvDetail.h"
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

#include "PrintJob.h"
#include "db/Database.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {

// Stands in for the host's service: it agrees to each status change and keeps the call as one
// text, such as PAN/2/123AC/123AD/D, so that a test can compare exactly what was reported. The
// last list argument is left untouched.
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
    // LoggedOn is a global outside the fixture, so it is set once the base is ready and reset in
    // TearDown before the base is taken down; otherwise the next test would start logged on.
    void SetUp() override
    {
        InventoryReporterTest::SetUp();
        LoggedOn = true;
    }
    void TearDown() override
    {
        LoggedOn = false;
        InventoryReporterTest::TearDown();
    }

    // Chooses an entry as a user would. setCurrentIndex alone does not emit activated, so the
    // signal is sent by hand for handlers that listen to it. The assertion leaves just this helper
    // when the text is missing; the calling test runs on with a recorded failure.
    static void Pick(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Real key events are used because they emit textEdited, which setText does not, and because
    // they pass through the field's length limit and its other input handling.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Gives the first row whose cell matches the text exactly, or -1. Callers check for -1 before
    // they use the row as an index.
    static int RowOf(QTableWidget* grid, int column, const QString& text)
    {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, column)->text() == text)
                return row;
        return -1;
    }

    // The words of every page of a PDF file.
    static QString PdfText(const QString& file)
    {
        // A file that cannot be loaded gives a null document and so an empty text, which makes the
        // callers' contains checks fail.
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(file);
        if (!document)
            return QString();
        QString text;
        for (int page = 0; page < document->numPages(); ++page)
            text += document->page(page)->text(QRectF()) + QLatin1Char(' ');
        // Runs of spaces and line breaks become one space, so an expected text can span columns
        // and lines, as in "123AB 123AK 05/15/2024 10 8".
        return text.simplified();
    }

    ScriptedPromptService& Prompts() { return *m_prompts; }

    // New on the list: the day's second access code is accepted, then the step plays the
    // clerk at the input dialog.
    static void NewEntry(TfrmInvList& list, const std::function<void(TfrmInvInput&)>& step)
    {
        // Both drivers are set up before the click, because the click does not return until the
        // modal dialogs are closed. For the same reason the step can be captured by reference.
        ModalDriver root(QStringLiteral("RootDlg"));
        root.Then([](QDialog& dialog) { dialog.accept(); });
        ModalDriver input(QStringLiteral("frmInvInput"));
        input.Then([&step](QDialog& dialog) { step(static_cast<TfrmInvInput&>(dialog)); });
        QTest::mouseClick(list.btnNew, Qt::LeftButton);
        // Without this check a dialog that never opened would skip the step, and the expectations
        // inside it, unnoticed.
        EXPECT_TRUE(input.AllStepsRun());
    }
};

// Follows one range of ten plates through three changes and checks after each that the windows,
// the tables, the service calls and finally the report agree on the numbers. The steps build on
// each other: the damaged run lies inside the half that was moved.
TEST_F(InvWindowsTest, ReceiveMoveHalfMarkARunDamagedAndTheSummaryAgrees)
{
    TfrmInvList list;
    list.show();

    NewEntry(list, [this](TfrmInvInput& form) {
        EXPECT_EQ(form.windowTitle(), "Add Inventory");
        // OK starts disabled on the empty form.
        EXPECT_FALSE(form.cmdOK->isEnabled());
        Pick(form.dblIvTagType, "PASSENGER NORMAL");
        Pick(form.cmbMonth, "JANUARY");
        // Typed in lower case on purpose; the list below has to show 123AB.
        Type(form.txtBegSerial, "123ab");
        Type(form.txtEndSerial, "123AK");
        // Nine plates from 123AB run from B to J, so the end should be 123AJ and the typed 123AK
        // is one too far. The entry is refused and no item is stored.
        Type(form.txtBatchCount, "9");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_EQ(Prompts().LastText(), "The ending serial number should be 123AJ using a batch count of 9.");
        EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"0"});
        // B to K is ten letters, so the corrected count fits the unchanged serials and ten items
        // are stored.
        Type(form.txtBatchCount, "10");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET"), QStringList{"10"});
        EXPECT_TRUE(form.txtBegSerial->text().isEmpty()) << "emptied for the next entry";
        // The dialog stays open after a successful entry, so it has to be closed for the click in
        // NewEntry to return.
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    // The list has read its tables again by the time the dialog is closed, and the new range is
    // current, so its ten items show as well.
    ASSERT_EQ(list.InvMasterGrid->rowCount(), 1);
    EXPECT_EQ(list.InvMasterGrid->item(0, 1)->text(), "123AB");
    EXPECT_EQ(list.InvMasterGrid->item(0, 3)->text(), "10");
    EXPECT_EQ(list.InvDetailGrid->rowCount(), 10);

    // The location list of the range; move the first half to the annex.
    TfrmInvLocList locations(list.CurrentMasterId());
    locations.show();
    // Waits for the move dialog by its object name; it must exist before btnMove is clicked, as
    // that click blocks while the dialog is open.
    ModalDriver move(QStringLiteral("frmInvMove"));
    move.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvMove&>(dialog);
        // The dialog comes up with the beginning of the chosen range filled in, so the end and the
        // count are what is left to type.
        EXPECT_EQ(form.txtBegSerial->text(), "123AB");
        Pick(form.cmbMonth, "JANUARY");
        Pick(form.cbLocation, "ANNEX");
        // 123AB to 123AF is B to F, five plates, which matches the batch count typed next.
        Type(form.txtEndSerial, "123AF");
        Type(form.txtBatchCount, "5");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(locations.btnMove, Qt::LeftButton);
    ASSERT_EQ(locations.InvLocMasterGrid->rowCount(), 2);
    // The row is looked up by name, so the test does not depend on the order of the two location
    // ranges.
    const int annex = RowOf(locations.InvLocMasterGrid, 0, "ANNEX");
    ASSERT_GE(annex, 0);
    EXPECT_EQ(locations.InvLocMasterGrid->item(annex, 1)->text(), "123AB");
    EXPECT_EQ(locations.InvLocMasterGrid->item(annex, 2)->text(), "123AF");

    // Two of the annex's plates are damaged.
    locations.InvLocMasterGrid->setCurrentCell(annex, 0);
    // The update dialog works on the current row, which is why the annex is made current before
    // btnOpen is clicked.
    ModalDriver update(QStringLiteral("frmInvLocInput"));
    update.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvLocInput&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Update Inventory  ANNEX  123AB - 123AF");
        Pick(form.dblcbInvStatus, "Damaged");
        // A run inside the range is enough: 123AC and 123AD are two of the annex's five plates.
        Type(form.txtBegSerial, "123AC");
        Type(form.txtEndSerial, "123AD");
        Type(form.txtBatchCount, "2");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(locations.btnOpen, Qt::LeftButton);
    // The whole list holds this single call, so neither receiving the range nor moving half of it
    // was reported, just the change to damaged.
    EXPECT_EQ(m_reporter.calls, QStringList{"PAN/2/123AC/123AD/D"});

    // Ten in total, eight available and two damaged. The damaged count is the fourth number here
    // but the fifth in the report, whose columns run TOTAL, AVL, ISS, MIS, DMG.
    EXPECT_EQ(MasterCounts(1), "10 8 0 2 0 0 0 0");
    // Each location range shows its total, available and damaged counts. The annex has 5/3/2 and
    // the main office 5/5/0, which add up to the master's 10, 8 and 2.
    EXPECT_EQ(Rows(Data(), "SELECT L.Name||':'||R.IvSerialBeg||'-'||R.IvSerialEnd||':'||R.IvCount||'/'||R.IvAvailable||'/'||"
                           "R.IvDamaged FROM MAILOCMST R JOIN MALOCATN L ON L.LocationID = R.LocationID ORDER BY L.Name"),
              (QStringList{"ANNEX:123AB-123AF:5/3/2", "MAIN:123AG-123AK:5/5/0"}));
    // Each entry reads as action, old status, new status and location. 123AC was received as
    // available at location 1, moved to location 2 with no status change, then went from available
    // to damaged there.
    EXPECT_EQ(History("123AC"), (QStringList{"A:>A@1", "M:>@2", "D:A>D@2"}));
    // 123AH lies in the half that stayed, so the receipt is its one entry.
    EXPECT_EQ(History("123AH"), QStringList{"A:>A@1"});

    // The item's detail shows the same history.
    const int item = RowOf(locations.InvDetailGrid, 1, "123AC");
    ASSERT_GE(item, 0);
    EXPECT_EQ(locations.InvDetailGrid->item(item, 0)->text(), "Damaged");
    // Prepared ahead of the double click, which opens the item's detail as a modal dialog.
    ModalDriver detail(QStringLiteral("frmInvDetail"));
    detail.Then([](QDialog& dialog) {
        auto& form = static_cast<TfrmInvDetail&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Inventory Detail - 123AC - PASSENGER NORMAL");
        ASSERT_EQ(form.HistoryGrid->rowCount(), 3);
        // The rows follow the order of events: received, moved, damaged. Row 2 therefore holds the
        // new status in column 3 and the place where it was set in column 4.
        EXPECT_EQ(form.HistoryGrid->item(1, 0)->text(), "Moved");
        EXPECT_EQ(form.HistoryGrid->item(2, 3)->text(), "Damaged");
        EXPECT_EQ(form.HistoryGrid->item(2, 4)->text(), "ANNEX");
        QTest::mouseClick(form.btnExit, Qt::LeftButton);
    });
    // The mouse events need a point inside the viewport, so the window is enlarged and the item
    // scrolled into view before its rectangle is taken.
    locations.resize(900, 900);
    locations.InvDetailGrid->scrollToItem(locations.InvDetailGrid->item(item, 1));
    const QRect cell = locations.InvDetailGrid->visualItemRect(locations.InvDetailGrid->item(item, 1));
    // The first press of the pair picks the cell the second one double-clicks.
    QTest::mouseClick(locations.InvDetailGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(locations.InvDetailGrid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(detail.AllStepsRun());

    // The summary report says the same.
    TrptInvSum report(Data(), Tbls(), 1);
    const QString file = DataFolder() + "/summary.pdf";
    // The report is checked through its written PDF, so both the figures and their layout in
    // columns are covered.
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("INVENTORY SUMMARY")) << qPrintable(text);
    EXPECT_TRUE(text.contains("FIRST MOTORS")) << qPrintable(text);
    EXPECT_TRUE(text.contains("TYPE INVENTORY RANGE REC DATE TOTAL AVL ISS MIS DMG RET RES STL")) << qPrintable(text);
    // 10 in total, 8 available, none issued or missing, 2 damaged, then zeros: the same figures as
    // in the tables, with the receiving date in front.
    EXPECT_TRUE(text.contains("PASSENGER NORMAL 123AB 123AK 05/15/2024 10 8 0 0 2 0 0 0")) << qPrintable(text);
}

// Each bad entry has to give its own message, put the focus on the field at fault and leave the
// tables empty.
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
        // The cases in turn: a serial in the wrong shape; an end before the beginning, where ten
        // plates from 123AK (K to T) should end at 123AT; a count of zero; and a count holding the
        // letter O in place of a zero. The last two expect the fault on the count, not on the
        // equal serials.
        for (const Case& c : {Case{"12AAB", "123AK", "10", "The beginning serial does not match the required format.", form.txtBegSerial},
                              Case{"123AK", "123AB", "10", "The ending serial number should be 123AT using a batch count of 10.",
                                   form.txtEndSerial},
                              Case{"123AB", "123AB", "0", "The batch count must be greater than zero.", form.txtBatchCount},
                              Case{"123AB", "123AB", "1O", "The batch count must contain only numeric characters.", form.txtBatchCount}}) {
            // All three fields are typed again for each case, since a refused entry keeps its
            // texts and would carry over into the next one.
            Type(form.txtBegSerial, c.first);
            Type(form.txtEndSerial, c.last);
            Type(form.txtBatchCount, c.count);
            QTest::mouseClick(form.cmdOK, Qt::LeftButton);
            EXPECT_EQ(Prompts().LastText().toStdString(), c.message);
            // focusWidget gives the form's own focus child, so the check does not need the window
            // to be active on the desktop.
            EXPECT_EQ(form.focusWidget(), c.focus) << c.message;
        }
        // The field holds five digits: a million cannot be typed.
        Type(form.txtBatchCount, "1000000");
        // The keys beyond the fifth are dropped, so seven typed digits leave the first five,
        // 10000.
        EXPECT_EQ(form.txtBatchCount->text(), "10000");
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    // Range and item counts are read in one row, so 0/0 shows that no half of an entry was stored.
    EXPECT_EQ(Rows(Data(), "SELECT (SELECT COUNT(*) FROM MAIMST)||'/'||(SELECT COUNT(*) FROM MAIDET)"), QStringList{"0/0"});
}

// The same delete is tried twice: with 100AB reserved it must leave the range alone, and after the
// plate is returned it must remove the range with all that hangs on it.
TEST_F(InvWindowsTest, DeleteAsksAndRefusesARangeWithAnItemInUse)
{
    // Four plates from 100AA, so the range ends at 100AD, as the question below shows.
    Receive("PAN", QString(), "100AA", 4);
    db::Table& regt = Registration("C0001");
    Reserve(regt, "100AB");
    TfrmInvList list;
    list.show();
    ASSERT_EQ(list.InvMasterGrid->rowCount(), 1);

    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    Prompts().QueueAnswer(mrYes);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    // The question is the first prompt and the refusal the last, so the state of the items is
    // judged after the user has said yes.
    EXPECT_EQ(Prompts().Texts().value(0),
              "About to delete\r\nPASSENGER NORMAL\r\n100AA - 100AD 4 items.\r\nOK to continue?");
    EXPECT_EQ(Prompts().LastText(), "All items in range must be available.");
    EXPECT_EQ(list.InvMasterGrid->rowCount(), 1);

    // Returning the plate makes all four available again, which is the condition the refusal
    // named.
    Return(regt, "100AB");
    Prompts().QueueAnswer(mrYes);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(list.InvMasterGrid->rowCount(), 0);
    // History, items and location ranges must go together with the master range, or rows would
    // stay behind for a range that no longer exists.
    EXPECT_EQ(Rows(Data(), "SELECT (SELECT COUNT(*) FROM MAIHST)||'/'||(SELECT COUNT(*) FROM MAIDET)||'/'||"
                           "(SELECT COUNT(*) FROM MAILOCMST)"),
              QStringList{"0/0/0"});
}

// Covers which registrations count for a day, how they are grouped and totalled, and how the saved
// files are named.
TEST_F(InvWindowsTest, ThePlateReportOfADayIsSavedPerCompanyAndTypeAndADayWithoutPlatesSaysSo)
{
    const QDate day(2024, 5, 15);
    // The owners' names are enciphered on disk, as in the field.
    const ScopedInitEnc cipher;
    TEncTable regt(Data(), QStringLiteral("MAREGT"));
    regt.Open();
    // Four of the six rows belong in the report: three for company 1 and one for company 2. C0005
    // has status A and C0006 was processed the day before, so both must stay out.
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
        // The report prints the expiry year in two digits, so each plate shows 26 under YEAR.
        regt.FieldByName("PlateExpDate")->SetAsDate(QDate(2026, 5, 31));
        regt.Post();
    }
    regt.Close();

    TfrmPlateRpt report(Data());
    // The mode and the day are set before Save, which writes the file for that day and returns its
    // path.
    report.SetMode(true, day);
    const QString file = report.Save(m_app->KrfFolder());
    // The name holds the day as 240515 followed by a letter, which starts at A.
    EXPECT_EQ(QFileInfo(file).fileName(), "I240515A.KRF");
    const QString text = PdfText(file);
    // The plates are ordered by number, not by control: C0002 with 123AB comes before C0001 with
    // 123AC although it was added later. Company 1 has two PAN plates and one PAS, three in total;
    // company 2 has its single plate under its own heading.
    for (const char* expected :
         {"DEALERSHIP REPORTING", "DEALER : FIRST MOTORS D1234 TRANSACTION DATE : 05/15/24",
          "CONTROL YEAR TYPE PLATE NUM OWNER NAME C0002 26 PAN 123AB SMITH ANN C0001 26 PAN 123AC SMITH ANN "
          "PLATES ISSUED FOR TYPE (PAN) : 2",
          "PLATES ISSUED FOR TYPE (PAS) : 1 TOTAL PLATES ISSUED : 3", "DEALER : SECOND AUTO D5678",
          "PLATES ISSUED FOR TYPE (PAN) : 1 TOTAL PLATES ISSUED : 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(text);
    EXPECT_FALSE(text.contains("123AD") || text.contains("123AE")) << qPrintable(text);

    // The next day has no registrations, yet a file is still written, and the notice is its whole
    // text.
    TfrmPlateRpt quiet(Data());
    quiet.SetMode(true, day.addDays(1));
    const QString empty = quiet.Save(m_app->KrfFolder());
    EXPECT_EQ(QFileInfo(empty).fileName(), "I240516A.KRF");
    EXPECT_EQ(PdfText(empty), "NO REGISTRATION ACTIVITY FOR INVENTORY PLATE REPORT");
    TfrmPlateRpt again(Data());
    again.SetMode(true, day);
    // A second report for the first day gets the letter B, so the file saved earlier is not
    // overwritten.
    EXPECT_EQ(QFileInfo(again.Save(m_app->KrfFolder())).fileName(), "I240515B.KRF");
}

// A decal range has a series and no serials; this checks that the series is printed where plates
// show their first and last serial.
TEST_F(InvWindowsTest, TheSummaryOpensInThePreviewWithTheDecalsSeries)
{
    Receive("PAN", QString(), "100AA", 3);
    // The decal range is written straight into the master table, without location ranges or items,
    // so the summary has to take its 50 from the master row. The id 7 keeps clear of the range
    // just received.
    ExecSql(Data(), "INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvCount, IvAvailable, IvRcvdDate) "
                    "VALUES (7, 1, 'DEC', '2025', 50, 50, ?)",
            {QDate(2024, 5, 1)});
    // The preview is held in a unique_ptr because its creator leaves it to the caller to delete.
    std::unique_ptr<TfrmReportPreview> preview(CreateInventorySummaryPreview());
    ASSERT_TRUE(preview->Pages());
    EXPECT_EQ(preview->Pages()->PageCount(), 1);
    TrptInvSum report(Data(), Tbls(), 1);
    const QString file = DataFolder() + "/decals.pdf";
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("DECAL 2025 05/01/2024 50 50")) << qPrintable(text);
    // The plate range prints beside the decals with its serials, three plates from 100AA to 100AC.
    EXPECT_TRUE(text.contains("PASSENGER NORMAL 100AA 100AC 05/15/2024 3 3")) << qPrintable(text);
}

// Picks one of two ranges with the keyboard, then checks that the report holds that range and not
// the other, and how the owner column is filled.
TEST_F(InvWindowsTest, TheDetailReportListsThePickedRangesWithTheirLocationsSerialsAndOwners)
{
    const ScopedInitEnc cipher;
    Receive("PAN", QString(), "100AA", 3);
    Receive("CON", QString(), "10001", 2, 2, 1);
    db::Table& regt = Registration("C0001");
    Reserve(regt, "100AB");
    // The registration is removed after the reservation, so 100AB is still reserved for C0001 but
    // no owner can be found. The report then prints an asterisk in place of the name.
    ExecSql(Data(), "DELETE FROM MAREGT");

    TfrmInvReportList list;
    list.show();
    ASSERT_EQ(list.grdRanges->rowCount(), 2);
    const int pan = RowOf(list.grdRanges, 0, "PASSENGER NORMAL");
    ASSERT_GE(pan, 0);
    list.grdRanges->setCurrentCell(pan, 0);
    list.grdRanges->setFocus();
    QTest::keyClick(list.grdRanges, Qt::Key_Space);
    EXPECT_TRUE(list.btnPrint->isEnabled());
    // Space moves the cursor on to the next row, so the row is made current again before each
    // further press. Three presses leave the range picked: on, off, on.
    list.grdRanges->setCurrentCell(pan, 0);
    QTest::keyClick(list.grdRanges, Qt::Key_Space);
    EXPECT_FALSE(list.btnPrint->isEnabled()) << "picked and put back";
    list.grdRanges->setCurrentCell(pan, 0);
    QTest::keyClick(list.grdRanges, Qt::Key_Space);
    QTest::mouseClick(list.btnPrint, Qt::LeftButton);
    EXPECT_EQ(list.result(), QDialog::Accepted);

    // The report takes the ids that Print has just stored in the shared selection.
    TrptInvDetail report(Data(), Tbls(), 1, InvDetailSelection());
    const QString file = DataFolder() + "/detail.pdf";
    ASSERT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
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
}

} // namespace
