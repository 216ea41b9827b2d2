#pragma once
// An ordered list of items that it creates, owns and frees, with an owner (the component
// the list belongs to) and one further object of its own that it frees with itself.
// Descendants make Add create their own item type by overriding CreateItem, and narrow
// Add's result.

#include <QObject>
#include <memory>
#include <vector>

class TkelbCollectionItem;

class TkelbCollection {
public:
    explicit TkelbCollection(QObject* owner = nullptr);
    virtual ~TkelbCollection();
    TkelbCollection(const TkelbCollection&) = delete;
    TkelbCollection& operator=(const TkelbCollection&) = delete;

    // The component the list belongs to.
    QObject* Owner() const { return m_owner; }

    // Takes over the object (freeing the one held before); it goes with the collection.
    virtual void SetOwnedObject(std::unique_ptr<QObject> object);
    QObject* OwnedObject() const { return m_ownedObject.get(); }

    // Creates a new item at the end and returns it.
    virtual TkelbCollectionItem* Add();

    int Count() const { return static_cast<int>(m_items.size()); }
    TkelbCollectionItem* Item(int index) const;
    int IndexOf(const TkelbCollectionItem* item) const;
    // Frees the item at the index (nothing when out of range).
    void Delete(int index);
    // Frees every item, last first.
    void Clear();

protected:
    // The item Add appends; a plain TkelbCollectionItem here.
    virtual std::unique_ptr<TkelbCollectionItem> CreateItem();

private:
    QObject* m_owner;
    std::vector<std::unique_ptr<TkelbCollectionItem>> m_items;
    std::unique_ptr<QObject> m_ownedObject;
};
