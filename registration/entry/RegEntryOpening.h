#pragma once
// How the transaction list opens an entry dialog: the dialogs are single-instance child
// windows of the main window, created by class name, so the list leaves the mark ("a new
// transaction" or "an existing one") here before it shows the dialog, and the dialog takes
// it while it is created.
//
//   ShowEntryDialog("TfrmRegEntryDlg", TEntryMark::New);
//   ...
//   TfrmRegEntryDlg::TfrmRegEntryDlg() : m_mark(TakeEntryMark()) { ... }

#include "records/RegtTransTypes.h"

#include <QString>

class QWidget;

// Leaves the mark for the next entry dialog created.
void SetEntryMark(TEntryMark mark);
// The mark left for this dialog; the mark is None again afterwards.
TEntryMark TakeEntryMark();

// Leaves the mark and shows the one child window of the class; the window, or null when
// no window of the class is registered. A dialog that is already open keeps its mark.
QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark);

// The registration an entry dialog opens on: its key, and whether the row is to be edited
// (an incomplete row the list locked for it).
struct TEntryRowKey {
    int companyId = 0;
    QString control;
    bool edit = false;
};

// Leaves the key for the next entry dialog created.
void SetEntryRow(int companyId, const QString& control);
// The key left for this dialog; without one, the row the registration module's cursor
// stands on (where a wizard has just appended one). When that cursor holds the row in
// edit state (the list's record lock), the lock is given back there, so that the dialog
// takes it on its own row (edit is then true). The key is none again afterwards.
TEntryRowKey TakeEntryRow();

// Leaves the mark and the key and shows the one child window of the class (see above).
QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark, int companyId, const QString& control);
