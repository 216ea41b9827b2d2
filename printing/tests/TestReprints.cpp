// The reprint windows: the reprint selection of completed registrations (its list, sort,
// kept choices, the UR-1D limit and what Print prints) and the entry dialogs' forms
// selection.

#include "RegtPrintTest.h"

#include "ModalDriver.h"
#include "TfrmReportPreview.h"
#include "forms/ReprintRules.h"
#include "forms/TfrmPrintSelect.h"
#include "WindowChecks.h"
#include "forms/TfrmRegtRepSel.h"

#include "session/Clock.h"
#include "settings/TGlobal.h"
#include "ui/PromptService.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The tests count processing dates back from this day, and the clock is held to it, so one day ago
// is 2024-05-14 whenever they run. That matters most for the one-day limit on certificates.
const QDate Today(2024, 5, 15);

// The fixture fills the registration table before a window is built, then works the window through
// its grid, header and buttons as a clerk would. Results are read from the grid's model, from the
// prompts shown and from the recorded print jobs.
class ReprintsTest : public RegtPrintTest {
protected:
    void SetUp() override
    {
        RegtPrintTest::SetUp();
        Clock::SetFixed(QDateTime(Today, QTime(10, 30)));
    }
    void TearDown() override
    {
        // The fixed time is static and would outlast this fixture, so it is taken back here,
        // before the base class tears down what it set up first.
        Clock::SetFixed(QDateTime());
        RegtPrintTest::TearDown();
    }
    // A completed registration processed days before today.
    void AddDone(const char* control, const char* type, int daysAgo, const char* name, const char* plate)
    {
        // The status Z makes the registration a completed one, which is what the list shows. The
        // row has to exist before its date, name and plate can be set by control number.
        AddRegt({control, type, "Z"});
        SetColumns(QString::fromLatin1(control), {{"ProcDate", Today.addDays(-daysAgo)},
                                                  {"FullName", QString::fromLatin1(name)},
                                                  {"PlateNo", QString::fromLatin1(plate)}});
    }
    static QStringList Listed(const TfrmRegtRepSel& window)
    {
        // This reads the rows the model has loaded so far, in displayed order. In a long list that
        // may be fewer than the table holds.
        QStringList controls;
        const QAbstractItemModel& rows = *window.grdRegt->model();
        for (int row = 0; row < rows.rowCount(); ++row)
            controls << rows.index(row, 0).data().toString();
        return controls;
    }
    static void SelectRows(TfrmRegtRepSel& window, std::initializer_list<int> rows)
    {
        // One change of the selection, as a shift-click makes it.
        QItemSelection selection;
        // One cell per row is enough, because the Rows flag below widens the selection to whole
        // rows. ClearAndSelect drops the earlier selection in the same step, so the window reacts
        // once and not once for each row.
        for (int row : rows)
            selection.select(window.grdRegt->model()->index(row, 0), window.grdRegt->model()->index(row, 0));
        window.grdRegt->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect
                                                                | QItemSelectionModel::Rows);
    }
    static void ClickTitle(TfrmRegtRepSel& window, int column)
    {
        // The header takes its clicks on its viewport, so the section's position is asked for in
        // viewport coordinates. Five pixels in from the left edge lands within the section.
        QHeaderView* header = window.grdRegt->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
};

} // namespace

TEST_F(ReprintsTest, TheListHoldsTheCompletedRegistrationsSortedByTheClickedColumn)
{
    // The rows are added in an order that matches none of the sorts. A1 has another status and
    // must not appear at all.
    AddDone("C2", "NA", 0, "BAKER", "300AA");
    AddDone("C1", "S", 2, "CARTER", "100AA");
    AddDone("C3", "TA", 1, "ADAMS", "200AA");
    AddRegt({"A1", "NA", "A"});
    // The sort order is kept in the global settings and can carry over from elsewhere, so it is
    // set before the window reads it.
    Global->SetRegtRepSort(0);
    TfrmRegtRepSel window;
    window.show();
    EXPECT_EQ(Listed(window), (QStringList{"C1", "C2", "C3"}));
    EXPECT_EQ(window.lblSort->text(), "Sort by Control");
    struct Case {
        int column;
        const char* caption;
        QStringList order;
    };
    // The cases run one after another on the same window, so each starts from the order the last
    // one left. Plate and date give the same order here, C1, C3, C2, and the caption tells them
    // apart. By date the oldest comes first: two days ago, yesterday, today.
    const Case cases[] = {{3, "Sort by Names", {"C3", "C2", "C1"}},
                          {4, "Sort by Plate", {"C1", "C3", "C2"}},
                          {2, "Sort by Date", {"C1", "C3", "C2"}},
                          // The transaction column does not sort.
                          {1, "Sort by Date", {"C1", "C3", "C2"}}};
    for (const Case& c : cases) {
        ClickTitle(window, c.column);
        EXPECT_EQ(window.lblSort->text(), c.caption) << c.column;
        EXPECT_EQ(Listed(window), c.order) << c.column;
    }
    // The click on the transaction column left the stored order alone, so the setting still holds
    // the date sort.
    EXPECT_EQ(Global->GetRegtRepSort(), 5);
}

