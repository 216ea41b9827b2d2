#pragma once
// The station control files in the shared TEMP folder of the data root. Each is an empty
// file; only its existence carries meaning:
//   MFR<machine code>.ccf  an F&I station has the program open (made at its start,
//                          deleted when its main window closes);
//   PELLOXMaint.ccf        the billing station has begun the overnight maintenance; it
//                          names the station and process of the run, which hold a lock
//                          on it while they live.
// The stations poll for the files.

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

    // The billing station's maintenance file, made when the overnight run is launched
    // (written whole, then renamed into place): it holds "<machine code> <process id>" of
    // this run, and this process keeps a lock on it
    // (until it makes the next one or ends), so that a file whose run was killed can be
    // told from one whose run goes on, from any station. False when it cannot be made.
    static bool CreateMaintenanceFile(const QString& path, const QString& machineCode);

    enum class MaintenanceState {
        None,    // no maintenance file
        Running, // a run holds it, or that cannot be told
        Stale,   // it names a run that no longer holds it
        Unreadable, // no run holds it, and it cannot be read or is empty
    };
    // What the maintenance file at path says. A file that a run holds, or on a file
    // system without locks, counts as Running. holder receives what the file names its run
    // with, or for an unreadable one why (the file is only ever written whole, so an empty
    // one that no run holds was left by a failed write).
    static MaintenanceState CheckMaintenanceFile(const QString& path, QString* holder = nullptr);

    // True when any file of the folder matches MFR*.ccf (in any case, as the original's
    // file test did).
    static bool AnyStationFile(const QString& tempFolder);
};
