// The clerk's whole road through the program's windows on a fresh data root: the program
// starts and builds its tables, the dealership and its stock are entered, the demo clerk
// logs on, opens the transaction list from the navigation pane, starts a new issue with
// the standard template, fills every page of the entry dialog as typed, finishes,
// reopens, validates and transmits it to the host (inside the program, or the simulator
// program over loopback TCP); the row comes back complete, its plate issued, its RMV
// documents fetched and printed, and the list shows it.

#include "ComboPick.h"
#include "DemoSeed.h"
#include "HostSimProgram.h"
#include "MainRoadTest.h"
#include "InvTblBuilder.h"
#include "ProgramWiring.h"
#include "TNavigationPane.h"
#include "TKrfDocument.h"
#include "TPelloxMain.h"
#include "TStatusBarPanels.h"

#include "InvSerialMasks.h"
#include "TRegtListModel.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "TframeDocImaging.h"
#include "TfrmRegWizard.h"
#include "TfrmRegistrationsSel.h"
#include "Wirrel.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTabBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// A valid VIN (check digit 6) of a 2024 Chevrolet passenger car.
const char* const kVin = "1G1ZD5ST6RF104527";

class MainRoadClerkTest : public MainRoadTest {
protected:
    MainRoadClerkTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // The row holds these values, and nothing was asked on the way.
    void ExpectRowAskedNothing(std::initializer_list<std::pair<const char*, const char*>> values) const
    {
        for (const auto& [column, value] : values)
            EXPECT_EQ(Row(column), value) << column;
        EXPECT_EQ(Prompts(), QString());
    }

    // --- what is entered before the road ------------------------------------------------

