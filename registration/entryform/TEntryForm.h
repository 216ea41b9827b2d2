#pragma once
// The entry dialog built from its definition (TEntryControlDef.h) and bound to one row.
//
//   TEntryForm form(RegEntryFormDef(), this);        // builds the pages into a tab widget
//   form.SetHandler("CBExit", [this](TEntryEventArgs& e) { CBExit(e.sender); });
//   form.Bind(&row.Table());                         // bound controls follow this row
//   form.ShowRow();                                  // every bound control shows the row
//   ...
//   form.CommitAll();                                // typed values into the row (edit state)
//
// Binding. A bound control shows its column's value (ShowRow, ShowField). What the clerk
// types reaches the row when the control is left (or CommitControl/CommitAll is called):
// the row is put into edit state when it is browsing and the value written; a control
// whose text did not change since it was shown writes nothing. While the row is in
// browse state and not editable (SetBrowseReadOnly), bound controls display only.
// Code combos store the code of the chosen item; check boxes store checkedValue or
// uncheckedValue.
//
// Handlers. Each control runs the handlers its definition names for its events.
//   Change    whenever the shown value changes (typed, chosen, or shown from the row);
//   Click     a button, or a check box the clerk clicks (the box stores its value first);
//   KeyPress  the typed character ('\r' Enter, '\b' Backspace, #27 Escape); handled = true
//             swallows it, a changed key is typed instead;
//   DropDown / CloseUp  a combo's list opens / closes; a code or look-up combo stores the
//             chosen item as soon as the clerk chooses it, before its CloseUp handlers;
//   Enter / Exit  the focus comes in / goes out by a real move inside the window (the
//             first focus of the window counts, the window losing or regaining the focus
//             and a list opening do not); the value is committed before Exit. A group
//             panel's Enter and Exit run when the focus crosses its border. A toolbar
//             button that must "move the focus first" calls LeaveFocusedControl;
//   UserValidation  runs on leaving, before the commit: e.errorCode != 0 refuses the
//             value, which is reported through the entry controller (codes 32768+n, or the
//             same read as signed 16-bit) with its entry-field error text; the focus stays
//             and nothing is written (CommitAll neither) until the field is left with a
//             value the check accepts. 0 accepts and clears the field's pending error.
// A handler that throws shows its error as an error box; nothing escapes into the event
// loop.
//
// Typed text follows the definition's case and filter, typed or pasted alike; the length
// bound (maxLength, else the bound column's width) applies to what the filter leaves. A
// typed character the filter refuses (a number field takes digits only) is swallowed
// with a beep.
//
// Read-only. A control defined read-only, or made so by SetControlReadOnly, displays
// only and is painted as such (the button-face colour). A control defined read-only is
// left out of the tab order (a click still selects its text).
//
// The mouse wheel over a combo box that has not the focus scrolls the page, not the
// combo's value.
//
// Refused values. A check that refuses the value the clerk typed (a question answered
// No) calls RefuseValue: the row gets back what it held before that value was written,
// and the value is not written again unless the clerk changes it.
//
// Enabling. SetControlsEnabled sets Enabled of each named control (or group); each input
// that is not hidden (edits, combos, lists; not check boxes, labels or buttons) is then
// painted in the window colour when enabled and in the button-face colour when disabled.

#include "TEntryControlDef.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QWidget;
class TEntryController;

namespace db {
class DataSet;
} // namespace db

struct TEntryEventArgs {
    QWidget* sender = nullptr;     // the control (or group panel) whose event it is
    QString name;                  // its objectName
    TEntryEvent event = TEntryEvent::Change;
    QChar key;                     // KeyPress: the typed character ('\r' for Enter)
    bool handled = false;          // KeyPress: set to swallow the key
    QString text;                  // UserValidation: the text to check
    int errorCode = 0;             // UserValidation: 0 accepts
};

class TEntryForm : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(TEntryEventArgs&)>;

    // Builds every page, group and control of the definition under parent: a QTabWidget
    // named as the definition's page control ("pgcRegiEnt") holds one page widget per page
    // (objectName the page name, tab text its caption). Controls are created in the
    // definition's order, which is the tab order.
    TEntryForm(const TEntryFormDef& definition, QWidget* parent, const QString& pageControlName = QStringLiteral("pgcRegiEnt"));
    ~TEntryForm() override;

    const TEntryFormDef& Definition() const { return m_def; }
    QTabWidget* Pages() const;
    QWidget* Page(const QString& pageName) const;
    int PageIndex(const QString& pageName) const;

    // A control, group panel or page by name; null when the dialog has none.
    QWidget* Widget(const QString& name) const;
    template <class T> T* As(const QString& name) const { return qobject_cast<T*>(Widget(name)); }

    // The caption label standing in front of an input (named "<control>Caption"); null
    // for controls without one.
    QLabel* CaptionLabel(const QString& controlName) const;
    // Shows or hides a control (or group) together with its caption label.
    void SetControlVisible(const QString& name, bool visible);

    // Handlers by name; a control's event whose handler is not registered does nothing.
    void SetHandler(const QString& handlerName, Handler handler);
    // Runs the Click handler registered under that name for a control that another part
    // of the program put into one of the dialog's panels (the definition does not name
    // it); false when no handler of that name is registered.
    bool RunHandler(const QString& handlerName, QWidget* sender);
    // The handler names the definition's controls and groups use that no SetHandler has
    // registered (sorted, each once).
    QStringList MissingHandlers() const;

    // Code lists and look-up sources: the dialog fills them (the framework does not read
    // the string resources or tables by itself).
    // "text|code" for code and look-up combos (the selected code is kept), plain texts for
    // text combos and lists.
    void SetComboItems(const QString& controlName, const QStringList& items);

    // The row the bound controls show and write; not owned.
    void Bind(db::DataSet* row);
    db::DataSet* Row() const { return m_row; }
    void SetBrowseReadOnly(bool readOnly);
    void ShowRow();                                   // every bound control
    void ShowField(const QString& fieldName);         // the controls bound to that column
    void CommitControl(const QString& controlName);
    void CommitAll();
    // The value a control holds as it would be stored (code of a code combo, "Y"/"N" of a
    // check box, the text otherwise) and setting it without writing the row.
    QString Value(const QString& controlName) const;
    void SetValue(const QString& controlName, const QString& value);

    // Commits the control that has the focus and runs its Exit handlers, as a move of the
    // focus to the toolbar would.
    void LeaveFocusedControl();
    // Moves the focus to the next enabled, visible control in tab order, as Tab would (the
    // dialogs' Enter key protocol uses it). Called while the focus is moving (from an
    // Enter or Exit handler) the move waits until the event loop runs again.
    void MoveToNextControl();

    void SetControlsEnabled(const QStringList& controlNames, bool enabled);

    // A read-only control shows its column but takes no typing, pasting or choosing, even
    // while the row is being edited; it keeps its place in the tab order and takes the
    // focus (its Enter, Exit and KeyPress handlers run). The state holds until it is
    // switched back, whatever ShowRow, SetBrowseReadOnly or SetControlsEnabled do.
    void SetControlReadOnly(const QString& name, bool readOnly);

    // The value the control shows was refused: its column gets back the value it had
    // before the control last wrote it; the control keeps the text for correcting.
    void RefuseValue(const QString& controlName);

    // The entry controller used for UserValidation errors (the program's shared one when
    // not set).
    void SetEntryController(TEntryController* controller);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    TEntryFormDef m_def;
    db::DataSet* m_row = nullptr;
};
