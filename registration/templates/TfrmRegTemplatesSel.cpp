/*
 * Shows the registration templates by name and creates, opens or deletes them, keeping a grid in
 * step with the shared template table, which the entry dialog edits directly. Button clicks,
 * double clicks, the space key and row changes run through Guarded, which reports errors and then
 * calls RefreshList to copy the table's rows and position back to the grid. In the other
 * direction, GridRowChanged moves the table to the row the user picks. A row may still be in edit
 * or insert state after the entry dialog closes, so moving to another row or adding a template
 * settles it first. The table is opened on construction and closed with the window.
 */
#include "TfrmRegTemplatesSel.h"

#include "TdmPELLOXRegt.h"
#include "TfrmRegTemplateEntryDlg.h"
#include "crypto/TEncTable.h"
#include "data/DatabaseRoutines.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "env/EAbort.h"
#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/TextRowsModel.h"
#include "ui/ToolBarOverflow.h"
#include "ui/WebHelp.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString LockedElsewhere =
    QStringLiteral("This template is being edited by another workstation.\rOpening in read-only mode.");
const QString DefaultNotDeleted = QStringLiteral("The default template cannot be deleted.");
const QString AskDelete = QStringLiteral("About to delete registration template %1. OK to Continue?");

QString NameOf(const db::DataSet& templates)
{
    return templates.FieldByName(QStringLiteral("Name"))->AsString();
}

// True while the current row has an unfinished edit or insert. Moving the table in that state
// would end the change, so callers test this before they navigate.
bool Changing(const db::DataSet& templates)
{
    return templates.State() == db::DataSetState::Edit || templates.State() == db::DataSetState::Insert;
}

// Settles the row the entry dialog left being changed: it is posted, except a new row
// still without a name (the clerk left the dialog by Exit), which is dropped: posted, it
// would be a template nobody can tell apart or open by name.
void SettlePending(db::DataSet& templates)
{
    if (!Changing(templates))
        return;
    // A name of blanks counts as missing: a new row named "   " is cancelled. An existing row
    // takes the other branch even when its name has been cleared.
    if (templates.State() == db::DataSetState::Insert && NameOf(templates).trimmed().isEmpty())
        templates.Cancel();
    else
        templates.CheckBrowseMode();
}

} // namespace

TfrmRegTemplatesSel::TfrmRegTemplatesSel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegTemplatesSel"));
    setWindowTitle(QStringLiteral("Registration Template"));
    setModal(true);
    // A single border: the size is the window's own.
    setSizeGripEnabled(false);
    // The controls must exist before FormCreate, because its RefreshList call writes to the grid
    // model and the buttons.
    BuildControls();
    FormCreate();
}

TfrmRegTemplatesSel::~TfrmRegTemplatesSel()
{
    if (!m_closed) {
        // An exception leaving a destructor would end the program, so a failed close is swallowed
        // here, whereas done() reports it.
        try {
            FormClose();
        } catch (...) {
            // Closing on the way out: nothing more to do with it.
        }
    }
}

// Dereferences the data module without a check. FormClose and RefreshList, which can run late in
// the window's life, test dmPELLOXRegt before calling this.
db::DataSet& TfrmRegTemplatesSel::Templates()
{
    return *dmPELLOXRegt->RegtTemplateTbl();
}

