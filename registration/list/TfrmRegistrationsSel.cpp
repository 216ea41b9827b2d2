/*
 * Builds the registration list window in code and ties its buttons, menu entries and keys to
 * handlers. A handler for an existing row turns the grid's current row into a key, passes it to
 * m_service, which works on the table, and usually ends in RefreshList, which rebuilds m_model and
 * then sets the actions' enabled state. Sort order and the Show All choice live in Global, so they
 * outlast the window. The constructor needs the service first, then Build, then FormCreate,
 * because the later steps use what the earlier ones made. The rows are read on the first show and
 * again on activation, while a user is logged on.
 */
#include "TfrmRegistrationsSel.h"

#include "env/FreedMemory.h"
#include "services/IRegtTransmitServices.h"
#include "ui/MessageBoxes.h"

#include "services/IRegistrationFamilies.h"
#include "RegEntryOpening.h"
#include "TBatchTransmit.h"
#include "TRegtListModel.h"
#include "TRegtRow.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegWizard.h"
#include "TfrmRegtMsgs.h"
#include "list/TRegistrationsSelService.h"

#include "crypto/TEncTable.h"
#include "data/DatabaseRoutines.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/FileUtils.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/ChildForms.h"
#include "ui/ToolBarOverflow.h"
#include "ui/WebHelp.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The renewal wizard's mode that makes a transaction of the type.
int RenewalWizardMode(QLatin1StringView transType)
{
    // The number serves as a button tag and travels back through btnPDRClick, where
    // TransTypeOfRenewalMode turns it into the type again. Both directions therefore have to agree
    // on the same modes.
    return TransTypeOf(transType).wizardMode;
}

// Shows the entry window of the type on the row its wizard has just appended.
void ShowNewEntry(QLatin1StringView transType, const TEntryRowKey& row)
{
    // Dialog name and entry mark come from one and the same type entry, so a new row cannot open
    // in one family's dialog with another family's mark.
    const TTransTypeInfo& type = TransTypeOf(transType);
    ShowEntryDialog(QString(type.dialog), EntryMarkOf(type, true), row);
}

// These two captions are also state: actSelectAllExecute compares the action's text with
// SelectAllCaption to decide whether the next press selects or deselects. Setting any other text
// on the action would send it into the deselect branch.
const QString SelectAllCaption = QStringLiteral("Select All");
const QString DeselectAllCaption = QStringLiteral("Deselect All");

// The current cell of a selected row is written in red.
class TRegSelDelegate : public QStyledItemDelegate {
public:
    // The view is passed as parent because setItemDelegate takes no ownership; this way the
    // delegate is deleted together with the view.
    TRegSelDelegate(QTableView* view, TRegtListModel* model) : QStyledItemDelegate(view), m_view(view), m_model(model) {}

protected:
    // "Selected" here is the row's stored flag from the model, not the grid's highlight. Two tests
    // must hold, so a selected row shows red in one cell and a current cell in an unselected row
    // keeps its normal colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model and would overwrite earlier changes, so
        // the colours are set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index == m_view->currentIndex() && m_model->IsRowSelected(index.row())) {
            // Two palette roles are needed: Text is used while the cell is not highlighted,
            // HighlightedText while it is. With just one of them the red would vanish when the
            // highlight changes.
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

private:
    QTableView* m_view;
    TRegtListModel* m_model;
};

} // namespace

TfrmRegistrationsSel::TfrmRegistrationsSel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRegistrationsSel"));
    setWindowTitle(QStringLiteral("Registration Selection"));
    // The service must exist before FormCreate, whose UpdateActions asks it for the selection
    // count.
    m_service = std::make_unique<TRegistrationsSelService>(dmPELLOXRegt->MARegt());
    Build();
    FormCreate();
}

// The destructor has to be defined here, where TRegistrationsSelService is a complete type; the
// header merely declares that class, and the unique_ptr could not delete it there.
TfrmRegistrationsSel::~TfrmRegistrationsSel()
{
    // The rows it held go back to the system once the window is gone.
    ReturnFreedMemorySoon();
}

// --- building ------------------------------------------------------------------------

void TfrmRegistrationsSel::Build()
{
    // The layout is created first because BuildToolBar adds its bar through layout(). The tool bar
    // in turn comes before the options, since BuildOptions puts actSelectAll, made with the tool
    // bar, on its own button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    BuildOptions();
    BuildGrid();
    BuildPopupMenu();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    }
    // The sort panel gets room for about 20 average characters, so the second panel does not jump
    // when the sort text changes; that one takes the remaining width through its stretch of 1.
    m_panels[0]->setAlignment(Qt::AlignCenter);
    m_panels[0]->setMinimumWidth(fontMetrics().averageCharWidth() * 20);
    StatusBar1->addWidget(m_panels[0]);
    StatusBar1->addWidget(m_panels[1], 1);

    auto* options = new QHBoxLayout;
    options->setContentsMargins(4, 2, 4, 2);
    options->addWidget(gbOptions);
    options->addStretch(1);
    layout->addLayout(options);
    layout->addWidget(dbgRegSel, 1);
    layout->addWidget(StatusBar1);
}

