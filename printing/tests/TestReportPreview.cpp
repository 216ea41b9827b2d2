// The report preview: its zoom and paging rules, the window on a real report offscreen
// (a picture of its page is written under the build folder for review), printing and
// saving from it, and saved report files opened back into it.

#include "HostilePdf.h"
#include "ModalDriver.h"
#include "PrintingTest.h"

#include "TKrfDocument.h"
#include "TPreviewNavigator.h"
#include "TrptCompanyReport.h"
#include "TZARNPrinterSetting.h"
#include "TfrmReportPreview.h"
#include "TfrmTextLister.h"

#include "TestTables.h"
#include "db/Table.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Exercises the preview from its bare paging and zoom rules up to the real window, driven by mouse
// clicks on its buttons. TPreviewNavigator is tested alone first; the later cases attach a company
// report or a text listing to a TfrmReportPreview, or open a saved file into one, and read the
// outcome from labels, button states, page images and m_jobs. The windows delete themselves after
// closing, so cases hold them in a QPointer and close them before they end. LinesFile and
// CompanyRow supply the data, and the line count decides how many pages a listing has.
class ReportPreviewTest : public PrintingTest {
protected:
    // A text file of n numbered lines, listed by the text lister.
    QString LinesFile(int count)
    {
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += "LINE" + QByteArray::number(i) + "\n";
        const QString file = TestFile(QStringLiteral("lines.txt"));
        WriteFile(file, text);
        return file;
    }

    // The company report of one MACOMPNY row.
    std::unique_ptr<db::Table> CompanyRow()
    {
        CreateLayoutTables(*Data(), {"MACOMPNY"});
        ExecSql(Data(),
                QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Stamp, Name1, Name2, Address1, City, "
                               "State, Zip, County, Contact, Phone, PhoneFax, Type) VALUES (1, 'KELB0001', 'D1234', "
                               "'S77', 'FIRST MOTORS', 'OF BOSTON', '1 MAIN ST', 'BOSTON', 'MA', '02110', 'SUFFOLK', "
                               "'PAT', '6175550100', '6175550101', 'D')"));
        // The table is returned open, and the report built on it takes it by reference, so the
        // caller has to keep the pointer for as long as the report is in use.
        auto table = std::make_unique<db::Table>(Data(), QStringLiteral("MACOMPNY"));
        table->Open();
        return table;
    }

    // A simulated mouse click goes through the widget, so a disabled button does not react, just
    // as for a user.
    static void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

} // namespace

TEST_F(ReportPreviewTest, ZoomMovesInStepsOfTenBetweenTenAndAHundred)
{
    TPreviewNavigator navigator;
    navigator.Reset(3);
    EXPECT_EQ(navigator.Zoom(), 100);
    EXPECT_FALSE(navigator.CanZoomIn());
    navigator.ZoomIn();
    EXPECT_EQ(navigator.Zoom(), 100);
    // Nine steps lead from 100 down to 10. One more ZoomOut at the lower bound leaves the zoom as
    // it is, as ZoomIn did at 100.
    for (int expected = 90; expected >= 10; expected -= 10) {
        navigator.ZoomOut();
        EXPECT_EQ(navigator.Zoom(), expected);
    }
    EXPECT_FALSE(navigator.CanZoomOut());
    navigator.ZoomOut();
    EXPECT_EQ(navigator.Zoom(), 10);
    // From a fit, the next step in either direction.
    const struct {
        // A fitted zoom goes to the nearest multiple of ten in the direction asked: 73 gives 80 or
        // 70. A value already on a step moves a full one, so 70 gives 80 or 60. Values outside the
        // range come back to its edge both ways: 5 gives 10 and 140 gives 100.
        int fitted, in, out;
    } fits[] = {{73, 80, 70}, {70, 80, 60}, {5, 10, 10}, {140, 100, 100}};
    for (const auto& fit : fits) {
        navigator.SetFit(TPreviewNavigator::Fit::PageWidth, fit.fitted);
        navigator.ZoomIn();
        EXPECT_EQ(navigator.Zoom(), fit.in) << fit.fitted;
        // The fit is set again because ZoomIn has already moved the zoom off the fitted value.
        // Either step also ends the fit mode.
        navigator.SetFit(TPreviewNavigator::Fit::WholePage, fit.fitted);
        navigator.ZoomOut();
        EXPECT_EQ(navigator.Zoom(), fit.out) << fit.fitted;
        EXPECT_EQ(navigator.FitMode(), TPreviewNavigator::Fit::None);
    }
}

