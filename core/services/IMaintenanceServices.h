#pragma once
// What start-up, the main window's activation and its Tools menu use of set-up and
// database maintenance.

#include <memory>

class ITableRepair;

class IMaintenanceServices {
public:
    virtual ~IMaintenanceServices() = default;

    // True when the company table has a row; otherwise Company Maintenance is shown
    // modally and the answer is whether a company row exists afterwards.
    virtual bool EnsureCompanyExists() = 0;
    // The migration to enciphered fields, run at every start (with its own window and
    // log); true when it succeeded.
    virtual bool RunMigration() = 0;
    // A table repair component for Rebuild All.
    virtual std::unique_ptr<ITableRepair> CreateTableRepair() = 0;
    // The whole purge with its log and summary message.
    virtual void PurgeRun() = 0;
    // False while the purge is not built (its menu entry stays disabled).
    virtual bool PurgeAvailable() const { return true; }
};
