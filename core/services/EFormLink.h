#pragma once
// The host ticket and the eForms page of the entry dialogs' eForms buttons, as the host
// library and the program's Pellox.ini give them. The services' implementations call
// these; the dialogs reach them through GetHostTicket and TEFormLink (Services.h).

#include <QString>

// Opens a host session for the logged-on user (TGlobal's user ID and product code), asks
// the host library for the ticket of the named service when the session opened, always
// closes the session and returns the ticket: empty when the session did not open. The
// company code is not needed by the host library's calls. The ticket is a secret: it is
// never logged or kept.
QString FetchHostTicket(const QString& kelbCode, const QString& service);

// Opens the eForms page: Pellox.ini in the program folder (found without regard to case)
// names its address in section "URL", key "eFormsTest" when the host library's region is
// "TEST", else key "eFormsProd". The page opened is that address followed by "?ticket=",
// the ticket, "&control=" and the control number, both values percent-encoded so that
// neither can add to or change the address. A missing file does nothing; an empty key
// shows the error box "eForms configuration URL not specified."; only http and https
// addresses are opened (through ShellExecuteDocument, whose handler tests replace).
void OpenEFormsPage(const QString& ticket, const QString& controlNumber);