TEST_F(ReportPreviewTest, PagingStopsAtTheFirstAndLastPage)
{
    TPreviewNavigator navigator;
    navigator.Reset(1);
    EXPECT_EQ(navigator.PageLabel(), QStringLiteral("Page 1 Of 1"));
    EXPECT_FALSE(navigator.CanPrior());
    EXPECT_FALSE(navigator.CanNext());
    navigator.Reset(3);
    // Three calls from page 1 of 3: the first two reach page 3 and the third has no effect.
    navigator.NextPage();
    navigator.NextPage();
    navigator.NextPage();
    EXPECT_EQ(navigator.PageLabel(), QStringLiteral("Page 3 Of 3"));
    EXPECT_FALSE(navigator.CanNext());
    EXPECT_TRUE(navigator.CanPrior());
    // Shrinking the count to 2 while page 3 is current pulls the position back to the new last
    // page. With a count of 0 the label shows page 0, not page 1.
    navigator.SetPageCount(2);
    EXPECT_EQ(navigator.PageLabel(), QStringLiteral("Page 2 Of 2"));
    navigator.Reset(0);
    EXPECT_EQ(navigator.PageLabel(), QStringLiteral("Page 0 Of 0"));
}

TEST_F(ReportPreviewTest, TheWindowShowsARealReportAndItsButtonsFollowTheRules)
{
    // Declared before the report that refers to it, so it is destroyed after the report.
    const std::unique_ptr<db::Table> company = CompanyRow();
    TrptCompanyReport report(*company);
    SelectReportPrinter(&report);
    // The window is not deleted here. The QPointer turns null once the window has deleted itself,
    // which the end of the case checks.
    QPointer<TfrmReportPreview> preview = new TfrmReportPreview;
    preview->AttachReport(report);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.data()));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Report Preview"));
    EXPECT_EQ(preview->lblPage->text(), QStringLiteral("Page 1 Of 1"));
    // The page shows its whole width: at 100 % where the screen is wide enough, else at the
    // page-width fit (the offscreen screen is narrower than a letter page).
    auto* area = preview->findChild<QScrollArea*>(QStringLiteral("PageScroll"));
    EXPECT_LE(preview->PageView()->width(), area->viewport()->width());
    // The starting zoom depends on the screen, so it is read and not assumed, and the later
    // expectations are worked out from it.
    const int shownZoom = preview->Navigator().Zoom();
    EXPECT_GT(shownZoom, 50);
    EXPECT_EQ(preview->btnZoomIn->isEnabled(), shownZoom < 100);
    EXPECT_TRUE(preview->btnZoomOut->isEnabled());
    EXPECT_FALSE(preview->btnPrior->isEnabled());
    EXPECT_FALSE(preview->btnNext->isEnabled());

    // A picture of the page for review, at the zoom it is shown at.
    const QImage page = preview->PageView()->grab().toImage();
    const QString pictures = QDir::current().filePath(QStringLiteral("preview-review"));
    QDir().mkpath(pictures);
    EXPECT_TRUE(page.save(pictures + QStringLiteral("/TrptCompanyReport-page1.png")));
    // Kept as the reference for the width check after zooming out.
    const QSize full = preview->PageView()->size();
    // The page is paper: white where nothing is printed, dark where the text is.
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white));
    bool inked = false;
    // Looks at every second pixel in both directions and stops at the first dark one; a single
    // inked spot is enough.
    for (int y = 0; y < page.height() && !inked; y += 2)
        for (int x = 0; x < page.width() && !inked; x += 2)
            inked = page.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(inked);

    Click(preview->btnZoomOut);
    Click(preview->btnZoomOut);
    // Two steps reach 80 from 100 by way of 90, and also from a fit between 90 and 100, such as
    // 95, which goes to 90 first.
    EXPECT_EQ(preview->Navigator().Zoom(), 80);
    EXPECT_TRUE(preview->btnZoomIn->isEnabled());
    // The page view scales with the zoom: 800 pixels wide at 100 % would be 640 at 80 %. Two
    // pixels of slack allow for rounding.
    EXPECT_NEAR(preview->PageView()->width(), full.width() * 80.0 / shownZoom, 2);
    Click(preview->btnZoomPage);
    EXPECT_LE(preview->PageView()->height(), preview->height());
    Click(preview->btnPageWidth);
    EXPECT_EQ(preview->Navigator().FitMode(), TPreviewNavigator::Fit::PageWidth);

    // Print: the report's printer (the default one), the zoom where it was.
    const int zoom = preview->Navigator().Zoom();
    Click(preview->btnPrint);
    ASSERT_EQ(m_jobs.size(), 1);
    EXPECT_EQ(m_jobs.first().target.printerName, QStringLiteral("Office Laser"));
    EXPECT_TRUE(ReadPdf(m_jobs.first().file).PageText(0).contains(QStringLiteral("FIRST MOTORS OF BOSTON")));
    EXPECT_TRUE(preview->btnPrint->isEnabled());
    EXPECT_EQ(preview->Navigator().Zoom(), zoom);

    Click(preview->btnClose);
    // Closing merely posts the deletion, and no event loop runs here to carry it out. Sending the
    // posted DeferredDelete events does it at once, so the null check can follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

