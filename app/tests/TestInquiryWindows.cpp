// The clerk at the inquiry windows of the program on the seeded demo data root, against
// the host simulator inside the program: a vehicle inquiry typed, transmitted and
// printed; a driver's licence search from the registration dialog filling the owner; a
// registration the station lost, fetched back through the recover list.

#include "LayoutRecord.h"
#include "MainRoadTest.h"
#include "RegistrationResponder.h"
#include "TFrmInquiryInput.h"
#include "TFrmKelbInquiry.h"
#include "TPelloxMain.h"
#include "TNameInq.h"
#include "TRecoverList.h"
#include "TRecoverListModel.h"
#include "TdmKelbData.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRecoverList.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegWizard.h"
#include "TfrmRegistrationsSel.h"
#include "Wirrel.h"
#include "WindowChecks.h"

#include "crypto/TEncTable.h"
#include "data/TModuleTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "services/IInquiryServices.h"
#include "ui/ChildForms.h"
#include "ui/MessageBoxes.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const char* const kVin = "1FAXK2DE9FU159083";

// The register of the RMV this test's host keeps: one vehicle and one person.
const QByteArray kRegister = "\n"
                             "[Vehicle 1FAXK2DE9FU159083]\n"
                             "S4TitleNumber=BT300000\n"
                             "S4AddressB1=2015\n"
                             "S4AddressC1=FORD/FUSION/4D\n"
                             "S5FirstOwnerType=I\n"
                             "S5OwnerNameAndDL=AVERY A ALDERWICK/S10000000\n"
                             "\n"
                             "[Party S10000000]\n"
                             "Type=I\n"
                             "LastName=ALDERWICK\n"
                             "FirstName=AVERY\n"
                             "MiddleName=A\n"
                             "BirthDate=19500101\n"
                             "EntityKey=E100\n"
                             "Address=10 ELM ST//BOSTON/02118/MA/L100\n";

class InquiryWindowsTest : public MainRoadTest {
protected:
    InquiryWindowsTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    void StartOnDemoRoot()
    {
        // A business with 500 addresses on file under a 12-character FID.
        QByteArray business = "\n[Party 043000911XYZ]\nType=C\nLastName=ROSCARROCK LANDSCAPING\nEntityKey=E900\n";
        for (int i = 1; i <= 500; ++i)
            business += "Address=" + QByteArray::number(i) + " SHORE RD//SALEM/01970/MA/L" + QByteArray::number(i) + "\n";
        WriteFile(ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini"), kUsers + kRegister + business);
        OpenListOnDemoRoot();
    }

    // The host completes a new issue of the control number on the plate.
    static void HostCompletes(const char* control, const char* plate)
    {
        const std::shared_ptr<wirrel::RegistrationResponder> host =
            wirrel::InstallRegistrationResponders(wirrel::Simulator());
        wirrel::LayoutRecord request;
        const std::pair<const char*, const char*> values[] = {
            {"Control", control}, {"DealerNbr", "D0001234"},        {"TransType", "NA"},
            {"PlateNo", plate},   {"VehVIN", kVin},                  {"Owner1LastName", "ALDERWICK"},
            {"Owner1Type", "I"},  {"Owner1FirstName", "AVERY"}};
        request.SetValue(HostMapReplyHeader, "TranType", "REGT");
        for (const auto& [column, value] : values)
            request.SetValue(HostMapRegtRequest, column, value);
        host->ScriptNextStatus("0");
        QByteArray reply;
        QString text;
        host->Respond(request.Text(), reply, text);
        ASSERT_TRUE(host->Completed().contains(control));
    }

    static QString Query(const QString& sql)
    {
        db::Query q(db::Database::ForFolder(KELBApplication->DataFolder()), sql);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.FieldAt(i)->AsString().trimmed();
            rows << cells.join(QLatin1Char('/'));
        }
        return rows.join(QLatin1Char('|'));
    }

    template <typename Form>
    static Form* Child(const char* formClass)
    {
        return qobject_cast<Form*>(ChildForms().FindChildForm(QString::fromLatin1(formClass)));
    }
};

