// Printing through a real print service: a private CUPS with a CUPS-PDF printer whose
// paper is A4 (scripts/start-cups.sh; the test command may start it and say where through
// CUPS_SERVER, ZARN_CUPS_PDF_OUT and ZARN_CUPS_PRINTER, else the suite starts its own).
// What came out is read back: its paper, the job's name and the text on its pages. Where
// the service cannot be started the cases skip, saying why.

#include "PrintingTest.h"

#include "PrintJob.h"
#include "PreparedReport.h"
#include "TPrintout.h"
#include "TRmvDocuments.h"
#include "TZARNPrinterSetting.h"

#include "components/QtPrinterSystem.h"
#include "env/TKELBApplication.h"
#include "ui/PromptService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <cups/cups.h>
#include <poppler-qt6.h>

namespace {

// Sends jobs through CUPS and judges them by the PDF files that come out. SetUpTestSuite finds or
// starts the service and records the outcome in the one PrintService that Service() holds; SetUp
// then skips the case or points the printer settings at that printer. A case prints under a unique
// name, and OutputOf polls the job list for that name until the file is there. The last case needs
// no running service and uses the plain PrintingTest fixture.
constexpr int kJobWaitMs = 60'000;

// Once the suite is set up, either ready is true or reason says why the cases skip. The folder is
// filled only when the suite starts the service itself, and is what the stop command needs.
struct PrintService {
    bool ready = false;
    bool ownService = false;  // started by this suite, stopped at its end
    QString reason;
    QString server;
    QString outFolder;
    QString printer;
    QString folder;
};

// A single instance for the process, because the static suite functions and the fixture of each
// case must see the same state.
PrintService& Service()
{
    static PrintService service;
    return service;
}

// A band report of one line of text on Letter paper.
class TextReport : public rpt::TBandReport {
public:
    // The text is also the report title, under which the job is sent, so one string finds both the
    // job in the queue and the words on its page.
    explicit TextReport(const QString& text)
    {
        SetReportTitle(text);
        Band(rpt::BandKind::Title, 20).AddLabel({0, 0, 400, 20}, text);
    }
};

// A name no other case or test program uses for its job.
QString UniqueName(const char* what)
{
    // The process id keeps test programs running side by side apart, the counter keeps calls
    // within one apart: a third call in process 4711 gives a name ending in -4711-3.
    static int count = 0;
    return QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(what)).arg(QCoreApplication::applicationPid()).arg(++count);
}

