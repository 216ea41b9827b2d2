/*
 * Overriding CreateItem makes each appended entry a TValGroupItem, which is what permits the
 * unchecked static_cast in Add and Item; an index out of range still gives null.
 */
#include "TValGroupList.h"

#include "TValMasterGroup.h"

TValGroupList::TValGroupList(TValMasterGroup* owner) : TkelbCollection(owner) {}

TValGroupItem* TValGroupList::Add()
{
    return static_cast<TValGroupItem*>(TkelbCollection::Add());
}

TValGroupItem* TValGroupList::Item(int index) const
{
    return static_cast<TValGroupItem*>(TkelbCollection::Item(index));
}

TValMasterGroup* TValGroupList::MasterGroup() const
{
    return qobject_cast<TValMasterGroup*>(Owner());
}

std::unique_ptr<TkelbCollectionItem> TValGroupList::CreateItem()
{
    return std::make_unique<TValGroupItem>(this);
}