    // The dealership as Company Maintenance enters it: the company of the host's demo
    // clerk, numbering its transactions itself, with its one location.
    void EnterDealership()
    {
        ASSERT_TRUE(dmMASS->OpenCompanyTable());
        db::Table& company = *dmMASS->CompanyTbl();
        company.Append();
        const QList<std::pair<const char*, QString>> values = {
            {"Version", "1.00"},     {"Type", "D"},       {"KELBCode", "KELB0001"},   {"DMVCode", "D0001234"},
            {"Name1", "NORTH SHORE MOTORS"}, {"Address1", "120 HIGHLAND AVE"}, {"City", "SALEM"},
            {"County", "ESSEX"},     {"State", "MA"},     {"Zip", "01970"},           {"Contact", "DEMO CLERK"},
            {"Phone", "9785550100"}, {"ControlNo", "A0001"},
        };
        company.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        for (const auto& [column, value] : values)
            company.FieldByName(QString::fromLatin1(column))->SetAsString(value);
        company.FieldByName(QStringLiteral("UseAutoControl"))->SetAsBoolean(true);
        company.Post();
        db::Table& location = *dmMASS->LocationTbl();
        location.Append();
        location.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("MAIN"));
        location.FieldByName(QStringLiteral("DefaultLoc"))->SetAsBoolean(true);
        location.Post();
        company.Close();
        Global->SetCompanySel(1);
    }
    // Three passenger plates of the May series received at the main location, as the
    // inventory receives a range.
    void ReceivePlates()
    {
        InvOpenMasks(QStringLiteral("PAN"));
        QString maskInfo;
        ASSERT_TRUE(InvMatchSerialMask(QStringLiteral("510AA"), 5, maskInfo));
        const QString last = InvIncrementSerial(QStringLiteral("510AA"), 2, maskInfo);
        ASSERT_EQ(last, QStringLiteral("510AC"));
        ASSERT_TRUE(dmPELLOXInv->AddOrChangeRange(3, QString(), QStringLiteral("510AA"), last, maskInfo, QString(), 5,
                                                  nullptr, 1));
    }
    // The dealership's standard template, as the template window keeps it: the default
    // template, a New Issue.
    static void AddStandardTemplate()
    {
        TEncTable templates(db::Database::ForFolder(KELBApplication->DataFolder()), QStringLiteral("MAREGTPT"));
        templates.Open();
        templates.Append();
        templates.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        templates.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("STANDARD"));
        templates.FieldByName(QStringLiteral("DefaultTemplate"))->SetAsBoolean(true);
        templates.FieldByName(QStringLiteral("TransType"))->SetAsString(QStringLiteral("NA"));
        templates.Post();
    }

    // The inventory status and control number of a plate ("R/A0001").
    static QString Item(const QString& serial)
    {
        db::Query q(db::Database::ForFolder(KELBApplication->DataFolder()),
                    QStringLiteral("SELECT IvStat, IvControlID FROM MAIDET WHERE IvSerial = ?"));
        q.SetParam(0, serial);
        q.Open();
        if (q.Eof())
            return QString();
        return q.FieldByName(QStringLiteral("IvStat"))->AsString() + QLatin1Char('/') +
               q.FieldByName(QStringLiteral("IvControlID"))->AsString();
    }
    // The non-empty message lines stored for the registration.
    static QStringList StoredMessages(const QString& control)
    {
        db::Query q(db::Database::ForFolder(KELBApplication->DataFolder()),
                    QStringLiteral("SELECT * FROM MAREGMSG WHERE Control = ?"));
        q.SetParam(0, control);
        q.Open();
        QStringList lines;
        for (int i = 1; !q.Eof() && i <= 10; ++i) {
            const QString line = q.FieldByName(QStringLiteral("Msg%1").arg(i))->AsString();
            if (!line.isEmpty())
                lines << line;
        }
        return lines;
    }
    // Start-up, the dealership, the demo clerk's logon, the stock and the standard
    // template; then the list from the navigation pane, New and the wizard's OK: the
    // entry dialog is open on the new row A0001.
    void StartNewRegistration()
    {
        Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));

        // The program starts on the fresh data root and builds its tables; the dealership is
        // entered; the demo clerk logs on.
        WireSubsystems();
        m_started = &CreateMainWindow();
        TPelloxMain& window = *m_started;
        ASSERT_FALSE(window.StartupFailed());
        EnterDealership();
        if (HasFatalFailure())
            return;
        ActivateLoggingOn();
        ASSERT_TRUE(LoggedOn());
        EXPECT_EQ(ActiveCompanyId(), 1);
        EXPECT_EQ(window.StatusPanels()->PanelText(0), QStringLiteral("DEMO"));
        ReceivePlates();
        AddStandardTemplate();
        if (HasFatalFailure())
            return;
        window.resize(1200, 900);
        window.show();
        Activate();
        m_prompts->Clear();

        // The transaction list from the Registration entry of the navigation pane.
        auto* actRegistration = window.findChild<QAction*>(QStringLiteral("actRegistration"));
        ASSERT_NE(actRegistration, nullptr);
        window.NavigationPane()->ShowPage(QStringLiteral("Process"));
        QAbstractButton* navigation = window.NavigationPane()->ButtonFor(actRegistration);
        ASSERT_NE(navigation, nullptr);
        ASSERT_TRUE(navigation->isEnabled());
        QTest::mouseClick(navigation, Qt::LeftButton);
        Settle();
        TfrmRegistrationsSel* list = List();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(ListedRows().isEmpty());

        // New: the wizard proposes the company's next control number and the standard
        // template; OK appends the row and opens the entry dialog on it.
        QString proposedControl;
        QString proposedTemplate;
        ModalDriver wizard(QStringLiteral("frmRegWizard"));
        wizard.Then([&](QDialog& dialog) {
            auto& w = static_cast<TfrmRegWizard&>(dialog);
            proposedControl = w.edtControl->text();
            proposedTemplate = w.dblcbTemplate->currentText();
            QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        });
        QTest::mouseClick(list->btnRegistration, Qt::LeftButton);
        Settle();
        ASSERT_TRUE(wizard.AllStepsRun());
        EXPECT_EQ(proposedControl, QStringLiteral("A0001"));
        EXPECT_EQ(proposedTemplate, QStringLiteral("STANDARD"));
        TfrmRegEntryDlg* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        Activate();
        EXPECT_EQ(dialog->Mark(), TEntryMark::New);
        EXPECT_EQ(Row("Control"), "A0001");
        EXPECT_EQ(Row("Status"), "A");
        EXPECT_EQ(Row("TransType"), "NA");
        EXPECT_EQ(dialog->osfControl->text(), QStringLiteral("A0001"));
    }

    TPelloxMain* m_started = nullptr;
};

// What answers the road: the web services (none, or the web-service simulator inside the
// program, which then decodes the VIN) and the host (the simulator inside the program, or
// the simulator program kelbhostsim over loopback TCP).
struct RoadServices {
    const char* name;
    bool webServices;
    bool hostProgram;
};

void PrintTo(const RoadServices& services, std::ostream* out)
{
    *out << services.name;
}

