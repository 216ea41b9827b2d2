#pragma once
// How the transaction list opens an entry dialog: the dialogs are single-instance child
// windows of the main window, created by class name, so the list leaves the mark ("a new
// transaction" or "an existing one") here before it shows the dialog, and the dialog takes
// it while it is created.
//
//   ShowEntryDialog("TfrmRegEntryDlg", TEntryMark::New);
//   ...
//   TfrmRegEntryDlg::TfrmRegEntryDlg() : m_mark(TakeEntryMark()) { ... }

#include "records/EntryRowKey.h"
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

// An entry window, asked which registration it stands on: the list only brings it to the
// front when the clerk opens that very registration again.
class IEntryRowWindow {
public:
    virtual ~IEntryRowWindow() = default;
    // The window's registration (edit is not used).
    virtual TEntryRowKey EntryRow() const = 0;
};

// Leaves the key for the next entry dialog created.
void SetEntryRow(const TEntryRowKey& key);
void SetEntryRow(int companyId, const QString& control);
// The key left for this dialog (an empty one without); none again afterwards.
TEntryRowKey TakeEntryRow();

// Leaves the mark and the key and shows the one child window of the class (see above).
// A dialog that is already open keeps its own row.
QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark, const TEntryRowKey& key);
QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark, int companyId, const QString& control);
