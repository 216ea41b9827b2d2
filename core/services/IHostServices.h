#pragma once
// What the program uses of the host services besides the credential cache and the VIN
// decoding: the overnight run.

class IOvernightHost;

class IHostServices {
public:
    virtual ~IHostServices() = default;

    // Runs the whole overnight sequence in its own window. When that window closes it
    // stores today (yyyymmdd) as the setting ProcDate unless the run failed, schedules
    // the run again for it, deletes TEMP/PELLOXMaint.ccf, opens the company table and
    // enables the main window; when it goes it refreshes the company list.
    virtual void RunOvernightProcess(IOvernightHost& host) = 0;
};
