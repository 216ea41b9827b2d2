// The Documents page through its buttons: opening for a registration, importing a file,
// typing the pages, saving, scanning (SANE's test device, a scanner that stops half way,
// a station without scanner settings), the options frame, and the entry dialogs' hooks.

#include "DocImageFile.h"
#include "DocImagingWiring.h"
#include "HostilePdf.h"
#include "IScanner.h"
#include "ImagingTest.h"
#include "ModalDriver.h"
#include "SaneTestDevice.h"
#include "TDocImageSetting.h"
#include "TfraDocImageOptions.h"
#include "TframeDocImaging.h"
#include "TfrmRegEntryDlg.h"
#include "env/TKELBApplication.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using sentrum::Service;

namespace {

// A scanner that answers from a script: its pages, or an error half way.
class ScriptedScanner : public IScanner {
public:
    // The name must match the one a test writes into the settings, or the frame would not take
    // this scanner for the configured one.
    QStringList Sources() override { return {QStringLiteral("desk:0")}; }
    TScanCapabilities Capabilities(const QString&) override { return {{QStringLiteral("Black&White")}, 75, 150, false}; }
    QList<QImage> Acquire(const QString&, const TScanRequest&) override
    {
        // Counted before the failure is thrown, so an attempt that fails counts too.
        ++acquisitions;
        if (!failure.isEmpty())
            throw EScanError(failure);
        return pages;
    }
    // Handed out again on each successful scan; a test sets them before it clicks Scan.
    QList<QImage> pages;
    // While this is not empty, Acquire throws it as the error text and returns no pages, even if
    // some are set.
    QString failure;
    int acquisitions = 0;
};

// Drives a shown frame through its widgets, found by object name, as a clerk would with the mouse.
// Each test gets its own frame; the prompts, the simulated server and the folders come from
// ImagingTest.
class FrameTest : public ImagingTest {
protected:
    void SetUp() override
    {
        ImagingTest::SetUp();
        m_frame = std::make_unique<TframeDocImaging>();
        m_frame->resize(900, 600);
        // The frame has to be visible and laid out, because the helpers click at real widget and
        // item positions.
        m_frame->show();
        // TITLE is the one required type in these tests, which is why it is the first entry of
        // lbRequired.
        m_frame->LoadDocTypes(QStringLiteral("TITLE"));
    }
    void TearDown() override
    {
        // A test's scripted scanner lives on that test's stack and is gone by now, so the
        // installed pointer is cleared before anything can use it. The frame then goes before the
        // base class takes down what it worked with.
        InstallScanner(nullptr);
        m_frame.reset();
        ImagingTest::TearDown();
    }
    template <typename T = QWidget>
    T* Child(const char* name) const
    {
        // The object name is the contract with the frame: renaming a widget there makes the lookup
        // fail here, with the name in the message.
        T* widget = m_frame->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton); }
    // Chooses the type in the list as the clerk does.
    void ChooseType(const QString& code)
    {
        auto* types = Child<QComboBox>("cbDocType");
        const int index = types->findData(code);
        ASSERT_GE(index, 0) << code.toStdString();
        types->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to reach the frame's handler.
        emit types->activated(index);
    }
    void SelectThumbnail(int row)
    {
        auto* thumbnails = Child<QListWidget>("lvThumbnails");
        // An item view takes its mouse events on the viewport, and visualItemRect is in the
        // viewport's coordinates, so the click must go there and not to the list itself.
        QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {},
                          thumbnails->visualItemRect(thumbnails->item(row)).center());
    }
    // File: the open dialog, answered with the path.
    void Import(const QString& path)
    {
        // The driver has to be waiting before the click: the dialog is modal, so Click returns
        // only after it has closed.
        ModalDriver open(QStringLiteral("dlgOpenImage"));
        open.Then([path](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            files.selectFile(path);
            dialog.accept();
        });
        Click("bbFile");
        // Exactly one dialog must have come up; without this check an import that never asked for
        // a file would pass unnoticed.
        EXPECT_EQ(open.Showings(), 1);
    }
    QString WriteImage(const char* name, const QList<QImage>& pages)
    {
        const QString path = WorkFolder() + QLatin1Char('/') + QLatin1String(name);
        WriteFile(path, docimage::TiffOfPages(pages));
        return path;
    }
    // Stores the settings the Scan button works from. Pixel type 0 is the first one the scanner
    // offers, and 100 dpi lies within the scripted scanner's range of 75 to 150. The place is a
    // TInsertPlace as a number.
    void WriteSettings(const QString& scanner, int place)
    {
        TDocImageSetting setting;
        setting.scannerName = scanner;
        setting.pixelType = 0;
        setting.resolution = 100;
        setting.insertPlace = place;
        docimage::WriteSettings(docimage::SettingsFile(DataRoot()), setting);
    }

    std::unique_ptr<TframeDocImaging> m_frame;
};

