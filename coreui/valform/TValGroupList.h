#pragma once
// The list of groups of a TValMasterGroup (its owner).

#include "TValGroupItem.h"
#include "TkelbCollection.h"

class TValMasterGroup;

class TValGroupList : public TkelbCollection {
public:
    explicit TValGroupList(TValMasterGroup* owner);

    TValGroupItem* Add() override;
    TValGroupItem* Item(int index) const;
    TValMasterGroup* MasterGroup() const;

protected:
    std::unique_ptr<TkelbCollectionItem> CreateItem() override;
};