void TfrmRegistrationsSel::BuildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout()->addWidget(bar);

    // The actions belong to the window and not to the bar, so a tool button, the options box and
    // UpdateActions can share one enabled state and caption.
    auto action = [this](const char* name, const QString& caption, void (TfrmRegistrationsSel::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    actOpen = action("actOpen", QStringLiteral("Op&en"), &TfrmRegistrationsSel::btnOpenClick);
    actTransmit = action("actTransmit", QStringLiteral("&Transmit"), &TfrmRegistrationsSel::btnTransmitClick);
    actDelete = action("actDelete", QStringLiteral("&Delete"), &TfrmRegistrationsSel::btnDeleteClick);
    actReinstatement =
        action("actReinstatement", QStringLiteral("Re&instatement"), &TfrmRegistrationsSel::actReinstatementExecute);
    // The tag must be set before actionButton is called for this action, because that helper
    // copies it to the tool button once. actReinstatementExecute reads it from the action itself.
    actReinstatement->setProperty("Tag", RenewalWizardMode(RegtTransType::Reinstatement));
    KeepHint(actReinstatement, QStringLiteral("New|Create new reinstatement"));
    actSelectAll = action("actSelectAll", SelectAllCaption, &TfrmRegistrationsSel::actSelectAllExecute);
    KeepHint(actSelectAll, QStringLiteral("Select|Select all registration"));

    // Makes a plain button that is not backed by an action, so its enabled state is set on the
    // button directly, as ApplyCompanyType does. The handler is copied into the connection and
    // thus stays valid after this helper and BuildToolBar have returned.
    auto button = [this, bar](const char* name, const QString& caption, int tag, const QString& hint,
                              std::function<void()> handler) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setProperty("Tag", tag);
        if (!hint.isEmpty())
            KeepHint(b, hint);
        connect(b, &QToolButton::clicked, this, [handler] { handler(); });
        bar->addWidget(b);
        return b;
    };
    // With a default action the button follows the action's text, enabled state and trigger, so no
    // click handler is connected here. An action without a "Tag" property gives the button the tag
    // 0.
    auto actionButton = [bar](const char* name, QAction* a) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(a);
        b->setProperty("Tag", a->property("Tag").isValid() ? a->property("Tag").toInt() : 0);
        bar->addWidget(b);
        return b;
    };
    const QString newRegistration = QStringLiteral("New|Create new registration");
    const QString newDupTitle = QStringLiteral("New|Create new duplicate title");
    btnRegistration = button("btnRegistration", QStringLiteral("&Registration"), 0, newRegistration,
                             [this] { btnRegistrationClick(); });
    // The modes are captured by value in the click lambdas below: these locals are gone by the
    // time a button is pressed.
    const int cancelMode = RenewalWizardMode(RegtTransType::RegCancel);
    const int dupTitleMode = RenewalWizardMode(RegtTransType::DuplicateTitle);
    const int dupRegMode = RenewalWizardMode(RegtTransType::DuplicateReg);
    btnCancel = button("btnCancel", QStringLiteral("Reg &Cancel"), cancelMode, newRegistration,
                       [this, cancelMode] { btnPDRClick(cancelMode); });
    btnRenewal = button("btnRenewal", QStringLiteral("Re&newal"), 0, newRegistration, [this] { btnRenewalClick(); });
    btnDupTitle = button("btnDupTitle", QStringLiteral("&Duplicate Title"), dupTitleMode, newDupTitle,
                         [this, dupTitleMode] { btnPDRClick(dupTitleMode); });
    btnDuplicateReg = button("btnDuplicateReg", QStringLiteral("Duplicate Reg"), dupRegMode, QString(),
                             [this, dupRegMode] { btnPDRClick(dupRegMode); });
    btnReinstatement = actionButton("btnReinstatement", actReinstatement);
    // Each button's hint names what it makes.
    btnTitleOnly = button("btnTitleOnly", QStringLiteral("Title Only"), 6, QStringLiteral("New|Create new title only"),
                          [this] { btnTitleOnlyClick(); });
    btnSalvge = button("btnSalvge", QStringLiteral("Salvage"), 6, QStringLiteral("New|Create new salvage title"),
                       [this] { btnSalvgeClick(); });
    // Salvage starts disabled and stays so unless ApplyCompanyType finds a company of type "S"
    // with the salvage wizard available.
    btnSalvge->setEnabled(false);
    btnOpen = actionButton("btnOpen", actOpen);
    btnImport = button("btnImport", QStringLiteral("&Import"), 0, QString(), [this] { btnImportClick(); });
    btnExport = button("btnExport", QStringLiteral("&Export"), 0, QStringLiteral("Export|Export Registration"),
                       [this] { btnExportClick(); });
    btnTransmit = actionButton("btnTransmit", actTransmit);
    btnDelete = actionButton("btnDelete", actDelete);
    btnExit = button("btnExit", QStringLiteral("E&xit"), 0, QString(), [this] { btnExitClick(); });
    btnHelp = button("btnHelp", QStringLiteral("&Help"), 0, QString(), [this] { btnHelpClick(); });
    // The buttons a narrow window cannot show are reached through the bar's overflow
    // button.
    InstallToolBarOverflowMenu(bar);
}

