#pragma once
// A test double: set-up and database maintenance:
// - EnsureCompanyExists answers whether the company table holds a row (there is no
//   Company Maintenance window to open);
// - the enciphered-field migration has nothing to migrate and succeeds;
// - the table repair is the installed one (CreateInstalledTableRepair);
// - the purge does nothing and its menu entry stays disabled.

#include "services/IMaintenanceServices.h"

class FakeMaintenanceServices final : public IMaintenanceServices {
public:
    bool EnsureCompanyExists() override;
    bool RunMigration() override { return true; }
    std::unique_ptr<ITableRepair> CreateTableRepair() override;
    void PurgeRun() override {}
    bool PurgeAvailable() const override { return false; }
};