class CupsPrintingTest : public PrintingTest {
protected:
    static void SetUpTestSuite()
    {
        PrintService& service = Service();
        // An outcome already recorded, good or bad, is kept, so a second call neither starts
        // another service nor waits for a failing one again.
        if (service.ready || !service.reason.isEmpty())
            return;
        const QByteArray server = qgetenv("CUPS_SERVER");
        const QByteArray out = qgetenv("ZARN_CUPS_PDF_OUT");
        // Server and output folder must both be given, since neither can be guessed from the
        // other; only the printer has a default name.
        if (!server.isEmpty() && !out.isEmpty()) {
            service.server = QString::fromLocal8Bit(server);
            service.outFolder = QString::fromLocal8Bit(out);
            service.printer = qEnvironmentVariable("ZARN_CUPS_PRINTER", QStringLiteral("ZARN_PDF"));
        } else {
            // Under /tmp: the print filters run as another user, who cannot enter a private
            // temporary folder.
            service.folder = QStringLiteral("/tmp/zarn-cups-%1").arg(QCoreApplication::applicationPid());
            QProcess start;
            start.start(QStringLiteral("bash"), {QStringLiteral(ZARN_START_CUPS), service.folder});
            // Covers a script that does not start, runs longer than two minutes, crashes or ends
            // with an error code.
            if (!start.waitForFinished(120'000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
                // The kill matters for a script still running after the time limit; the short wait
                // lets it end before its error output is read and the QProcess is destroyed.
                start.kill();
                start.waitForFinished(5000);
                service.reason = QStringLiteral("no print service: ")
                                 + QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
                return;
            }
            // Set before the printer is looked up, so a service that started but lists no such
            // printer is still stopped at the end.
            service.ownService = true;
            for (const QString& line : QString::fromLocal8Bit(start.readAllStandardOutput()).split(QLatin1Char('\n'))) {
                const QString key = line.section(QLatin1Char('='), 0, 0);
                // Takes everything after the first equals sign, so a value may contain one itself:
                // KEY=a=b gives a=b. Lines with other keys are ignored.
                const QString value = line.section(QLatin1Char('='), 1);
                if (key == QLatin1String("CUPS_SERVER"))
                    service.server = value;
                else if (key == QLatin1String("ZARN_CUPS_PDF_OUT"))
                    service.outFolder = value;
                else if (key == QLatin1String("ZARN_CUPS_PRINTER"))
                    service.printer = value;
            }
        }
        // Both are needed: cupsSetServer holds only for the calling thread, while the environment
        // variable also reaches other threads and child processes.
        qputenv("CUPS_SERVER", service.server.toLocal8Bit());
        cupsSetServer(service.server.toLocal8Bit().constData());
        // Asked only now, because the printer list comes from whichever server CUPS has been
        // pointed at.
        service.ready = !service.server.isEmpty() && !service.printer.isEmpty()
                        && QtPrinterSystem().PrinterNames().contains(service.printer);
        if (!service.ready)
            service.reason = QStringLiteral("the print service at %1 lists no printer %2").arg(service.server, service.printer);
    }

    static void TearDownTestSuite()
    {
        PrintService& service = Service();
        // Must run before the reset below, which forgets the folder to stop. A service given
        // through the environment is left running.
        if (service.ownService)
            QProcess::execute(QStringLiteral("bash"), {QStringLiteral(ZARN_START_CUPS), QStringLiteral("--stop"), service.folder});
        service = PrintService();
        cupsSetServer(nullptr);
        qunsetenv("CUPS_SERVER");
    }

    void SetUp() override
    {
        PrintingTest::SetUp();
        // The skip returns from SetUp and the case body does not run, so the settings below are
        // changed only when there is a printer to receive the jobs.
        if (!Service().ready)
            GTEST_SKIP() << Service().reason.toStdString();
        // The station's real printers and no redirection: the jobs go to the service.
        SetPrinterSystem(nullptr);
        rpt::SetPrinterRedirect(nullptr);
        for (int purpose = 1; purpose <= 4; ++purpose)
            GetPrinterSetting(purpose)->SetPrinterName(Service().printer);
    }

    const QString& Printer() const { return Service().printer; }

    // The jobs of this service with that name, as many as there are.
    static int JobsNamed(const QString& title)
    {
        cups_job_t* jobs = nullptr;
        // Asks for the jobs of all users and for finished ones too, so a job that has already
        // printed is still counted.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int named = 0;
        for (int i = 0; i < count; ++i)
            named += QString::fromUtf8(jobs[i].title) == title ? 1 : 0;
        cupsFreeJobs(count, jobs);
        return named;
    }

    // Waits for the job of that name to be done and answers the PDF file it became; empty
    // (after a failed expectation) when it is not done in time.
    static QString OutputOf(const QString& title)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kJobWaitMs) {
            cups_job_t* jobs = nullptr;
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
            // Id 0 with a pending state stands for a job not listed yet, which simply leads to
            // another round of waiting.
            int id = 0;
            ipp_jstate_t state = IPP_JSTATE_PENDING;
            for (int i = 0; i < count; ++i) {
                if (QString::fromUtf8(jobs[i].title) == title) {
                    id = jobs[i].id;
                    state = jobs[i].state;
                }
            }
            cupsFreeJobs(count, jobs);
            // Such a job will never produce a file, so the case fails at once instead of waiting
            // out the full minute.
            if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED) {
                ADD_FAILURE() << "job " << title.toStdString() << " ended without output";
                return {};
            }
            if (id > 0 && state == IPP_JSTATE_COMPLETED) {
                // CUPS-PDF names the file after the job's name, its number last.
                const QFileInfoList files = QDir(Service().outFolder)
                                                .entryInfoList({QStringLiteral("*-job_%1.pdf").arg(id)}, QDir::Files);
                // A completed job whose file is missing or still empty is not an error yet; the
                // next round looks again until the time is up.
                if (!files.isEmpty() && files.first().size() > 0)
                    return files.first().absoluteFilePath();
            }
            QThread::msleep(100);
        }
        ADD_FAILURE() << "job " << title.toStdString() << " not done within " << kJobWaitMs << " ms";
        return {};
    }

    static void ExpectPaper(const QString& file, const QSizeF& points)
    {
        const QList<QSizeF> sizes = PdfPageSizes(file);
        // With no pages the loop below would check nothing and pass.
        ASSERT_FALSE(sizes.isEmpty()) << file.toStdString();
        for (const QSizeF& size : sizes) {
            EXPECT_NEAR(size.width(), points.width(), 1) << file.toStdString();
            EXPECT_NEAR(size.height(), points.height(), 1) << file.toStdString();
        }
    }
};

