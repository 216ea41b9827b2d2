/*
 * Shows a report page by page with zoom, printing and saving, for a freshly prepared report as
 * well as for a saved report file. Both kinds are reduced to a page source: AttachReport and
 * AttachFile store their pages in the window and pass a pointer to AttachPages. The navigator
 * holds the current page and zoom; a click changes the navigator and then calls UpdateControls,
 * which brings the buttons, the page label and the page view in line. The free functions at the
 * end open such windows or print without one.
 */
#include "TfrmReportPreview.h"

#include "ui/ScreenFit.h"

#include "PrintJob.h"
#include "ui/WebHelp.h"
#include "TKrfDocument.h"
#include "TPrintout.h"
#include "TZARNPrinterSetting.h"

#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/BackgroundJob.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Page sizes are in points. A page 612 points wide on a screen of 96 dots per inch is 612 * 96 /
// 72 = 816 pixels wide at 100 %.
constexpr double kPointsPerInch = 72.0;

// The hourglass while a job runs.
class WaitCursor {
public:
    // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
    // restores the cursor on an early return or an exception too; a copy would restore twice,
    // hence no copying.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// One page at the preview's zoom on white paper. The pages of a saved report file come
// from outside and may take long to render: they are rendered on a thread of their own
// and painted once there, the window painting and taking clicks meanwhile; another page
// or zoom, or closing, cancels a rendering under way.
class TPreviewPageView : public QWidget {
public:
    explicit TPreviewPageView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PageView"));
        // Tells Qt not to erase the background first, which obliges paintEvent to fill the whole
        // widget itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Naming this widget as the context makes the handler run in the widget's thread and drops
        // the connection when the widget is destroyed.
        QObject::connect(&m_job, &TBackgroundJob::Finished, this, [this] { RenderFinished(); });
    }

    // fileName: the saved report file the pages come from; empty for a prepared report.
    void Show(const rpt::IPageSource* pages, int page, int zoom, const QString& fileName)
    {
        m_pages = pages;
        m_page = page;
        m_zoom = zoom;
        m_fileName = fileName;
        // The page and zoom have to be stored before this, as PixelSize reads them, and the size
        // has to be set before the comparison below, as Key reads the widget's size. A changed
        // zoom is noticed as a changed size.
        setFixedSize(PixelSize());
        if (m_job.Running() && m_jobKey != Key())
            CancelRendering();
        update();
    }

    bool Rendering() const { return m_job.Running(); }
    int CancelledRenders() const { return m_cancelledRenders; }
    void CancelRendering()
    {
        // Without this check the counter would also count calls that had nothing to cancel, such
        // as closing an idle window.
        if (!m_job.Running())
            return;
        m_job.Cancel();
        ++m_cancelledRenders;
    }

    // The page's size in pixels at 100 %.
    QSizeF FullSize() const
    {
        if (m_pages == nullptr || m_pages->PageCount() == 0)
            return {};
        // The page index can be -1 when nothing is selected; the size of the first page then
        // stands in.
        return m_pages->PageSize(qMax(0, m_page)) * (logicalDpiX() / kPointsPerInch);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (m_pages == nullptr || m_page < 0 || m_page >= m_pages->PageCount())
            return;
        // Without a file name the pages belong to a prepared report and are drawn directly at each
        // paint, with no image in between.
        if (m_fileName.isEmpty()) {
            m_pages->PaintPage(painter, m_page, QRectF(rect()));
            return;
        }
        // Three cases for a file page: a finished image of exactly this key is drawn; a running
        // job for the same key is left to finish, the paper staying white meanwhile; otherwise a
        // job is started. Without the middle case, repaints during a render would start it over
        // and over.
        if (m_renderedKey == Key() && !m_rendered.isNull())
            painter.drawImage(QRectF(rect()), m_rendered);
        else if (!(m_job.Running() && m_jobKey == Key()))
            StartRendering();
    }

private:
    // What a rendered image is of: the file, the page and the size in device pixels.
    struct RenderKey {
        QString fileName;
        int page = -1;
        QSize pixels;
        bool operator==(const RenderKey&) const = default;
    };
    RenderKey Key() const { return {m_fileName, m_page, (QSizeF(size()) * devicePixelRatioF()).toSize()}; }

