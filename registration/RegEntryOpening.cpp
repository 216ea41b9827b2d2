#include "RegEntryOpening.h"

#include "ui/ChildForms.h"

namespace {
TEntryMark pendingMark = TEntryMark::None;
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

QWidget* ShowEntryDialog(const QString& formClass, TEntryMark mark)
{
    SetEntryMark(mark);
    QWidget* form = ChildForms().ShowChildForm(formClass);
    // A dialog that was open already did not take the mark: it must not reach the next one.
    SetEntryMark(TEntryMark::None);
    return form;
}
