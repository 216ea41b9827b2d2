#pragma once
// The table repair of Rebuild All: verifies and rebuilds the data tables.

#include <QString>

#include <functional>
#include <memory>

class ITableRepair {
public:
    virtual ~ITableRepair() = default;

    virtual void SetAltSourceDirectory(const QString& folder) = 0;
    virtual void SetSourceDirectory(const QString& folder) = 0;
    virtual void SetRepairTempPath(const QString& folder) = 0;
    // True when every table was repaired; an abort raises EAbort.
    virtual bool FixAll() = 0;
};

// The table repair the program wires in (set-up's TTableRepair); asked for before one is
// installed, EMissingWiring (Services.h).
using TableRepairFactory = std::function<std::unique_ptr<ITableRepair>()>;
void InstallTableRepairFactory(TableRepairFactory factory);
std::unique_ptr<ITableRepair> CreateInstalledTableRepair();
