#pragma once
// The table work of Tools, Rebuild All: the table repair over the data folder (with the
// base folder as the alternate source and DATA/Repair as its work folder), then the
// inventory recount.

class IInventoryServices;
class ITableRepair;
class QString;

class RebuildAll {
public:
    // Runs the repair and then the recount. True only when the repair answered true and
    // neither was aborted: an abort (EAbort) of either is swallowed but counts as a
    // failure, so that an interrupted rebuild is not reported as a success. Any other
    // exception passes on.
    static bool Run(ITableRepair& repair, IInventoryServices& inventory, const QString& dataFolder,
                    const QString& baseFolder);
};
