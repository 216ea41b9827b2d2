/*
 * Holds the items by unique_ptr, so pointers given out by Add and Item survive growth of the
 * vector and end only when the item is freed. Removal goes through Delete, one item at a time.
 */
#include "TkelbCollection.h"

#include "TkelbCollectionItem.h"

TkelbCollection::TkelbCollection(QObject* owner) : m_owner(owner) {}

TkelbCollection::~TkelbCollection()
{
    // Done here, while the owned object still exists; left to member destruction, that object
    // would go before the items.
    Clear();
}

void TkelbCollection::SetOwnedObject(std::unique_ptr<QObject> object)
{
    m_ownedObject = std::move(object);
}

TkelbCollectionItem* TkelbCollection::Add()
{
    // The item is built before it is listed, so IndexOf gives -1 for it during its construction.
    std::unique_ptr<TkelbCollectionItem> item = CreateItem();
    TkelbCollectionItem* added = item.get();
    m_items.push_back(std::move(item));
    return added;
}

TkelbCollectionItem* TkelbCollection::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int TkelbCollection::IndexOf(const TkelbCollectionItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void TkelbCollection::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Out of the list first, so that the item's destructor sees a consistent list.
    std::unique_ptr<TkelbCollectionItem> item = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    item.reset();
}

void TkelbCollection::Clear()
{
    while (!m_items.empty())
        Delete(Count() - 1);
}

std::unique_ptr<TkelbCollectionItem> TkelbCollection::CreateItem()
{
    return std::make_unique<TkelbCollectionItem>(this);
}
