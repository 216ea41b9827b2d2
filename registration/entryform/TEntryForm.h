#pragma once
// The entry dialog built from its definition (TEntryControlDef.h) and bound to one row.
//
//   TEntryForm form(RegEntryFormDef(), this);        // builds the pages into a tab widget
//   form.SetHandler("CBExit", [this](TEntryEventArgs& e) { CBExit(e.sender); });
//   form.Bind(dmPELLOXRegt->RegtTbl());              // bound controls follow this row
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
// Handlers. Each control runs the handlers its definition names for its events. An Exit
// handler runs on a real focus move inside the window (the value is committed first);
// a toolbar button that must "move the focus first" calls LeaveFocusedControl. A
// UserValidation handler sets e.errorCode (0 accepts); a refused value is reported
// through the entry controller (codes 32768+n, or the same read as signed 16-bit) and the
// focus stays; an accepted one clears the field's pending error.
//
// Enabling. SetControlsEnabled sets Enabled of each named control; each visible control
// that is not a check box is then painted in the window colour when enabled and in the
// button-face colour when disabled.

#include "TEntryControlDef.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

    // Handlers by name; a control's event whose handler is not registered does nothing.
    void SetHandler(const QString& handlerName, Handler handler);

    // Code lists and look-up sources: the dialog fills them (the framework does not read
    // the string resources or tables by itself).
    void SetComboItems(const QString& controlName, const QStringList& items);  // "text|code" for code combos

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

    void SetControlsEnabled(const QStringList& controlNames, bool enabled);

    // The entry controller used for UserValidation errors (the program's shared one when
    // not set).
    void SetEntryController(TEntryController* controller);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    TEntryFormDef m_def;
    db::DataSet* m_row = nullptr;
};
