#include "StandInMaintenanceServices.h"

#include "StandInTableRepair.h"
#include "data/TdmMASS.h"

bool StandInMaintenanceServices::EnsureCompanyExists()
{
    if (!dmMASS)
        return false;
    return !dmMASS->FillCompanyList().isEmpty();
}

std::unique_ptr<ITableRepair> StandInMaintenanceServices::CreateTableRepair()
{
    return std::make_unique<StandInTableRepair>();
}