TEST_F(InquiryWindowsTest, AVinInquiryIsTypedTransmittedAndPrinted)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    QAction* inquiry = Window().Action(QStringLiteral("actInquiry"));
    ASSERT_TRUE(inquiry->isEnabled());
    inquiry->trigger();
    Settle();
    auto* list = Child<TFrmKelbInquiry>("TFrmKelbInquiry");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dgInquiries->model()->rowCount(), 0);
    EXPECT_FALSE(list->btnTransmit->isEnabled());

    QTest::mouseClick(list->btnNew, Qt::LeftButton);
    Settle();
    auto* input = Child<TFrmInquiryInput>("TFrmInquiryInput");
    ASSERT_NE(input, nullptr);
    // The company's next control number is drawn; nothing searched yet: no save.
    EXPECT_EQ(input->txtControlNumber->text(), QStringLiteral("A0001"));
    EXPECT_FALSE(input->actSave->isEnabled());
    // The dash is dropped as typed; a VIN shuts the plate and title boxes.
    QTest::keyClicks(input->txtVINNumber, QStringLiteral("1FAXK-2DE9FU159083"));
    EXPECT_EQ(input->txtVINNumber->text(), QString::fromLatin1(kVin));
    EXPECT_FALSE(input->txtPlateNumber->isEnabled());
    EXPECT_FALSE(input->txtTitleNumber->isEnabled());
    ASSERT_TRUE(input->actSave->isEnabled());
    // The box under the title number is named.
    ASSERT_NE(BuddyLabel(input->txtReasonCode), nullptr);
    EXPECT_EQ(BuddyLabel(input->txtReasonCode)->text(), QStringLiteral("Reason Code:"));
    QTest::mouseClick(input->btnSave, Qt::LeftButton);
    Settle();
    // Saved; the window is ready for the next inquiry under the next number.
    EXPECT_EQ(input->txtVINNumber->text(), QString());
    EXPECT_EQ(input->txtControlNumber->text(), QStringLiteral("A0002"));
    QTest::mouseClick(input->btnExit, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Child<TFrmInquiryInput>("TFrmInquiryInput"), nullptr);
    // The number drawn and not used goes back to the company.
    EXPECT_EQ(Query(QStringLiteral("SELECT ControlNo FROM MACOMPNY")), QStringLiteral("A0002"));

    ASSERT_EQ(list->dgInquiries->model()->rowCount(), 1);
    const QModelIndex vinCell = list->dgInquiries->model()->index(0, 1);
    EXPECT_EQ(vinCell.data().toString(), QString::fromLatin1(kVin));
    EXPECT_EQ(NarrowColumns(*list->dgInquiries, *list->dgInquiries->horizontalHeader()), QStringList());
    // A click makes the row the row in hand and marks nothing, as the hint says; a double
    // click marks it, on aqua and, highlighted, in red type, and Transmit can be pressed;
    // the next double click puts it back.
    QWidget* grid = list->dgInquiries->viewport();
    const QPoint cell = list->dgInquiries->visualRect(vinCell).center();
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell);
    EXPECT_TRUE(list->dgInquiries->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_FALSE(list->btnTransmit->isEnabled());
    EXPECT_FALSE(vinCell.data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(RowPixelsOfColour(*list->dgInquiries, 0, Qt::red), 0);
    DoubleClick(grid, cell);
    EXPECT_TRUE(list->btnTransmit->isEnabled());
    EXPECT_EQ(vinCell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::cyan));
    EXPECT_GT(RowPixelsOfColour(*list->dgInquiries, 0, Qt::red), 0) << "the highlighted marked row shows its mark";
    list->dgInquiries->clearSelection();
    EXPECT_GT(RowPixelsOfColour(*list->dgInquiries, 0, Qt::cyan), 0);
    DoubleClick(grid, cell);
    EXPECT_FALSE(list->btnTransmit->isEnabled());
    EXPECT_FALSE(vinCell.data(Qt::BackgroundRole).isValid());
    DoubleClick(grid, cell);
    ASSERT_TRUE(list->btnTransmit->isEnabled());
    // The status bar follows the run's decoding and printing.
    QStringList progress;
    QObject::connect(list->Status, &QStatusBar::messageChanged,
                     [&progress](const QString& text) { progress << text; });
    QTest::mouseClick(list->btnTransmit, Qt::LeftButton);
    Settle();
    EXPECT_EQ(progress, (QStringList{QStringLiteral("Processing Inquiry (VIN:") + QString::fromLatin1(kVin)
                                         + QStringLiteral(")"),
                                     QStringLiteral("Printing Inquiry. Please wait..."), QString()}));

    EXPECT_EQ(Query(QStringLiteral("SELECT ControlNbr, Status, InqRecordPrinted, S4AddressC1 FROM KelbInquiry")),
              QStringLiteral("A0001/0/Yes/FORD/FUSION/4D"));
    EXPECT_EQ(PrintedFiles().size(), 1);
    // Printed rows leave the view, and come back with the printed ones.
    EXPECT_EQ(list->dgInquiries->model()->rowCount(), 0);
    QTest::mouseClick(list->cbIncludePrintedInquiry, Qt::LeftButton);
    EXPECT_EQ(list->dgInquiries->model()->rowCount(), 1);
    EXPECT_EQ(Prompts(), QString());
    list->close();
    Settle();
    // The closed list's status bar is gone from the module: a run without the window
    // (an insurance verification's) shows its progress nowhere.
    ASSERT_EQ(Child<TFrmKelbInquiry>("TFrmKelbInquiry"), nullptr);
    QString insurer;
    QString insurerCode;
    EXPECT_FALSE(dmKelbData->RunInquiry(false, false, false, insurer, insurerCode));
}