// Sizes in points, 72 to the inch: A4 is 595.28 by 841.89, which the tolerance of 1 in ExpectPaper
// allows for, and Letter is 8.5 by 11 inches, 612 by 792.
const QSizeF kA4(595, 842);
const QSizeF kLetter(612, 792);


TEST_F(CupsPrintingTest, AReportComesOutOnThePrintersA4PaperUnderItsNameWithItsTextAndAFormKeepsItsPaper)
{
    const QString name = UniqueName("Company_Report");
    TextReport report(name);
    GetPrinterSetting(4)->ApplyToReport(report);
    QString error;
    ASSERT_TRUE(PrintOrSavePages(report.Prepare(), report.Printer(), report.ReportTitle(), &error))
        << error.toStdString();
    const QString form = UniqueName("Fee_Note");
    TextReport feeNote(form);
    GetPrinterSetting(3)->ApplyToReport(feeNote);
    // The flag is what the case turns on: this report must come out at 612 by 792, while the one
    // above, where the case does not set it, must come out at 595 by 842 on the same printer.
    feeNote.Printer().formPaper = true;
    ASSERT_TRUE(PrintOrSavePages(feeNote.Prepare(), feeNote.Printer(), feeNote.ReportTitle(), &error))
        << error.toStdString();

    // Both jobs are sent before either is waited for, and each is found by its own name, so the
    // order in which they finish does not matter.
    const QString out = OutputOf(name);
    ASSERT_FALSE(out.isEmpty());
    ExpectPaper(out, kA4);
    EXPECT_TRUE(ReadPdf(out).PageText(0).contains(name)) << ReadPdf(out).PageText(0).toStdString();
    const QString formOut = OutputOf(form);
    ASSERT_FALSE(formOut.isEmpty());
    ExpectPaper(formOut, kLetter);
    EXPECT_TRUE(ReadPdf(formOut).PageText(0).contains(form));
    EXPECT_TRUE(QDir(PrintoutFolder()).isEmpty()) << "printed, not saved";
}