// The road goes on to the completed registration's RMV documents; without the web
// services, with the web-service simulator inside the program as the run command starts
// it, and with the host simulator program answering every host call.
class MainRoadDocumentsTest : public MainRoadClerkTest, public ::testing::WithParamInterface<RoadServices> {
protected:
    void TearDown() override
    {
        MainRoadClerkTest::TearDown();
        m_hostProgram.Stop();
        qunsetenv("KELB_HOST_ADDRESS");
    }

    // Before the program starts: the host library talks to kelbhostsim, started with the
    // station's user list.
    void UseHostProgram()
    {
        const quint16 port = m_hostProgram.Start(ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini"));
        ASSERT_NE(port, 0);
        qputenv("KELB_HOST_ADDRESS", "127.0.0.1:" + QByteArray::number(port));
    }

    HostSimProgram m_hostProgram;
};

INSTANTIATE_TEST_SUITE_P(Services, MainRoadDocumentsTest,
                         ::testing::Values(RoadServices{"None", false, false}, RoadServices{"Simulator", true, false},
                                           RoadServices{"HostProgram", false, true}),
                         [](const ::testing::TestParamInfo<RoadServices>& info) { return std::string(info.param.name); });

TEST_P(MainRoadDocumentsTest, ANewIssueGoesFromLogonThroughTheListAndEntryDialogToCompleteWithItsPlateIssuedAndDocumentsPrinted)
{
    if (GetParam().webServices)
        UseWebServiceSimulator();
    if (GetParam().hostProgram)
        UseHostProgram();
    ASSERT_FALSE(HasFatalFailure());
    StartNewRegistration();
    ASSERT_FALSE(HasFatalFailure());
    TfrmRegEntryDlg* dialog = Dialog();

    // Vehicle: the VIN decodes into year, make and vehicle type.
    Type("odsfVehVIN", QString::fromLatin1(kVin));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("VehVIN"), kVin);
    EXPECT_EQ(Row("VehYear"), "2024");
    EXPECT_EQ(Row("VehMake"), "CHEV");
    EXPECT_EQ(Row("VehType"), "PS");
    EXPECT_EQ(Shown("odsfVehYear"), "2024");
    EXPECT_EQ(Shown("dblcbVehMake"), "CHEV");
    Choose("dblcbVehType", "N");
    Choose("dblcbVehRegtType", "PS");
    Type("odsfVehModel", QStringLiteral("MALIBU"));
    Choose("dblcbVehBody", "4D");
    Choose("dblcbVehPrimColor", "BK");
    Type("odsfVehGW", QStringLiteral("4000"));
    Choose("dblcbVehMotive", "G");
    Type("odsfVehPassenger", QStringLiteral("5"));
    // A new car's delivery miles ask nothing.
    Type("odpfVehOdom", QStringLiteral("12"));
    Choose("dblcbOdomCode", "ACT");
    ASSERT_FALSE(HasFatalFailure());
    ExpectRowAskedNothing({
        {"VehNewUsed", "N"}, {"VehModel", "MALIBU"}, {"VehBody", "4D"}, {"VehPrimColor", "BK"},
        {"VehGrossWeight", "4000"}, {"VehFuelType", "G"}, {"VehPassenger", "5"}, {"VehOdometer", "12"},
        {"OwnerZip", "ACT"}});

    // Owner: an individual new to the dealership.
    TypeIndividualOwner();
    ASSERT_FALSE(HasFatalFailure());

    // Lien and insurance: the fresh data root has no lienholders or insurers on file to
    // pick from, so the clerk types them.
    TypeFirstLienholder();
    Type("dblcbInsCo", QStringLiteral("SAFETY INSURANCE"));
    Type("dblcInsCode", QStringLiteral("123"));
    Type("odpfInsEffDate", QStringLiteral("05152024"));
    ASSERT_FALSE(HasFatalFailure());
    ExpectRowAskedNothing({
        {"LiensAttached", "Y"}, {"Lien1Name", "SALEM FIVE BANK"}, {"Lien1Code", "C12345"},
        {"InsCoName", "SAFETY INSURANCE"}, {"InsCoCode", "123"}, {"InsCoEffDate", "05/15/2024"}});