TEST_F(ReportPreviewTest, APreviewPagesThroughALongReportAndTakesItsCaption)
{
    TfrmTextLister lister(LinesFile(200));
    QPointer<TfrmReportPreview> preview = new TfrmReportPreview;
    preview->SetCaption(QStringLiteral("Log File"));
    preview->AttachReport(lister);
    preview->show();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Log File"));
    const int pages = preview->Navigator().PageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(preview->lblPage->text(), QStringLiteral("Page 1 Of %1").arg(pages));
    // One click for each page after the first, pages - 1 in all, ends exactly on the last page,
    // where Next must go grey.
    for (int page = 2; page <= pages; ++page)
        Click(preview->btnNext);
    EXPECT_EQ(preview->lblPage->text(), QStringLiteral("Page %1 Of %1").arg(pages));
    EXPECT_FALSE(preview->btnNext->isEnabled());
    Click(preview->btnPrior);
    EXPECT_EQ(preview->lblPage->text(), QStringLiteral("Page %1 Of %2").arg(pages - 1).arg(pages));
    preview->close();
}

TEST_F(ReportPreviewTest, SavedReportsAreKrfFilesThatOpenBackIntoThePreview)
{
    TfrmTextLister lister(LinesFile(120));
    QPointer<TfrmReportPreview> preview = new TfrmReportPreview;
    preview->AttachReport(lister);
    preview->show();
    // The name has no extension; the file is expected with .KRF added, so saving has to supply it.
    const QString saved = TestFile(QStringLiteral("B261217A"));
    // The dialog opens in the program's KRF folder (the data root's while there is none).
    const QString programKrf = QDir(ProgramFolder()).filePath(QStringLiteral("KRF"));
    ASSERT_TRUE(QDir().mkpath(programKrf));
    ModalDriver save(QStringLiteral("SaveReportDialog"));
    // The step runs inside the Save click below, while the dialog is open. It checks the folder,
    // the filter and that overwriting is still confirmed before it chooses the file.
    save.Then([&saved, &programKrf](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(QDir(chooser.directory()).canonicalPath(), QDir(programKrf).canonicalPath());
        EXPECT_EQ(chooser.nameFilters(), QStringList({QStringLiteral("KELB Report Files (*.KRF)")}));
        EXPECT_FALSE(chooser.testOption(QFileDialog::DontConfirmOverwrite));
        chooser.selectFile(saved);
        // QFileDialog makes accept() protected, but it is public in QDialog. Calling it through
        // the base reference still reaches the file dialog's own override.
        static_cast<QDialog&>(chooser).accept();
    });
    Click(preview->btnSave);
    EXPECT_EQ(save.Showings(), 1);
    ASSERT_TRUE(QFile::exists(saved + QStringLiteral(".KRF")));
    // Noted while the window still exists, to compare with the file once it is opened again.
    const int pages = preview->Navigator().PageCount();
    preview->close();

    // Cancelled: nothing written.
    QDir(programKrf).removeRecursively();
    QPointer<TfrmReportPreview> second = new TfrmReportPreview;
    second->AttachReport(lister);
    second->show();
    save.Then([this](QDialog& dialog) {
        EXPECT_EQ(QDir(static_cast<QFileDialog&>(dialog).directory()).canonicalPath(),
                  QDir(DataRoot() + QStringLiteral("KRF")).canonicalPath());
        dialog.reject();
    });
    Click(second->btnSave);
    // The one .KRF file is that of the first save, so rejecting the dialog added nothing.
    EXPECT_EQ(QDir(m_dir->path()).entryList({QStringLiteral("*.KRF")}).size(), 1);
    second->close();

    QPointer<TfrmReportPreview> opened = OpenSavedReport(saved + QStringLiteral(".KRF"));
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(opened->Navigator().PageCount(), pages);
    EXPECT_EQ(opened->lblPage->text(), QStringLiteral("Page 1 Of %1").arg(pages));
    const QImage page = opened->PageView()->grab().toImage();
    EXPECT_FALSE(page.isNull());
    // Printed again on the printer of reports.
    Click(opened->btnPrint);
    ASSERT_EQ(m_jobs.size(), 1);
    EXPECT_EQ(ReadPdf(m_jobs.first().file).PageCount(), pages);
    opened->close();
}

