#pragma once
// Helpers the entry dialogs built on the entry framework share: the items of their
// code-list and look-up combos, and the combo boxes' Enter protocol.

#include <QString>
#include <QStringList>

class QEvent;
class QObject;
struct TEntryEventArgs;

namespace db {
class DataSet;
} // namespace db

// A code list of the string libraries as combo items ("description|code"). STATESTBL
// lies in the common library, every other list in the product's. Variant 0 takes every
// line, another variant the lines flagged for it. Empty while the library is not loaded.
QStringList EntryCodeListItems(const QString& listName, int variant);

// The rows of an open look-up dataset as combo items ("display|key"; display empty: the
// key), in the dataset's order; the dataset is left on its first row. Empty when the
// dataset is missing, closed or lacks a column.
QStringList EntryLookupItems(db::DataSet* list, const QString& key, const QString& display);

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
