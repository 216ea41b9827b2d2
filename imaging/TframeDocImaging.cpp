/*
 * Shows a deal's pages and carries out the commands on them, with the page list m_pages as the one
 * state that everything else is drawn from. A command changes the list and then calls ShowPages,
 * which rebuilds the thumbnails and ends in ShowCurrent for the viewer. The user's selection
 * travels the other way, through ThumbnailSelectionChanged into the list, and m_showing keeps the
 * two directions from feeding each other. OpenForControl has to come before scanning or saving,
 * since it sets the data root, the control and the registration row they use. Imported and scanned
 * images meet in InsertPages.
 */
#include "TframeDocImaging.h"

#include "env/FreedMemory.h"
#include "DocImageFile.h"
#include "DocPageView.h"
#include "DocTypes.h"
#include "IScanner.h"
#include "TDocImageSetting.h"
#include "TDocImagingStore.h"
#include "crypto/TEncTable.h"
#include "TfraDocImageOptions.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/FormButtons.h"
#include "ui/BackgroundJob.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TframeDocImaging::TframeDocImaging(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TframeDocImaging"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The commands in one row, the page's document type in the row below: side by side
    // they were wider than the entry dialogs' pages.
    pnlOperations = new QWidget(this);
    pnlOperations->setObjectName(QStringLiteral("pnlOperations"));
    auto* rows = new QVBoxLayout(pnlOperations);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    rows->addLayout(tools);
    // The object names given to the command buttons are part of the contract with the dialogs,
    // because Click builds the handler name from them.
    bbFile = NamedButton(pnlOperations, "bbFile", QStringLiteral("File"));
    bbScan = NamedButton(pnlOperations, "bbScan", QStringLiteral("Scan"));
    bbSaveImages = NamedButton(pnlOperations, "bbSaveImages", QStringLiteral("Save"));
    bbDelete = NamedButton(pnlOperations, "bbDelete", QStringLiteral("Delete"));
    bbRotateLeft = NamedButton(pnlOperations, "bbRotateLeft", QStringLiteral("Rotate Left"));
    bbRotateRight = NamedButton(pnlOperations, "bbRotateRight", QStringLiteral("Rotate Right"));
    bbMoveUp = NamedButton(pnlOperations, "bbMoveUp", QStringLiteral("Move Up"));
    bbMoveDown = NamedButton(pnlOperations, "bbMoveDown", QStringLiteral("Move Down"));
    for (QPushButton* button :
         {bbFile, bbScan, bbSaveImages, bbDelete, bbRotateLeft, bbRotateRight, bbMoveUp, bbMoveDown})
        tools->addWidget(button);
    tools->addStretch();
    auto* docType = new QHBoxLayout;
    rows->addLayout(docType);
    auto* docTypeLabel = new QLabel(QStringLiteral("Document Type:"), pnlOperations);
    docTypeLabel->setObjectName(QStringLiteral("lblDocType"));
    docType->addWidget(docTypeLabel);
    cbDocType = new QComboBox(pnlOperations);
    cbDocType->setObjectName(QStringLiteral("cbDocType"));
    docTypeLabel->setBuddy(cbDocType);
    docType->addWidget(cbDocType, 1);
    layout->addWidget(pnlOperations);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* required = new QGroupBox(QStringLiteral(" Required Documents "), this);
    auto* requiredLayout = new QVBoxLayout(required);
    lbRequired = new QListWidget(required);
    lbRequired->setObjectName(QStringLiteral("lbRequired"));
    requiredLayout->addWidget(lbRequired);
    left->addWidget(required);
    lvThumbnails = new QListWidget(this);
    lvThumbnails->setObjectName(QStringLiteral("lvThumbnails"));
    lvThumbnails->setViewMode(QListView::IconMode);
    lvThumbnails->setIconSize(QSize(100, 130));
    lvThumbnails->setFlow(QListView::TopToBottom);
    // Icon mode would let the user drag thumbnails about. Static keeps the order on screen that of
    // the page list.
    lvThumbnails->setMovement(QListView::Static);
    // Several pages can be selected at once, to be deleted or given a document type together.
    lvThumbnails->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(lvThumbnails, 1);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* viewerTools = new QHBoxLayout;
    auto* prior = NamedButton(this, "bbPrior", QStringLiteral("<"));
    auto* next = NamedButton(this, "bbNext", QStringLiteral(">"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    auto* zoomIn = NamedButton(this, "bbZoomIn", QStringLiteral("Zoom In"));
    auto* zoomOut = NamedButton(this, "bbZoomOut", QStringLiteral("Zoom Out"));
    auto* zoom100 = NamedButton(this, "bbZoom100", QStringLiteral("100%"));
    for (QWidget* w : std::initializer_list<QWidget*>{prior, lblPage, next, zoomIn, zoomOut, zoom100})
        viewerTools->addWidget(w);
    viewerTools->addStretch();
    right->addLayout(viewerTools);
    imgViewer = new QLabel(this);
    imgViewer->setObjectName(QStringLiteral("imgViewer"));
    sbViewer = new QScrollArea(this);
    // The scroll area does not resize its widget here, so ShowCurrent has to size the label
    // itself.
    sbViewer->setWidget(imgViewer);
    right->addWidget(sbViewer, 1);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    // Only the command buttons go through Click, and so through a dialog's own handler. The paging
    // and zoom buttons below are connected directly.
    Click(bbFile, &TframeDocImaging::bbFileClick);
    Click(bbScan, &TframeDocImaging::bbScanClick);
    Click(bbSaveImages, &TframeDocImaging::bbSaveImagesClick);
    Click(bbDelete, &TframeDocImaging::bbDeleteClick);
    Click(bbRotateLeft, &TframeDocImaging::bbRotateLeftClick);
    Click(bbRotateRight, &TframeDocImaging::bbRotateRightClick);
    Click(bbMoveUp, &TframeDocImaging::bbMoveUpClick);
    Click(bbMoveDown, &TframeDocImaging::bbMoveDownClick);
    connect(lvThumbnails, &QListWidget::itemSelectionChanged, this, &TframeDocImaging::ThumbnailSelectionChanged);
    // The activated signal is sent for a user's choice only, so ShowCurrent can set the type of
    // the current page without assigning it again.
    connect(cbDocType, &QComboBox::activated, this, &TframeDocImaging::DocTypeChosen);
    // Shift is read at the moment of the click and turns a single step into a jump to the first or
    // last page.
    connect(prior, &QPushButton::clicked, this,
            [this] { Step(-1, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
    connect(next, &QPushButton::clicked, this,
            [this] { Step(1, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { Zoom(m_zoom * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { Zoom(m_zoom / 1.25); });
    connect(zoom100, &QPushButton::clicked, this, [this] { Zoom(1.0); });
}

TframeDocImaging::~TframeDocImaging()
{
    // The pages it held go back to the system once the window is gone.
    ReturnFreedMemorySoon();
}

void TframeDocImaging::Click(QPushButton* button, void (TframeDocImaging::*routine)())
{
    // dialogHandler is looked up at each click, so it may be set after the frame is built. For
    // bbScan the name passed is "frameDocImagingbbScanClick". When the handler returns true it has
    // called the routine itself, and going on would run the command twice.
    connect(button, &QPushButton::clicked, this, [this, button, routine] {
        const QString handler = QStringLiteral("frameDocImaging") + button->objectName() + QStringLiteral("Click");
        if (dialogHandler && dialogHandler(handler, button))
            return;
        // Errors of a command end as a box; they never reach the event loop.
        try {
            (this->*routine)();
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromUtf8(error.what()), mtError);
        }
    });
}

void TframeDocImaging::SetOperationsEnabled(bool enabled)
{
    pnlOperations->setEnabled(enabled);
}

// --- opening -----------------------------------------------------------------------------

void TframeDocImaging::OpenForControl(const QString& dataRoot, const QString& control, db::DataSet* regt)
{
    // The notice goes with the fetch below and is left out when pages are already held.
    if (m_pages.Count() == 0)
        ShowMessageOk(QStringLiteral("About to refresh the documents from the Image Server") + QLatin1Char('\r')
                          + QStringLiteral("This could take a few minutes"),
                      mtInformation);
    m_dataRoot = dataRoot;
    m_control = control;
    // The row is not owned. It has to stay valid while the frame can still save, because the store
    // works on it.
    m_regt = regt;
    // Read again on every opening, before the early return, so scanning and the insert place
    // follow the current file even when the pages are kept.
    ReloadDocImageSetting(docimage::SettingsFile(dataRoot));
    // Pages already held are not fetched again, so changes not yet saved survive the page being
    // shown a second time.
    if (m_pages.Count() > 0 || !m_regt || !KELBApplication)
        return;
    TDocImagingStore store(*m_regt, KELBApplication->DataFolder());
    try {
        store.Fetch(control, m_pages);
    } catch (const EImageError& error) {
        // A fetch that breaks off may leave part of the pages. Clearing them avoids showing an
        // incomplete set, and the empty list makes the next opening fetch again.
        m_pages.Clear();
        ShowMessageOk(error.Message(), mtError);
    }
    ShowPages();
}

void TframeDocImaging::LoadDocTypes(const QString& requiredCodes)
{
    if (!KELBApplication)
        return;
    const auto tbls = db::Database::ForFolder(KELBApplication->TblsFolder());
    cbDocType->clear();
    // The code travels as item data behind the description: DocTypeChosen gives it to the pages
    // and ShowCurrent finds the entry by it.
    for (const TDocTypeItem& item : docimage::DocTypeItems(tbls))
        cbDocType->addItem(item.description, item.code);
    // Filling the list selects its first entry, which would look like a type already given to the
    // page.
    cbDocType->setCurrentIndex(-1);
    lbRequired->clear();
    lbRequired->addItems(docimage::RequiredDocLines(tbls, requiredCodes));
}

bool TframeDocImaging::GetDocTypeList(QStringList& types) const
{
    // Adds to the caller's list without clearing it: a list holding "A" and pages of types "A" and
    // "B" give "A", "B". The result is therefore also true when only the caller's own entries are
    // in it.
    for (const QString& type : m_pages.DocTypes())
        if (!types.contains(type))
            types.append(type);
    return !types.isEmpty();
}

// --- showing -----------------------------------------------------------------------------

void TframeDocImaging::ShowPages()
{
    // Clearing the list and selecting items both send itemSelectionChanged. Without this flag the
    // half-built selection would be written back over the one in m_pages.
    m_showing = true;
    lvThumbnails->clear();
    for (const TDocPage& page : m_pages.Pages()) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(docimage::ScaledForView(page.image, QSize(100, 130)))),
                                         page.docType, lvThumbnails);
        // The cell is larger than the 100 by 130 picture, which leaves room for the document type
        // below it.
        item->setSizeHint(QSize(120, 160));
    }
    // Relies on one item per page in page order, so that a page index is also a row number.
    for (const int index : m_pages.Selected())
        lvThumbnails->item(index)->setSelected(true);
    // NoUpdate moves the current row alone. The plain call would reduce a selection of several
    // pages to this one.
    if (m_pages.Current() >= 0)
        lvThumbnails->setCurrentRow(m_pages.Current(), QItemSelectionModel::NoUpdate);
    m_showing = false;
    ShowCurrent();
}

void TframeDocImaging::ShowCurrent()
{
    const int current = m_pages.Current();
    if (current < 0) {
        imgViewer->clear();
        // The label keeps its old size when its picture is cleared, and the scroll area would go
        // on scrolling over an empty surface.
        imgViewer->resize(0, 0);
        lblPage->clear();
        return;
    }
    const QImage& image = m_pages.Page(current).image;
    // Scaled from the stored image each time, so zooming in and out loses no quality. At the
    // initial zoom of 0.25 a page of 1600 by 2200 is shown at 400 by 550.
    imgViewer->setPixmap(QPixmap::fromImage(docimage::ScaledForView(image, image.size() * m_zoom)));
    imgViewer->adjustSize();
    lblPage->setText(QString::number(current + 1) + QStringLiteral(" / ") + QString::number(m_pages.Count()));
    // A type that is not in the list gives -1 and leaves the box blank.
    cbDocType->setCurrentIndex(cbDocType->findData(m_pages.Page(current).docType));
}

void TframeDocImaging::ThumbnailSelectionChanged()
{
    if (m_showing)
        return;
    QList<int> rows;
    const int current = lvThumbnails->currentRow();
    // The current row can be unselected, for instance after a Ctrl-click that removes it from the
    // selection, so it is tested first. When selected it leads the list: rows 1, 2 and 4 with 2
    // current are passed on as 2 followed by the others.
    if (current >= 0 && lvThumbnails->item(current)->isSelected())
        rows.append(current);
    for (const QListWidgetItem* item : lvThumbnails->selectedItems())
        if (lvThumbnails->row(item) != current)
            rows.append(lvThumbnails->row(item));
    m_pages.SetSelected(rows);
    // Only the viewer is redrawn. ShowPages would delete the thumbnails in the middle of their own
    // selection signal.
    ShowCurrent();
}

void TframeDocImaging::Step(int delta, bool toEnd)
{
    // Without pages the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (m_pages.Count() == 0)
        return;
    // With five pages and the last one current, index 4, a step forward gives 5 and is held at 4.
    // With toEnd only the sign of delta counts.
    int target = toEnd ? (delta < 0 ? 0 : m_pages.Count() - 1) : m_pages.Current() + delta;
    target = std::clamp(target, 0, m_pages.Count() - 1);
    m_pages.Select(target);
    // The full redraw also moves the highlight among the thumbnails to the new page.
    ShowPages();
}

void TframeDocImaging::Zoom(double factor)
{
    // The factor is absolute and stays in force for the pages shown next. Zooming in at 4.0 asks
    // for 5.0 and stays at 4.0.
    m_zoom = std::clamp(factor, 0.05, 4.0);
    ShowCurrent();
}

void TframeDocImaging::DocTypeChosen(int index)
{
    if (!m_pages.SetTypeOfSelected(cbDocType->itemData(index).toString())) {
        ShowMessageOk(QStringLiteral("Please add or select the document before selecting the Document Type"), mtWarning);
        return;
    }
    // The thumbnails carry the type as their caption, so they are rebuilt too.
    ShowPages();
}

// --- commands ----------------------------------------------------------------------------

void TframeDocImaging::InsertPages(const QList<QImage>& images, bool fileImport)
{
    if (images.isEmpty())
        return;
    // Without saved settings there is no chosen place, and new pages go to the end.
    const auto place = static_cast<TInsertPlace>(DocImageSetting().IsEmpty() ? int(TInsertPlace::AtBottom)
                                                                              : DocImageSetting().insertPlace);
    const int at = m_pages.InsertPosition(place, fileImport);
    // One time is taken for the whole batch, so its pages are not told apart by the moment of
    // insertion.
    m_pages.Insert(at, images, Clock::Now());
    ShowPages();
}

bool TframeDocImaging::ImportFile(const QString& path)
{
    // A file from outside may take long to decode or render: that runs on a thread of its
    // own while this window goes on painting, and the clerk may cancel it.
    QList<QImage> images;
    QString failure;
    TBackgroundJob job;
    // Minimum and maximum of 0 give a busy bar without a percentage, as the page count is not
    // known beforehand.
    QProgressDialog progress(QStringLiteral("Loading the pages of the file..."), QStringLiteral("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlgImportProgress"));
    progress.setWindowTitle(QStringLiteral("Import"));
    // The dialog would otherwise wait a few seconds before it appears.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Blocks the other windows while events go on being handled, so no other command can change
    // the page list during the loading.
    progress.setWindowModality(Qt::ApplicationModal);
    connect(&progress, &QProgressDialog::canceled, &job, &TBackgroundJob::Cancel);
    progress.show();
    int pagesInFile = 0;
    // The thread writes into local variables of this function, so RunAndWait must not return while
    // the thread can still touch them. They are read only afterwards.
    const bool done = job.RunAndWait([&images, &failure, &pagesInFile, path](const std::atomic<bool>& cancelled) {
        try {
            images = docimage::LoadImageFile(path, &cancelled, &pagesInFile);
        } catch (const EImageError& error) {
            // Message boxes belong to the window's thread, so an error is carried over as text and
            // shown after the wait.
            failure = error.Message();
        } catch (const std::exception&) {
            failure = QStringLiteral("The file is not an image.");
        }
    });
    progress.hide();
    // A cancelled loading inserts nothing and needs no message, since the clerk asked for it.
    if (!done)
        return false;
    if (!failure.isEmpty()) {
        ShowMessageOk(failure, mtError);
        return false;
    }
    InsertPages(images, true);
    // A PDF gives its first kPdfPages pages only: the clerk must know the rest is missing.
    if (!images.isEmpty() && pagesInFile > images.size())
        ShowMessageOk(QStringLiteral("The file has %1 pages; only its first %2 were imported.")
                              .arg(pagesInFile)
                              .arg(images.size())
                          + QLatin1Char('\r')
                          + QStringLiteral("The pages left out are not among the documents."),
                      mtWarning);
    // A file of which only the first pages were taken still counts as imported.
    return !images.isEmpty();
}

void TframeDocImaging::bbFileClick()
{
    QFileDialog dialog(this, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("dlgOpenImage"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Image files (*.tif *.tiff *.png *.jpg *.jpeg *.bmp *.gif)"),
                           QStringLiteral("PDF files (*.PDF *.pdf)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The result can be ignored here, as ImportFile shows its own messages.
    ImportFile(dialog.selectedFiles().first());
}

void TframeDocImaging::bbScanClick()
{
    IScanner& scanner = Scanner();
    QStringList sources = scanner.Sources();
    if (sources.isEmpty()) {
        ShowMessageOk(QStringLiteral("No scanning device connected"), mtInformation);
        return;
    }
    const QString iniPath = docimage::SettingsFile(m_dataRoot);
    // Saved settings are used only if their scanner is among the connected ones. Otherwise the
    // clerk gets one chance to correct them, and the same test is made again.
    if (DocImageSetting().IsEmpty() || !sources.contains(DocImageSetting().scannerName)) {
        ShowMessageOk(QStringLiteral("Scanner settings are different than connected scanner.") + QStringLiteral("\r\n")
                          + QStringLiteral("Please update scanner options"),
                      mtInformation);
        {
            TfrmDocImageOptions options(iniPath, this);
            options.exec();
        }
        // The options dialog writes to the file only, so the settings in memory have to be read
        // again before they are tested.
        ReloadDocImageSetting(iniPath);
        // Asked again because a scanner may have been connected while the dialog was open.
        sources = scanner.Sources();
        if (DocImageSetting().IsEmpty() || !sources.contains(DocImageSetting().scannerName)) {
            ShowMessageOk(QStringLiteral("No scanning device connected"), mtInformation);
            return;
        }
    }
    // Taken after the possible reload, so it refers to the settings that passed the test. The
    // insert place is not part of the request; InsertPages reads it itself.
    const TDocImageSetting& setting = DocImageSetting();
    TScanRequest request;
    request.pixelType = setting.pixelType;
    request.resolution = setting.resolution;
    request.duplex = setting.duplex;
    request.showDialog = setting.showDialog;
    request.deleteBlank = setting.deleteBlank;
    QList<QImage> images;
    try {
        images = scanner.Acquire(setting.scannerName, request);
    } catch (const EScanError& error) {
        // The scan fails before anything is inserted, so the page list stays as it was.
        ShowMessageOk(error.Message(), mtError);
        return;
    }
    InsertPages(images, false);
}

void TframeDocImaging::bbSaveImagesClick()
{
    // Saving needs the registration row from OpenForControl and the application's data folder; if
    // either is missing it ends without a message.
    if (!m_regt || !KELBApplication)
        return;
    TDocImagingStore store(*m_regt, KELBApplication->DataFolder());
    // Errors are not caught here. When the button runs this routine, Click turns a standard
    // exception into a message box.
    store.Save(m_control, m_pages);
}

void TframeDocImaging::bbRotateLeftClick()
{
    // Turns the current page only, even when several are selected; the redraw refreshes both its
    // thumbnail and the viewer.
    m_pages.RotateCurrent(false);
    ShowPages();
}

void TframeDocImaging::bbRotateRightClick()
{
    m_pages.RotateCurrent(true);
    ShowPages();
}

void TframeDocImaging::bbMoveUpClick()
{
    // The redraw is skipped when the list reports that nothing moved.
    if (m_pages.MoveCurrent(false))
        ShowPages();
}

void TframeDocImaging::bbMoveDownClick()
{
    if (m_pages.MoveCurrent(true))
        ShowPages();
}

void TframeDocImaging::bbDeleteClick()
{
    // The question names the number of selected pages, and DeleteSelected then works on that same
    // selection; any answer but Yes leaves the list untouched.
    const int selected = int(m_pages.Selected().size());
    if (selected == 0)
        return;
    if (ShowMessageYesNo(DeletePagesQuestion(selected), mtConfirmation) != mrYes)
        return;
    m_pages.DeleteSelected();
    ShowPages();
}
