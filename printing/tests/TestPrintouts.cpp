// Printing on a station without a printer: the RMV documents are fetched all the same,
// every print becomes a PDF file of its own in the printout folder and the clerk is told
// where; the printer setup says so; no error of a print job leaves it. And, with printers
// installed, a purpose whose printer is not one of them.

#include "RegtPrintTest.h"
#include "FakeServices.h"

#include "ModalDriver.h"
#include "PreparedReport.h"
#include "PrintJob.h"
#include "TPrintout.h"
#include "TRmvDocuments.h"
#include "TZARNPrinterSetting.h"
#include "TfrmPrinterSetup.h"
#include "TfrmReportPreview.h"
#include "forms/ReprintRules.h"
#include "forms/TfrmPrintSelect.h"
#include "forms/TfrmRegtRepSel.h"

#include "services/IRegtTransmitServices.h"
#include "components/TPaperBinCombo.h"
#include "components/TPrinterCombo.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "settings/TGlobal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

const QDateTime Now(QDate(2026, 12, 18), QTime(9, 30, 15, 250));
const QString Stamp = QStringLiteral("20261218-093015-250");
const QString kInvalidPrinter = QStringLiteral("Invalid printer definition (KELB Graphic Printer)");

class PrintoutTest : public RegtPrintTest {
protected:
    void SetUp() override
    {
        RegtPrintTest::SetUp();
        Clock::SetFixed(Now);
        // The station without a printer; the purposes keep the names they were given.
        m_printers.printers.clear();
        m_printers.defaultPrinter.clear();
    }
    void TearDown() override
    {
        ResetTestServices();
        Clock::SetFixed(QDateTime());
        RegtPrintTest::TearDown();
    }
    static QStringList Printouts()
    {
        return QDir(PrintoutFolder()).entryList(QDir::Files, QDir::Name);
    }
    static QString Stored(const char* name) { return KELBApplication->PdfFolder() + QString::fromLatin1(name); }
    // The message that tells the clerk where the printouts went.
    QString Told() const
    {
        for (const QString& text : m_prompts->Texts())
            if (text.startsWith(QStringLiteral("No printer is installed.")))
                return text;
        return {};
    }
};

} // namespace

TEST_F(PrintoutTest, AfterATransmissionTheDocumentsAreFetchedStoredAndSavedAsPrintoutsWithOneMessage)
{
    const auto transmit = InstallRmvTransmitServices();
    AddRegt({"N1", "NA", "Z"});
    AddRegt({"S1", "S", "Z"});
    Reset();
    RegtTransmitServices().PrintRmvDocuments({QStringLiteral("N1"), QStringLiteral("S1")});

    EXPECT_EQ(Fetched(), (QStringList{"N1-REGCRT", "N1-RMVFEE", "S1-REGCRT", "S1-RMVFEE"}));
    for (const char* stored : {"KELB0001-N1-REGCRT.pdf", "KELB0001-N1-RMVFEE.pdf", "KELB0001-S1-REGCRT.pdf",
                               "KELB0001-S1-RMVFEE.pdf"})
        EXPECT_TRUE(QFile::exists(Stored(stored))) << stored;
    const QStringList expected = {"P1-KELB0001-N1-REGCRT-" + Stamp + ".pdf", "P1-KELB0001-S1-REGCRT-" + Stamp + ".pdf",
                                  "P4-KELB0001-N1-RMVFEE-" + Stamp + ".pdf", "P4-KELB0001-S1-RMVFEE-" + Stamp + ".pdf"};
    EXPECT_EQ(Printouts(), expected);
    // A printout is the RMV's document as it came.
    EXPECT_EQ(ReadFile(PrintoutFolder() + expected.first()), ReadFile(Stored("KELB0001-N1-REGCRT.pdf")));
    EXPECT_TRUE(m_jobs.isEmpty()) << "nothing goes to a printer";
    // One message for the job, naming the folder and each file; nothing else.
    ASSERT_EQ(m_prompts->Texts().size(), 1) << m_prompts->Texts().join('|').toStdString();
    EXPECT_TRUE(Told().contains(PrintoutFolder()));
    for (const QString& name : expected)
        EXPECT_TRUE(Told().contains(name)) << name.toStdString();
}

TEST_F(PrintoutTest, TheReprintWindowSavesTheCertificateAsAPrintout)
{
    AddRegt({"C1", "NA", "Z"});
    SetColumns(QStringLiteral("C1"), {{"ProcDate", Now.date()}, {"FullName", QStringLiteral("BAKER")}});
    Global->SetRegtRepSort(0);
    TfrmRegtRepSel window;
    window.show();
    window.grdRegt->selectRow(0);
    QTest::mouseClick(window.chkCertificate, Qt::LeftButton);
    ASSERT_TRUE(window.btnPrint->isEnabled());
    Reset();
    m_prompts->QueueAnswer(mrYes);  // the certificate is not in the folder yet: fetch it
    QTest::mouseClick(window.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(Stored("KELB0001-C1-REGCRT.pdf")));
    EXPECT_EQ(Printouts(), QStringList{"P1-KELB0001-C1-REGCRT-" + Stamp + ".pdf"});
    EXPECT_EQ(Told(), PrintoutText({PrintoutFolder() + Printouts().value(0)}));
}

