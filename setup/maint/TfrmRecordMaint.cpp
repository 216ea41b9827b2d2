/*
 * Runs an editing window over two cursors: one holds the record being edited, the other is walked
 * to fill the selection list. A derived window calls BuildFrame and adds its controls in its
 * constructor; the first show opens the tables. Moving to another record then follows one path:
 * SaveQuestion, Cancel of the open edit, repositioning, StartEdit, Show. m_changed decides whether
 * the question is asked, and m_loading keeps LoadControls from setting it. reject closes both
 * tables, and the destructor does so if that did not happen.
 */
#include "TfrmRecordMaint.h"
#include "ui/FormButtons.h"

#include "TKeyFilter.h"
#include "TMaintRules.h"
#include "data/DatabaseRoutines.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"
#include "ui/ContentScrollArea.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TfrmRecordMaint::TfrmRecordMaint(db::Table& table, db::Table& lookup, const QString& noun, QWidget* parent)
    : QDialog(parent), m_table(table), m_lookup(lookup), m_noun(noun)
{
    if (Global && !Global->GetShowHints())
        setToolTipDuration(0);
}

TfrmRecordMaint::~TfrmRecordMaint()
{
    // A window closed without its close query (the program ending) leaves no lock behind.
    if (m_table.Active()) {
        // After a normal close through reject both tables are inactive and nothing happens here.
        m_table.Cancel();
        m_table.Close();
    }
    if (m_lookup.Active())
        m_lookup.Close();
}

// Must run before the derived window adds a control: m_fields and the buttons are null until then.
void TfrmRecordMaint::BuildFrame()
{
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btnNew = NamedButton(this, "btnNew", QStringLiteral("&New"));
    btnSave = NamedButton(this, "btnSave", QStringLiteral("&Finish"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("&Cancel"));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("&Delete"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("&Help"));
    for (QPushButton* button : {btnNew, btnSave, btnCancel, btnDelete, btnHelp})
        tools->addWidget(button);
    tools->addStretch();
    layout->addLayout(tools);

    auto* selection = new QHBoxLayout;
    cbSelect = new QComboBox(this);
    cbSelect->setObjectName(QStringLiteral("cbSelect"));
    cmdFirst = NamedButton(this, "cmdFirst", QStringLiteral("|<"));
    cmdPrior = NamedButton(this, "cmdPrior", QStringLiteral("<"));
    cmdNext = NamedButton(this, "cmdNext", QStringLiteral(">"));
    cmdLast = NamedButton(this, "cmdLast", QStringLiteral(">|"));
    selection->addWidget(cbSelect, 1);
    for (QPushButton* button : {cmdFirst, cmdPrior, cmdNext, cmdLast})
        selection->addWidget(button);
    layout->addLayout(selection);

    // On a short screen the fields scroll and the record line below them stays in sight.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("pnlFields"));
    m_fields = new QGridLayout(fields);
    m_fields->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContentScrollArea(fields, this), 1);

    auto* status = new QStatusBar(this);
    m_recordPanel = new QLabel(this);
    m_recordPanel->setObjectName(QStringLiteral("StatusPanel0"));
    m_errorPanel = new QLabel(this);
    m_errorPanel->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(m_recordPanel);
    status->addWidget(m_errorPanel, 1);
    layout->addWidget(status);

    connect(btnNew, &QPushButton::clicked, this, &TfrmRecordMaint::btnNewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmRecordMaint::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRecordMaint::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmRecordMaint::btnDeleteClick);
    connect(cmdFirst, &QPushButton::clicked, this, [this] { Move(kFirst); });
    connect(cmdPrior, &QPushButton::clicked, this, [this] { Move(kPrior); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { Move(kNext); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { Move(kLast); });
    // activated is sent for a choice by the user, not when the program sets the index.
    connect(cbSelect, &QComboBox::activated, this, &TfrmRecordMaint::cbSelectActivated);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowWebHelp(); });
}

