/*
 * Exercises an ordered collection that owns its items: adding, deleting by index, replacing the
 * owned object and notifying. Each test builds its own list on the stack, so no state passes
 * between tests. Lifetimes are watched through QPointer, which turns null once its object is
 * destroyed, so a deletion is checked without touching freed memory.
 */
#include "valform/TkelbCollection.h"
#include "valform/TkelbCollectionItem.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(kelbCollectionTest, AddKeepsOrderAndDeleteCloses)
{
    QObject owner;
    TkelbCollection list(&owner);
    EXPECT_EQ(list.Owner(), &owner);
    TkelbCollectionItem* first = list.Add();
    TkelbCollectionItem* second = list.Add();
    TkelbCollectionItem* third = list.Add();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(first->Collection(), &list);
    EXPECT_EQ(third->Index(), 2);

    QPointer<TkelbCollectionItem> gone(second);
    // Removing index 1 of three moves third from index 2 to 1, which leaves index 2 past the end.
    list.Delete(1);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1), third);
    EXPECT_EQ(third->Index(), 1);
    EXPECT_EQ(list.Item(2), nullptr);
    list.Delete(5); // out of range: nothing
    list.Delete(-1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(first->GetDisplayName(), QStringLiteral("TkelbCollectionItem"));
}

TEST(kelbCollectionTest, OwnedObjectGoesWithTheCollectionOrItsSuccessor)
{
    QPointer<QObject> replaced;
    QPointer<QObject> kept;
    QPointer<TkelbCollectionItem> item;
    {
        // The inner block ends the list's life before the final checks run.
        TkelbCollection list;
        auto object = std::make_unique<QObject>();
        // Taken before the move, which leaves the unique_ptr empty.
        replaced = object.get();
        list.SetOwnedObject(std::move(object));
        EXPECT_EQ(list.OwnedObject(), replaced.data());

        object = std::make_unique<QObject>();
        kept = object.get();
        list.SetOwnedObject(std::move(object));
        EXPECT_TRUE(replaced.isNull());
        EXPECT_FALSE(kept.isNull());
        item = list.Add();
    }
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(item.isNull());
}

TEST(kelbCollectionTest, ChangeNotificationHandsTheItemToItsHandler)
{
    TkelbCollection list;
    TkelbCollectionItem* item = list.Add();
    item->NotifyChanged(); // no handler: nothing happens

    TkelbCollectionItem* notified = nullptr;
    int calls = 0;
    item->OnNotify = [&](TkelbCollectionItem* sender) {
        notified = sender;
        ++calls;
    };
    item->NotifyChanged();
    // None of the three hooks may reach the handler, so calls stays at 1.
    item->ItemHook(1, nullptr);
    item->ReservedHook1();
    item->ReservedHook2();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notified, item);
}

} // namespace