TEST_F(PrintoutTest, TheFormsSelectionSavesItsFormsAsPrintoutsAndSaysWhenThereIsNoApplication)
{
    AddRegt({"V1", "NA", "V", "K1"});
    AddRegt({"Z1", "NA", "Z"});
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, 'V1', 'PLATE 9999F')"));
    TfrmPrintSelect dialog(QStringLiteral("V1"));
    dialog.show();
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    preview.Then([](QDialog& window) {
        QTest::mouseClick(static_cast<TfrmReportPreview&>(window).btnPrint, Qt::LeftButton);
        window.close();
    });
    for (QToolButton* choice : {dialog.sbRTA, dialog.sbDisclosure, dialog.sbErrorReport})
        QTest::mouseClick(choice, Qt::LeftButton);
    Reset();
    m_prompts->QueueAnswer(mrYes);  // the application is fetched when it is not in the folder
    QTest::mouseClick(dialog.btnPrint, Qt::LeftButton);
    EXPECT_EQ(preview.Showings(), 1);
    EXPECT_EQ(Printouts(), (QStringList{"P3-KELB0001-V1-RTAVLD-" + Stamp + ".pdf",
                                        "P3-Registration_Messages-V1-" + Stamp + ".pdf",
                                        "P4-Registration_Messages-V1-" + Stamp + ".pdf"}));
    EXPECT_TRUE(ReadPdf(PrintoutFolder() + Printouts().value(1)).PageText(0).contains("DEAL EXCEPTION REPORT"));
    EXPECT_TRUE(ReadPdf(PrintoutFolder() + Printouts().value(2)).PageText(0).contains("REGISTRATION INFORMATION"));
    EXPECT_TRUE(m_jobs.isEmpty());

    // A completed registration has no application here: the clerk is told so and where
    // to get it, and nothing is fetched.
    TfrmPrintSelect completed(QStringLiteral("Z1"));
    completed.show();
    QTest::mouseClick(completed.sbRTA, Qt::LeftButton);
    Reset();
    QTest::mouseClick(completed.btnPrint, Qt::LeftButton);
    EXPECT_EQ(m_prompts->Texts(), QStringList{NoApplicationText(QStringLiteral("Z1"))});
    EXPECT_TRUE(Fetched().isEmpty());
}

TEST_F(PrintoutTest, ThePullTicketsAndReportsOfEachPurposeArePrintoutsTooNamedByPurposeAndControl)
{
    AddRegt({"N1", "NA", "Z"});
    AddRegt({"N2", "NA", "Z"});
    Reset();
    m_prompts->QueueAnswer(mrOk);
    EXPECT_TRUE(PrintPullTickets({QStringLiteral("N1"), QStringLiteral("N2")}));
    EXPECT_EQ(Printouts(), (QStringList{"P4-Pull_Ticket-N1-" + Stamp + ".pdf", "P4-Pull_Ticket-N2-" + Stamp + ".pdf"}));
    // The question names the folder, then one message tells both tickets.
    ASSERT_EQ(m_prompts->Texts().size(), 2);
    EXPECT_TRUE(m_prompts->Texts().first().contains(" to\n\r" + QDir::toNativeSeparators(PrintoutFolder())));
    EXPECT_TRUE(Told().contains("P4-Pull_Ticket-N2-" + Stamp + ".pdf"));

    // A report printed with no purpose (the station's default printer).
    class OneLine : public rpt::TBandReport {
    public:
        OneLine()
        {
            SetReportTitle(QStringLiteral("Company Report"));
            Band(rpt::BandKind::Title, 20).AddLabel({0, 0, 200, 20}, QStringLiteral("ONELINE"));
        }
    } report;
    SelectReportPrinter(&report);
    Reset();
    EXPECT_TRUE(PrintReport(report));
    EXPECT_TRUE(Printouts().contains("P0-Company_Report-" + Stamp + ".pdf"));
    EXPECT_EQ(Told(), PrintoutText({PrintoutFolder() + "P0-Company_Report-" + Stamp + ".pdf"}));
}