void TfrmRegistrationsSel::BuildOptions()
{
    gbOptions = new QGroupBox(QStringLiteral(" Options "), this);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    auto* row = new QHBoxLayout(gbOptions);
    btnSelectAll = new QToolButton(gbOptions);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    // Since the button shows the shared action, the switch to "Deselect All" in
    // actSelectAllExecute appears on it without further code.
    btnSelectAll->setDefaultAction(actSelectAll);
    cbShowAll = new QCheckBox(QStringLiteral("Show All Registrations"), gbOptions);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    KeepHint(cbShowAll, QStringLiteral("|Shows all registrations, including completed, if checked."));
    // toggled is also emitted when code changes the check mark, not just on a click; FormCreate
    // relies on m_refreshAllowed to keep its own setChecked from reading the list.
    connect(cbShowAll, &QCheckBox::toggled, this, [this] { cbShowAllClick(); });
    row->addWidget(btnSelectAll);
    row->addWidget(cbShowAll);
}

void TfrmRegistrationsSel::BuildGrid()
{
    // The model reads from the same table object the service was given in the constructor; what
    // the service writes becomes visible in the grid after the next Rebuild.
    m_model = new TRegtListModel(dmPELLOXRegt->MARegt(), this);
    dbgRegSel = new QTableView(this);
    dbgRegSel->setObjectName(QStringLiteral("dbgRegSel"));
    dbgRegSel->setModel(m_model);
    dbgRegSel->setItemDelegate(new TRegSelDelegate(dbgRegSel, m_model));
    dbgRegSel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRegSel->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be marked for printing.
    dbgRegSel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgRegSel->verticalHeader()->setVisible(false);
    dbgRegSel->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgRegSel->horizontalHeader()->setSectionsClickable(true);
    dbgRegSel->setWordWrap(false);
    KeepHint(dbgRegSel, QStringLiteral("|Double click an item to select it for transmitting."));
    const int charWidth = dbgRegSel->fontMetrics().averageCharWidth();
    const auto& columns = TRegtListModel::GridColumns();
    // Widths are kept in characters and turned into pixels with 8 to spare for the cell margins: a
    // column 10 wide at 7 pixels per character becomes 10 * 7 + 8 = 78 pixels.
    for (int i = 0; i < int(columns.size()); ++i)
        dbgRegSel->setColumnWidth(i, columns[size_t(i)].width * charWidth + 8);
    connect(dbgRegSel, &QTableView::doubleClicked, this, [this] { dbgRegSelDblClick(); });
    connect(dbgRegSel->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { dbgRegSelTitleButtonClick(section); });
    // The filter sees key presses before the table view does, which lets eventFilter take the
    // space bar away from the view's own selection handling.
    dbgRegSel->installEventFilter(this);
    dbgRegSel->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the table view the requested point is in viewport coordinates, so
    // it is mapped from the viewport. Mapping from the view itself would shift the menu by the
    // height of the column header.
    connect(dbgRegSel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(dbgRegSel->viewport()->mapToGlobal(at)); });
}

void TfrmRegistrationsSel::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The entries are adjusted each time just before the menu appears, so nothing has to keep them
    // current while the user moves through the list.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    auto entry = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [handler] { handler(); });
        return a;
    };
    smSelect = entry(PopupMenu1, "smSelect", QStringLiteral("&Select/Deselect"), [this] { smSelectClick(); });
    smOpen = entry(PopupMenu1, "smOpen", QStringLiteral("&Open"), [this] { smOpenClick(); });
    smValidate = entry(PopupMenu1, "smValidate", QStringLiteral("&Validate"), [this] { smValidateClick(); });
    smShowErrors = entry(PopupMenu1, "smShowErrors", QStringLiteral("Show &Errors..."), [this] { smShowErrorsClick(); });
    smPrint = entry(PopupMenu1, "smPrint", QStringLiteral("&Print Registration Report"), [this] { smPrintClick(false); });
    smPrintErrors =
        entry(PopupMenu1, "smPrintErrors", QStringLiteral("Print RMV Error Report"), [this] { smPrintClick(true); });
    smSort = PopupMenu1->addMenu(QStringLiteral("S&ort"));
    smSort->setObjectName(QStringLiteral("smSort"));
    ssmControl = entry(smSort, "ssmControl", QStringLiteral("Control"), [this] { ssmControlClick(); });
    ssmName = entry(smSort, "ssmName", QStringLiteral("Name"), [this] { ssmNameClick(); });
    ssmPlate = entry(smSort, "ssmPlate", QStringLiteral("Plate"), [this] { ssmPlateClick(); });
    // A click toggles an entry's own check mark, also on the sort already in force.
    // PopupMenu1Popup sets all three marks from the stored sort before they are seen again.
    for (QAction* a : {ssmControl, ssmName, ssmPlate})
        a->setCheckable(true);
}

