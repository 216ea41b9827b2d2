/*
 * Runs the registration selection window, a list of transactions from which the clerk opens,
 * creates, validates, prints, deletes and transmits. The grid shows rows held by TRegtListModel,
 * while changes go through the one shared table returned by Regt(), so a command that changes a
 * listed row first finds its record with LocateRegt. RefreshList then rebuilds the model, puts the
 * cursor back and recounts the rows selected for transmission. Wizards and entry dialogs work on
 * the current record of that same table, which is why its edit state is settled before an entry
 * dialog is shown.
 */
#include "TfrmRegistrationsSel.h"

#include "IRegistrationFamilies.h"
#include "RegEntryOpening.h"
#include "TBatchTransmit.h"
#include "TRegtListModel.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegWizard.h"
#include "TfrmRegtMsgs.h"
#include "Validation.h"

#include "crypto/TEncTable.h"
#include "data/DatabaseRoutines.h"
#include "data/TdmMASS.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/FileUtils.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/ChildForms.h"
#include "ui/MessageBoxes.h"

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

// The same names serve to search for an open entry window and to show one, so a name changed in
// one place only would defeat the checks for open dialogs.
const QString RegEntryDlg = QStringLiteral("TfrmRegEntryDlg");
const QString RenEntryDlg = QStringLiteral("TfrmRenEntryDlg");
const QString RegTitleEntryDlg = QStringLiteral("TfrmRegTitleEntryDlg");
const QString SagTitleEntryDlg = QStringLiteral("TfrmSagTitleEntryDlg");

// These captions are also the state of the toggle: actSelectAllExecute compares the action's text
// with SelectAllCaption to decide which way to go.
const QString SelectAllCaption = QStringLiteral("Select All");
const QString DeselectAllCaption = QStringLiteral("Deselect All");

QString TextOf(db::DataSet& data, const char* column)
{
    return data.FieldByName(QString::fromLatin1(column))->AsString();
}

// The cursor and edit state of this table are shared with the entry dialogs. The data module is
// dereferenced unchecked, so callers that may run without it, such as FormClose, test dmPELLOXRegt
// first.
db::DataSet& Regt()
{
    return *dmPELLOXRegt->RegtTbl();
}

