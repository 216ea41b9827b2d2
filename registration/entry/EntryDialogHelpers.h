#pragma once
// Helpers the entry dialogs built on the entry framework share: the items of their
// code-list and look-up combos, the look-up tables they open, the combo boxes' Enter
// protocol, the page-turning focus traps and the general exception handling of their
// handlers.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QEvent;
class QListWidget;
class QSplitter;
class QObject;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TEntryController;
class TRegtRow;
class TEntryForm;
struct TEntryControlDef;
struct TEntryEventArgs;

namespace db {
class DataSet;
class Query;
} // namespace db

// A code list of the string libraries as combo items ("description|code"). STATESTBL
// lies in the common library, every other list in the product's. Variant 0 takes every
// line, another variant the lines flagged for it. Empty while the library is not loaded.
QStringList EntryCodeListItems(const QString& listName, int variant);

// The rows of an open look-up dataset as combo items ("display|key"; display empty: the
// key), in the dataset's order; the dataset is left on its first row. Empty when the
// dataset is missing, closed or lacks a column.
QStringList EntryLookupItems(db::DataSet* list, const QString& key, const QString& display);

// Fills every code-list combo of the form with its list's items; variantOf gives the
// variant of each (the control's own unless the dialog says otherwise).
void FillEntryCodeCombos(TEntryForm& form, const std::function<int(const TEntryControlDef&)>& variantOf);

// Fills a look-up combo of the form from its look-up table (found by name through
// tableOf) while that table is open; a list shown by a display column stands in the order
// of its texts unless the control keeps the order of the rows. A table that lacks the
// key or display column leaves the combo as it is.
void FillEntryLookupCombo(TEntryForm& form, const QString& controlName,
                          const std::function<db::DataSet*(const QString&)>& tableOf);

// The look-up tables of the program's data modules both entry dialogs choose from: the
// owner, lessee, lienholder and insurer lists, the makes, the body types and the plate
// types. Null for another name or while the module is missing.
db::DataSet* SharedEntryLookupTable(const QString& name);

// Opens each table that is not open yet and adds it to opened (the dialog closes those
// again); a table that cannot be opened is left closed and its list stays empty.
void OpenEntryLookupTables(const QList<db::DataSet*>& tables, QList<db::DataSet*>& opened);
// Closes the tables the dialog opened and forgets them.
void CloseEntryLookupTables(QList<db::DataSet*>& opened);

// Shows only the plate types whose flag column (KELBIssue, KELBTransfer ...) is set,
// opening the table when it is closed.
void FilterEntryPlateTypes(db::Query& types, const QString& flag);

// The row's field as text; empty while the row is closed.
QString EntryRowText(const db::DataSet& row, const QString& field);
// Sets the row's field and shows the new value in the form's controls.
void SetEntryRowText(TEntryForm& form, db::DataSet& row, const QString& field, const QString& value);
// The row is only read (browse state) or closed.
bool EntryRowBrowsing(const db::DataSet& row);
// Puts the open row into edit state unless it is being edited already; false when it is
// closed or another station holds it (it stays open for reading only).
bool EnsureEntryRowEdit(db::DataSet& row, bool editing);

// A name pick list drops down only when there is something to pick: the combo's
// drop-down button shows while rows is open and not empty.
void ShowDropDownWhenRows(QWidget* combo, db::DataSet* rows);

// The combo boxes' Enter protocol. In a combo box Enter first closes an open list (the
// close-up then runs the combo's exit logic and moves on) and otherwise runs the exit
// logic and moves on at once; while a combo has the focus the dialog's own
// Enter-moves-on handling is off.
//
//   Enter      the focus comes into the combo
//   DropDown   its list opens
//   KeyPress   a key: true when the exit logic should run now (Enter on a closed list;
//              the key is then swallowed)
//   CloseUp    the list closed: true when the exit logic should run now
//   ExitDone   after the exit logic: true when the focus should move on
class TEntryComboKeys {
public:
    void Enter();
    void DropDown() { m_listDropped = true; }
    bool KeyPress(TEntryEventArgs& e);
    bool CloseUp();
    bool ExitDone();

    bool EnterPressed() const { return m_enterPressed; }
    void SetEnterPressed(bool pressed) { m_enterPressed = pressed; }
    bool ListDropped() const { return m_listDropped; }
    void SetListDropped(bool dropped) { m_listDropped = dropped; }
    // The dialog's Enter-moves-on handling is on.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on) { m_keyPreview = on; }

private:
    bool m_enterPressed = false;
    bool m_listDropped = false;
    bool m_keyPreview = true;
};

