#pragma once
// The "Report Preview" window, the one preview of every report: the pages of a prepared
// report or of a saved report file, zoomed and paged (TPreviewNavigator), printed on the
// report's printer ("&P"), saved as a report file ("&S"), closed ("&X"), its help ("&H").
// It stays on top, opens centred and frees itself when closed. The pages of a saved
// report file are rendered off the window's thread (see TPreviewPageView).

#include "BandReport.h"
#include "TPreviewNavigator.h"

#include <QDialog>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class TKrfDocument;
class TPreviewPageView;

class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10001;

    explicit TfrmReportPreview(QWidget* parent = nullptr);
    ~TfrmReportPreview() override;

    // Runs the report and shows its pages; prints on the report's printer.
    void AttachReport(rpt::TBandReport& report);
    // Shows the pages of a saved report file; prints on the given printer.
    void AttachFile(std::unique_ptr<TKrfDocument> file, const rpt::TReportPrinter& printer);
    // The caption shown (else "Report Preview").
    void SetCaption(const QString& caption) { m_caption = caption; }

    const TPreviewNavigator& Navigator() const { return m_navigator; }
    const rpt::IPageSource* Pages() const { return m_pages; }
    const rpt::TReportPrinter& PrinterTarget() const { return m_printer; }
    // The page shown, as painted (for a picture of it).
    QWidget* PageView() const;
    // A page of a saved report file is being rendered (on a thread of its own), and the
    // renderings given up so far because the page, the zoom or the window changed.
    bool Rendering() const;
    int CancelledRenders() const;

    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnPageWidth = nullptr;
    QToolButton* btnZoomPage = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QLabel* lblPage = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AttachPages(const rpt::IPageSource* pages);
    void UpdateControls();
    // The page's whole width on show: the window widens up to the screen's width, and
    // where that is too narrow the zoom fits the page width instead of 100 %.
    // The width the window takes beside the page.
    int BesidesPage() const;
    void FitWindowToPage();
    // The fit of the page's width into the given width of page area.
    void FitPageWidth(int areaWidth);
    void ZoomInClick();
    void ZoomOutClick();
    void PageWidthClick();
    void ZoomPageClick();
    void PriorClick();
    void NextClick();
    void PrintClick();
    void SaveClick();
    void HelpClick();
    void CloseClick();

    TPreviewNavigator m_navigator;
    QString m_caption;
    QString m_title;
    rpt::TReportPrinter m_printer;
    rpt::TPreparedReport m_prepared;
    std::unique_ptr<TKrfDocument> m_file;
    const rpt::IPageSource* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    TPreviewPageView* m_view = nullptr;
};

// A new preview of the report: shown without waiting, or, when modal, shown until it
// closes.
void PreviewReport(rpt::TBandReport& report, const QString& caption = QString(), bool modal = false,
                   QWidget* parent = nullptr);
// A new preview of the report that its caller owns and shows (closing it does not delete it).
TfrmReportPreview* OwnedPreview(rpt::TBandReport& report, QWidget* parent);
// A saved report file in a new preview, printing on the printer of reports (purpose 4);
// a file that is no report file shows "<file> is not a report file." and opens nothing.
// Answers the preview (null when none opened); a modal one is shown until it closes (and
// null is answered).
TfrmReportPreview* OpenSavedReport(const QString& fileName, QWidget* parent = nullptr, bool modal = false,
                                   const QString& caption = QString());
// Prints the report on its printer at once; a failure shows its reason.
bool PrintReport(rpt::TBandReport& report);