// The current cell of a selected row is written in red.
class TRegSelDelegate : public QStyledItemDelegate {
public:
    TRegSelDelegate(QTableView* view, TRegtListModel* model) : QStyledItemDelegate(view), m_view(view), m_model(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Both conditions must hold: the cell under the cursor, in a row whose stored selection is
        // on. The grid's own highlight plays no part in it.
        if (index == m_view->currentIndex() && m_model->IsRowSelected(index.row())) {
            // Both roles are set because the cell is painted with HighlightedText when its row is
            // highlighted and with Text when it is not.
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
    Build();
    FormCreate();
}

TfrmRegistrationsSel::~TfrmRegistrationsSel() = default;

// --- building ------------------------------------------------------------------------

void TfrmRegistrationsSel::Build()
{
    // The layout must exist before BuildToolBar, which adds the bar to it as the topmost item.
    // BuildToolBar in turn must precede BuildOptions, which needs actSelectAll.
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
    // Panel 0 shows the sort order and panel 1 the progress of a batch. PanelText and SetPanelText
    // check against the same count of two.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    }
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

    // Makes an action owned by the window. Toolbar buttons and the options box share these
    // actions, so enabling or renaming one changes every button that shows it.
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
    // This number reaches ShowRenWizard through actReinstatementExecute and btnPDRClick. It has to
    // be set before actionButton runs, because that copies the tag to the button.
    actReinstatement->setProperty("Tag", 5);
    KeepHint(actReinstatement, QStringLiteral("New|Create new reinstatement"));
    actSelectAll = action("actSelectAll", SelectAllCaption, &TfrmRegistrationsSel::actSelectAllExecute);
    KeepHint(actSelectAll, QStringLiteral("Select|Select all registration"));

    auto button = [this, bar](const char* name, const QString& caption, int tag, const QString& hint,
                              std::function<void()> handler) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setProperty("Tag", tag);
        if (!hint.isEmpty())
            KeepHint(b, hint);
        // The handler is captured by value, since the parameter is gone by the time the button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [handler] { handler(); });
        bar->addWidget(b);
        return b;
    };
    // A button made here takes its caption and enabled state from its action, so UpdateActions
    // switches the action and leaves the button alone.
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
    const QString newReinstatement = QStringLiteral("New|Create new reinstatement");
    btnRegistration = button("btnRegistration", QStringLiteral("&Registration"), 0, newRegistration,
                             [this] { btnRegistrationClick(); });
    // The wizard mode is the literal given to btnPDRClick in the handler. The tag stored on the
    // button is a separate copy, so a change of mode has to be made in both.
    btnCancel = button("btnCancel", QStringLiteral("Reg &Cancel"), 2, newRegistration, [this] { btnPDRClick(2); });
    btnRenewal = button("btnRenewal", QStringLiteral("Re&newal"), 0, newRegistration, [this] { btnRenewalClick(); });
    btnDupTitle = button("btnDupTitle", QStringLiteral("&Duplicate Title"), 3, newDupTitle, [this] { btnPDRClick(3); });
    btnDuplicateReg = button("btnDuplicateReg", QStringLiteral("Duplicate Reg"), 4, QString(), [this] { btnPDRClick(4); });
    btnReinstatement = actionButton("btnReinstatement", actReinstatement);
    btnTitleOnly = button("btnTitleOnly", QStringLiteral("Title Only"), 6, newReinstatement,
                          [this] { btnTitleOnlyClick(); });
    btnSalvge = button("btnSalvge", QStringLiteral("Salvage"), 6, newReinstatement, [this] { btnSalvgeClick(); });
    // Stays off until ApplyCompanyType finds a company of type "S" and an available salvage
    // wizard.
    btnSalvge->setEnabled(false);
    btnOpen = actionButton("btnOpen", actOpen);
    btnImport = button("btnImport", QStringLiteral("&Import"), 0, QString(), [this] { btnImportClick(); });
    btnTransmit = actionButton("btnTransmit", actTransmit);
    btnDelete = actionButton("btnDelete", actDelete);
    btnExit = button("btnExit", QStringLiteral("E&xit"), 0, QString(), [this] { btnExitClick(); });
    btnHelp = button("btnHelp", QStringLiteral("&Help"), 0, QString(), [this] { btnHelpClick(); });
}

void TfrmRegistrationsSel::BuildOptions()
{
    gbOptions = new QGroupBox(QStringLiteral(" Options "), this);
    gbOptions->setObjectName(QStringLiteral("gbOptions"));
    auto* row = new QHBoxLayout(gbOptions);
    btnSelectAll = new QToolButton(gbOptions);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectAll->setDefaultAction(actSelectAll);
    cbShowAll = new QCheckBox(QStringLiteral("Show All Registrations"), gbOptions);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    KeepHint(cbShowAll, QStringLiteral("|Shows all registrations, including completed, if checked."));
    // The toggled signal also fires when the box is set from code, so FormCreate blocks the
    // refresh with m_refreshAllowed while it restores the stored setting.
    connect(cbShowAll, &QCheckBox::toggled, this, [this] { cbShowAllClick(); });
    row->addWidget(btnSelectAll);
    row->addWidget(cbShowAll);
}

void TfrmRegistrationsSel::BuildGrid()
{
    m_model = new TRegtListModel(dmPELLOXRegt->MARegt(), this);
    dbgRegSel = new QTableView(this);
    dbgRegSel->setObjectName(QStringLiteral("dbgRegSel"));
    dbgRegSel->setModel(m_model);
    // The delegate keeps plain pointers to the view and the model. The view is its parent and the
    // model belongs to the window, so neither has to be deleted by hand.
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
    // Column widths are given in characters and turned into pixels with 8 to spare: a width of 10
    // at an average of 7 pixels per character gives 78.
    const int charWidth = dbgRegSel->fontMetrics().averageCharWidth();
    const auto& columns = TRegtListModel::GridColumns();
    for (int i = 0; i < int(columns.size()); ++i)
        dbgRegSel->setColumnWidth(i, columns[size_t(i)].width * charWidth + 8);
    connect(dbgRegSel, &QTableView::doubleClicked, this, [this] { dbgRegSelDblClick(); });
    connect(dbgRegSel->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { dbgRegSelTitleButtonClick(section); });
    // Lets eventFilter take the space bar before the table view uses it for its own highlighting.
    dbgRegSel->installEventFilter(this);
    dbgRegSel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entries are brought up to date before the menu opens. The position arrives in viewport
    // coordinates, so it is mapped from the viewport; mapping from the view itself would shift the
    // menu by the height of the header.
    connect(dbgRegSel, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1Popup();
        PopupMenu1->exec(dbgRegSel->viewport()->mapToGlobal(at));
    });
}

void TfrmRegistrationsSel::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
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
    // The three entries are checkable but not grouped, so a click alone would not clear the other
    // two. PopupMenu1Popup sets all three marks from the stored sort each time.
    for (QAction* a : {ssmControl, ssmName, ssmPlate})
        a->setCheckable(true);
}

void TfrmRegistrationsSel::ApplyHints()
{
    ::ApplyHints(this, Global ? Global->GetShowHints() : true);
}

// --- life cycle ----------------------------------------------------------------------

