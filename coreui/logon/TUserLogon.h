#pragma once
// The user logon of the main window: the "User Logon" form, up to three checks of the
// entry against the host (WirrelPreAuthenticate), and on acceptance the logged-on state
// and the window's follow-up work through ILogonHost.
//
// Run, in order:
// 1. Nobody is logged on (LoggedOn false); the company selector is disabled, status panel
//    0 emptied, the menus updated.
// 2. The form is shown with the user ID of TGlobal::GetUserId and the selector's company.
//    The logon goes on only when it is left with Logon.
// 3. Each check stores the entered user ID (TGlobal::SetUserId, which also fills status
//    panel 0) and asks the host with the company's KELBCode (the typed text itself when
//    no company of that name is on file); the host library itself tells the clerk why
//    the host refused (or that it did not answer). A refusal shows the "Setup
//    Communication" link, empties the password and shows the form again, until the third
//    refusal ends the logon; Cancel ends it at once. The user then stays logged off.
// 4. On acceptance the password is the host's last password when that is set and differs
//    from the typed one; LoggedOn is set and status panel 0 shows the user ID; System
//    Maintenance opens when a new version is to be welcomed; the menus are updated and
//    the selector enabled; the company is made the selector's choice; then the follow-up
//    work runs, any exception of it swallowed.
// 5. The form is freed.
//
// The password is never logged, and the copies the logon holds are wiped when it ends.

#include "logon/ILogonHost.h"

class TfrmLogonDlg;

class TUserLogon {
public:
    // How often the host is asked before the logon gives up.
    static constexpr int kMaxChecks = 3;
    static const QString kRegistryKey; // "\Software\KELB\BRANNIC"

    // True when the form was last left with Logon and the host accepted the logon. A call
    // made while a logon is already running (a timer firing inside the modal form) does
    // nothing and answers false.
    bool Run(ILogonHost& host);

    // True while Run shows or checks the form (the main window's reference to it).
    bool Running() const { return m_dialog != nullptr; }

private:
    TfrmLogonDlg* m_dialog = nullptr;
};