    void StartRendering()
    {
        m_jobKey = Key();
        // The job and the widget share ownership of the image, and the key is copied into the job.
        // The worker therefore reads no member of the widget, and its target stays alive even if
        // m_pending is replaced while it runs.
        auto result = std::make_shared<QImage>();
        m_pending = result;
        m_job.Start([result, key = m_jobKey](const std::atomic<bool>& cancelled) {
            *result = TKrfDocument::RenderPage(key.fileName, key.page, key.pixels, &cancelled);
        });
    }

    void RenderFinished()
    {
        if (m_job.Cancelled() || !m_pending)
            return;
        // The image is filed under the key it was started with, not the current one, so paintEvent
        // can tell whether it still fits. The update then brings it to the screen.
        m_rendered = *m_pending;
        m_renderedKey = m_jobKey;
        update();
    }

    // Zoom is in percent: 816 x 1056 at 50 gives 408 x 528. Without pages FullSize is invalid, so
    // the size is raised to at least 1 x 1.
    QSize PixelSize() const { return (FullSize() * (m_zoom / 100.0)).toSize().expandedTo(QSize(1, 1)); }

    const rpt::IPageSource* m_pages = nullptr;
    int m_page = 0;
    int m_zoom = 100;
    QString m_fileName;
    TBackgroundJob m_job;
    RenderKey m_jobKey;
    std::shared_ptr<QImage> m_pending;
    QImage m_rendered;
    RenderKey m_renderedKey;
    int m_cancelledRenders = 0;
};

TfrmReportPreview::TfrmReportPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    // The window frees itself when closed, so callers that show it do not delete it; OwnedPreview
    // switches this off.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Report Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Makes a tool button, connects it to the given member function and appends it to the bar. The
    // order of the calls is thus the order on screen, with the page label placed between the two
    // paging buttons.
    const auto button = [this, bar](const char* name, const QString& text, const QString& hint,
                                    void (TfrmReportPreview::*handler)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    btnZoomPage = button("btnZoomPage", QStringLiteral("Zoom Page"), QStringLiteral("Whole page"),
                         &TfrmReportPreview::ZoomPageClick);
    btnPageWidth = button("btnPageWidth", QStringLiteral("Page Width"), QStringLiteral("Page width"),
                          &TfrmReportPreview::PageWidthClick);
    btnZoomIn = button("btnZoomIn", QStringLiteral("+"), QStringLiteral("Zoom in"), &TfrmReportPreview::ZoomInClick);
    btnZoomOut = button("btnZoomOut", QStringLiteral("-"), QStringLiteral("Zoom out"),
                        &TfrmReportPreview::ZoomOutClick);
    btnPrior = button("btnPrior", QStringLiteral("<"), QStringLiteral("Previous page"), &TfrmReportPreview::PriorClick);
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(lblPage);
    btnNext = button("btnNext", QStringLiteral(">"), QStringLiteral("Next page"), &TfrmReportPreview::NextClick);
    btnPrint = button("btnPrint", QStringLiteral("&P"), QStringLiteral("Print"), &TfrmReportPreview::PrintClick);
    btnSave = button("btnSave", QStringLiteral("&S"), QStringLiteral("Save"), &TfrmReportPreview::SaveClick);
    bar->addStretch();
    btnHelp = button("btnHelp", QStringLiteral("&H"), QStringLiteral("Help"), &TfrmReportPreview::HelpClick);
    btnClose = button("btnClose", QStringLiteral("&X"), QStringLiteral("Close"), &TfrmReportPreview::CloseClick);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new TPreviewPageView(m_scroll);
    // The scroll area does not resize its widget by default, so the view keeps the fixed size that
    // Show gives it, and scroll bars appear when it is larger than the viewport.
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    resize(800, 900);
    // Touches the buttons, the label and the view, so it can run only after they have been
    // created. With no pages attached yet, it leaves Print and Save disabled.
    UpdateControls();
}

TfrmReportPreview::~TfrmReportPreview() = default;

