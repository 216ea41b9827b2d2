/*
 * Hands the opening mark and the row key to an entry dialog that is created by class name and so
 * gets no arguments. Both wait in file-level variables: the ShowEntryDialog overloads fill them,
 * the dialog takes them while it is created, and whatever is left is cleared after the show.
 */
#include "RegEntryOpening.h"

#include "ui/ChildForms.h"

#include <optional>
#include <utility>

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

void SetEntryRow(const TEntryRowKey& key)
{
    pendingRow = key;
}

void SetEntryRow(int companyId, const QString& control)
{
    SetEntryRow(TEntryRowKey{companyId, control, false});
}

TEntryRowKey TakeEntryRow()
{
    // The exchange empties the slot as it reads, so a second call gets a default key.
    return std::exchange(pendingRow, std::nullopt).value_or(TEntryRowKey{});
}

QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark)
{
    SetEntryMark(mark);
    QWidget* form = ChildForms().ShowChildForm(formClass);
    // A dialog that was open already did not take the mark: it must not reach the next one.
    SetEntryMark(TEntryMark::None);
    return form;
}

QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark, const TEntryRowKey& key)
{
    SetEntryRow(key);
    QWidget* form = ShowEntryDialog(formClass, mark);
    // Cleared like the mark: an open dialog that took no key must not leave it to the next one.
    pendingRow.reset();
    return form;
}

QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark, int companyId, const QString& control)
{
    return ShowEntryDialog(formClass, mark, TEntryRowKey{companyId, control, false});
}
