#pragma once
// One item of a TkelbCollection. The collection creates, owns and frees its items; an
// item knows its collection and its place in it. Descendants hook into four virtual
// operations; only the change notification does something here: it hands the item to
// OnNotify.

#include <QObject>
#include <QString>
#include <functional>

class TkelbCollection;
class TkelbCollectionItem;

using TkelbItemNotifyEvent = std::function<void(TkelbCollectionItem* item)>;

class TkelbCollectionItem : public QObject {
    Q_OBJECT

public:
    explicit TkelbCollectionItem(TkelbCollection* collection);
    ~TkelbCollectionItem() override;

    TkelbCollection* Collection() const { return m_collection; }
    // Place in the collection, -1 while the item is being added or removed.
    int Index() const;
    // The name an item list shows: the class name unless a descendant knows better.
    virtual QString GetDisplayName() const;

    // Hooks for descendants, in this order.
    virtual void ItemHook(int code, QObject* data);
    virtual void NotifyChanged();
    virtual void ReservedHook1();
    virtual void ReservedHook2();

    // Called by NotifyChanged with the item, when set.
    TkelbItemNotifyEvent OnNotify;

private:
    TkelbCollection* m_collection;
};