    // Plate/Fees: entering the plate number reserves the next plate of the type from the
    // stock of the plate location for this control number.
    Choose("dblcbPlateType", "PAN");
    Enter("odsfPlateNo");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("PlateNo"), "510AA");
    EXPECT_EQ(Shown("odsfPlateNo"), "510AA");
    EXPECT_EQ(Item(QStringLiteral("510AA")), "R/A0001");
    EXPECT_EQ(Item(QStringLiteral("510AB")), "A/");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    Type("odnfVehPrice", QStringLiteral("18500"));
    Type("odnfVehMSRP", QStringLiteral("21000"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("PlateTypeKELB"), "PAN");
    EXPECT_EQ(Row("VehSalesPrice").toDouble(), 18500.0);
    EXPECT_EQ(Prompts(), QString());

    // Finish: the row is stored with nothing left for validation to report, the plate
    // stays reserved, and the dialog closes back to the list.
    QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(StoredMessages(QStringLiteral("A0001")), QStringList());
    EXPECT_EQ(Item(QStringLiteral("510AA")), "R/A0001");
    EXPECT_EQ(ListedRows(), QStringList{"A0001/A/Incomplete/DOE, JANE/510AA/New Issue"});

    // The clerk reopens the row from the list (Open) ...
    dialog = OpenFirstListedRow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Mark(), TEntryMark::Existing);
    EXPECT_EQ(Row("Control"), "A0001");

    // ... validates it: no messages, Transmit enabled ...
    QTest::mouseClick(dialog->btnValidate, Qt::LeftButton);
    Settle();
    EXPECT_EQ(dialog->lbMessages->count(), 0);
    EXPECT_TRUE(dialog->RegtTable().FieldByName(QStringLiteral("Validated"))->AsBoolean());
    ASSERT_TRUE(dialog->btnTransmit->isEnabled());

    // ... and transmits it: the host completes it and the plate is issued. The host inside
    // the program has a message for the clerk meanwhile: once the session has closed, the
    // main window's message panel shows it waiting. (The simulator program is not scripted
    // from here, so over TCP there is no message.)
    const bool hostMessage = !GetParam().hostProgram;
    if (hostMessage)
        wirrel::Simulator().SetMessagePending(true, QStringLiteral("Host maintenance tonight"));
    EXPECT_FALSE(Window().MessagePanelWidget()->isVisibleTo(&Window()));
    QTest::mouseClick(dialog->btnTransmit, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Window().MessagePanelWidget()->isVisibleTo(&Window()), hostMessage);
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(dialog->lbMessages->count(), 0);
    EXPECT_EQ(Row("Status"), "Z");
    EXPECT_EQ(Row("StatusText"), "Complete");
    EXPECT_EQ(Row("PlateNo"), "510AA");
    EXPECT_FALSE(Row("ValidatedTransKey").isEmpty());
    EXPECT_EQ(StoredMessages(QStringLiteral("A0001")), QStringList());
    EXPECT_EQ(Item(QStringLiteral("510AA")), "I/A0001");
    EXPECT_EQ(Item(QStringLiteral("510AB")), "A/");

    // Its RMV documents were fetched from the host into the RMV document folder and
    // printed: the registration certificate and the fee receipt of a new issue (a standard
    // plate has no temporary plate), each with the pages of the fetched file.
    const QStringList documents = {QStringLiteral("REGCRT"), QStringLiteral("RMVFEE")};
    ASSERT_EQ(PrintedFiles().size(), documents.size());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString fetched = KELBApplication->PdfFolder() + QStringLiteral("KELB0001-A0001-") + documents.at(i)
                                + QStringLiteral(".pdf");
        QString error;
        const std::unique_ptr<TKrfDocument> source = TKrfDocument::Open(fetched, error);
        const std::unique_ptr<TKrfDocument> printed = TKrfDocument::Open(PrintedFiles().at(i), error);
        ASSERT_TRUE(source && printed) << qPrintable(documents.at(i)) << " " << qPrintable(error);
        EXPECT_EQ(printed->PageCount(), source->PageCount());
        EXPECT_EQ(printed->PageSize(0), source->PageSize(0));
    }

    // Closing the dialog returns to the list, which shows the row complete.
    dialog->parentWidget()->close();
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(ListedRows(), QStringList{"A0001/Z/Complete/DOE, JANE/510AA/New Issue"});
    EXPECT_EQ(Prompts(), QString());
}

} // namespace

