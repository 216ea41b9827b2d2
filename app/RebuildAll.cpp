/*
 * Gives the repair its folders, runs it and then the recount, and turns an abort of either into
 * the answer false.
 */
#include "RebuildAll.h"

#include "env/EAbort.h"
#include "services/IInventoryServices.h"
#include "services/ITableRepair.h"

#include <QString>

bool RebuildAll::Run(ITableRepair& repair, IInventoryServices& inventory, const QString& dataFolder,
                     const QString& baseFolder)
{
    repair.SetAltSourceDirectory(baseFolder);
    repair.SetSourceDirectory(dataFolder);
    // dataFolder has to end with a separator: "DATA/" gives "DATA/Repair".
    repair.SetRepairTempPath(dataFolder + QStringLiteral("Repair"));
    bool result = true;
    try {
        result = repair.FixAll();
        // The recount runs even when FixAll answered false; only an exception from the repair
        // skips it.
        inventory.InvResyncCounts(nullptr);
    } catch (const EAbort&) {
        result = false;
    }
    return result;
}