// The leading :: in the body is required: this member hides the free function of the same name,
// and without it the call would look for a member taking two arguments. Without Global the hints
// are shown.
void TfrmRegistrationsSel::ApplyHints()
{
    ::ApplyHints(this, Global ? Global->GetShowHints() : true);
}

// --- life cycle ----------------------------------------------------------------------

void TfrmRegistrationsSel::FormCreate()
{
    // Paired with ReleaseImporter in FormClose.
    RegistrationFamilies().PrepareImporter();
    // Restoring a stored "true" changes the check box and so fires cbShowAllClick. The flag holds
    // that refresh back, leaving the first read of the rows to FormActivate.
    m_refreshAllowed = false;
    cbShowAll->setChecked(Global->GetRegtSelShowAll());
    m_refreshAllowed = true;
    ApplyHints();
    ApplyCompanyType();
    UpdateActions();
}

// Combines the company type with what the families offer. A type other than "S", also an empty
// one, counts as a normal company here. With type "S" and the renewal wizard available, for
// example, Duplicate Title is enabled while Renewal and Registration are not. Reinstatement is
// left to UpdateActions, which needs type "I".
void TfrmRegistrationsSel::ApplyCompanyType()
{
    IRegistrationFamilies& families = RegistrationFamilies();
    const bool ren = families.RenWizardAvailable();
    const bool salvageCompany = MainCompanyType() == QLatin1String("S");
    // A company of type "S" works on salvage titles and duplicate titles only.
    btnRegistration->setEnabled(!salvageCompany);
    btnCancel->setEnabled(!salvageCompany && ren);
    btnRenewal->setEnabled(!salvageCompany && ren);
    btnDuplicateReg->setEnabled(!salvageCompany && ren);
    btnTitleOnly->setEnabled(!salvageCompany && families.RegthWizardAvailable());
    btnSalvge->setEnabled(salvageCompany && families.SagWizardAvailable());
    btnDupTitle->setEnabled(ren);
    btnImport->setEnabled(families.ImportAvailable());
}

void TfrmRegistrationsSel::FormActivate()
{
    if (!dmPELLOXRegt)
        return;
    // This removes the highlight, meaning the rows marked for printing, and leaves the stored
    // Selected flags alone. The current index also survives it, so RefreshList can still return to
    // the same row.
    dbgRegSel->clearSelection();
    // Nothing is read before log-on; the list then fills at a later activation.
    if (m_refreshAllowed && LoggedOn())
        RefreshList();
}

void TfrmRegistrationsSel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come again, for instance after the window was hidden. The guard keeps the
    // frame from being moved back and from getting a second activation connection, which would
    // refresh the list twice.
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // A child window: placed at the top left, refreshed whenever it is activated.
        frame->move(0, 0);
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { FormActivate(); });
    }
    // The flag covers just this one FormActivate call. UpdateActions, reached through RefreshList,
    // sees it and may put off the count; on later activations it counts at once.
    m_firstShow = true;
    FormActivate();
    m_firstShow = false;
}

void TfrmRegistrationsSel::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmRegistrationsSel::FormClose()
{
    // A second close event must not release the importer again or store the option twice.
    if (m_closed)
        return;
    m_closed = true;
    RegistrationFamilies().ReleaseImporter();
    if (Global)
        Global->SetRegtSelShowAll(cbShowAll->isChecked());
    // Clearing the model frees the rows already on close, even if the window object lives on for a
    // while.
    m_model->Clear();
}

// As an MDI child the window is closed through its frame, which closes the inner widget too, so
// closeEvent and FormClose run either way. Closing the widget alone would bypass the frame.
void TfrmRegistrationsSel::btnExitClick()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TfrmRegistrationsSel::btnHelpClick()
{
    ShowWebHelp(HelpContext);
}

// --- the list --------------------------------------------------------------------------

QString TfrmRegistrationsSel::PanelText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

void TfrmRegistrationsSel::SetPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 2)
        m_panels[panel]->setText(text);
}

int TfrmRegistrationsSel::SelCount() const
{
    return m_service->SelCount();
}

