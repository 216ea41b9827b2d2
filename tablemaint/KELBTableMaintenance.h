#pragma once
// The one export of the table maintenance library kelbtu32: opens the table maintenance
// window modally on the browse folder (where tables are chosen; their backups go to its
// BACKUP folder) and the work folder (the error, key-violation and problem tables).
// Both folders are zero-terminated UTF-8 texts, copied at the call. Answers true.

extern "C" bool KELBTableMaintenance(const char* browseFolder, const char* workFolder);

// The export's name and type, for whoever loads the library.
using KELBTableMaintenanceProc = bool (*)(const char* browseFolder, const char* workFolder);