void TfrmRegistrationsSel::FormCreate()
{
    // The importer is held for the life of the window and given back in FormClose.
    RegistrationFamilies().PrepareImporter();
    OpenTableOrRaise(Regt());
    // Restoring the check box would otherwise run cbShowAllClick and build the list here, ahead of
    // the first activation that normally does it.
    m_refreshAllowed = false;
    cbShowAll->setChecked(Global->GetRegtSelShowAll());
    m_refreshAllowed = true;
    ApplyHints();
    ApplyCompanyType();
    // No list has been built yet, so this leaves Open and Delete disabled until RefreshList brings
    // in rows.
    UpdateActions();
}

void TfrmRegistrationsSel::ApplyCompanyType()
{
    // Each button needs both a fitting company type and a wizard that is available. For type "S"
    // the salvage and duplicate title buttons can be on, for other types everything except
    // salvage. Import depends on availability alone.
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
    // Clears the highlighted rows that MarkedControls would print. The selection for transmission
    // is stored in the records and is not touched.
    dbgRegSel->clearSelection();
    if (m_refreshAllowed && LoggedOn)
        RefreshList();
}

void TfrmRegistrationsSel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The set-up is done on the first show only. Running it again would connect aboutToActivate a
    // second time and refresh the list twice for each activation.
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // A child window: placed at the top left, refreshed whenever it is activated.
        frame->move(0, 0);
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { FormActivate(); });
    }
    FormActivate();
}

void TfrmRegistrationsSel::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmRegistrationsSel::FormClose()
{
    // Makes a second close harmless to the importer, which must be released just once for the one
    // PrepareImporter.
    if (m_closed)
        return;
    m_closed = true;
    RegistrationFamilies().ReleaseImporter();
    if (Global)
        Global->SetRegtSelShowAll(cbShowAll->isChecked());
    if (dmPELLOXRegt) {
        // An entry dialog works on the current record of the shared table, so the table stays open
        // if any of the four is still there. Closing it would take the record away from under the
        // dialog.
        bool entryOpen = false;
        for (const QString& form : {RegEntryDlg, RenEntryDlg, RegTitleEntryDlg, SagTitleEntryDlg})
            entryOpen = entryOpen || ChildForms().FindChildForm(form) != nullptr;
        if (!entryOpen)
            CloseTableOrRaise(Regt());
    }
    m_model->Clear();
}

void TfrmRegistrationsSel::btnExitClick()
{
    // In an MDI area the frame has to go too. Closing it also closes this widget, so closeEvent
    // and FormClose still run.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TfrmRegistrationsSel::btnHelpClick()
{
    // Help is the program's web help (the window's topic is HelpContext).
    ShellExecuteDocument(QStringLiteral("open"), Global->GetWebhelpURL());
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

// Returns -1 if the model is closed, the list is empty or no cell is current. Callers test for a
// negative row instead of checking the model themselves.
int TfrmRegistrationsSel::CurrentRow() const
{
    if (!m_model->IsOpen() || m_model->rowCount() == 0)
        return -1;
    const int row = dbgRegSel->currentIndex().row();
    return row < 0 ? -1 : row;
}

void TfrmRegistrationsSel::SetCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Keeps the cursor in its column; when there is no current cell the column is -1 and becomes
    // 0.
    const QModelIndex index = m_model->index(row, std::max(0, dbgRegSel->currentIndex().column()));
    // NoUpdate moves the cursor without changing which rows are highlighted, so the marks for
    // printing survive.
    dbgRegSel->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    dbgRegSel->scrollTo(index);
}

bool TfrmRegistrationsSel::IsRowSelected(int row) const
{
    return m_model->IsRowSelected(row);
}

void TfrmRegistrationsSel::RefreshList()
{
    // The row is remembered by its id, because its number may change in the rebuild. If the record
    // with id 42 stood in row 7 and a new sort puts it in row 3, the cursor goes to row 3; if it
    // is no longer listed, the cursor goes to row 0.
    const int current = CurrentRow();
    const qint64 bookmark = current >= 0 ? m_model->RowId(current) : -1;
    const int sort = Global->GetRegtSort();
    m_model->Rebuild(ActiveCompanyId, cbShowAll->isChecked(), Clock::Today(), sort);
    SetPanelText(0, TRegtListModel::SortText(sort));
    // Must come before UpdateActions, which enables Transmit from the count found here.
    RecountSelection();
    if (m_model->rowCount() > 0) {
        const int row = bookmark >= 0 ? m_model->RowOf(bookmark) : -1;
        SetCurrentRow(row >= 0 ? row : 0);
    }
    UpdateActions();
}

int TfrmRegistrationsSel::MainCompanyId() const
{
    // The main company's record counts only if its table is open and has a row; otherwise the
    // active company stands in.
    if (dmMASS && dmMASS->CompanyMainTbl()->Active() && !dmMASS->CompanyMainTbl()->IsEmpty())
        return dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    return ActiveCompanyId;
}

QString TfrmRegistrationsSel::MainCompanyType() const
{
    if (dmMASS && dmMASS->CompanyMainTbl()->Active() && !dmMASS->CompanyMainTbl()->IsEmpty())
        return dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("Type"))->AsString();
    // Without a main company record the type is looked up for the active company. If there is
    // none, the result is empty, which matches neither "S" nor "I".
    if (dmMASS && ActiveCompanyId)
        return dmMASS->GetCompanyType(ActiveCompanyId);
    return QString();
}

