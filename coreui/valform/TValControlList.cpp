/*
 * Narrows the general collection to TValControlItem: CreateItem supplies that type, and the
 * unchecked casts in Add and Item rely on it.
 */
#include "TValControlList.h"

#include "TValGroup.h"

TValControlList::TValControlList(TValGroup* owner) : TkelbCollection(owner) {}

TValControlItem* TValControlList::Add()
{
    return static_cast<TValControlItem*>(TkelbCollection::Add());
}

TValControlItem* TValControlList::Item(int index) const
{
    return static_cast<TValControlItem*>(TkelbCollection::Item(index));
}

TValGroup* TValControlList::Group() const
{
    return qobject_cast<TValGroup*>(Owner());
}

std::unique_ptr<TkelbCollectionItem> TValControlList::CreateItem()
{
    return std::make_unique<TValControlItem>(this);
}