TEST_F(PrintoutTest, APrintoutNeverTakesAnotherFilesNameAndItsNameStaysInTheFolder)
{
    struct Case {
        int purpose;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {1, "KELB0001-A1-REGCRT", "P1-KELB0001-A1-REGCRT-20261218-093015-250.pdf"},
        {0, "Company Report", "P0-Company_Report-20261218-093015-250.pdf"},
        {4, "../../etc/x", "P4-______etc_x-20261218-093015-250.pdf"},
        {3, "  ", "P3-print-20261218-093015-250.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintoutFileName(c.purpose, QString::fromLatin1(c.name), Now), QString::fromLatin1(c.file)) << c.name;

    // The same print three times in the same moment, beside a file already there.
    QDir().mkpath(PrintoutFolder());
    const QString taken = PrintoutFolder() + "P4-Pull_Ticket-N1-" + Stamp + ".pdf";
    WriteFile(taken, "somebody else's");
    const rpt::TPreparedReport pages = [] {
        rpt::TBandReport report;
        report.Band(rpt::BandKind::Title, 20).AddLabel({0, 0, 200, 20}, QStringLiteral("TICKET"));
        return report.Prepare();
    }();
    QStringList saved;
    for (int i = 0; i < 3; ++i)
        saved << SavePrintout(pages, 4, QStringLiteral("Pull Ticket-N1"));
    const QString stem = taken.chopped(4);
    EXPECT_EQ(saved, (QStringList{stem + "-2.pdf", stem + "-3.pdf", stem + "-4.pdf"}));
    EXPECT_EQ(ReadFile(taken), "somebody else's");
    for (const QString& path : saved)
        EXPECT_EQ(ReadPdf(path).PageText(0), QStringLiteral("TICKET")) << path.toStdString();
    // No scratch file is left behind.
    EXPECT_EQ(Printouts().size(), 4);
}

namespace {

// Pages whose drawing tells the pipe it has begun and then waits to be killed.
class StuckPages : public rpt::IPageSource {
public:
    explicit StuckPages(int signalFd) : m_signalFd(signalFd) {}
    int PageCount() const override { return 1; }
    QSizeF PageSize(int) const override { return {612, 792}; }
    void PaintPage(QPainter&, int, const QRectF&) const override
    {
        (void)!::write(m_signalFd, "1", 1);
        for (;;)
            ::pause();
    }

private:
    int m_signalFd;
};

void SetWritten(const QString& path, const QDateTime& at)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
}

} // namespace

TEST_F(PrintoutTest, TheScratchOfAKilledPrintIsRemovedAtStartUpUnlessAPrintStillWritesIt)
{
    // A print killed while it writes its pages, and one that is still writing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SavePrintout(StuckPages(ready[1]), 4, QStringLiteral("Pull Ticket-N1"));
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    const QStringList writing = QDir(PrintoutFolder()).entryList({QStringLiteral("*.part")}, QDir::Files);
    ASSERT_EQ(writing.size(), 1);
    const QString live = PrintoutFolder() + writing.first();
    SetWritten(live, Now.addSecs(-3600));
    // The print still lives: its file stays, however old.
    EXPECT_TRUE(RemoveStalePrintoutScratch(Now).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(live));
    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);

    // Beside it: a finished printout, a scratch file written after the start, another
    // station's scratch file it still holds, and a file of another kind.
    const QString done = PrintoutFolder() + "P4-Pull_Ticket-N1-" + Stamp + ".pdf";
    const QString fresh = PrintoutFolder() + "printout-Fresh1.part";
    const QString held = PrintoutFolder() + "printout-Held01.part";
    const QString other = PrintoutFolder() + "notes.part";
    for (const QString& path : {done, fresh, held, other}) {
        WriteFile(path, "%PDF-1.4 half");
        SetWritten(path, path == fresh ? Now.addSecs(5) : Now.addSecs(-3600));
    }
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);

    EXPECT_EQ(RemoveStalePrintoutScratch(Now), QStringList {live});
    ::close(holder);
    QStringList left = QDir(PrintoutFolder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList {QFileInfo(done).fileName(), "notes.part", "printout-Fresh1.part", "printout-Held01.part"}));
}

TEST_F(PrintoutTest, ThePrinterSetupSaysThatNoPrinterIsInstalledAndOffersThePdfFiles)
{
    TfrmPrinterSetup dialog;
    dialog.show();
    ASSERT_TRUE(dialog.lblNoPrinter->isVisible());
    EXPECT_TRUE(dialog.lblNoPrinter->text().startsWith(QStringLiteral("No printer is installed.")));
    EXPECT_TRUE(dialog.lblNoPrinter->text().contains(QDir::toNativeSeparators(PrintoutFolder())));
    for (int purpose : {1, 3, 4}) {
        EXPECT_EQ(dialog.PrinterCombo(purpose)->placeholderText(), QStringLiteral("PDF file")) << purpose;
        EXPECT_FALSE(dialog.PrinterCombo(purpose)->isEnabled()) << purpose;
        EXPECT_FALSE(dialog.PaperCombo(purpose)->isEnabled()) << purpose;
    }
    // OK still keeps the settings: the next print does not open the setup again.
    QTest::mouseClick(dialog.CloseBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(PrinterSettingsFileName()));

    // With a printer installed the dialog says nothing of the kind.
    m_printers.printers = {QStringLiteral("Office Laser")};
    TfrmPrinterSetup withPrinter;
    withPrinter.show();
    EXPECT_FALSE(withPrinter.lblNoPrinter->isVisible());
    EXPECT_TRUE(withPrinter.PrinterCombo(1)->isEnabled());
}