void TfrmRegistrationsSel::RecountSelection()
{
    // COALESCE keeps rows whose status is null: in SQL a null compared with 'Z' is not true, and
    // such rows would drop out of the count. Complete rows are left out even if their Selected
    // flag is still set.
    db::Query count(dmPELLOXRegt->MARegt(), QStringLiteral("SELECT COUNT(*) AS SelCount FROM MAREGT "
                                                           "WHERE Selected = ? AND COALESCE(Status, '') <> 'Z' "
                                                           "AND CompanyID = ?"));
    count.SetParam(0, true);
    count.SetParam(1, MainCompanyId());
    count.Open();
    // Replaces the running count that the selecting methods adjust by one, so any drift lasts only
    // until the next RefreshList.
    m_selCount = count.FieldByName(QStringLiteral("SelCount"))->AsInteger();
    count.Close();
}

void TfrmRegistrationsSel::UpdateActions()
{
    const bool rows = m_model->IsOpen() && m_model->rowCount() > 0;
    actOpen->setEnabled(rows);
    actDelete->setEnabled(rows);
    actTransmit->setEnabled(m_selCount > 0);
    // Reinstatement is offered to companies of type "I" only, and it goes through the renewal
    // wizard, so that has to be available as well.
    actReinstatement->setEnabled(MainCompanyType() == QLatin1String("I") && RegistrationFamilies().RenWizardAvailable());
}

// Moves the shared table to the record behind a grid row, opening the table if necessary. Company
// and control number are matched together, as a control number alone need not be unique across
// companies. False means there is no such row or its record is not found, and the caller must not
// edit.
bool TfrmRegistrationsSel::LocateRegt(int row)
{
    if (row < 0)
        return false;
    db::DataSet& regt = Regt();
    if (!regt.Active())
        regt.Open();
    return regt.Locate(QStringLiteral("CompanyID;Control"), {m_model->CompanyId(row), m_model->Text(row, "Control")});
}

// --- selecting ---------------------------------------------------------------------------

bool TfrmRegistrationsSel::SelectForTransmit(bool showMessages)
{
    return SelectRowForTransmit(CurrentRow(), showMessages);
}

// Returns true in one case only: the record was validated and failed. False covers a missing
// record, a refused status and a successful selection alike, so it must not be read as failure or
// success.
bool TfrmRegistrationsSel::SelectRowForTransmit(int row, bool showMessages)
{
    if (!LocateRegt(row))
        return false;
    db::DataSet& regt = Regt();
    // The status decides first: a complete or held transaction is never validated here.
    const QString status = TextOf(regt, "Status");
    if (status == QLatin1String("Z") || status == QLatin1String("H")) {
        if (showMessages)
            ShowMessageOk(status == QLatin1String("Z")
                              ? QStringLiteral("Unable to select a complete registration for transmission.")
                              : QStringLiteral("Unable to select a registration on hold for transmission."),
                          mtError);
        return false;
    }
    // A record already marked as validated is not checked again. Validation runs between Edit and
    // Post so that its results are stored in the record, and the flag is then read afresh to see
    // how it went.
    if (!regt.FieldByName(QStringLiteral("Validated"))->AsBoolean()) {
        regt.Edit();
        ValidateRegtRecord();
        regt.Post();
    }
    if (!regt.FieldByName(QStringLiteral("Validated"))->AsBoolean())
        return true;
    // Reached only by a validated record whose status is neither "Z" nor "H".
    ++m_selCount;
    SetSelected(true);
    return false;
}

// Writes to whichever record the shared table stands on, so a successful LocateRegt has to come
// first.
void TfrmRegistrationsSel::SetSelected(bool selected)
{
    db::DataSet& regt = Regt();
    regt.Edit();
    regt.FieldByName(QStringLiteral("Selected"))->SetAsBoolean(selected);
    regt.Post();
}