void TfrmRecordMaint::AddRow(const QString& caption, QWidget* control)
{
    // A new QGridLayout already counts one row, so the first control lands in row 1, the next in
    // row 2, and so on.
    const int row = m_fields->rowCount();
    m_fields->addWidget(new QLabel(caption, this), row, 0);
    m_fields->addWidget(control, row, 1);
}

QLineEdit* TfrmRecordMaint::AddEdit(const char* name, const QString& caption, int maxLength, bool nameField)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    InstallKeyFilter(edit, nameField);
    AddRow(caption, edit);
    return edit;
}

void TfrmRecordMaint::InstallKeyFilter(QWidget* control, bool nameField)
{
    TKeyFilter::Install(control, nameField ? maint::NameRefusedChars() : maint::TextRefusedChars(),
                        [this] { MarkChanged(); });
}

void TfrmRecordMaint::MarkChanged()
{
    // Filling the controls from a record can send change signals too; those must not lead to a
    // save question.
    if (!m_loading)
        m_changed = true;
}

// --- opening -----------------------------------------------------------------------------

void TfrmRecordMaint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being hidden, but the tables are
    // opened and positioned on the first show only.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfrmRecordMaint::FormActivate()
{
    OpenTableOrRaise(m_table);
    OpenTableOrRaise(m_lookup);
    // An empty table starts an append if the window asks for it. Otherwise the edit is skipped and
    // the table stays in browse state until New, or until SaveRecord starts the append itself.
    if (m_table.IsEmpty() && StartNewWhenEmpty()) {
        m_new = true;
        StartEdit(true);
    } else {
        m_table.First();
        StartEdit(false);
    }
    Show();
    // The cursor is on the first record, so only forward moves can be possible, and with one
    // record or none all four buttons are off.
    SetNavigation(false, m_table.RecordCount() > 1);
    btnDelete->setEnabled(!m_table.IsEmpty());
}

// Puts the table into append (0) or edit (1) state. A failure does not reach the caller: it is
// kept in m_lastError for the status bar, so callers refresh the status afterwards and SaveRecord
// looks at the table's state to learn whether the edit began.
void TfrmRecordMaint::StartEdit(bool append)
{
    m_lastError.clear();
    try {
        if (append)
            StartTableEdit(m_table, 0);
        else if (!m_table.IsEmpty())
            StartTableEdit(m_table, 1);
    } catch (const EDatabaseError& error) {
        m_lastError = QString::fromUtf8(error.what());
        if (error.ErrorCode() == EDatabaseError::RecordLocked)
            ShowMessageOk(QStringLiteral("The current record is being edited or has been deleted by another user.")
                              + QLatin1Char('\n') + QStringLiteral("Edit not allowed."),
                          mtWarning);
    }
}

// Brings the whole window in line with the table's current record. m_changed is cleared after
// loading, so what was typed for the previous record no longer counts; callers must have saved or
// dropped it before.
void TfrmRecordMaint::Show()
{
    m_loading = true;
    LoadControls();
    m_loading = false;
    m_changed = false;
    AfterMove();
    RefreshSelection();
    RefreshStatus();
}

void TfrmRecordMaint::RefreshStatus()
{
    const int count = m_table.Active() ? m_table.RecordCount() : 0;
    // A record being appended has no place in the table yet and is shown as number 0, for example
    // "Record 0 of 12".
    const bool onRecord = m_table.Active() && !m_table.IsEmpty() && m_table.State() != db::DataSetState::Insert;
    m_recordPanel->setText(QStringLiteral("Record %1 of %2").arg(onRecord ? m_table.RecNo() : 0).arg(count));
    m_errorPanel->setText(m_lastError);
}