TEST_F(CupsPrintingTest, AnRmvDocumentGoesAsThePdfItselfInColourUnderTheDocumentsName)
{
    const QString control = UniqueName("A");
    const QString path = KELBApplication->PdfFolder() + QStringLiteral("KELB0001-") + control + QStringLiteral("-REGCRT.pdf");
    ASSERT_TRUE(QDir().mkpath(KELBApplication->PdfFolder()));
    {
        // The block ends the painter and then the writer, which completes the file before it is
        // printed.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        // At 72 dots to the inch one drawing unit is one point, so the box is 300 by 150 points.
        pdf.setResolution(72);
        QPainter painter(&pdf);
        painter.fillRect(QRectF(72, 300, 300, 150), QColor(220, 0, 0));
        QFont font = painter.font();
        font.setPointSize(14);
        painter.setFont(font);
        painter.drawText(QPointF(72, 100), QStringLiteral("CERTIFICATE ") + control);
    }
    ASSERT_TRUE(PrintPdfFile(path, Printer(), 1, false));
    // The job is looked up by the file name without .pdf, which holds the unique control.
    const QString title = QFileInfo(path).completeBaseName();
    const QString out = OutputOf(title);
    ASSERT_FALSE(out.isEmpty());
    ExpectPaper(out, kA4);
    // Text, not an image of it.
    EXPECT_TRUE(ReadPdf(out).PageText(0).contains(QStringLiteral("CERTIFICATE ") + control))
        << ReadPdf(out).PageText(0).toStdString();
    // The red box is still red.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(out);
    ASSERT_TRUE(document);
    // At 36 dots to the inch the box is still about 150 by 75 pixels, ample for finding one red
    // pixel.
    const QImage page = document->page(0)->renderToImage(36, 36);
    bool red = false;
    for (int y = 0; y < page.height() && !red; ++y)
        for (int x = 0; x < page.width() && !red; ++x) {
            const QColor c = page.pixelColor(x, y);
            // A grey has equal channels and cannot be above 150 and below 80 at once, so a page
            // printed in greys fails; the limits leave room for a shifted shade of the 220, 0, 0
            // drawn.
            red = c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red) << "the document's colour was lost";
}

TEST_F(CupsPrintingTest, APurposeWhosePrinterIsNotOnTheServiceSendsNoJobAnywhere)
{
    // Replaces the name SetUp gave this purpose, and must come before ApplyToReport hands the
    // setting to the report.
    GetPrinterSetting(4)->SetPrinterName(QStringLiteral("ZARN_REMOVED"));
    const QString name = UniqueName("Removed_Printer");
    TextReport report(name);
    GetPrinterSetting(4)->ApplyToReport(report);
    QString error;
    EXPECT_FALSE(PrintOrSavePages(report.Prepare(), report.Printer(), report.ReportTitle(), &error));
    EXPECT_EQ(error, rpt::PrinterNotInstalledText(QStringLiteral("ZARN_REMOVED")));
    // Gives a job sent by mistake time to show up in the list before the count is taken.
    QThread::msleep(300);
    EXPECT_EQ(JobsNamed(name), 0) << "the default printer got it";
}

TEST_F(PrintingTest, WithThePrintServiceDownAPrintIsSavedAndTheClerkHearsThePrinterCannotBeReached)
{
    // A loopback port where nothing listens.
    quint16 port = 0;
    {
        // Listening without a port number lets the system pick a free one; the probe closes at the
        // end of the block, which leaves that port without a listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    cupsSetServer(QStringLiteral("127.0.0.1:%1").arg(port).toLatin1().constData());
    SetPrinterSystem(nullptr);
    rpt::SetPrinterRedirect(nullptr);
    EXPECT_FALSE(PrinterSystem().ServiceAnswers());
    EXPECT_TRUE(NoPrinterInstalled());
    GetPrinterSetting(4)->SetPrinterName(QStringLiteral("Office Laser"));
    TextReport report(QStringLiteral("Down"));
    GetPrinterSetting(4)->ApplyToReport(report);
    QString error;
    // Saving in place of printing counts as success here, unlike the removed printer above, where
    // the service answers and the call returns false.
    const bool saved = PrintOrSavePages(report.Prepare(), report.Printer(), report.ReportTitle(), &error);
    // Restored before the first ASSERT after the print, so a failure there cannot leave later
    // cases pointed at the dead port.
    cupsSetServer(nullptr);
    ASSERT_TRUE(saved) << error.toStdString();
    EXPECT_EQ(QDir(PrintoutFolder()).entryList(QDir::Files).size(), 1);
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_TRUE(m_prompts->Texts().first().startsWith(
        QStringLiteral("The printer \"Office Laser\" cannot be reached: the print service does not answer.")))
        << m_prompts->Texts().first().toStdString();
}

} // namespace