TRegistrationsSelService& TfrmRegistrationsSel::Service()
{
    return *m_service;
}

int TfrmRegistrationsSel::CurrentRow() const
{
    if (!m_model->IsOpen() || m_model->rowCount() == 0)
        return -1;
    // An invalid index reports row -1, so a grid with rows but no current cell gives -1 as well.
    // Callers test for a negative row before they use it.
    const int row = dbgRegSel->currentIndex().row();
    return row < 0 ? -1 : row;
}

// A row outside the model is ignored and the current row stays where it was.
void TfrmRegistrationsSel::SetCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The column is kept, so the red cell moves straight down or up. Without a current cell
    // column() is -1 and max turns it into column 0.
    const QModelIndex index = m_model->index(row, std::max(0, dbgRegSel->currentIndex().column()));
    // NoUpdate moves the current cell without touching the highlighted rows; the usual
    // setCurrentIndex of the view would replace the rows marked for printing.
    dbgRegSel->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    dbgRegSel->scrollTo(index);
}

bool TfrmRegistrationsSel::IsRowSelected(int row) const
{
    return m_model->IsRowSelected(row);
}

// The key is built from the row's own company and control, not from its position, so it still
// names the same transaction after a rebuild has renumbered the rows.
TRegtKey TfrmRegistrationsSel::KeyOf(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return {m_model->CompanyId(row), m_model->Text(row, RegtColumn::Control)};
}

void TfrmRegistrationsSel::RefreshList()
{
    // The row's id is taken before Rebuild, because row numbers do not survive it. If row 7 has id
    // 120 and the new order puts 120 at row 2, the grid ends on row 2. If the id is no longer
    // listed, RowOf gives -1 and row 0 is used.
    const int current = CurrentRow();
    const qint64 bookmark = current >= 0 ? m_model->RowId(current) : -1;
    const int sort = Global->GetRegtSort();
    m_model->Rebuild(ActiveCompanyId(), cbShowAll->isChecked(), Clock::Today(), sort);
    SetPanelText(0, TRegtListModel::SortText(sort));
    // The recount comes before UpdateActions, since Transmit is enabled by the number of selected
    // rows.
    RecountSelection();
    if (m_model->rowCount() > 0) {
        const int row = bookmark >= 0 ? m_model->RowOf(bookmark) : -1;
        SetCurrentRow(row >= 0 ? row : 0);
    }
    UpdateActions();
}

// Gives the company for the selection count and the batch, while RefreshList passes
// ActiveCompanyId to the model. The tests must stay in this order: the table may be asked for
// Active only when dmMASS exists, and a field may be read only from an open table with a row.
int TfrmRegistrationsSel::MainCompanyId() const
{
    if (dmMASS && dmMASS->CompanyMainTbl()->Active() && !dmMASS->CompanyMainTbl()->IsEmpty())
        return dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    return ActiveCompanyId();
}

// Tries the main company's row, then a lookup by the active company's id. The empty string at the
// end matches neither "S" nor "I": the company is treated as a normal one and Reinstatement stays
// off.
QString TfrmRegistrationsSel::MainCompanyType() const
{
    if (dmMASS && dmMASS->CompanyMainTbl()->Active() && !dmMASS->CompanyMainTbl()->IsEmpty())
        return dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("Type"))->AsString();
    if (dmMASS && ActiveCompanyId())
        return dmMASS->GetCompanyType(ActiveCompanyId());
    return QString();
}

void TfrmRegistrationsSel::RecountSelection()
{
    m_service->RecountSelection(MainCompanyId());
}

void TfrmRegistrationsSel::UpdateActions()
{
    const bool rows = m_model->IsOpen() && m_model->rowCount() > 0;
    actOpen->setEnabled(rows);
    actDelete->setEnabled(rows);
    // The selection is counted only when a row was written since it was counted, and
    // when the window opens, once it has painted its first rows.
    if (m_firstShow && !m_service->SelectionCounted()) {
        // Until the count is known Transmit stays off, so a batch cannot be started on an unknown
        // selection.
        actTransmit->setEnabled(false);
        // The queued call runs when control is back in the event loop. By then showEvent has reset
        // m_firstShow, so the nested UpdateActions takes the other branch and does not queue
        // itself again. With this as context object the call is dropped if the window is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Another command may have counted in the meantime; then its own UpdateActions has
                // already set Transmit.
                if (!m_service->SelectionCounted()) {
                    m_service->SelCount();
                    UpdateActions();
                }
            },
            Qt::QueuedConnection);
    } else {
        actTransmit->setEnabled(m_service->SelCount() > 0);
    }
    actReinstatement->setEnabled(MainCompanyType() == QLatin1String("I") && RegistrationFamilies().RenWizardAvailable());
}

// --- selecting ---------------------------------------------------------------------------