void TfrmRecordMaint::RefreshSelection()
{
    // The refresh lets the lookup cursor see what the edit cursor has just posted or deleted. The
    // list is then rebuilt in full, each entry carrying its row's bookmark, which
    // cbSelectActivated uses to find the row.
    m_lookup.Refresh();
    const QSignalBlocker block(cbSelect);
    cbSelect->clear();
    for (m_lookup.First(); !m_lookup.Eof(); m_lookup.Next())
        cbSelect->addItem(SelectionText(), QVariant::fromValue(m_lookup.GetBookmark()));
    const bool onRecord = !m_new && !m_table.IsEmpty() && m_table.State() != db::DataSetState::Insert;
    // The edit cursor's bookmark finds its entry in the list. A new record has none, and -1 leaves
    // the selection blank.
    cbSelect->setCurrentIndex(onRecord ? cbSelect->findData(QVariant::fromValue(m_table.GetBookmark())) : -1);
}

void TfrmRecordMaint::SetNavigation(bool firstPair, bool lastPair)
{
    cmdFirst->setEnabled(firstPair);
    cmdPrior->setEnabled(firstPair);
    cmdNext->setEnabled(lastPair);
    cmdLast->setEnabled(lastPair);
}

void TfrmRecordMaint::UpdateNavigation()
{
    const int position = m_table.RecNo();
    // On record 1 of 3 only the forward pair is enabled, on 2 of 3 both, on 3 of 3 only the
    // backward pair.
    SetNavigation(position > 1, position < m_table.RecordCount());
}

// --- saving ------------------------------------------------------------------------------

bool TfrmRecordMaint::SaveQuestion()
{
    // In browse state there is no open edit whose changes could be posted, so the caller may go
    // on.
    if (!m_changed || m_table.State() == db::DataSetState::Browse)
        return true;
    const int answer = ShowMessageYesNoCancel(QStringLiteral("Save changes to %1 record?").arg(m_noun), mtConfirmation);
    // A failed save returns false and so stops the move as well, leaving the typed text in the
    // controls.
    if (answer == mrYes)
        return SaveRecord();
    if (answer == mrNo) {
        DropChanges();
        return true;
    }
    return false;
}

// Leaves the table in browse state with the old text still in the controls, so the caller must go
// on to show a record or close the window.
void TfrmRecordMaint::DropChanges()
{
    m_table.Cancel();
    m_changed = false;
    m_new = false;
}

bool TfrmRecordMaint::SaveRecord()
{
    // Both checks run before the record is touched, so a refusal leaves it as it was.
    if (m_name && m_name->text().trimmed().isEmpty()) {
        ShowMessageOk(QStringLiteral("Required field is missing."), mtError);
        m_name->setFocus();
        return false;
    }
    if (!CheckRecord())
        return false;
    // Browse state here means that the earlier edit was refused or that the table was empty, so
    // the edit is tried once more. If that fails too there is nothing to post into, and StartEdit
    // has kept the reason.
    if (m_table.State() == db::DataSetState::Browse)
        StartEdit(m_table.IsEmpty());
    if (m_table.State() == db::DataSetState::Browse)
        return false;
    // Taken before Post, which ends the append state; BeforePost needs to know which kind of
    // record it marks.
    const bool appending = m_table.State() == db::DataSetState::Insert;
    try {
        StoreControls();
        BeforePost(appending);
        m_table.Post();
    } catch (const EDatabaseError& error) {
        // The record stays in edit for the clerk to correct.
        m_lastError = QString::fromUtf8(error.what());
        RefreshStatus();
        ShowMessageOk(m_lastError, mtError);
        return false;
    }
    m_new = false;
    m_changed = false;
    // Post ends the edit, so the saved record is opened again for further typing. Callers that
    // move on or close must therefore cancel this new edit, even right after a successful save.
    StartEdit(false);
    btnDelete->setEnabled(!m_table.IsEmpty());
    RefreshSelection();
    RefreshStatus();
    return true;
}

// --- buttons -----------------------------------------------------------------------------

