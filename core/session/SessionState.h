#pragma once
// Process-wide state of the program, kept in one place. Every value here lives from
// start-up until the main window closes; tests reset it between cases.

#include "strings/StringLibrary.h"

#include <QString>

class TKELBApplication;
class TGlobal;

// The one environment object (folders, station machine code).
extern TKELBApplication* KELBApplication;
// The one settings and session object.
extern TGlobal* Global;
// CompanyId of the active company, 0 for none.
extern int ActiveCompanyId;
// KELBCOMST and PELLOXSTR, loaded at start-up (failed handles when loading failed).
extern StringLibrary CommonStringLibrary;
extern StringLibrary ProductStringLibrary;
// True once a user has logged on.
extern bool LoggedOn;
// True while a host exchange of this station runs (read by the maintenance watch).
extern bool HostExchangeActive;
// The logged-on user ID handed in and out of the host session open (at most 255 characters).
extern QString HostUserId;

// Marks a host exchange as running for the guard's lifetime, an ending by exception
// included. Nested guards keep the flag set until the outermost one ends.
class HostExchangeGuard {
public:
    HostExchangeGuard();
    ~HostExchangeGuard();
    HostExchangeGuard(const HostExchangeGuard&) = delete;
    HostExchangeGuard& operator=(const HostExchangeGuard&) = delete;

private:
    bool m_previous;
};

// Puts every process-wide value back to its start-up state (does not free objects).
void ResetSessionState();