TEST_F(InquiryWindowsTest, ADriversLicenceSearchFromTheRegistrationDialogFillsTheOwner)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    ModalDriver wizard(QStringLiteral("frmRegWizard"));
    wizard.Then([](QDialog& dialog) { QTest::mouseClick(static_cast<TfrmRegWizard&>(dialog).cmdOK, Qt::LeftButton); });
    QTest::mouseClick(List()->btnRegistration, Qt::LeftButton);
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    Activate();

    Choose("dblcbOwner1Type", "I");
    Type("dblcbOwner1LastName", QStringLiteral("TO BE FOUND"));
    Type("odsfOwner1FirstName", QStringLiteral("SOMEONE"));
    Type("odpfOwner1DOB", QStringLiteral("01011950"));
    Choose("dblcbOwner1DLState", "MA");
    Type("odsfOwner1DL", QStringLiteral("S10000000"));
    Press("btnOwner1DLSearch");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("Owner1LastName"), "ALDERWICK");
    EXPECT_EQ(Row("Owner1FirstName"), "AVERY");
    EXPECT_EQ(Row("Owner1MiddleName"), "A");
    EXPECT_EQ(Row("Owner1DOBCalc"), "01/01/1950");
    // The licence searched by stays, with its state.
    EXPECT_EQ(Row("Owner1DLState"), "MA");
    EXPECT_EQ(Shown("dblcbOwner1DLState"), QStringLiteral("MA"));
    EXPECT_EQ(Row("Owner1DL"), "S10000000");
    EXPECT_EQ(Shown("odsfOwnerAddr1"), QStringLiteral("10 ELM ST"));
    // The placeholder row of the search is gone.
    EXPECT_EQ(Query(QStringLiteral("SELECT ControlNbr FROM KelbInquiry")), QString());
}