void TfrmRecordMaint::btnNewClick()
{
    if (!SaveQuestion())
        return;
    // The current record is in edit even if nothing was typed, so that edit is given up before the
    // append begins.
    m_table.Cancel();
    m_new = true;
    StartEdit(true);
    Show();
    // A new record stands outside the existing ones, so with at least one of them all four buttons
    // lead somewhere.
    if (m_table.RecordCount() > 0)
        SetNavigation(true, true);
    FirstControl()->setFocus();
}

void TfrmRecordMaint::btnSaveClick()
{
    // The save has cleared m_changed, so reject closes without asking again.
    if (SaveRecord())
        reject();
}

void TfrmRecordMaint::btnCancelClick()
{
    // Dropping the changes first keeps reject from asking about them.
    DropChanges();
    reject();
}

void TfrmRecordMaint::btnDeleteClick()
{
    if (ConfirmDestructive(QStringLiteral("About to delete %1. OK to continue?").arg(m_noun)) != mrYes)
        return;
    try {
        // An appended record is not in the table yet, so giving up the append is enough; Delete
        // would need an existing row.
        if (m_table.State() == db::DataSetState::Insert)
            m_table.Cancel();
        else
            m_table.Delete();
    } catch (const EDatabaseError& error) {
        m_lastError = QString::fromUtf8(error.what());
        ShowMessageOk(QStringLiteral("This record is being edited or has been deleted by another user."), mtWarning);
    }
    m_new = false;
    // Opens whichever record the cursor stands on after the deletion; if the table is now empty,
    // no edit is started.
    StartEdit(false);
    Show();
    UpdateNavigation();
    btnDelete->setEnabled(!m_table.IsEmpty());
}

void TfrmRecordMaint::Move(MoveKind how)
{
    if (!SaveQuestion())
        return;
    // Ends the open edit before the cursor leaves the record, which is needed even after a save
    // because SaveRecord starts a new one.
    m_table.Cancel();
    m_new = false;
    switch (how) {
    case kFirst:
        m_table.First();
        break;
    case kPrior:
        m_table.Prior();
        break;
    case kNext:
        m_table.Next();
        break;
    case kLast:
        m_table.Last();
        break;
    }
    StartEdit(false);
    Show();
    UpdateNavigation();
    FirstControl()->setFocus();
}

void TfrmRecordMaint::cbSelectActivated(int index)
{
    if (index < 0)
        return;
    // Taken before the question: saving rebuilds the list, after which the same index may belong
    // to another record.
    const db::Bookmark mark = cbSelect->itemData(index).value<db::Bookmark>();
    if (!SaveQuestion()) {
        // The combo already shows the refused choice, so it is set back to the record that stays
        // open.
        RefreshSelection();
        return;
    }
    m_table.Cancel();
    m_new = false;
    // Both cursors work on the same table, so the lookup's bookmark is the row's own.
    if (m_table.BookmarkValid(mark))
        m_table.GotoBookmark(mark);
    // If the chosen row is no longer valid, the cursor has not moved and the previous record is
    // opened again.
    StartEdit(false);
    Show();
    UpdateNavigation();
    FirstControl()->setFocus();
}

// --- closing -----------------------------------------------------------------------------

void TfrmRecordMaint::keyPressEvent(QKeyEvent* event)
{
    // Enter goes to the next control instead of pressing a default button, which is what QDialog
    // would do with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmRecordMaint::reject()
{
    // Esc and the window's close button end up here as well as Finish and Cancel. Cancel at the
    // question returns before QDialog::reject, so the window and its tables stay open. Once the
    // tables are closed, a further call skips the question.
    if (!m_closed && m_table.Active()) {
        if (!SaveQuestion())
            return;
        m_table.Cancel();
        m_table.Close();
        if (m_lookup.Active())
            m_lookup.Close();
        m_closed = true;
    }
    QDialog::reject();
}
