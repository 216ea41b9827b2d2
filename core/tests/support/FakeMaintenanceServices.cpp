#include "StandInMaintenanceServices.h"

#include "StandInTableRepair.h"
#include "data/TdmMASS.h"

bool StandInMaintenanceServices::EnsureCompanyExists()
{
    if (!dmMASS)
        return false;
    return !dmMASS->FillCompanyList().isEmpty();
}

namespace {

TableRepairFactory& InstalledFactory()
{
    static TableRepairFactory factory;
    return factory;
}

} // namespace

void InstallTableRepairFactory(TableRepairFactory factory)
{
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<ITableRepair> CreateInstalledTableRepair()
{
    if (InstalledFactory())
        return InstalledFactory()();
    return std::make_unique<StandInTableRepair>();
}

std::unique_ptr<ITableRepair> StandInMaintenanceServices::CreateTableRepair()
{
    return CreateInstalledTableRepair();
}
