#pragma once
// The station control files in the shared TEMP folder of the data root. Each is an empty
// file; only its existence carries meaning:
//   MFR<machine code>.ccf  an F&I station has the program open (made at its start,
//                          deleted when its main window closes);
//   PELLOXMaint.ccf        the billing station has begun the overnight maintenance.
// Nothing is locked: the stations poll for the files.

#include <QString>

class StationControlFiles {
public:
    static const QString kMaintenanceFile; // "PELLOXMaint.ccf"

    // "MFR" + the machine code + ".ccf".
    static QString StationFileName(const QString& machineCode);

    // Creates the file empty (an existing file is truncated). False when it cannot be made.
    static bool Create(const QString& path);
    static bool Exists(const QString& path);
    // Deletes the file; a missing file is no failure.
    static void Delete(const QString& path);

    // True when any file of the folder matches MFR*.ccf (in any case, as the original's
    // file test did).
    static bool AnyStationFile(const QString& tempFolder);
};