bool TfrmRegistrationsSel::SelectForTransmit(bool showMessages)
{
    return m_service->SelectForTransmit(KeyOf(CurrentRow()), showMessages);
}

// Toggles the current row. Deselecting and a successful or refused selection end in RefreshList; a
// failed validation from mouse or menu goes on to OpenRow, which decides itself when to read the
// list again.
void TfrmRegistrationsSel::SelectDeselect(TCommandSource source)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (m_model->IsRowSelected(row)) {
        m_service->Deselect(KeyOf(row));
        RefreshList();
        return;
    }
    // The order of the two conditions matters: SelectForTransmit does the work and must run for
    // every source. With the source test first, the space bar would short-circuit past it and
    // select nothing.
    if (SelectForTransmit(true) && source != TCommandSource::Key)
        OpenRow(row); // its validation failed: the clerk sees why in the entry dialog
    else
        RefreshList();
}

void TfrmRegistrationsSel::dbgRegSelDblClick()
{
    SelectDeselect(TCommandSource::Mouse);
}

void TfrmRegistrationsSel::smSelectClick()
{
    SelectDeselect(TCommandSource::Menu);
}

void TfrmRegistrationsSel::dbgRegSelKeyDown(int key)
{
    if (key != Qt::Key_Space)
        return;
    SelectDeselect(TCommandSource::Key);
    // The current row is asked for again because SelectDeselect may have rebuilt the list.
    const int row = CurrentRow();
    // CountRows is used instead of rowCount because the model reads its rows lazily, so the loaded
    // part may end before the list does. On the last of 5 rows, 4 + 1 < 5 is false and the cursor
    // stays.
    if (row >= 0 && row + 1 < m_model->CountRows())
        SetCurrentRow(row + 1);
}

bool TfrmRegistrationsSel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgRegSel && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space with Shift, Ctrl or another modifier passes through to the table view and keeps
        // its standard meaning there. For the plain key, returning true stops the event, so the
        // view does not also change the highlight.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            dbgRegSelKeyDown(Qt::Key_Space);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRegistrationsSel::actSelectAllExecute()
{
    // Completes the row count first, so the loops below do not stop at the rows loaded so far.
    m_model->CountRows();
    if (actSelectAll->text() == SelectAllCaption) {
        // The list is not rebuilt inside either loop, as that would move rows under the running
        // index; one RefreshList at the end shows the result.
        for (int row = 0; row < m_model->rowCount(); ++row)
            m_service->SelectForTransmit(KeyOf(row), false);
        // The caption changes whatever the loop achieved. If no row could be selected, the next
        // press finds nothing to deselect and just switches the caption back.
        actSelectAll->setText(DeselectAllCaption);
    } else {
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (m_model->IsRowSelected(row))
                m_service->Deselect(KeyOf(row), false);
        actSelectAll->setText(SelectAllCaption);
    }
    RefreshList();
}

// --- sorting and showing -----------------------------------------------------------------

void TfrmRegistrationsSel::StoreSort(int sort)
{
    // The sort must be stored first: RefreshList takes it from Global and not from an argument.
    Global->SetRegtSort(sort);
    RefreshList();
}

void TfrmRegistrationsSel::ssmControlClick()
{
    StoreSort(TRegtListModel::SortByControl);
}

void TfrmRegistrationsSel::ssmNameClick()
{
    StoreSort(TRegtListModel::SortByName);
}

void TfrmRegistrationsSel::ssmPlateClick()
{
    StoreSort(TRegtListModel::SortByPlate);
}

void TfrmRegistrationsSel::dbgRegSelTitleButtonClick(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    StoreSort(TRegtListModel::SortForColumn(column));
}

void TfrmRegistrationsSel::cbShowAllClick()
{
    // The flag is false only while the stored setting is being restored in FormCreate.
    if (m_refreshAllowed)
        RefreshList();
}

void TfrmRegistrationsSel::PopupMenu1Popup()
{
    const int row = CurrentRow();
    const bool rows = row >= 0;
    for (QAction* a : {smSelect, smOpen, smValidate, smShowErrors, smPrint})
        a->setEnabled(rows);
    if (rows) {
        smSelect->setText(m_model->IsRowSelected(row) ? QStringLiteral("De&select") : QStringLiteral("&Select"));
        // This must follow the loop above, which enables Validate for any current row; a complete
        // transaction then has it switched off again.
        smValidate->setEnabled(m_model->Text(row, RegtColumn::Status) != RegtStatus::Complete);
    }
    const int sort = Global->GetRegtSort();
    ssmControl->setChecked(sort == TRegtListModel::SortByControl);
    ssmName->setChecked(sort == TRegtListModel::SortByName);
    ssmPlate->setChecked(sort == TRegtListModel::SortByPlate);
}

// --- commands on the current row ---------------------------------------------------------

