#pragma once
// The list of validated controls of a TValGroup (its owner).

#include "TValControlItem.h"
#include "TkelbCollection.h"

class TValGroup;

class TValControlList : public TkelbCollection {
public:
    explicit TValControlList(TValGroup* owner);

    TValControlItem* Add() override;
    TValControlItem* Item(int index) const;
    TValGroup* Group() const;

protected:
    std::unique_ptr<TkelbCollectionItem> CreateItem() override;
};
