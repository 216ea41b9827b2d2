#pragma once
// The table repair of Rebuild All: verifies and rebuilds the data tables.

#include <QString>

class ITableRepair {
public:
    virtual ~ITableRepair() = default;

    virtual void SetAltSourceDirectory(const QString& folder) = 0;
    virtual void SetSourceDirectory(const QString& folder) = 0;
    virtual void SetRepairTempPath(const QString& folder) = 0;
    // True when every table was repaired; an abort raises EAbort.
    virtual bool FixAll() = 0;
};