void TfrmRegistrationsSel::SelectDeselect(TCommandSource source)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // Deselecting needs no validation and no status check; it only clears the flag. The list is
    // refreshed even if the record was not found, so that a vanished row disappears.
    if (m_model->IsRowSelected(row)) {
        if (LocateRegt(row)) {
            --m_selCount;
            SetSelected(false);
        }
        RefreshList();
        return;
    }
    // SelectForTransmit has already posted the record by now, so btnOpenClick can lock it anew.
    // With the space bar the dialog is skipped and the cursor just moves on to the next row.
    if (SelectForTransmit(true) && source != TCommandSource::Key)
        btnOpenClick(); // its validation failed: the clerk sees why in the entry dialog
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
    // The row is asked for again because SelectDeselect has rebuilt the list. On the last row the
    // cursor stays where it is.
    const int row = CurrentRow();
    if (row >= 0 && row + 1 < m_model->rowCount())
        SetCurrentRow(row + 1);
}

bool TfrmRegistrationsSel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgRegSel && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the plain space bar is taken. Returning true keeps it from the view, while space
        // with Ctrl or Shift still reaches the view's own handling.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            dbgRegSelKeyDown(Qt::Key_Space);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRegistrationsSel::actSelectAllExecute()
{
    if (actSelectAll->text() == SelectAllCaption) {
        // Runs without messages: complete, held and invalid records are passed over and stay
        // unselected. The list is not refreshed until the loop is done, since a rebuild could
        // renumber the rows still to come.
        for (int row = 0; row < m_model->rowCount(); ++row)
            SelectRowForTransmit(row, false);
        actSelectAll->setText(DeselectAllCaption);
    } else {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            // Rows that are not selected are skipped, so the count goes down only for flags that
            // are really cleared.
            if (!m_model->IsRowSelected(row) || !LocateRegt(row))
                continue;
            --m_selCount;
            SetSelected(false);
        }
        actSelectAll->setText(SelectAllCaption);
    }
    RefreshList();
}

// --- sorting and showing -----------------------------------------------------------------

void TfrmRegistrationsSel::StoreSort(int sort)
{
    // The sort has to be stored first, because RefreshList reads it back from Global. The values
    // are 0 for control, 1 for name and 2 for plate.
    Global->SetRegtSort(sort);
    RefreshList();
}

void TfrmRegistrationsSel::ssmControlClick()
{
    StoreSort(0);
}

void TfrmRegistrationsSel::ssmNameClick()
{
    StoreSort(1);
}

void TfrmRegistrationsSel::ssmPlateClick()
{
    StoreSort(2);
}

void TfrmRegistrationsSel::dbgRegSelTitleButtonClick(int column)
{
    const auto& columns = TRegtListModel::GridColumns();
    if (column < 0 || column >= int(columns.size()))
        return;
    const QString field = QString::fromLatin1(columns[size_t(column)].field);
    // Only the name and plate columns have a sort of their own; a click on any other heading sorts
    // by control number.
    StoreSort(field == QLatin1String("FullName") ? 1 : field == QLatin1String("PlateNo") ? 2 : 0);
}

void TfrmRegistrationsSel::cbShowAllClick()
{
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
        // A complete transaction is not validated again, so this overrides the general enabling
        // above.
        smValidate->setEnabled(m_model->Text(row, QStringLiteral("Status")) != QLatin1String("Z"));
    }
    const int sort = Global->GetRegtSort();
    ssmControl->setChecked(sort == 0);
    ssmName->setChecked(sort == 1);
    ssmPlate->setChecked(sort == 2);
}

// --- commands on the current row ---------------------------------------------------------

bool TfrmRegistrationsSel::EntryDialogBusy(const QString& transType)
{
    if (transType == QLatin1String("NA") || transType == QLatin1String("L") || transType == QLatin1String("LS")) {
        if (ChildForms().FindChildForm(RenEntryDlg)) {
            ShowMessageOk(QStringLiteral("The renewal/dup title/reinstatement/reg cancellation entry is open.\r"
                                         "Please close the entry and continue."),
                          mtConfirmation);
            return true;
        }
        return false;
    }
    if (ChildForms().FindChildForm(RegEntryDlg)) {
        ShowMessageOk(QStringLiteral("The registration entry is open.\rPlease close the entry and continue."),
                      mtConfirmation);
        return true;
    }
    return false;
}

// Tries to put the current record into edit state, and true means it is now in it. A database
// error is taken as a lock held by another workstation: the clerk is told, the edit is cancelled
// and the caller may go on in browse state.
bool TfrmRegistrationsSel::LockCurrentRegt()
{
    db::DataSet& regt = Regt();
    try {
        regt.Edit();
        return true;
    } catch (const EDatabaseError&) {
        ShowMessageOk(QStringLiteral("This registration is being edited by another workstation.\r"
                                     "Opening in read-only mode."),
                      mtConfirmation);
        regt.Cancel();
        return false;
    } catch (const std::exception& e) {
        ShowMessageOk(QString::fromUtf8(e.what()), mtError);
        return false;
    }
}