TEST_F(InquiryWindowsTest, ALostRegistrationIsRecoveredFromTheHostWithItsPlateIssued)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    // The host completed registration D0001 on plate 100AA; the station has no row of it.
    HostCompletes("D0001", "100AA");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(StoredColumn(QStringLiteral("D0001"), "Status"), QStringLiteral("<no row>"));

    QStringList outcomes;
    ModalDriver recover(QStringLiteral("frmRecoverList"));
    recover.Then([&outcomes](QDialog& dialog) {
        auto& form = static_cast<TfrmRecoverList&>(dialog);
        EXPECT_FALSE(form.btnTransmit->isEnabled());
        // Typed in lower case, one number a row; a blank row and a repeated number are
        // not taken.
        for (const char* typed : {"d0001", "x9999", "", "D0001"}) {
            QTableView& grid = *form.dbgRecover;
            const QModelIndex cell = grid.model()->index(grid.model()->rowCount() - 1, 0);
            grid.setCurrentIndex(cell);
            grid.edit(cell);
            auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, QString::fromLatin1(typed));
            QTest::keyClick(editor, Qt::Key_Return);
            // The editor commits, then the grid is read again: two rounds of events.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        const QAbstractItemModel& rows = *form.dbgRecover->model();
        ASSERT_EQ(rows.rowCount(), 3);
        ASSERT_TRUE(form.btnTransmit->isEnabled());
        QTest::mouseClick(form.btnTransmit, Qt::LeftButton);
        for (int row = 0; row + 1 < rows.rowCount(); ++row)
            outcomes << rows.index(row, 0).data().toString() + QLatin1Char(' ') + rows.index(row, 1).data().toString();
        QTest::mouseClick(form.btnExit, Qt::LeftButton);
    });
    // The host has a message for the clerk: the run's closing session shows it waiting.
    wirrel::Simulator().SetMessagePending(true, QStringLiteral("Host maintenance tonight"));
    EXPECT_FALSE(Window().MessagePanelWidget()->isVisibleTo(&Window()));
    QAction* menu = Window().Action(QStringLiteral("mnuRecover"));
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    Settle();
    ASSERT_TRUE(recover.AllStepsRun());
    EXPECT_TRUE(Window().MessagePanelWidget()->isVisibleTo(&Window()));

    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("D0001 Completed Registration Successfully Recovered."),
                                     QStringLiteral("X9999 Failure - NO RECORD FOUND")}));
    EXPECT_TRUE(Prompts().contains(QStringLiteral("Control number already exists."))) << Prompts().toStdString();
    EXPECT_EQ(StoredColumn(QStringLiteral("D0001"), "Status"), QStringLiteral("Z"));
    EXPECT_EQ(StoredColumn(QStringLiteral("D0001"), "PlateNo"), QStringLiteral("100AA"));
    EXPECT_EQ(StoredColumn(QStringLiteral("D0001"), "Owner1LastName"), QStringLiteral("ALDERWICK"));
    EXPECT_EQ(Query(QStringLiteral("SELECT IvStat, IvControlID FROM MAIDET WHERE IvSerial = '100AA'")),
              QStringLiteral("I/D0001"));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM MAIHST H JOIN MAIDET D ON D.IvDetailID = H.IvDetailID "
                                   "WHERE D.IvSerial = '100AA' AND H.IvNewStat = 'I'")),
              QStringLiteral("1"));
    // Nothing was rebuilt for the number the host did not know.
    EXPECT_EQ(StoredColumn(QStringLiteral("X9999"), "Status"), QStringLiteral("<no row>"));
}

