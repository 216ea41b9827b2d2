/*
 * Passes a mark and a row key from the code that opens an entry dialog to the dialog being
 * created, through two file-level slots. The opener fills the slots, ShowChildForm brings up the
 * window, and the new dialog empties them with the Take functions. What nobody took is dropped
 * after the call, so it cannot reach a later dialog.
 */
#include "RegEntryOpening.h"

#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/ChildForms.h"

#include <optional>

namespace {
TEntryMark pendingMark = TEntryMark::None;
std::optional<TEntryRowKey> pendingRow;
} // namespace

void SetEntryMark(TEntryMark mark)
{
    pendingMark = mark;
}

TEntryMark TakeEntryMark()
{
    const TEntryMark mark = pendingMark;
    pendingMark = TEntryMark::None;
    return mark;
}

void SetEntryRow(int companyId, const QString& control)
{
    pendingRow = TEntryRowKey{companyId, control, false};
}

TEntryRowKey TakeEntryRow()
{
    std::optional<TEntryRowKey> key = std::move(pendingRow);
    // A moved-from optional still counts as holding a value, so it is reset explicitly.
    pendingRow.reset();
    db::DataSet* shared = dmPELLOXRegt ? dmPELLOXRegt->RegtTbl() : nullptr;
    const bool onRow = shared && shared->Active() && !shared->IsEmpty();
    if (!key) {
        key = TEntryRowKey{};
        if (onRow) {
            key->companyId = shared->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
            key->control = shared->FieldByName(QStringLiteral("Control"))->AsString();
        }
    }
    // The list locked the row for the dialog on its cursor: the dialog edits it on its own.
    if (onRow && shared->State() == db::DataSetState::Edit
        && shared->FieldByName(QStringLiteral("CompanyId"))->AsInteger() == key->companyId
        && shared->FieldByName(QStringLiteral("Control"))->AsString() == key->control) {
        // Changes already made on the shared cursor are posted; without any, Cancel ends its edit
        // state.
        if (shared->Modified())
            shared->Post();
        else
            shared->Cancel();
        key->edit = true;
    }
    return *key;
}

QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark)
{
    SetEntryMark(mark);
    QWidget* form = ChildForms().ShowChildForm(formClass);
    // A dialog that was open already did not take the mark: it must not reach the next one.
    SetEntryMark(TEntryMark::None);
    return form;
}

QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark, int companyId, const QString& control)
{
    SetEntryRow(companyId, control);
    QWidget* form = ShowEntryDialog(formClass, mark);
    // A dialog that was already open has not taken the key, so it is dropped here.
    pendingRow.reset();
    return form;
}