void TfrmRegistrationsSel::btnOpenClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QString transType = m_model->Text(row, QStringLiteral("TransType"));
    // These five codes share the renewal entry dialog. "L" and "LS" have dialogs of their own, and
    // whatever is left opens the registration entry.
    const bool renewalFamily = transType == QLatin1String("CP") || transType == QLatin1String("S") ||
                               transType == QLatin1String("LR") || transType == QLatin1String("DR") ||
                               transType == QLatin1String("RI");
    const QString checkAs = renewalFamily                        ? QStringLiteral("S")
                            : transType == QLatin1String("L")  ? QStringLiteral("L")
                            : transType == QLatin1String("LS") ? QStringLiteral("LS")
                                                               : QStringLiteral("NA");
    if (EntryDialogBusy(checkAs))
        return;
    // The listed record may have been deleted elsewhere since the last rebuild, so the list is
    // refreshed instead of opening a dialog on some other record.
    if (!LocateRegt(row)) {
        if (LoggedOn)
            RefreshList();
        return;
    }
    // Only an incomplete transaction stays in edit state.
    if (LockCurrentRegt() && TextOf(Regt(), "Status") != QLatin1String("A"))
        Regt().Cancel();
    // By now the record is in edit state only if its status is "A" and the lock was won. A record
    // with status "Z" was locked and released again, so its dialog opens in browse state.
    if (renewalFamily)
        ShowEntryDialog(RenEntryDlg, TEntryMark::Existing);
    else if (transType == QLatin1String("L"))
        ShowEntryDialog(RegTitleEntryDlg, TEntryMark::Existing);
    else if (transType == QLatin1String("LS"))
        ShowEntryDialog(SagTitleEntryDlg, TEntryMark::None);
    else
        ShowEntryDialog(RegEntryDlg, TEntryMark::Existing);
    if (LoggedOn)
        RefreshList();
}

void TfrmRegistrationsSel::smOpenClick()
{
    btnOpenClick();
}

void TfrmRegistrationsSel::smValidateClick()
{
    if (!LocateRegt(CurrentRow()))
        return;
    db::DataSet& regt = Regt();
    // Validates even if the record is already marked as validated, unlike SelectRowForTransmit,
    // and does not select it.
    regt.Edit();
    ValidateRegtRecord();
    regt.Post();
    RefreshList();
}

void TfrmRegistrationsSel::smShowErrorsClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // Refreshing comes before locating, so that changes made elsewhere are seen and the locate
    // decides whether the record still exists.
    Regt().Refresh();
    if (!LocateRegt(row))
        return;
    // The messages window reads the company and control of the row it is given.
    db::Query current(dmPELLOXRegt->MARegt(),
                      QStringLiteral("SELECT CompanyID, Control FROM MAREGT WHERE CompanyID = ? AND Control = ?"));
    current.SetParam(0, m_model->CompanyId(row));
    current.SetParam(1, m_model->Text(row, QStringLiteral("Control")));
    current.Open();
    TfrmRegtMsgs messages(current, this);
    // The window lives on the stack, so Qt must not delete it on closing. The query is declared
    // before it and therefore outlives it.
    messages.setAttribute(Qt::WA_DeleteOnClose, false);
    messages.exec();
}