TEST_F(MainRoadClerkTest, TheDocumentsPageImportsTypesAndUploadsThePagesOfTheRegistration)
{
    StartNewRegistration();
    ASSERT_FALSE(HasFatalFailure());
    TfrmRegEntryDlg* dialog = Dialog();
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("pgcRegiEnt"));
    ASSERT_NE(pages, nullptr);
    const int documents = pages->indexOf(dialog->findChild<QWidget*>(QStringLiteral("tsDocSheet")));
    ASSERT_GE(documents, 0);
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(documents).center());
    Settle();
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to refresh the documents from the Image Server\r"
                                                    "This could take a few minutes"));
    auto* frame = dialog->findChild<TframeDocImaging*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("frameDocImaging"))->isAncestorOf(frame));

    QImage page(170, 220, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QString path = KELBApplication->DataFolder() + QStringLiteral("title.png");
    ASSERT_TRUE(page.save(path));
    ModalDriver open(QStringLiteral("dlgOpenImage"));
    open.Then([path](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        d.accept();
    });
    QTest::mouseClick(frame->findChild<QPushButton*>(QStringLiteral("bbFile")), Qt::LeftButton);
    ASSERT_EQ(frame->PageList().Count(), 1);
    auto* types = frame->findChild<QComboBox*>(QStringLiteral("cbDocType"));
    const int title = types->findData(QStringLiteral("TITLE"));
    ASSERT_GE(title, 0);
    types->setCurrentIndex(title);
    emit types->activated(title);

    // Save goes through the dialog's own handler, which has the frame save the pages: the
    // file is written into the folder of the host's customer number and the upload asked
    // for. This station has no web-service address, so the server is not reached, the
    // clerk is told why, and the registration gets no bundle.
    m_prompts->QueueAnswer(mrOk);
    QTest::mouseClick(frame->findChild<QPushButton*>(QStringLiteral("bbSaveImages")), Qt::LeftButton);
    Settle();
    EXPECT_TRUE(Prompts().contains(QStringLiteral("About to save the documents to the Image Server"))) << Prompts().toStdString();
    EXPECT_TRUE(m_prompts->LastText().startsWith(QStringLiteral("No web-service address is set")))
        << Prompts().toStdString();
    EXPECT_TRUE(QFile::exists(KELBApplication->DataFolder() + QStringLiteral("IMAGE/KELB0001/A0001/IMG_TITLE.TIF")));
    EXPECT_TRUE(StoredColumn(QStringLiteral("A0001"), "DocBundleID").isEmpty());
}

TEST_F(MainRoadClerkTest, ClosingTheProgramWithTheEntryDialogOpenSavesTheRowFirst)
{
    StartNewRegistration();
    ASSERT_FALSE(HasFatalFailure());
    // The clerk is still typing the model when the program is closed.
    Enter("odsfVehModel");
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("MALIBU"));
    // Asked first, the clerk lets the program close.
    m_prompts->QueueAnswer(mrOk);
    m_started->close();
    Settle();
    EXPECT_TRUE(m_prompts->Texts().join(QLatin1Char('|')).contains(QStringLiteral("Changes that are not saved yet: Registration Entry")))
        << m_prompts->Texts().join(QLatin1Char('|')).toStdString();

    db::Query stored(db::Database::ForFolder(KELBApplication->DataFolder()),
                     QStringLiteral("SELECT VehModel FROM MAREGT WHERE Control = ?"));
    stored.SetParam(0, QStringLiteral("A0001"));
    stored.Open();
    ASSERT_FALSE(stored.Eof());
    EXPECT_EQ(stored.FieldByName(QStringLiteral("VehModel"))->AsString(), QStringLiteral("MALIBU"));
}

// The vehicle inquiry of the entry dialog goes to the host simulator, whose register knows
// the car, and its answer fills the dialog's vehicle and title fields.
TEST_F(MainRoadClerkTest, TheVehicleInquiryOfTheEntryDialogIsAnsweredFromTheHostsRegister)
{
    WriteFile(ProgramFolder() + QStringLiteral("WIRREL32/hostsim.ini"),
              kUsers + "\n[Vehicle 1FAXK2DE9FU159083]\n"
                       "S4TitleNumber=BT300000\n"
                       "S4AddressB1=2015\n"
                       "S4AddressC1=FORD/FUSION/4D\n"
                       "S4SafetyInspectDate=PS\n"
                       "S4EntityLocKeyA2=4\n"
                       "S4BusinessName2=G\n"
                       "S5FirstOwnerType=I\n"
                       "S5OwnerNameAndDL=AVERY A ALDERWICK/S10000000\n");
    StartNewRegistration();
    ASSERT_FALSE(HasFatalFailure());
    Type("odsfVehVIN", QStringLiteral("1FAXK2DE9FU159083"));
    ASSERT_FALSE(HasFatalFailure());
    m_prompts->Clear();

    // The inquiry run shows its report in the preview; the clerk closes it.
    ModalDriver report(QStringLiteral("frmReportPreview"));
    report.Then([](QDialog& dialog) { dialog.close(); });
    Press("btnVehVINInquiry");
    Settle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(report.Showings(), 1);
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(Row("VehMake"), "FORD");
    EXPECT_EQ(Row("VehModel"), "FUSION");
    EXPECT_EQ(Row("VehYear"), "2015");
    EXPECT_EQ(Row("VehType"), "PS");
    EXPECT_EQ(Row("VehPrvTitleNbr"), "BT300000");
    // The RMV's owner of the vehicle (the seller) is no second owner of this registration.
    EXPECT_EQ(Row("Owner2LastName"), "");
    EXPECT_EQ(Shown("odsfVehModel"), "FUSION");
}