// The recover list over more rows than a page: its grid reads them a page at a time, a
// number typed over a row far down is written to that row (by its number), and the clerk
// stays on his row, by its identity, when the rows are read again.
TEST_F(InquiryWindowsTest, TheRecoverListReadsItsRowsAPageAtATimeAndTypingWritesThroughToTheRow)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    for (int i = 0; i < 120; ++i)
        data->Execute(QStringLiteral("INSERT INTO MARECOVR (CompanyId, Control, Msg1) VALUES (?, ?, 'Ready')"),
                      {ActiveCompanyId(), QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'))});
    data->Execute(QStringLiteral("INSERT INTO MARECOVR (CompanyId, Control, Msg1) VALUES (?, 'OTHERCO', 'Ready')"),
                  {ActiveCompanyId() + 1});

    TfrmRecoverList form;
    QTableView& grid = *form.dbgRecover;
    QAbstractItemModel& rows = *grid.model();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.show();
    EXPECT_EQ(form.focusWidget(), &grid) << "the list opens with the focus in its grid";
    EXPECT_TRUE(grid.currentIndex().isValid());
    EXPECT_EQ(rows.rowCount(), 51) << "the first page and the empty row, before the count";
    QCoreApplication::processEvents();
    ASSERT_EQ(rows.rowCount(), 121);
    EXPECT_EQ(rows.index(100, 0).data().toString(), "R0100");
    EXPECT_EQ(rows.index(100, 1).data().toString(), "Ready");
    EXPECT_EQ(rows.index(120, 0).data().toString(), "");
    EXPECT_FALSE(rows.flags(rows.index(100, 1)).testFlag(Qt::ItemIsEditable));

    // Typing over a row far down: that row takes the number, and the clerk moves on; a
    // number the list holds already is refused with the module's message.
    const auto type = [&](int row, const QString& text) {
        const QModelIndex cell = rows.index(row, 0);
        grid.scrollTo(cell);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const QString before = Query(QStringLiteral("SELECT rowid FROM MARECOVR WHERE Control = 'R0100'"));
    type(100, QStringLiteral("r9100"));
    EXPECT_EQ(Query(QStringLiteral("SELECT rowid FROM MARECOVR WHERE Control = 'R9100'")), before);
    EXPECT_EQ(rows.index(100, 0).data().toString(), "R9100");
    EXPECT_EQ(grid.currentIndex().row(), 101);
    type(101, QStringLiteral("R0000"));
    EXPECT_TRUE(Prompts().contains(QStringLiteral("Control number already exists."))) << Prompts().toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM MARECOVR WHERE Control IN ('R0000', 'R0101')")), "2");
    type(120, QStringLiteral("N0001"));
    EXPECT_EQ(rows.rowCount(), 122);
    EXPECT_EQ(rows.index(120, 0).data().toString(), "N0001");

    // Another station takes a row out above the clerk: he stays on his number.
    grid.setCurrentIndex(rows.index(50, 0));
    data->Execute(QStringLiteral("DELETE FROM MARECOVR WHERE Control = 'R0010'"));
    form.RefreshGrid();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().data().toString(), "R0050");
    EXPECT_EQ(grid.currentIndex().row(), 49);

    // Delete takes the row the clerk is on, by its number.
    m_prompts->QueueAnswer(mrYes);
    QTest::mouseClick(form.btnDelete, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_prompts->LastText(), "About to delete R0050. OK to continue?");
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM MARECOVR WHERE Control = 'R0050'")), "0");
    EXPECT_EQ(grid.currentIndex().data().toString(), "R0051");
    form.close();
}

// The recover list's cursor holds the row in hand only: a load replaces the rows from the
// one the clerk is on to the end (every row when he is on none), and a run rebuilds each
// registration on a cursor of that registration alone; closing leaves the module's cursors
// whole for their next users.
TEST_F(InquiryWindowsTest, TheRecoverListsCursorsHoldTheRowInHandOnly)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    HostCompletes("D0006", "100AC");
    ASSERT_FALSE(HasFatalFailure());
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    for (const char* control : {"K0001", "K0002"})
        data->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status) VALUES (?, ?, 'A')"),
                      {ActiveCompanyId(), QString::fromLatin1(control)});
    const auto listed = [](const TRecoverList& recover) {
        QStringList controls;
        for (const auto& [control, outcome] : recover.Outcomes())
            controls << control + QLatin1Char(' ') + outcome;
        return controls;
    };
    TRecoverList recover(*dmPELLOXRegt);
    recover.Open();
    db::Table& list = *dmPELLOXRegt->RecoverTbl();
    recover.LoadControlList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")});
    EXPECT_EQ(list.RecordCount(), 0);
    TRecoverListModel rows(*dmPELLOXRegt);
    ASSERT_TRUE(rows.GoTo(QStringLiteral("A2")));
    EXPECT_EQ(list.RecordCount(), 1);
    recover.LoadControlList({QStringLiteral("A9"), QStringLiteral("A1")});
    EXPECT_EQ(listed(recover), (QStringList{"A1 Ready", "A9 Ready"}));
    recover.LoadControlList({QStringLiteral("D0006")});
    EXPECT_EQ(listed(recover), QStringList{"D0006 Ready"});

    recover.Transmit();
    EXPECT_EQ(listed(recover), QStringList{"D0006 Completed Registration Successfully Recovered."});
    EXPECT_EQ(StoredColumn(QStringLiteral("D0006"), "Status"), QStringLiteral("Z"));
    EXPECT_EQ(dmPELLOXRegt->RegtRcvrTbl()->RecordCount(), 1);
    recover.Close();
    for (const db::Table* cursor : {static_cast<db::Table*>(dmPELLOXRegt->RegtRcvrTbl()), &list})
        EXPECT_FALSE(cursor->Filtered());
}