void TfrmRegistrationsSel::OpenRow(int row)
{
    if (row < 0)
        return;
    // Key and type are read up front, so the steps below do not depend on the row number, which a
    // rebuild can change.
    const TRegtKey key = KeyOf(row);
    const QString transType = m_model->Text(row, RegtColumn::TransType);
    if (TRegistrationsSelService::EntryDialogBusy(TRegistrationsSelService::ConflictCheckFor(transType)))
        return;
    const QString dialog = TRegistrationsSelService::EntryDialogFor(transType);
    // This test has to come before RefuseWhileDialogOpen, which would otherwise turn away a
    // request for the very row the dialog is showing.
    if (TRegistrationsSelService::EntryDialogOnRow(key, transType)) {
        // The dialog already stands on this row: it only comes to the front.
        ChildForms().ShowChildForm(dialog);
        return;
    }
    if (TRegistrationsSelService::RefuseWhileDialogOpen(dialog))
        return;
    // An empty result means there is no row to hand to a dialog. The list is then read again, so
    // that it matches the table.
    const std::optional<TEntryRowKey> opened = m_service->FindAndLock(key);
    if (!opened) {
        if (LoggedOn())
            RefreshList();
        return;
    }
    ShowEntryDialog(dialog, TRegistrationsSelService::EntryMarkFor(transType), *opened);
    if (LoggedOn())
        RefreshList();
}

void TfrmRegistrationsSel::btnOpenClick()
{
    OpenRow(CurrentRow());
}

void TfrmRegistrationsSel::smOpenClick()
{
    btnOpenClick();
}

void TfrmRegistrationsSel::smValidateClick()
{
    if (CurrentRow() < 0)
        return;
    // The list is rebuilt only when Validate returns true; otherwise the rows on screen stay as
    // they are.
    if (m_service->Validate(KeyOf(CurrentRow())))
        RefreshList();
}

void TfrmRegistrationsSel::smShowErrorsClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const TRegtKey key = KeyOf(row);
    // Locate moves the service's cursor to the row, and the window below is given that cursor, so
    // nothing may reposition it in between.
    if (!m_service->Locate(key))
        return;
    // The messages window reads the company and control of the row it is given: the
    // list's own cursor, standing on the row.
    TfrmRegtMsgs messages(m_service->Regt(), this);
    // The window is a local object. With delete-on-close set, Qt would delete it on closing and it
    // would be destroyed a second time at the end of this block.
    messages.setAttribute(Qt::WA_DeleteOnClose, false);
    messages.exec();
}

QStringList TfrmRegistrationsSel::MarkedControls()
{
    QStringList controls;
    QModelIndexList marked = dbgRegSel->selectionModel()->selectedRows();
    // selectedRows promises no particular order, so the rows are sorted: marks made in the order
    // 5, 2, 9 give the controls of rows 2, 5, 9, as the list shows them.
    std::sort(marked.begin(), marked.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    dbgRegSel->setEnabled(false);
    for (const QModelIndex& index : marked)
        controls << m_model->Text(index.row(), RegtColumn::Control);
    dbgRegSel->setEnabled(true);
    // The current row stands in when nothing is highlighted, which is the case after FormActivate
    // has cleared the marks. With no current row either, the result is empty and smPrintClick does
    // nothing.
    if (controls.isEmpty() && CurrentRow() >= 0)
        controls << m_model->Text(CurrentRow(), RegtColumn::Control);
    return controls;
}

void TfrmRegistrationsSel::smPrintClick(bool errorReport)
{
    const QStringList controls = MarkedControls();
    if (controls.isEmpty())
        return;
    if (errorReport)
        RegistrationFamilies().PrintRegtErrorReports(controls, StatusBar1);
    else
        RegistrationFamilies().PrintRegtInfoReports(controls, StatusBar1);
}

void TfrmRegistrationsSel::btnDeleteClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // NotIncomplete means the status ruled the deletion out, so the list needs no new read. Every
    // other result rebuilds it.
    if (m_service->DeleteRegistration(KeyOf(row), m_model->Text(row, RegtColumn::Status))
        == TRegistrationsSelService::TDeleteResult::NotIncomplete)
        return;
    RefreshList();
}

// --- new transactions --------------------------------------------------------------------

// The new transaction opens in its family's entry dialog, a single-instance window: no
// new one starts while that dialog is open on another registration.
bool TfrmRegistrationsSel::RefuseNew(QLatin1StringView transType)
{
    // The conflict with the other family is checked first; if it refuses, the second check is
    // skipped and the clerk is not told twice.
    return TRegistrationsSelService::EntryDialogBusy(transType)
           || TRegistrationsSelService::RefuseWhileDialogOpen(TRegistrationsSelService::EntryDialogFor(transType));
}