TEST_F(FrameTest, ARegistrationWithoutBundleOpensEmptyAfterTheNoticeAndAskNoServer)
{
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    // Compares the whole list of prompts, so a second notice would fail the test as well.
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{QStringLiteral("About to refresh the documents from the Image Server\rThis could take a few minutes")});
    EXPECT_EQ(m_simulator.CallCount(Service::DocImageService), 0);
    EXPECT_EQ(Child<QListWidget>("lvThumbnails")->count(), 0);
    EXPECT_EQ(Child<QListWidget>("lbRequired")->item(0)->text().left(8), QStringLiteral("TITLE - "));
}

TEST_F(FrameTest, ImportedPagesAreTypedSavedAndFetchedBackIntoANewPage)
{
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    Import(WriteImage("deal.tif", {Shade(0), Shade(255)}));
    ASSERT_EQ(m_frame->PageList().Count(), 2);
    EXPECT_EQ(Child<QLabel>("lblPage")->text(), QStringLiteral("1 / 2"));

    QStringList types;
    // False while at least one page has no type; both pages are still untyped here.
    EXPECT_FALSE(m_frame->GetDocTypeList(types));
    // No thumbnail is clicked first: after the import the first page is the current one, so TITLE
    // goes to it.
    ChooseType(QStringLiteral("TITLE"));
    SelectThumbnail(1);
    EXPECT_EQ(Child<QLabel>("lblPage")->text(), QStringLiteral("2 / 2"));
    ChooseType(QStringLiteral("OTHER-02"));
    EXPECT_EQ(Child<QListWidget>("lvThumbnails")->item(1)->text(), QStringLiteral("OTHER-02"));
    EXPECT_TRUE(m_frame->GetDocTypeList(types));
    EXPECT_EQ(types, (QStringList{QStringLiteral("TITLE"), QStringLiteral("OTHER-02")}));

    // Queued before the click, because the message box is answered while the click is still being
    // handled.
    m_prompts->QueueAnswer(mrOk);
    Click("bbSaveImages");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Documents saved successfully"));

    // A second frame shares no page list with the first, so whatever it shows has been saved and
    // read back.
    TframeDocImaging again;
    again.LoadDocTypes(QString());
    again.OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    ASSERT_EQ(again.PageList().Count(), 2);
    EXPECT_EQ(again.PageList().Page(0).docType, QStringLiteral("TITLE"));
    // Compared with the form a picture has after its way through the server, not with the picture
    // that was imported.
    EXPECT_EQ(again.PageList().Page(1).image, ServerForm(Shade(255)));
}

TEST_F(FrameTest, DeleteAsksBeforeTheSelectedPagesGo)
{
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    Import(WriteImage("deal.tif", {Shade(0), Shade(255)}));
    ASSERT_EQ(m_frame->PageList().Count(), 2);
    SelectThumbnail(1);
    ASSERT_EQ(m_frame->PageList().Selected().size(), 1);
    // Each answer serves one prompt, so the second Delete needs its own.
    m_prompts->QueueAnswer(mrNo);
    Click("bbDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Delete the selected page?"));
    EXPECT_EQ(m_frame->PageList().Count(), 2) << "No keeps the pages";
    m_prompts->QueueAnswer(mrYes);
    Click("bbDelete");
    EXPECT_EQ(m_frame->PageList().Count(), 1);
}

TEST_F(FrameTest, ChoosingATypeWithoutAPageAndAFileThatIsNoImageAreRefused)
{
    ChooseType(QStringLiteral("TITLE"));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Please add or select the document before selecting the Document Type"));
    // The name promises a JPEG but the bytes are plain text, so the refusal has to come from
    // reading the content.
    const QString letter = WorkFolder() + QStringLiteral("/letter.jpg");
    WriteFile(letter, "not a picture at all");
    Import(letter);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The file is not an image."));
    EXPECT_EQ(m_frame->PageList().Count(), 0);
}