TEST_F(InquiryWindowsTest, TheListModeRebuildsOnlyTheListTable)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    HostCompletes("D0002", "100AB");
    ASSERT_FALSE(HasFatalFailure());
    TRecoverList recover(*dmPELLOXRegt);
    recover.Open();
    recover.RefillList({QStringLiteral(" d0002 "), QString(), QStringLiteral("D0002")});
    recover.Close();
    EXPECT_EQ(Query(QStringLiteral("SELECT Control, Status, PlateNo FROM MAREGTLST")), QStringLiteral("D0002/Z/100AB"));
    EXPECT_EQ(StoredColumn(QStringLiteral("D0002"), "Status"), QStringLiteral("<no row>"));
    EXPECT_EQ(Query(QStringLiteral("SELECT IvStat FROM MAIDET WHERE IvSerial = '100AB'")), QStringLiteral("A"));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM MAIHST")), Query(QStringLiteral("SELECT COUNT(*) FROM MAIDET")));
}

TEST_F(InquiryWindowsTest, ThePlateOfAnotherCompanyIsNotTouchedByARecovery)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    data->Execute(QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyId, IvTagType, IvSeries) "
                                 "VALUES (900, 2, 'PAN', 'PAN')"));
    data->Execute(QStringLiteral("INSERT INTO MAIDET (IvMasterID, IvLocMasterID, IvSerial, IvStat) "
                                 "VALUES (900, 0, '777ZZ', 'A')"));
    HostCompletes("D0003", "777ZZ");
    ASSERT_FALSE(HasFatalFailure());
    TRecoverList recover(*dmPELLOXRegt);
    recover.Open();
    recover.LoadControlList({QStringLiteral("D0003")});
    recover.Transmit();
    EXPECT_EQ(recover.Outcomes(),
              (QList<QPair<QString, QString>>{
                  {QStringLiteral("D0003"), QStringLiteral("Completed Registration Successfully Recovered.; 777ZZ Not found")}}));
    recover.Close();
    EXPECT_EQ(Query(QStringLiteral("SELECT IvStat FROM MAIDET WHERE IvSerial = '777ZZ'")), QStringLiteral("A"));
}

// A host library that answers every send with a code outside its own: the first control
// number is sent the bounded number of times, the clerk is told the code each time, as
// the inquiry run tells it, and the list stays ready for the next try.
TEST_F(InquiryWindowsTest, ARecoverListOnAHostAnsweringCode9ForeverEndsNamingTheCodeAndStaysReady)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 10; ++i)
        wirrel::Simulator().PushResult({9, QByteArray(), QString()});
    TRecoverList recover(*dmPELLOXRegt);
    recover.Open();
    recover.LoadControlList({QStringLiteral("D0004"), QStringLiteral("D0005")});
    m_prompts->Clear();
    recover.Transmit();
    EXPECT_EQ(wirrel::Simulator().ScriptedCount(), 7);
    const QString unexpected = QStringLiteral("Unexpected return code from Wirrel Send Receive. RC = 9");
    EXPECT_EQ(Prompts(), QStringList({unexpected, unexpected, unexpected}).join(QLatin1Char('|')));
    EXPECT_EQ(recover.Outcomes(), (QList<QPair<QString, QString>>{{QStringLiteral("D0004"), QStringLiteral("Ready")},
                                                                  {QStringLiteral("D0005"), QStringLiteral("Ready")}}));
    recover.Close();
    EXPECT_EQ(StoredColumn(QStringLiteral("D0004"), "Status"), QStringLiteral("<no row>"));
}