TEST_F(ReprintsTest, ALongNameStandsWholeOnTheOneLineOfItsRow)
{
    AddDone("C1", "NA", 0, "MONTGOMERY-WHITTAKER HOLDINGS", "400AA");
    TfrmRegtRepSel window;
    window.show();
    ASSERT_EQ(Listed(window), QStringList{"C1"});
    EXPECT_FALSE(window.grdRegt->wordWrap());
    // The column must be at least as wide as the name in the grid's own font; with wrapping off, a
    // narrower one would cut the name short.
    EXPECT_GE(window.grdRegt->horizontalHeader()->sectionSize(3),
              window.grdRegt->fontMetrics().horizontalAdvance(QStringLiteral("MONTGOMERY-WHITTAKER HOLDINGS")));
}

// More completed registrations than a page: the list reads them a page at a time, the
// selection of rows far apart is taken by their control numbers, and the row the clerk
// is on stays current when another order is chosen.
TEST_F(ReprintsTest, ALongListReadsAPageAtATimeAndKeepsTheClerksRowWhenResorted)
{
    // Names run against the control numbers: C1000 has NAME1059 and C1059 has NAME1000, so sorting
    // by name reverses the list. The byte arrays are kept in variables because AddDone receives
    // pointers into them.
    for (int i = 0; i < 60; ++i) {
        const QByteArray control = "C" + QByteArray::number(1000 + i);
        const QByteArray name = "NAME" + QByteArray::number(1059 - i);
        AddDone(control.constData(), "NA", i % 3, name.constData(), control.constData());
    }
    Global->SetRegtRepSort(0);
    TfrmRegtRepSel window;
    QAbstractItemModel& rows = *window.grdRegt->model();
    // The tester is attached before the window is shown, so it watches the first load, the later
    // pages and the sort. In Fatal mode a broken model rule ends the run at once.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    window.show();
    EXPECT_EQ(rows.rowCount(), 50) << "the first page before the count";
    // The window's activation reads the list again: its count comes a round later.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(rows.rowCount(), 60);
    EXPECT_EQ(rows.index(56, 0).data().toString(), "C1056");
    // Row 56 lies beyond the first 50 rows. Its date follows from 56 % 3 = 2, two days before
    // today.
    EXPECT_EQ(rows.index(56, 2).data().toString(), Today.addDays(-2).toString(QStringLiteral("MM/dd/yyyy")));

    SelectRows(window, {3, 56});
    EXPECT_EQ(window.SelectedControls(), (QStringList{"C1003", "C1056"}));
    EXPECT_TRUE(window.btnEForms->isEnabled());

    // By name the order turns round; the clerk's row is found where it went.
    window.grdRegt->selectionModel()->setCurrentIndex(rows.index(55, 0), QItemSelectionModel::NoUpdate);
    // The current row was C1055, whose name is NAME1004. Four names, NAME1000 to NAME1003, come
    // before it, so it must now be row 4. NoUpdate above moved the current row without touching
    // the selection.
    ClickTitle(window, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.index(0, 0).data().toString(), "C1059");
    EXPECT_EQ(window.grdRegt->currentIndex().row(), 4);
    EXPECT_EQ(window.grdRegt->currentIndex().data().toString(), "C1055");
}

TEST_F(ReprintsTest, TheDocumentChoicesAreKeptAndTheDecalReceiptIsOnlyForACompanyWithoutInventory)
{
    {
        // The inner block closes and destroys this window before the next one is built, so the
        // second can know the choices only from where they were kept. The windows are never shown,
        // which is why isHidden is asked: isVisible would be false for every box.
        TfrmRegtRepSel window;
        EXPECT_TRUE(window.chkDecal->isHidden());
        for (QCheckBox* box : {window.chkPullTicket, window.chkFeeReceipt, window.chkTempPlate})
            box->setChecked(true);
        window.close();
    }
    // The company is changed before the second window is built, and that window then offers the
    // decal receipt.
    SetCompany(true, false);
    TfrmRegtRepSel window;
    EXPECT_FALSE(window.chkDecal->isHidden());
    const TReprintChoices kept = window.Choices();
    EXPECT_TRUE(kept.pullTickets && kept.feeReceipt && kept.tempPlate);
    EXPECT_FALSE(kept.certificate || kept.application || kept.plateCancel || kept.decalReceipt);
}