QWidget* TfrmReportPreview::PageView() const
{
    return m_view;
}

bool TfrmReportPreview::Rendering() const
{
    return m_view->Rendering();
}

int TfrmReportPreview::CancelledRenders() const
{
    return m_view->CancelledRenders();
}

void TfrmReportPreview::closeEvent(QCloseEvent* event)
{
    // Cancelled before the base class handles the event, since closing may lead to the window's
    // deletion and the image is no longer wanted.
    m_view->CancelRendering();
    QDialog::closeEvent(event);
}

void TfrmReportPreview::AttachReport(rpt::TBandReport& report)
{
    WaitCursor wait;
    m_prepared = report.Prepare();
    m_printer = report.Printer();
    m_title = report.ReportTitle();
    // Has to happen before AttachPages: UpdateControls takes a present m_file as the sign of a
    // file preview, and the view would go on rendering that file instead of the prepared pages.
    m_file.reset();
    AttachPages(&m_prepared);
}

void TfrmReportPreview::AttachFile(std::unique_ptr<TKrfDocument> file, const rpt::TReportPrinter& printer)
{
    m_file = std::move(file);
    m_printer = printer;
    // The title is the file name without folder and last extension. A null file is accepted: it
    // gives an empty title and no pages, and Print and Save are disabled.
    m_title = m_file ? QFileInfo(m_file->FileName()).completeBaseName() : QString();
    AttachPages(m_file.get());
}

void TfrmReportPreview::AttachPages(const rpt::IPageSource* pages)
{
    // A bare pointer to pages that the window itself owns, either m_prepared or m_file, so it
    // stays valid until the next attach.
    m_pages = pages;
    m_navigator.Reset(pages ? pages->PageCount() : 0);
    UpdateControls();
}

void TfrmReportPreview::showEvent(QShowEvent* event)
{
    // The caption is read at this moment, which is why the functions below set it before they show
    // the window.
    setWindowTitle(m_caption.isEmpty() ? QStringLiteral("Report Preview") : m_caption);
    m_navigator.Reset(m_pages ? m_pages->PageCount() : 0);
    // Gives the view its pages before the fitting below, which measures the page through the view.
    UpdateControls();
    FitWindowToPage();
    // Centred on its screen and wholly on it, its frame included: a short screen gets a
    // shorter window (the page scrolls).
    if (const QScreen* screen = this->screen()) {
        // The frame is the difference between the outer and the inner rectangle on the four sides:
        // an inner left edge at 104 and an outer one at 100 give a left margin of 4.
        QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
        if (frame.isNull()) {
            // Not framed yet: a title bar and thin borders stand for the frame to come.
            const int border = 4;
            frame = QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
        }
        QRect wanted(QPoint(0, 0), size());
        wanted.moveCenter(screen->availableGeometry().center());
        setGeometry(FitOnScreen(wanted, frame, screen->availableGeometry()));
        // FitOnScreen may have made the window narrower than FitWindowToPage left it, so the width
        // is checked once more and the zoom lowered if the page at 100 % no longer fits.
        const QSizeF full = m_view->FullSize();
        if (!full.isEmpty() && int(std::ceil(full.width())) + BesidesPage() > width())
            FitPageWidth(width() - BesidesPage());
    }
    QDialog::showEvent(event);
}

// The one place where the navigator's state reaches the screen. Call it after each change to the
// navigator or the pages, or the buttons and the view keep showing the old state.
void TfrmReportPreview::UpdateControls()
{
    btnZoomIn->setEnabled(m_navigator.CanZoomIn());
    btnZoomOut->setEnabled(m_navigator.CanZoomOut());
    btnPrior->setEnabled(m_navigator.CanPrior());
    btnNext->setEnabled(m_navigator.CanNext());
    btnPrint->setEnabled(m_pages != nullptr && m_pages->PageCount() > 0);
    btnSave->setEnabled(m_pages != nullptr && m_pages->PageCount() > 0);
    lblPage->setText(m_navigator.PageLabel());
    // The navigator counts pages from 1, the page sources from 0. The file name also selects the
    // way of painting: empty means direct, otherwise a background render.
    m_view->Show(m_pages, m_navigator.Page() - 1, m_navigator.Zoom(), m_file ? m_file->FileName() : QString());
}