QStringList TfrmRegistrationsSel::MarkedControls()
{
    QStringList controls;
    QModelIndexList marked = dbgRegSel->selectionModel()->selectedRows();
    // The selection model does not promise row order, so the rows are sorted to make the reports
    // follow the list.
    std::sort(marked.begin(), marked.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    dbgRegSel->setEnabled(false);
    for (const QModelIndex& index : marked)
        controls << m_model->Text(index.row(), QStringLiteral("Control"));
    dbgRegSel->setEnabled(true);
    // With nothing highlighted the current row is printed. The result is empty only when there is
    // no current row either.
    if (controls.isEmpty() && CurrentRow() >= 0)
        controls << m_model->Text(CurrentRow(), QStringLiteral("Control"));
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

// The control number of a renewal: "R" in front of a short number, or in place of the
// first character, or of the second when the first is already "R"; a number that
// begins with two R's cannot be marked again.
QString TfrmRegistrationsSel::RenewalControlNumber(const QString& control)
{
    if (control.isEmpty())
        return control;
    // "1234567" becomes "R1234567". Numbers shorter than eight characters have room for one more,
    // so nothing is lost.
    if (control.size() < 8)
        return QLatin1Char('R') + control;
    // From eight characters on the length is kept: "12345678" becomes "R2345678".
    if (control.at(0) != QLatin1Char('R'))
        return QLatin1Char('R') + control.mid(1);
    // A second renewal turns "R2345678" into "RR345678". With "RR345678" both places are used up,
    // so it comes back unchanged after the warning.
    if (control.at(1) != QLatin1Char('R'))
        return QStringLiteral("RR") + control.mid(2);
    ShowMessageOk(QStringLiteral("This record cannot be renewed using the control number from the original transaction."),
                  mtWarning);
    return control;
}

// --- deleting ----------------------------------------------------------------------------

void TfrmRegistrationsSel::ReleaseInventoryItem(const QString& serial, const QString& control, int locationId,
                                                QStringList& problems)
{
    // A transaction without a plate or sticker number has nothing to release, and neither has a
    // program running without the inventory module.
    if (serial.isEmpty() || !dmPELLOXInv)
        return;
    TInvStock& stock = dmPELLOXInv->Stock();
    const std::optional<TInvItem> item = stock.ItemBySerial(serial);
    // Only an item reserved for this very transaction goes back to stock.
    if (!item || item->stat != QLatin1String("R") || item->controlId != control)
        return;
    const QString clerk = TdmPELLOXInv::Clerk();
    // The item was fetched by value, so item->stat still reads "R" after ReturnItem. Both the
    // history and the counters therefore record a move from "R" to "A".
    stock.AppendHistory(item->detailId, QStringLiteral("T"), item->stat, QStringLiteral("A"), locationId, clerk);
    // The counters move only if the item really went back. Trouble with them is collected in
    // problems and shown by the caller after the commit.
    if (stock.ReturnItem(item->detailId))
        dmPELLOXInv->MoveItemCounters(*item, item->stat, QStringLiteral("A"), clerk, problems);
}

void TfrmRegistrationsSel::btnDeleteClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (m_model->Text(row, QStringLiteral("Status")) != QLatin1String("A")) {
        ShowMessageOk(QStringLiteral("A registration must be incomplete before it can be deleted."), mtError);
        return;
    }
    // Taken from the list before anything is deleted, as it is needed for the question, the
    // inventory check and the messages.
    const QString control = m_model->Text(row, QStringLiteral("Control"));
    if (ShowMessageYesNo(QStringLiteral("About to delete registration ") + control + QStringLiteral(". OK to Continue?"),
                         mtConfirmation) != mrYes)
        return;
    if (LocateRegt(row)) {
        db::DataSet& regt = Regt();
        QStringList problems;
        {
            // The stock, the messages and the row go together or not at all.
            std::unique_ptr<TInvStock::MomentScope> moment;
            if (dmPELLOXInv)
                moment = std::make_unique<TInvStock::MomentScope>(dmPELLOXInv->Stock());
            // The inner block ends before problems are shown, so that no transaction stays open
            // while a message box waits for the clerk.
            db::Transaction job(*dmPELLOXRegt->MARegt());
            // The location and both serial numbers are read from the record, so the stock has to
            // be released before regt.Delete() removes it.
            const int location = regt.FieldByName(QStringLiteral("PlateLocation"))->AsInteger();
            ReleaseInventoryItem(TextOf(regt, "PlateNo"), control, location, problems);
            ReleaseInventoryItem(TextOf(regt, "StickerNo"), control, location, problems);
            db::Table& messages = *dmPELLOXRegt->RegtMsgTbl();
            if (!messages.Active())
                messages.Open();
            // Messages are matched by company and control, like the registration itself. A
            // registration without any is deleted all the same.
            if (messages.Locate(QStringLiteral("CompanyID;Control"), {m_model->CompanyId(row), control}))
                messages.Delete();
            // (The batch's host-message counter lives only while a batch runs.)
            regt.Delete();
            job.Commit();
        }
        TdmPELLOXInv::ShowProblems(problems);
        if (dmPELLOXInv)
            dmPELLOXInv->RefreshStockDataSets();
    }
    RefreshList();
}

// --- new transactions --------------------------------------------------------------------

void TfrmRegistrationsSel::btnRegistrationClick()
{
    if (EntryDialogBusy(QStringLiteral("NA")))
        return;
    TfrmRegWizard wizard(m_lastTemplateName, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // Once the wizard is accepted, the shared table is expected to stand on the new transaction.
    // Edit puts it in the state the entry dialog works in.
    Regt().Edit();
    ShowEntryDialog(RegEntryDlg, TEntryMark::New);
    if (LoggedOn)
        RefreshList();
}

void TfrmRegistrationsSel::btnTitleOnlyClick()
{
    if (EntryDialogBusy(QStringLiteral("L")))
        return;
    if (!RegistrationFamilies().ShowRegthWizard())
        return;
    Regt().Edit();
    // Marks the record as title only. Without this code btnOpenClick would later open it in
    // another entry dialog.
    Regt().FieldByName(QStringLiteral("TransType"))->SetAsString(QStringLiteral("L"));
    ShowEntryDialog(RegTitleEntryDlg, TEntryMark::New);
}

void TfrmRegistrationsSel::btnSalvgeClick()
{
    if (EntryDialogBusy(QStringLiteral("LS")))
        return;
    // The last template name is shared with the registration wizard, so both work with the same
    // remembered value.
    if (!RegistrationFamilies().ShowSagWizard(m_lastTemplateName))
        return;
    Regt().Edit();
    // This code makes btnOpenClick send the record to the salvage entry dialog when it is opened
    // again.
    Regt().FieldByName(QStringLiteral("TransType"))->SetAsString(QStringLiteral("LS"));
    ShowEntryDialog(SagTitleEntryDlg, TEntryMark::None);
}

// True says only that the record was found, not that it is locked. After a refused lock or for a
// status other than "A" the table stands on the record in browse state, which is enough to read
// it.
bool TfrmRegistrationsSel::LockForRenewal()
{
    if (!LocateRegt(CurrentRow()))
        return false;
    // Only an incomplete transaction stays in edit state.
    if (LockCurrentRegt() && TextOf(Regt(), "Status") != QLatin1String("A"))
        Regt().Cancel();
    return true;
}

void TfrmRegistrationsSel::btnRenewalClick()
{
    if (EntryDialogBusy(QStringLiteral("S")))
        return;
    // A complete "NA" transaction gives mode 1. A complete "S" keeps mode 0, and so does anything
    // still incomplete.
    int mode = 0;
    // A complete transaction of another kind than a renewal is renewed as an earlier
    // transaction.
    if (LockForRenewal() && TextOf(Regt(), "Status") == QLatin1String("Z") &&
        TextOf(Regt(), "TransType") != QLatin1String("S"))
        mode = 1;
    // The presets are copied out before the wizard runs, so they do not depend on where it moves
    // the shared table.
    TRenewalPresets presets;
    db::DataSet& regt = Regt();
    if (regt.Active() && !regt.IsEmpty()) {
        // May show the warning about the control number before the wizard appears; the original
        // number is then passed on unchanged.
        presets.control = RenewalControlNumber(TextOf(regt, "Control"));
        // A VIN shorter than four characters is taken whole.
        presets.vinLastFour = TextOf(regt, "VehVIN").right(4);
        presets.plateNo = TextOf(regt, "PlateNo");
        presets.plateTypeKelb = TextOf(regt, "PlateTypeKELB");
        presets.plateColor = TextOf(regt, "PlateColor");
        presets.insCoCode = TextOf(regt, "InsCoCode");
        presets.insCoName = TextOf(regt, "InsCoName");
        presets.owner1LastName = TextOf(regt, "Owner1LastName");
    }
    if (RegistrationFamilies().ShowRenWizard(mode, &presets)) {
        // The lock taken earlier may have been cancelled because of the status, so edit state is
        // requested again for the entry.
        Regt().Edit();
        ShowEntryDialog(RenEntryDlg, TEntryMark::New);
    }
    if (LoggedOn)
        RefreshList();
}

// The tag is handed to the wizard as its mode: 2 for cancellation, 3 for a duplicate title, 4 for
// a duplicate registration and 5 for reinstatement. Modes 0 and 1 belong to btnRenewalClick.
void TfrmRegistrationsSel::btnPDRClick(int tag)
{
    if (EntryDialogBusy(QStringLiteral("CP")))
        return;
    // The result is ignored because these wizards get no presets and can start without a current
    // row.
    LockForRenewal();
    if (!RegistrationFamilies().ShowRenWizard(tag, nullptr))
        return;
    Regt().Edit();
    ShowEntryDialog(RenEntryDlg, TEntryMark::New);
}

void TfrmRegistrationsSel::actReinstatementExecute()
{
    btnPDRClick(actReinstatement->property("Tag").toInt());
}

void TfrmRegistrationsSel::btnImportClick()
{
    RegistrationFamilies().Import();
    // Imported records are written outside the model, so the list has to be rebuilt to show them.
    RefreshList();
}

// --- the batch -----------------------------------------------------------------------------

void TfrmRegistrationsSel::btnTransmitClick()
{
    // The batch works on a reference to this query, so the query is declared outside the block and
    // outlives it.
    std::unique_ptr<db::Query> list = m_model->SelectionQuery();
    {
        TBatchTransmit batch(*list, Regt(), Global->GetRegtSort());
        // Progress texts go to the second panel, leaving the sort order in the first one visible.
        // The panel is emptied once the batch is gone.
        batch.SetOnProgress([this](const QString& text) { SetPanelText(1, text); });
        batch.Run();
    }
    SetPanelText(1, QString());
    // Transmission can change the status of records, so the list and the selection count are both
    // taken afresh.
    RefreshList();
}