// True for a plain Enter key pressed in a field that does not take Enter itself (not a
// button, not a text of several lines): the dialog moves to the next control instead.
bool IsEnterToMoveOn(QObject* watched, QEvent* event);

// The controller of the entry fields' errors: the program's shared one, or, made when the
// dialog is created while the program has none, the dialog's own.
std::unique_ptr<TEntryController> OwnEntryControllerWhenNoShared();
TEntryController* SharedOrOwnEntryController(const std::unique_ptr<TEntryController>& own);

// Runs a handler as the program's general exception handler would: an error is shown as
// an error box (a silent abort is not) and does not leave the handler. False when the
// handler did not end normally.
bool RunGuarded(const std::function<void()>& handler);

// A toolbar button that shows only its caption, never takes the focus and runs onClick
// (guarded) when clicked.
QToolButton* AddEntryToolButton(QToolBar* toolBar, const QString& name, const QString& caption, const QString& hint,
                                const std::function<void()>& onClick);

// With the hints turned off in the settings the tooltips of the window's widgets are put
// aside (in their "hint" property) and not shown.
void HideHintsWhenOff(QWidget* window);

// A zero-size panel that takes the focus by Tab (the page-turning focus traps).
QWidget* NewFocusTrap(const QString& name, QWidget* parent);
// The widget would take the focus by Tab now.
bool TakesTabFocus(QWidget* widget);
// The traps take the focus only while it is on the pages (inside main).
void EnableFocusTraps(QWidget* main, QWidget* prior, QWidget* next, QWidget* now);
// A trap took the focus: once the focus move is done, and only if the trap still has
// the focus, onTrap runs (guarded).
void AfterTrapFocus(QObject* context, QWidget* trap, const std::function<void()>& onTrap);

// The message list of an entry dialog: the non-empty Msg1 to Msg10 of the row's MAREGMSG
// row (the row's company and control number), in that order.
void LoadEntryMessages(QListWidget& list, const db::DataSet& row);

// Cancel on a transaction its wizard had just appended leaves the row in the list as an
// Incomplete transaction (only the changes since its last save are dropped): the clerk
// is told so, with the way to be rid of it. Nothing is said for a row that is no longer
// Incomplete.
void TellNewRowKept(const db::DataSet& row);

// The dialog's own row on the registration it is opened on (TakeEntryRow), put into edit
// state when the list locked it for the dialog.
std::unique_ptr<TRegtRow> OpenEntryRow();

// What the status panel says after Validate: "No errors found." when the row came out
// validated without a message; empty otherwise (the messages speak for themselves).
QString ValidationOutcomeText(const db::DataSet& row, const QListWidget& messages);

// What a control number typed into a dialog's control field comes to against the row's
// own number: the same number, an empty field (the row's number is shown again), a
// number another row of the active company holds ("Control # <typed> already exists
// for company <companyName>" was shown as an error box), or a free number the row may take.
enum class TControlChange { Same, Emptied, Taken, Free };
TControlChange CheckControlChange(const QString& typed, const QString& current, const QString& companyName);

// The entry window's frame: the status panel and the toolbar on top, under them a
// vertical splitter "splitMsg" holding the main panel "pnlMain" (an empty vertical
// layout without margins, for the pages) and then whatever the window adds (its messages).
// The splitter; mainPanel is set to the main panel.
QSplitter* BuildEntryFrame(QWidget& window, QWidget* statusPanel, QToolBar* toolBar, QWidget*& mainPanel);

// The close of an entry window (its closeEvent): unless it is closing already, the
// close path runs (guarded); when that fails the window stays open with its finished
// and cancelled marks cleared (false). Otherwise the form lets go of the row and the
// window is closing (true).
bool RunEntryClose(bool& closing, bool& finished, bool& cancelled, TEntryForm& form,
                   const std::function<void()>& formClose);

// After a transmission: the inventory's registration view (MAIDET) is read again.
void ReopenInventoryRegistrationView();

// Closes an entry window: its sub-window of the main window, or itself.
void CloseEntryWindow(QWidget& window);
// Runs onActivate (guarded) each time the window's sub-window of the main window becomes
// the active one (once connected, whatever the number of showings).
void WatchEntryActivation(QWidget& window, const std::function<void()>& onActivate);

// Shows the page of the control and puts the focus there. Called from an exit the focus
// is still on its way out: this happens once that move is done.
void FocusControlLater(QTabWidget* pages, QWidget* control);
