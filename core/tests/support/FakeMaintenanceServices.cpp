/*
 * Answers the company check from the list dmMASS fills at each call, false while dmMASS is null.
 */
#include "FakeMaintenanceServices.h"

#include "FakeTableRepair.h"
#include "data/TdmMASS.h"

bool FakeMaintenanceServices::EnsureCompanyExists()
{
    if (!dmMASS)
        return false;
    return !dmMASS->FillCompanyList().isEmpty();
}

std::unique_ptr<ITableRepair> FakeMaintenanceServices::CreateTableRepair()
{
    return CreateInstalledTableRepair();
}