// The run command's demo seed (kelbdemoseed) on the fresh data root instead of the
// dealership entered by hand: run twice, as every run command does, it leaves what the
// program needs for a New Issue, and the demo clerk's New Issue takes the standard
// template and its plate from the seeded stock.
TEST_F(MainRoadClerkTest, TheDemoSeedLetsANewIssueTakeTheStandardTemplateAndAPlateFromStock)
{
    // October: the program watches the decal stock of this year and the next three.
    Clock::SetFixed(QDateTime(QDate(2024, 10, 15), QTime(10, 30)));
    const auto seed = [this](QString& added) {
        QString errors;
        QTextStream report(&added);
        QTextStream problems(&errors);
        EXPECT_TRUE(SeedDemoDataRoot(ProgramFolder(), report, problems));
        report.flush();
        problems.flush();
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    };
    QString added;
    seed(added);
    EXPECT_EQ(added.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Demo company NORTH SHORE MOTORS (KELB0001) added."),
                           QStringLiteral("Standard template of the demo company added."),
                           QStringLiteral("Demo plates 100AA - 100BX received."),
                           QStringLiteral("Demo decals 2024 received."), QStringLiteral("Demo decals 2025 received."),
                           QStringLiteral("Demo decals 2026 received."), QStringLiteral("Demo decals 2027 received."),
                           QStringLiteral("Demo deal export of the LZQ DMS written to %1DMSEXPORT/.").arg(DataRoot()),
                           QStringLiteral("Demo QJV product server stored in the settings."),
                           QStringLiteral("Demo shipping address of the inventory orders stored.")}));
    added.clear();
    seed(added);
    EXPECT_TRUE(added.isEmpty()) << added.toStdString();
    CopyImportPlugins();

    // The program starts on the seeded data root, with the cipher key the seed made.
    WireSubsystems();
    TPelloxMain& window = CreateMainWindow();
    ASSERT_FALSE(window.StartupFailed());
    ActivateLoggingOn();
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(ActiveCompanyId(), 1);
    InvRefreshDecalSeries(); // as the next logon does
    EXPECT_EQ(Prompts(), QString()) << "no decal year the program watches is short of stock";
    {
        TEncTable templates(db::Database::ForFolder(KELBApplication->DataFolder()), QStringLiteral("MAREGTPT"));
        templates.Open();
        EXPECT_EQ(templates.RecordCount(), 1) << "the second run added no template";
    }
    window.resize(1200, 900);
    window.show();
    Activate();

    // New in the transaction list: the wizard proposes the standard template.
    window.Action(QStringLiteral("actRegistration"))->trigger();
    Settle();
    ASSERT_NE(List(), nullptr);
    QString proposedTemplate;
    ModalDriver wizard(QStringLiteral("frmRegWizard"));
    wizard.Then([&](QDialog& dialog) {
        auto& w = static_cast<TfrmRegWizard&>(dialog);
        proposedTemplate = w.dblcbTemplate->currentText();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(List()->btnRegistration, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(wizard.AllStepsRun());
    EXPECT_EQ(proposedTemplate, QStringLiteral("STANDARD TEMPLATE"));
    ASSERT_NE(Dialog(), nullptr);
    Activate();
    EXPECT_EQ(Row("VehFuelType"), "G") << "the standard template's values";

    // A New Issue of a passenger plate: the first plate of the seeded stock is reserved.
    Choose("dblcbTransType", "NA");
    Choose("dblcbPlateType", "PAN");
    Enter("odsfPlateNo");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row("TransType"), "NA");
    EXPECT_EQ(Row("PlateNo"), "100AA");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/A0001");
}

} // namespace