void TfrmReportPreview::ZoomInClick()
{
    m_navigator.ZoomIn();
    UpdateControls();
}

void TfrmReportPreview::ZoomOutClick()
{
    m_navigator.ZoomOut();
    UpdateControls();
}

void TfrmReportPreview::FitPageWidth(int areaWidth)
{
    const QSizeF full = m_view->FullSize();
    if (full.isEmpty())
        return;
    // The cast rounds down so that the page does not become wider than the area: 600 pixels for a
    // page of 816 give 73.5, thus 73 %, and a page about 596 wide.
    m_navigator.SetFit(TPreviewNavigator::Fit::PageWidth, int(areaWidth * 100.0 / full.width()));
    UpdateControls();
}

void TfrmReportPreview::PageWidthClick()
{
    // Room for a vertical scroll bar is set aside beforehand. If the fitted page turned out taller
    // than the viewport, the bar would otherwise take width from it and force a horizontal bar as
    // well.
    FitPageWidth(m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width());
}

int TfrmReportPreview::BesidesPage() const
{
    // What the window holds beside the page area: its margins, the scroll area's frame and
    // a vertical scroll bar.
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    // With margins of 9 on both sides, a frame of 1 and a scroll bar of 16, this comes to 9 + 9 +
    // 2 + 16 = 36 pixels.
    return margins.left() + margins.right() + 2 * m_scroll->frameWidth() + scrollBar;
}

void TfrmReportPreview::FitWindowToPage()
{
    const QSizeF full = m_view->FullSize();
    if (full.isEmpty())
        return;
    const int besides = BesidesPage();
    // Rounded up so that no fraction of a pixel is cut off. A page of 816 with 36 beside it asks
    // for 852, and a window 800 wide is widened to that.
    int wanted = int(std::ceil(full.width())) + besides;
    // The window cannot usefully be wider than the screen's free area less its own frame. Windows
    // already wide enough keep their width; nothing here narrows them.
    if (const QScreen* screen = this->screen())
        wanted = qMin(wanted, screen->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted > width())
        resize(wanted, height());
    // True when the screen limited the width above: the window stays as it is and the page is
    // zoomed down instead.
    if (int(std::ceil(full.width())) + besides > width())
        FitPageWidth(width() - besides);
}

void TfrmReportPreview::ZoomPageClick()
{
    const QSizeF full = m_view->FullSize();
    if (full.isEmpty())
        return;
    const QSize area = m_scroll->viewport()->size();
    // The smaller ratio wins so that both dimensions fit. For a page of 816 x 1056 in an area of
    // 764 x 800 the ratios are 93.6 and 75.8, which gives 75 %.
    const double zoom = qMin(area.width() * 100.0 / full.width(), area.height() * 100.0 / full.height());
    m_navigator.SetFit(TPreviewNavigator::Fit::WholePage, int(zoom));
    UpdateControls();
}

void TfrmReportPreview::PriorClick()
{
    m_navigator.PriorPage();
    UpdateControls();
}

void TfrmReportPreview::NextClick()
{
    m_navigator.NextPage();
    UpdateControls();
}

void TfrmReportPreview::PrintClick()
{
    if (m_pages == nullptr)
        return;
    // Keeps a second click from starting another print while this one runs; UpdateControls enables
    // the button again.
    btnPrint->setEnabled(false);
    QString error;
    bool printed = false;
    {
        WaitCursor wait;
        printed = PrintOrSavePages(*m_pages, m_printer, m_title, &error);
    }
    UpdateControls();
    if (!printed)
        ShowMessageOk(error, mtError);
}