void TfrmRegTemplatesSel::BuildControls()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char* name, const QString& caption, const QString& hint, void (TfrmRegTemplatesSel::*handler)()) {
        auto* b = new QToolButton(ToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        KeepHint(b, hint);
        // Exceptions must not escape into Qt's event loop, so the handler is wrapped in Guarded,
        // which also refreshes the list after the click.
        connect(b, &QToolButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
        ToolBar->addWidget(b);
        return b;
    };
    btnNew = button("btnNew", QStringLiteral("&New"), QStringLiteral("New|Create new registration template"),
                    &TfrmRegTemplatesSel::btnNewClick);
    btnOpen = button("btnOpen", QStringLiteral("&Open"), QStringLiteral("Open|Open selected registration template"),
                     &TfrmRegTemplatesSel::btnOpenClick);
    btnDelete = button("btnDelete", QStringLiteral("&Delete"),
                       QStringLiteral("Delete|Delete selected registration template"), &TfrmRegTemplatesSel::btnDeleteClick);
    btnExit = button("btnExit", QStringLiteral("E&xit"), QStringLiteral("Exit|Close window"),
                     &TfrmRegTemplatesSel::btnExitClick);
    btnHelp = button("btnHelp", QStringLiteral("&Help"), QStringLiteral("Help|Help for process"),
                     &TfrmRegTemplatesSel::btnHelpClick);

    dbgRegSel = new QTableView(this);
    dbgRegSel->setObjectName(QStringLiteral("dbgRegSel"));
    m_names = new TextRowsModel({QStringLiteral("Name")}, dbgRegSel);
    dbgRegSel->setModel(m_names);
    dbgRegSel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRegSel->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRegSel->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRegSel->verticalHeader()->setVisible(false);
    dbgRegSel->horizontalHeader()->setStretchLastSection(true);
    dbgRegSel->setWordWrap(false);
    // Room for about 44 average characters. With an average width of 7 pixels the column is 44 * 7
    // + 8 = 316 wide, and the window at least 356.
    dbgRegSel->setColumnWidth(0, 44 * dbgRegSel->fontMetrics().averageCharWidth() + 8);
    KeepHint(dbgRegSel, QStringLiteral("|Double click an item to open it."));
    dbgRegSel->installEventFilter(this);
    connect(dbgRegSel, &QTableView::doubleClicked, this, [this] { Guarded([this] { dbgRegSelDblClick(); }); });
    // setModel installs a new selection model, so this connection has to come after it; replacing
    // the model later would silently drop the connection.
    connect(dbgRegSel->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GridRowChanged(current.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(dbgRegSel);
    // Wide enough for the names and every button, tall enough for a screenful of names.
    InstallToolBarOverflowMenu(ToolBar);
    resize(qMax(dbgRegSel->columnWidth(0) + 40, layout->totalSizeHint().width()), 300);
}

void TfrmRegTemplatesSel::ApplyHints()
{
    ::ApplyHints(this, Global ? Global->GetShowHints() : true);
}

// --- life cycle ---------------------------------------------------------------------------

void TfrmRegTemplatesSel::FormCreate()
{
    // The window is centred on the screen by its modal showing.
    OpenTableOrRaise(Templates());
    ApplyHints();
    RefreshList();
}

void TfrmRegTemplatesSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can arrive more than once, but the initial refresh and focus are wanted on the
    // first showing alone.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfrmRegTemplatesSel::FormActivate()
{
    RefreshList();
    dbgRegSel->setFocus(Qt::OtherFocusReason);
}

// Exit, Escape and the close box all end here through reject(), so the table is closed whichever
// way the user leaves. A failure to close it is shown, yet the window still goes away.
void TfrmRegTemplatesSel::done(int result)
{
    if (!m_closed) {
        try {
            FormClose();
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromUtf8(error.what()), mtError);
        }
    }
    QDialog::done(result);
}

void TfrmRegTemplatesSel::FormClose()
{
    // Set before the table is closed, so that a failing close is not tried again by the destructor
    // and a RefreshList still to come returns at once.
    m_closed = true;
    if (dmPELLOXRegt)
        CloseTableOrRaise(Templates());
}

void TfrmRegTemplatesSel::btnExitClick()
{
    reject();
}

void TfrmRegTemplatesSel::btnHelpClick()
{
    ShowWebHelp(HelpContext);
}

void TfrmRegTemplatesSel::Guarded(const std::function<void()>& handler)
{
    // EAbort is a silent stop and shows no message; other standard exceptions are shown as an
    // error box. Both paths continue to the refresh below, so after a failure the grid is brought
    // back to the table's real position.
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
    }
    // Whatever the handler left, the grid shows the table.
    RefreshList();
}

// --- the list -------------------------------------------------------------------------------

void TfrmRegTemplatesSel::RefreshList()
{
    // Reached after Exit too: the click handler has closed the table by the time Guarded
    // refreshes.
    if (m_closed || !dmPELLOXRegt)
        return;
    db::DataSet& templates = Templates();
    if (!templates.Active())
        return;
    // The blocker below silences the view, not its selection model, which still emits
    // currentRowChanged. This flag makes GridRowChanged ignore the moves made here, which would
    // otherwise navigate the table and start another refresh.
    m_refreshing = true;
    const QSignalBlocker quiet(dbgRegSel);
    if (!Changing(templates)) {
        // Walking the rows moves the table: back to its row afterwards.
        QStringList names;
        const db::Bookmark current = templates.GetBookmark();
        for (templates.First(); !templates.Eof(); templates.Next())
            names << NameOf(templates);
        // The remembered row may be gone, for instance just deleted; the list then falls back to
        // the first row.
        if (current >= 0 && templates.BookmarkValid(current))
            templates.GotoBookmark(current);
        else
            templates.First();
        ShowNames(names);
        // RecNo counts from 1 and grid rows from 0, so record 3 is row 2. An empty table gives -1
        // and no row is selected.
        const int row = templates.IsEmpty() ? -1 : templates.RecNo() - 1;
        if (row >= 0)
            SetCurrentRow(row);
    } else {
        // A row being changed stays so (its record lock with it): only its own line follows
        // it; a row being inserted shows at the end of the list.
        const bool inserting = templates.State() == db::DataSetState::Insert;
        // The record count is taken without the row being inserted: with 4 stored templates and a
        // new one pending there are 5 lines, and the new one is row 4.
        const int lines = templates.RecordCount() + (inserting ? 1 : 0);
        const int row = inserting ? lines - 1 : templates.RecNo() - 1;
        if (m_names->rowCount() != lines) {
            QStringList names;
            // The names come from the grid's own text rather than the table, since walking the
            // records would end the pending change. The line of the changed row is filled in just
            // below.
            for (int line = 0; line < lines; ++line)
                names << m_names->Text(line, 0);
            ShowNames(names);
        }
        if (row >= 0 && row < lines) {
            SetLine(row, NameOf(templates));
            SetCurrentRow(row);
        }
    }
    m_refreshing = false;
    EnableButtons();
}

void TfrmRegTemplatesSel::SetLine(int row, const QString& name)
{
    if (m_names->Text(row, 0) != name)
        m_names->SetText(row, 0, name);
}

void TfrmRegTemplatesSel::ShowNames(const QStringList& names)
{
    // With an unchanged count the cells are updated in place, touching those that differ.
    // Otherwise the rows are replaced as a whole, and RefreshList sets the current row afterwards.
    if (m_names->rowCount() == names.size()) {
        for (int row = 0; row < names.size(); ++row)
            SetLine(row, names.at(row));
        return;
    }
    QList<TextRowsModel::Row> rows;
    for (const QString& name : names)
        rows.append({{name}});
    m_names->SetRows(std::move(rows));
}

void TfrmRegTemplatesSel::EnableButtons()
{
    const bool any = m_names->rowCount() > 0;
    btnOpen->setEnabled(any);
    btnDelete->setEnabled(any);
}

int TfrmRegTemplatesSel::CurrentRow() const
{
    return dbgRegSel->currentIndex().row();
}

void TfrmRegTemplatesSel::SetCurrentRow(int row)
{
    dbgRegSel->setCurrentIndex(m_names->index(row, 0));
}

void TfrmRegTemplatesSel::GridRowChanged(int row)
{
    // Row -1 means the grid has no current row, so there is nothing to move to.
    if (m_refreshing || row < 0)
        return;
    Guarded([this, row] {
        db::DataSet& templates = Templates();
        // The target name is read before settling, because posting or dropping the pending row can
        // shift row numbers. If the post fails, the exception skips the Locate and Guarded's
        // refresh puts the selection back on the row still being changed.
        if (Changing(templates)) {
            // The row being changed is settled first; the rows may then stand elsewhere.
            const QString name = m_names->Text(row, 0);
            SettlePending(templates);
            templates.Locate(QStringLiteral("Name"), {name});
            return;
        }
        // MoveBy takes a distance: from record 3 (row 2) to row 5 it moves by 3.
        if (row < templates.RecordCount())
            templates.MoveBy(row - (templates.RecNo() - 1));
    });
}

// --- commands -------------------------------------------------------------------------------

void TfrmRegTemplatesSel::ShowEntryDialog()
{
    TfrmRegTemplateEntryDlg entry(this);
    if (entry.objectName().isEmpty())
        entry.setObjectName(QStringLiteral("frmRegTemplateEntryDlg"));
    // Over the work area, clear of the main window's menu bar, with every page shown.
    PlaceModalWindow(&entry, this);
    InstallToolBarOverflowMenus(&entry);
    // The result is not used. What happened is read from the table's state, which the refresh and
    // SettlePending examine later.
    entry.exec();
}

void TfrmRegTemplatesSel::btnNewClick()
{
    db::DataSet& templates = Templates();
    // Settles what an earlier dialog left pending before Append starts another row.
    SettlePending(templates);
    templates.Append();
    templates.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
    // New templates start as ordinary ones, which btnDeleteClick allows to be deleted.
    templates.FieldByName(QStringLiteral("DefaultTemplate"))->SetAsBoolean(false);
    ShowEntryDialog();
}

void TfrmRegTemplatesSel::btnOpenClick()
{
    db::DataSet& templates = Templates();
    // A table with no stored rows can still hold a first template being inserted, and that one may
    // be reopened to finish it.
    if (templates.IsEmpty() && templates.State() != db::DataSetState::Insert)
        return;
    try {
        templates.Edit();
    } catch (const EDatabaseError&) {
        // Another station holds the record lock.
        ShowMessageOk(LockedElsewhere, mtInformation);
        // Leaves the row in browse state, which is what makes the entry dialog open with its
        // inputs disabled.
        templates.Cancel();
    }
    ShowEntryDialog();
}

void TfrmRegTemplatesSel::dbgRegSelDblClick()
{
    btnOpenClick();
}

// Space opens the current template and then steps to the next one, so a list can be worked through
// from the keyboard. Returning true keeps the key from the grid's own handling.
bool TfrmRegTemplatesSel::dbgRegSelKeyDown(int key)
{
    if (key != Qt::Key_Space)
        return false;
    Guarded([this] {
        btnOpenClick();
        // Brings the grid to the table's row before the next one is worked out. With 3 lines, row
        // 1 leads to row 2, while from row 2 the selection stays put; with no current row, next is
        // 0 and nothing moves.
        RefreshList();
        const int next = CurrentRow() + 1;
        if (next > 0 && next < m_names->rowCount())
            SetCurrentRow(next);
    });
    return true;
}

void TfrmRegTemplatesSel::btnDeleteClick()
{
    db::DataSet& templates = Templates();
    if (templates.IsEmpty() && templates.State() != db::DataSetState::Insert)
        return;
    // The default template is refused before the confirmation question is asked.
    if (templates.FieldByName(QStringLiteral("DefaultTemplate"))->AsBoolean()) {
        ShowMessageOk(DefaultNotDeleted, mtInformation);
        return;
    }
    if (ConfirmDestructive(AskDelete.arg(NameOf(templates))) == mrYes)
        templates.Delete();
}

bool TfrmRegTemplatesSel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgRegSel && event->type() == QEvent::KeyPress) {
        if (dbgRegSelKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
