/*
 * Forwards the inventory calls of the main program to the data module and free functions.
 * WithModule uses the global module if there is one, otherwise a temporary one destroyed after the
 * call, so results must not point into it.
 */
#include "TInventoryServices.h"

#include "InvResync.h"
#include "InvTblBuilder.h"
#include "TdmPELLOXInv.h"

#include <memory>

namespace {

// The program's module, or one for the call.
template <typename Work>
auto WithModule(Work work)
{
    if (dmPELLOXInv)
        return work(*dmPELLOXInv);
    TdmPELLOXInv module;
    return work(module);
}

} // namespace

void TInventoryServices::InvRefreshDecalSeries()
{
    ::InvRefreshDecalSeries();
}

void TInventoryServices::InvResyncCounts(TLog* log)
{
    ResyncCounts(log);
}

bool TInventoryServices::HasShipContact()
{
    return WithModule([](TdmPELLOXInv& module) { return module.HasShipContact(); });
}

bool TInventoryServices::ResyncCounts(TLog* log)
{
    return WithModule([log](TdmPELLOXInv& module) { return ::InvResyncCounts(log, &module); });
}