void TfrmReportPreview::SaveClick()
{
    if (m_pages == nullptr)
        return;
    // The program folder's KRF folder; where it does not exist (an installed program's
    // folder is not the clerk's to write), the saved-report folder of the data root.
    QString folder;
    // Without an application object the folder stays empty, and the dialog chooses its own
    // starting place.
    if (KELBApplication) {
        folder = QDir(KELBApplication->ProgramFolder()).filePath(QStringLiteral("KRF"));
        if (!QFileInfo(folder).isDir())
            folder = KELBApplication->KrfFolder();
    }
    // A saved report file is a PDF: it may be saved under either name.
    QFileDialog dialog(this, QStringLiteral("Save Report"), folder,
                       QString::fromLatin1(kReportFileFilter) + QStringLiteral(";;") + QString::fromLatin1(kPdfFileFilter));
    dialog.setObjectName(QStringLiteral("SaveReportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Completes a name typed without an extension. The connection below switches the suffix along
    // with the chosen file type; without it, a name entered under the PDF filter would get the
    // report extension.
    dialog.setDefaultSuffix(QString::fromLatin1(kReportFileExtension));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == QLatin1String(kPdfFileFilter) ? QStringLiteral("pdf")
                                                                        : QString::fromLatin1(kReportFileExtension));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    QString error;
    bool saved = false;
    {
        WaitCursor wait;
        if (m_file) {
            // A saved report is saved again as it is.
            QFile::remove(fileName);
            saved = QFile::copy(m_file->FileName(), fileName);
            // Set before the outcome is known, as the copy reports just success or failure; it is
            // shown only if the copy failed. WritePdf in the other branch is handed the error text
            // to fill in itself.
            error = QStringLiteral("Unable to write ") + fileName;
        } else {
            saved = rpt::WritePdf(*m_pages, fileName, m_title, &error);
        }
    }
    if (!saved)
        ShowMessageOk(error, mtError);
}

void TfrmReportPreview::CloseClick()
{
    close();
}

void TfrmReportPreview::HelpClick()
{
    ShowWebHelp(HelpContext);
}

void PreviewReport(rpt::TBandReport& report, const QString& caption, bool modal, QWidget* parent)
{
    auto* preview = new TfrmReportPreview(parent);
    preview->SetCaption(caption);
    preview->AttachReport(report);
    // Both ways hand the window over to itself: it is deleted on closing, so the pointer must not
    // be used after exec returns.
    if (modal)
        preview->exec();
    else
        preview->show();
}

TfrmReportPreview* OwnedPreview(rpt::TBandReport& report, QWidget* parent)
{
    auto* preview = new TfrmReportPreview(parent);
    // The returned window survives being closed and can be shown again; its deletion is left to
    // the caller or to the parent widget. It is not shown here.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->AttachReport(report);
    return preview;
}

TfrmReportPreview* OpenSavedReport(const QString& fileName, QWidget* parent, bool modal, const QString& caption)
{
    QString error;
    // The file is opened before a window is made, so a file that cannot be read leads to a message
    // and a null result, with no empty preview.
    std::unique_ptr<TKrfDocument> file = TKrfDocument::Open(fileName, error);
    if (!file) {
        ShowMessageOk(error, mtError);
        return nullptr;
    }
    rpt::TReportPrinter printer;
    // A saved file is given the printer of purpose 4, the one for reports, whereas AttachReport
    // takes the printer from the report itself.
    GetPrinterSetting(4)->ApplyToQRPrinter(printer);
    auto* preview = new TfrmReportPreview(parent);
    preview->SetCaption(caption);
    preview->AttachFile(std::move(file), printer);
    if (modal) {
        preview->exec();
        // The modal window has deleted itself by now, so there is nothing to return. A null result
        // therefore does not by itself mean that opening failed.
        return nullptr;
    }
    // The returned pointer is good only until the user closes the window; a caller that keeps it
    // has to track its destruction.
    preview->show();
    return preview;
}

// Prints without a preview, through the same PrintOrSavePages call as the Print button. A failure
// has already been shown to the user when false is returned, so callers need no message of their
// own.
bool PrintReport(rpt::TBandReport& report)
{
    QString error;
    rpt::TPreparedReport pages;
    bool printed = false;
    {
        WaitCursor wait;
        pages = report.Prepare();
        printed = PrintOrSavePages(pages, report.Printer(), report.ReportTitle(), &error);
    }
    if (!printed)
        ShowMessageOk(error, mtError);
    return printed;
}
