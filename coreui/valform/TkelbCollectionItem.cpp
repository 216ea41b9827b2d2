/*
 * Gives an item its back pointer, through which Index searches the collection afresh on each call,
 * and empty defaults for the hooks other than NotifyChanged.
 */
#include "TkelbCollectionItem.h"

#include "TkelbCollection.h"

TkelbCollectionItem::TkelbCollectionItem(TkelbCollection* collection) : m_collection(collection) {}

TkelbCollectionItem::~TkelbCollectionItem() = default;

int TkelbCollectionItem::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

QString TkelbCollectionItem::GetDisplayName() const
{
    // The meta-object is virtual, so a descendant declaring Q_OBJECT shows its own class name.
    return QString::fromLatin1(metaObject()->className());
}

void TkelbCollectionItem::ItemHook(int /*code*/, QObject* /*data*/) {}

void TkelbCollectionItem::NotifyChanged()
{
    if (OnNotify)
        OnNotify(this);
}

void TkelbCollectionItem::ReservedHook1() {}

void TkelbCollectionItem::ReservedHook2() {}