TEST_F(ReportPreviewTest, AFileThatIsNoWholeReportIsRefusedWithoutACrash)
{
    TfrmTextLister lister(LinesFile(10));
    const QString good = TestFile(QStringLiteral("good.KRF"));
    // A real report is written first, so that the cut-off samples below are true beginnings of a
    // valid file and not invented bytes.
    ASSERT_TRUE(rpt::WritePdf(lister.Prepare(), good, QString()));
    const QByteArray whole = ReadFile(good);
    // The samples fail in different ways: no PDF at all, no bytes, a report cut in half, its first
    // 40 bytes, and a file with a proper header and end marker but nonsense between. The last
    // shows that finding both markers is not enough to accept a file.
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {
        {"text.KRF", QByteArray("This is a log file, not a report.\n")},
        {"empty.KRF", QByteArray()},
        {"half.KRF", whole.left(whole.size() / 2)},
        {"head.KRF", whole.left(40)},
        {"damaged.KRF", QByteArray("%PDF-1.4\n") + QByteArray(500, '\x7f') + QByteArray("\n%%EOF\n")},
    };
    for (const auto& file : files) {
        const QString path = TestFile(QString::fromLatin1(file.name));
        WriteFile(path, file.content);
        // Cleared on each round, so that LastText can only be the message for the current file.
        // That message gives the file name without its folder.
        m_prompts->Clear();
        EXPECT_EQ(OpenSavedReport(path), nullptr) << file.name;
        EXPECT_EQ(m_prompts->LastText(), QString::fromLatin1(file.name) + QStringLiteral(" is not a report file."))
            << file.name;
    }
    m_prompts->Clear();
    // A path with no file behind it is handled like a damaged one: null and the same message.
    EXPECT_EQ(OpenSavedReport(TestFile(QStringLiteral("missing.KRF"))), nullptr);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("missing.KRF is not a report file."));
}

TEST_F(ReportPreviewTest, AReportFileThatTakesLongRendersWhileTheWindowGoesOnAndPagingAwayCancelsIt)
{
    // Page 1 draws 400,000 strokes, page 2 is blank; both ask for more pixels than a page
    // image may hold (100 by 100 inches).
    const QString path = TestFile(QStringLiteral("strokes.KRF"));
    WriteFile(path, HostilePdf({HostilePdfPage{QSizeF(7200, 7200), 400'000}, HostilePdfPage{QSizeF(7200, 7200), 0}}));
    QPointer<TfrmReportPreview> preview = OpenSavedReport(path);
    ASSERT_FALSE(preview.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.data()));
    // repaint() paints at once instead of waiting for the event loop, so the rendering of page 1
    // has begun by the next line.
    preview->PageView()->repaint();
    EXPECT_TRUE(preview->Rendering());
    bool handled = false;
    bool renderingThen = false;
    // Events posted to the window are handled while page 1 renders; Next moves on.
    QTimer::singleShot(0, preview.data(), [&] {
        handled = true;
        renderingThen = preview->Rendering();
        Click(preview->btnNext);
    });
    // Both conditions are needed. Without the first the loop could end before the click on Next
    // was handled, and without the second before page 2 was finished.
    while (!handled || preview->Rendering())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(renderingThen);
    // Only the abandoned page 1 counts as cancelled; page 2 ran to its end.
    EXPECT_EQ(preview->CancelledRenders(), 1);
    EXPECT_EQ(preview->lblPage->text(), QStringLiteral("Page 2 Of 2"));
    // Page 2 came out within the pixel bound, scaled onto the page view.
    const QImage page2 = TKrfDocument::RenderPage(path, 1, QSize(9600, 9600));
    EXPECT_LE(qint64(page2.width()) * page2.height(), TKrfDocument::kMaxPagePixels);
    EXPECT_FALSE(page2.isNull());

    // Back on page 1 and closed at once: the rendering is given up with the window.
    Click(preview->btnPrior);
    // Coming back to page 1 has to start its rendering again, since the first attempt was given up
    // before it had an image.
    preview->PageView()->repaint();
    EXPECT_TRUE(preview->Rendering());
    preview->close();
    // The window can still be asked after close() because its deletion is only posted. The count
    // is 2: page 1 left by Next, and page 1 again on closing.
    EXPECT_EQ(preview->CancelledRenders(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

} // namespace