TEST_F(InquiryWindowsTest, TenThousandTypedLinesLeaveOneRowPerControlNumber)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    QStringList lines;
    for (int i = 0; i < 10000; ++i) {
        const QString control = QStringLiteral("r%1").arg(i % 2500, 4, 10, QLatin1Char('0'));
        lines << (i % 3 == 0 ? QString() : i % 2 ? control.toUpper() : QStringLiteral("  ") + control);
    }
    const QStringList clean = TRecoverList::CleanControlList(lines);
    EXPECT_EQ(clean.size(), 2500);
    EXPECT_EQ(clean.first(), QStringLiteral("R0001"));
    TRecoverList recover(*dmPELLOXRegt);
    recover.Open();
    recover.LoadControlList(lines);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*), MIN(Control), MAX(Control) FROM MARECOVR WHERE Msg1 = 'Ready'")),
              QStringLiteral("2500/R0000/R2499"));
    recover.Close();
}

// The name searches on the inquiry data module with a chooser that plays the clerk.
TEST_F(InquiryWindowsTest, AnFidSearchPagesThroughFiveHundredAddresses)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    NameSearchRecord().Clear();
    NameSearchRecord().searchValue = QStringLiteral("043000911XYZ");
    NameSearchRecord().searchKind = QStringLiteral("F");
    NameSearchRecord().searchFlag = QStringLiteral("Y");
    QList<int> entriesPerPage;
    int lastPageMore = -1;
    const bool chosen = TNameInq::Execute(*dmKelbData, [&](const TNamePage& page, int& entry) {
        entriesPerPage << int(page.entries.size());
        if (page.more)
            return TNameChoice::More;
        lastPageMore = 0;
        entry = int(page.entries.size()) - 1;
        return TNameChoice::Chosen;
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(entriesPerPage, QList<int>(50, 10));
    EXPECT_EQ(lastPageMore, 0);
    EXPECT_EQ(NameSearchRecord().mailingLine1, QStringLiteral("500 SHORE RD"));
    EXPECT_EQ(NameSearchRecord().mailingCity, QStringLiteral("SALEM"));
    EXPECT_EQ(NameSearchRecord().mailingZip, QStringLiteral("01970"));
    EXPECT_EQ(NameSearchRecord().mailingState, QStringLiteral("MA"));
    EXPECT_EQ(NameSearchRecord().entityLocKey, QStringLiteral("L500"));
    EXPECT_EQ(NameSearchRecord().lastName, QStringLiteral("ROSCARROCK LANDSCAPING"));
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM KelbInquiry")), QStringLiteral("0"));
}

TEST_F(InquiryWindowsTest, ASearchWithoutAnswerReadsNoOtherClerksAnswers)
{
    StartOnDemoRoot();
    ASSERT_FALSE(HasFatalFailure());
    // Another clerk's answered search lies in the table.
    const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
    data->Execute(QStringLiteral("INSERT INTO KelbInquiry (CompanyCode, UserID, InqID, ControlNbr, MachineCode, Status, "
                                 "S4BusinessName1, InqRecordPrinted) VALUES ('1', 'CLERK2', 'X', 'XXXXXXX!', 'OTHER', "
                                 "'0', 'SOMEONE ELSE', 'No')"));
    NameSearchRecord().Clear();
    NameSearchRecord().searchValue = QStringLiteral("99-9999999");
    NameSearchRecord().searchKind = QStringLiteral("F");
    int shown = 0;
    EXPECT_FALSE(TNameInq::Execute(*dmKelbData, [&shown](const TNamePage&, int&) {
        ++shown;
        return TNameChoice::Chosen;
    }));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(NameSearchRecord().lastName, QString());
    EXPECT_TRUE(Prompts().contains(QStringLiteral("NO RECORD FOUND"))) << Prompts().toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT UserID FROM KelbInquiry")), QStringLiteral("CLERK2"));
}

} // namespace