TEST_F(FrameTest, AFileThatTakesLongIsReadWhileTheWindowGoesOnAndTheClerkCanCancelIt)
{
    // A page of 300,000 strokes: rendering it at 300 dpi takes far longer than the event
    // loop takes to come round.
    const QString path = WorkFolder() + QStringLiteral("/strokes.pdf");
    WriteFile(path, HostilePdf({HostilePdfPage{QSizeF(612, 792), 300'000}}));
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    bool handled = false;
    bool dialogShown = false;
    // An event posted to the window's thread is handled while the file is read; it
    // cancels the reading through the progress window's button.
    QTimer::singleShot(0, m_frame.get(), [&] {
        // Stays false if ImportFile blocks the thread: the timer can fire only when events are
        // handled during the call, since nothing else here runs the event loop before the check.
        handled = true;
        auto* progress = m_frame->findChild<QProgressDialog*>(QStringLiteral("dlgImportProgress"));
        dialogShown = progress && progress->isVisible();
        // The progress window's only button is taken to be Cancel, so the search needs no name.
        if (auto* cancel = progress ? progress->findChild<QPushButton*>() : nullptr)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // Called directly instead of through the File button, to see the result: a cancelled import
    // returns false and leaves the list as it was.
    EXPECT_FALSE(m_frame->ImportFile(path));
    EXPECT_TRUE(handled);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(m_frame->PageList().Count(), 0);
    // A file read to its end is taken in as before.
    EXPECT_TRUE(m_frame->ImportFile(WriteImage("deal.tif", {Shade(0)})));
    EXPECT_EQ(m_frame->PageList().Count(), 1);
}

TEST_F(FrameTest, APdfCutToItsFirstPagesTellsTheClerkThatPagesWereLeftOut)
{
    const QString path = WorkFolder() + QStringLiteral("/long.pdf");
    // Three pages over the limit. The limit is 20, so the message must speak of 23 pages; changing
    // kPdfPages means changing that text too. Pages of one inch square keep the rendering short.
    WriteFile(path, HostilePdf(QList<HostilePdfPage>(docimage::kPdfPages + 3, HostilePdfPage{QSizeF(72, 72)})));
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    // Opening the registration has already shown its notice; clearing it leaves only what the
    // import says.
    m_prompts->Clear();
    Import(path);
    EXPECT_EQ(m_frame->PageList().Count(), docimage::kPdfPages);
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("The file has 23 pages; only its first 20 were imported.\r"
                                                             "The pages left out are not among the documents.")});
    // A file read whole says nothing.
    m_prompts->Clear();
    Import(WriteImage("deal.tif", {Shade(0)}));
    // The picture joins the 20 pages that are there, which makes 21.
    EXPECT_EQ(m_frame->PageList().Count(), docimage::kPdfPages + 1);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(FrameTest, AScannerThatStopsHalfWayAddsNothingAndReplacesNothing)
{
    ScriptedScanner scanner;
    InstallScanner(&scanner);
    // ReplaceCurrent is the telling choice here: a frame that removed the selected page before the
    // scan succeeded would lose it when the scanner fails.
    WriteSettings(QStringLiteral("desk:0"), int(TInsertPlace::ReplaceCurrent));
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    Import(WriteImage("deal.tif", {Shade(0), Shade(60), Shade(120)}));
    SelectThumbnail(2);

    scanner.failure = QStringLiteral("The scanner stopped during the scan: Error during device I/O");
    Click("bbScan");
    // The scanner's own error text reaches the clerk unchanged.
    EXPECT_EQ(m_prompts->LastText(), scanner.failure);
    EXPECT_EQ(m_frame->PageList().Count(), 3);

    // With the scanner answering, the new pages take the place of the selected one.
    scanner.failure.clear();
    scanner.pages = {Shade(200), Shade(210)};
    Click("bbScan");
    // Three pages less the replaced one plus two scanned ones make four, and the new pages stand
    // at indexes 2 and 3, where the selected one was.
    ASSERT_EQ(m_frame->PageList().Count(), 4);
    EXPECT_EQ(qRed(m_frame->PageList().Page(2).image.pixel(1, 1)), 200);
    EXPECT_EQ(qRed(m_frame->PageList().Page(3).image.pixel(1, 1)), 210);
}

TEST_F(FrameTest, WithoutScannerSettingsTheOptionsOpenAndThenTheTestDeviceScans)
{
    if (!UseSaneTestDevice())
        GTEST_SKIP() << "SANE's test backend is not installed";
    m_frame->OpenForControl(DataRoot(), QStringLiteral("C100"), &Row());
    // Drops the notice from opening, so that the first text left is the one about the scanner
    // settings.
    m_prompts->Clear();
    ModalDriver options(QStringLiteral("TfrmDocImageOptions"));
    options.Then([](QDialog& dialog) {
        auto* source = dialog.findChild<QComboBox*>(QStringLiteral("cbScanner"));
        const int index = source->findText(QStringLiteral("test:0"));
        ASSERT_GE(index, 0);
        source->setCurrentIndex(index);
        // Sent by hand because setCurrentIndex does not emit it; the resolutions read next are
        // those of the source chosen here.
        emit source->activated(index);
        auto* resolutions = dialog.findChild<QComboBox*>(QStringLiteral("cbResolution"));
        QStringList offered;
        for (int i = 0; i < resolutions->count(); ++i)
            offered << resolutions->itemText(i);
        // The device runs from 75 to 150, so the choices are 75, 125 and the maximum.
        EXPECT_EQ(offered, (QStringList{"75", "125", "150"}));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("cbPixelType"));
        types->setCurrentIndex(types->findText(QStringLiteral("GrayScale")));
        // Saving and closing are separate steps: the settings must be in the file before the
        // dialog goes, for the scan that follows reads them.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSaveScanSetting")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    // One click does it all: it finds no settings, opens the options, and then scans with what was
    // saved there.
    Click("bbScan");
    EXPECT_EQ(options.Showings(), 1);
    EXPECT_EQ(m_prompts->Texts().value(0),
              QStringLiteral("Scanner settings are different than connected scanner.\r\nPlease update scanner options"));
    const IniFile ini(docimage::SettingsFile(DataRoot()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SCANNER"), QStringLiteral("NAME"), QString()), QStringLiteral("test:0"));
    // The driver never touched the resolution, so this is the first one offered.
    EXPECT_EQ(ini.ReadString(QStringLiteral("SCANNER"), QStringLiteral("RESOLUTION"), QString()), QStringLiteral("75"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SCANNER"), QStringLiteral("INSERTIMAGEPLACE"), QString()), QStringLiteral("4"));
    ASSERT_EQ(m_frame->PageList().Count(), 1);
    EXPECT_NEAR(m_frame->PageList().Page(0).image.width(), 236, 2) << "80 millimetres at 75 dpi";
}

TEST_F(FrameTest, TheOptionsFrameSavesNothingWithoutASourceAndReportsAFailedTest)
{
    ScriptedScanner scanner;
    InstallScanner(&scanner);
    const QString ini = docimage::SettingsFile(DataRoot());
    TfraDocImageOptions options;
    options.show();
    options.LoadSettings(ini);
    // The scanner does offer desk:0, but without a settings file no source is chosen for the
    // clerk.
    EXPECT_EQ(options.findChild<QComboBox*>(QStringLiteral("cbScanner"))->currentIndex(), -1);
    EXPECT_TRUE(options.findChild<QCheckBox*>(QStringLiteral("chkDeleteBlank"))->isChecked());
    QTest::mouseClick(options.findChild<QPushButton*>(QStringLiteral("btnSaveScanSetting")), Qt::LeftButton);
    // Save without a source must not even create the file, or the station would look configured.
    EXPECT_FALSE(QFile::exists(ini));
    QTest::mouseClick(options.findChild<QPushButton*>(QStringLiteral("bbTestScan")), Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Please select, configure and save scanner settings"));
    // The test scan is refused before the scanner is asked for anything.
    EXPECT_EQ(scanner.acquisitions, 0);
}

TEST_F(FrameTest, TheEntryDialogsHooksPutTheFrameIntoTheDocumentsPanel)
{
    InstallDocImagingHooks();
    QWidget page;
    page.setObjectName(QStringLiteral("tsDocSheet"));
    // openDocuments is given the page only and puts the frame into this panel. The page owns the
    // panel, so the frame goes with them when the test ends.
    auto* panel = new QWidget(&page);
    panel->setObjectName(QStringLiteral("frameDocImaging"));
    new QVBoxLayout(&page);
    page.layout()->addWidget(panel);
    // The trailing comma must not count as a second, empty type; lbRequired is checked for one
    // entry below.
    RegEntryHooks().loadDocTypes(QStringLiteral("TITLE,"));
    // No frame exists yet. The setting has to be kept and applied to the frame that openDocuments
    // makes, which is why its operations panel starts disabled.
    RegEntryHooks().enableImagingOperations(false);
    RegEntryHooks().openDocuments(&page, DataRoot(), QStringLiteral("C100"), Row());
    auto* frame = panel->findChild<TframeDocImaging*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->findChild<QWidget*>(QStringLiteral("pnlOperations"))->isEnabled());
    // The hooks that name no dialog act on the frame last opened.
    RegEntryHooks().enableImagingOperations(true);
    EXPECT_TRUE(frame->findChild<QWidget*>(QStringLiteral("pnlOperations"))->isEnabled());
    EXPECT_EQ(frame->findChild<QListWidget*>(QStringLiteral("lbRequired"))->count(), 1);
    RegEntryHooks().openDocuments(&page, DataRoot(), QStringLiteral("C100"), Row());
    EXPECT_EQ(panel->findChildren<TframeDocImaging*>().size(), 1) << "one frame per page";
    // Nothing was imported or typed, so the frame has no types to report.
    EXPECT_TRUE(RegEntryHooks().shownDocTypes().isEmpty());
    // The hooks are global to the process; emptying them keeps later tests from calling into a
    // frame that is gone.
    RegEntryHooks() = TRegEntryHooks();
}

} // namespace