TEST_F(PrintoutTest, APurposeWhosePrinterIsNotInstalledIsToldOnceAndItsDocumentsAreStillFetched)
{
    // Printers are installed, but the certificates' printer is not one of them.
    m_printers.printers = {QStringLiteral("Office Laser"), QStringLiteral("Label Printer")};
    m_printers.defaultPrinter = QStringLiteral("Office Laser");
    GetPrinterSetting(1)->SetPrinterName(QStringLiteral("Old Dot Matrix"));
    const auto transmit = InstallRmvTransmitServices();
    AddRegt({"N1", "NA", "Z"});
    AddRegt({"N2", "NA", "Z"});
    Reset();
    RegtTransmitServices().PrintRmvDocuments({QStringLiteral("N1"), QStringLiteral("N2")});
    EXPECT_EQ(Fetched(), (QStringList{"N1-REGCRT", "N1-RMVFEE", "N2-REGCRT", "N2-RMVFEE"}));
    EXPECT_TRUE(QFile::exists(Stored("KELB0001-N1-REGCRT.pdf")));
    EXPECT_TRUE(QFile::exists(Stored("KELB0001-N2-REGCRT.pdf")));
    EXPECT_EQ(Printed(), (QStringList{"N1-RMVFEE", "N2-RMVFEE"}));
    EXPECT_EQ(m_prompts->Texts(), QStringList{kInvalidPrinter});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_TRUE(Printouts().isEmpty());
}

TEST_F(PrintoutTest, WithThePrintServiceDownTheClerkHearsThatThePrinterCannotBeReached)
{
    m_printers.answers = false;
    AddRegt({"N1", "NA", "Z"});
    Reset();
    m_prompts->QueueAnswer(mrOk);
    EXPECT_TRUE(PrintPullTickets({QStringLiteral("N1")}));
    ASSERT_EQ(Printouts(), QStringList{"P4-Pull_Ticket-N1-" + Stamp + ".pdf"});
    ASSERT_EQ(m_prompts->Texts().size(), 2);
    const QString told = m_prompts->Texts().last();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The printer \"Office Laser\" cannot be reached: the print service does "
                                               "not answer. The print was saved as a PDF file:")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("No printer is installed")));

    // The RMV's documents alike, and the printer setup.
    const auto transmit = InstallRmvTransmitServices();
    Reset();
    RegtTransmitServices().PrintRmvDocuments({QStringLiteral("N1")});
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_TRUE(m_prompts->Texts().first().startsWith(QStringLiteral("The printer \"Office Laser\" cannot be reached")));
    TfrmPrinterSetup dialog;
    EXPECT_TRUE(dialog.lblNoPrinter->text().startsWith(QStringLiteral("The print service does not answer.")));
}

TEST_F(PrintoutTest, APullTicketOrFeeNoteJobForARemovedPrinterIsRefusedBeforeItsQuestion)
{
    m_printers.printers = {QStringLiteral("Office Laser"), QStringLiteral("Label Printer")};
    m_printers.defaultPrinter = QStringLiteral("Office Laser");
    GetPrinterSetting(4)->SetPrinterName(QStringLiteral("Pull Ticket Printer"));
    GetPrinterSetting(3)->SetPrinterName(QStringLiteral("Forms Printer"));
    AddRegt({"N1", "NA", "Z"});
    Reset();
    EXPECT_FALSE(PrintPullTickets({QStringLiteral("N1")}));
    PrintFeeNotes({QStringLiteral("N1")});
    EXPECT_EQ(m_prompts->Texts(), (QStringList{rpt::PrinterNotInstalledText(QStringLiteral("Pull Ticket Printer")),
                                               rpt::PrinterNotInstalledText(QStringLiteral("Forms Printer"))}));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
    EXPECT_TRUE(m_jobs.isEmpty()) << "nothing on the default printer";
    EXPECT_TRUE(Printouts().isEmpty());
}

TEST_F(PrintoutTest, AnErrorThatEndsAPrintJobIsShownAndGoesNoFurther)
{
    bool ran = false;
    EXPECT_NO_THROW(RunPrintJob([&ran] {
        ran = true;
        throw std::runtime_error("Table is busy.");
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Table is busy."});
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

} // namespace
