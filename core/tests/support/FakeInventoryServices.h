#pragma once
// A test double: the inventory: there are no decal series to renew and no
// counts to resync; the ship-to contact counts as present, so no inventory order is
// held up by it.

#include "services/IInventoryServices.h"

class FakeInventoryServices final : public IInventoryServices {
public:
    void InvRefreshDecalSeries() override {}
    void InvResyncCounts(TLog*) override {}
    bool HasShipContact() override { return true; }
};
