#pragma once
// Stand-in of set-up and database maintenance until they exist:
// - EnsureCompanyExists answers whether the company table holds a row (there is no
//   Company Maintenance window to open);
// - the enciphered-field migration has nothing to migrate and succeeds;
// - the table repair is the installed one (CreateInstalledTableRepair);
// - the purge does nothing (the main window keeps its menu entry disabled meanwhile).

#include "IMaintenanceServices.h"

class StandInMaintenanceServices final : public IMaintenanceServices {
public:
    bool EnsureCompanyExists() override;
    bool RunMigration() override { return true; }
    std::unique_ptr<ITableRepair> CreateTableRepair() override;
    void PurgeRun() override {}
};