TEST_F(ReprintsTest, TheCertificateOfARegistrationProcessedMoreThanADayAgoIsRefused)
{
    // Yesterday is still within the limit and gives an empty result; three days ago is past it,
    // and that registration's control number is returned.
    EXPECT_EQ(LateCertificateControl({{"Y1", Today.addDays(-1)}, {"T1", Today}}, Today), QString());
    EXPECT_EQ(LateCertificateControl({{"Y1", Today.addDays(-1)}, {"O1", Today.addDays(-3)}}, Today), "O1");

    AddDone("O1", "NA", 3, "OLD", "1");
    AddDone("Y1", "NA", 1, "YESTERDAY", "2");
    Global->SetRegtRepSort(0);
    TfrmRegtRepSel window;
    window.show();
    // Sorted by control number, O1 is row 0 and Y1 row 1. Y1 alone may have its certificate
    // checked without a prompt.
    SelectRows(window, {1});
    QTest::mouseClick(window.chkCertificate, Qt::LeftButton);
    EXPECT_EQ(m_prompts->Texts(), QStringList());
    EXPECT_TRUE(window.btnPrint->isEnabled());
    // The certificate is already checked, so here it is the change of selection that brings the
    // refusal. The whole selection is dropped, Y1 included, and the buttons that need selected
    // rows go dead.
    SelectRows(window, {0, 1});
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{"You have selected to reprint the UR-1D certificate for control number O1.\n\rYou cannot do "
                          "this after 1 day from processing date.\n\rThese record(s) will not have the UR-1D "
                          "certificate printed."});
    EXPECT_TRUE(window.SelectedControls().isEmpty());
    EXPECT_FALSE(window.btnPrint->isEnabled());
    EXPECT_FALSE(window.btnEForms->isEnabled());
}

TEST_F(ReprintsTest, PrintReprintsTheCheckedDocumentsOfTheSelectedRowsInOrder)
{
    AddDone("C1", "NA", 0, "BAKER", "100AA");
    AddDone("C2", "TA", 0, "ADAMS", "200AA");
    Global->SetRegtRepSort(0);
    TfrmRegtRepSel window;
    window.show();
    EXPECT_FALSE(window.btnPrint->isEnabled());
    SelectRows(window, {0, 1});
    EXPECT_FALSE(window.btnPrint->isEnabled()) << "no document checked";
    QTest::mouseClick(window.chkFeeReceipt, Qt::LeftButton);
    QTest::mouseClick(window.chkCertificate, Qt::LeftButton);
    ASSERT_TRUE(window.btnPrint->isEnabled());
    // Each document not in the folder yet is asked for.
    for (int i = 0; i < 5; ++i)
        m_prompts->QueueAnswer(mrYes);
    QTest::mouseClick(window.btnPrint, Qt::LeftButton);
    // The jobs are grouped by document and not by registration, and the certificates come first
    // although the fee receipt was checked first. Within a group the rows keep their list order;
    // C2, of type TA, has a second certificate form.
    EXPECT_EQ(Printed(), (QStringList{"C1-REGCRT", "C2-REGCRT", "C2-REGCR2", "C1-RMVFEE", "C2-RMVFEE"}));
    EXPECT_TRUE(window.SelectedControls().isEmpty());
}

TEST_F(ReprintsTest, TheFormsSelectionPrintsThePressedFormsOfItsRegistration)
{
    AddRegt({"V1", "NA", "V", "K1"});
    // This message belongs to V1 and gives the exception report something to list.
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, 'V1', 'PLATE 9999F')"));
    TfrmPrintSelect dialog(QStringLiteral("V1"));
    dialog.show();
    EXPECT_FALSE(dialog.sbRTA->isHidden());
    // Each choice's text names its button; the application's, as a button's label, shows
    // its "&&" as one "&".
    for (QToolButton* choice : {dialog.sbRTA, dialog.sbDisclosure, dialog.sbErrorReport})
        EXPECT_NE(BuddyLabel(choice), nullptr) << choice->objectName().toStdString();
    EXPECT_EQ(BuddyLabel(dialog.sbRTA)->text(), QStringLiteral("Print Reg && Title Application"));
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    // The preview is modal and would hold up the click on Print, so its closing is arranged
    // beforehand.
    preview.Then([](QDialog& window) { window.close(); });
    for (QToolButton* choice : {dialog.sbRTA, dialog.sbDisclosure, dialog.sbErrorReport})
        QTest::mouseClick(choice, Qt::LeftButton);
    m_prompts->QueueAnswer(mrYes);  // the application is fetched when it is not in the folder
    QTest::mouseClick(dialog.btnPrint, Qt::LeftButton);
    EXPECT_EQ(preview.Showings(), 1) << "the information report in the preview";
    // Three forms were pressed, but one went to the preview, which leaves two jobs: the
    // application first, then the exception report.
    ASSERT_EQ(m_jobs.size(), 2);
    EXPECT_EQ(Printed().first(), "V1-RTAVLD");
    EXPECT_TRUE(ReadPdf(m_jobs.at(1).file).PageText(0).contains(QStringLiteral("DEAL EXCEPTION REPORT")));
    // Printing releases the three choices, while the Print button stays usable for another round.
    for (QToolButton* choice : {dialog.sbRTA, dialog.sbDisclosure, dialog.sbErrorReport})
        EXPECT_FALSE(choice->isChecked());
    EXPECT_TRUE(dialog.btnPrint->isEnabled());

    // An older forms printer section with DL 0 hides the application.
    WriteFile(DataRoot() + QStringLiteral("MACONFIG.INI"),
              ReadFile(DataRoot() + QStringLiteral("MACONFIG.INI"))
                  + "\n[KELB Forms Printer]\nName=Office Laser\nDL=0\n");
    TfrmPrintSelect without(QStringLiteral("V1"));
    EXPECT_TRUE(without.sbRTA->isHidden());
}

} // namespace