void TfrmRegistrationsSel::btnRegistrationClick()
{
    if (RefuseNew(RegtTransType::NewIssue))
        return;
    TfrmRegWizard wizard(m_lastTemplateName, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // The key is taken from the wizard while that local object still exists, after exec has
    // returned Accepted.
    ShowNewEntry(RegtTransType::NewIssue, wizard.NewRow());
    if (LoggedOn())
        RefreshList();
}

void TfrmRegistrationsSel::btnTitleOnlyClick()
{
    if (RefuseNew(RegtTransType::TitleOnly))
        return;
    const std::optional<TEntryRowKey> row = RegistrationFamilies().ShowRegthWizard();
    if (!row)
        return;
    ShowNewEntry(RegtTransType::TitleOnly, *row);
}

void TfrmRegistrationsSel::btnSalvgeClick()
{
    if (RefuseNew(RegtTransType::SalvageTitle))
        return;
    const std::optional<TEntryRowKey> row = RegistrationFamilies().ShowSagWizard(m_lastTemplateName);
    if (!row)
        return;
    ShowNewEntry(RegtTransType::SalvageTitle, *row);
}

void TfrmRegistrationsSel::btnRenewalClick()
{
    if (RefuseNew(RegtTransType::Renewal))
        return;
    // The renewal starts from the current transaction; its row stays as it is.
    const bool found = m_service->Locate(KeyOf(CurrentRow()));
    // Without a current transaction the wizard starts in mode 0. The service answers from the row
    // Locate has just found, so the lookup has to come first.
    const int mode = found ? m_service->RenewalMode() : 0;
    const TRenewalPresets presets = m_service->RenewalPresets();
    // The presets are passed by address and stay alive until this handler ends. Unlike the other
    // wizard commands, this one reads the list again even when the wizard returned no row.
    if (const std::optional<TEntryRowKey> row = RegistrationFamilies().ShowRenWizard(mode, &presets))
        ShowNewEntry(RegtTransType::Renewal, *row);
    if (LoggedOn())
        RefreshList();
}

void TfrmRegistrationsSel::btnPDRClick(int tag)
{
    // RegCancel stands in for every mode that comes through here: the check concerns the renewal
    // family's shared dialog, not the single type.
    if (RefuseNew(RegtTransType::RegCancel))
        return;
    const std::optional<TEntryRowKey> row = RegistrationFamilies().ShowRenWizard(tag, nullptr);
    if (!row)
        return;
    // The type follows from the tag the button carried: the tag built from DuplicateTitle leads
    // back to that type, and so to its entry mark.
    ShowNewEntry(TransTypeOfRenewalMode(tag), *row);
}

void TfrmRegistrationsSel::actReinstatementExecute()
{
    btnPDRClick(actReinstatement->property("Tag").toInt());
}

void TfrmRegistrationsSel::btnImportClick()
{
    // The import may overwrite an incomplete registration, also the one an entry dialog
    // has open: the clerk's open work comes first.
    if (TRegistrationsSelService::RefuseWhileEntryOpen())
        return;
    RegistrationFamilies().Import();
    RefreshList();
}

void TfrmRegistrationsSel::btnExportClick()
{
    const int row = CurrentRow();
    // The row test comes first, so Locate is not called without a current row; both failures end
    // in the same message.
    const bool found = row >= 0 && m_service->Locate(KeyOf(row));
    if (!found) {
        ShowMessageOk(QStringLiteral("Unable to open registration."), mtError);
        return;
    }
    const QString control = m_model->Text(row, RegtColumn::Control);
    // The export works on the service's cursor, which Locate has just placed on the row.
    RegtTransmitServices().ExportDealRecord(m_service->Regt());
    // The write-back leaves nothing else to see: the window says it was done.
    m_panels[1]->setText(QStringLiteral("Registration ") + control + QStringLiteral(" exported."));
}

// --- the batch -----------------------------------------------------------------------------

void TfrmRegistrationsSel::btnTransmitClick()
{
    // The batch writes every selected row, also one an entry dialog has open: the clerk's
    // open work comes first.
    if (TRegistrationsSelService::RefuseWhileEntryOpen())
        return;
    // The query is held outside the block because the batch works on it by reference and must be
    // gone before it.
    std::unique_ptr<db::Query> list = m_model->SelectionQuery();
    {
        // The batch walks the company's rows on a cursor of its own.
        TRegtRow rows(dmPELLOXRegt->MARegt(), MainCompanyId());
        // Declared after rows, the batch is destroyed before the table it uses. The inner block
        // ends both, and with them the second cursor, before RefreshList reads the table again.
        TBatchTransmit batch(*list, rows.Table(), Global->GetRegtSort());
        batch.SetOnProgress([this](const QString& text) { SetPanelText(1, text); });
        batch.Run();
    }
    // Removes the last progress text, so a finished batch does not look as if it were still
    // running.
    SetPanelText(1, QString());
    RefreshList();
}
