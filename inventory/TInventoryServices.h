#pragma once
// The inventory's answer to what the main window and the logon ask of it (installed by
// the program with InstallInventoryServices). It works on the inventory data module
// dmPELLOXInv, or on a short-lived one while none is created.

#include "services/IInventoryServices.h"

class TInventoryServices final : public IInventoryServices {
public:
    void InvRefreshDecalSeries() override;
    // Recounts every range; a failed run is not reported here (see ResyncCounts).
    void InvResyncCounts(TLog* log) override;
    bool HasShipContact() override;

    // The recount with its result: true when it failed.
    bool ResyncCounts(TLog* log);
};
