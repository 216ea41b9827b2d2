#pragma once
// Named host tickets ("POLK", "NMVTIS", "EFORMS") and the eForms page of a registration.

#include <QString>
#include <QUrl>
#include <functional>

namespace hostservices {

// Opens a host session for the logged-on user (TGlobal's user ID and product code); 0
// when it opened. The company code and mode are not needed by the host library.
int OpenHostForTicket(const QString& companyCode, int mode);
void CloseHostForTicket();

// The ticket of that name from a host session that is always closed again; empty when
// the session did not open or the library raised. The ticket is never logged.
QString GetHostTicket(const QString& companyCode, const QString& ticketName);

class TEFormLink {
public:
    // Opens an address in the browser; true when it was opened.
    using Opener = std::function<bool(const QUrl& address)>;

    // Pellox.ini beside the program (found without regard to case) names the page in
    // section "URL": key "eFormsTest" when the host's region is "TEST", else
    // "eFormsProd". A missing file does nothing; an empty address shows "eForms
    // configuration URL not specified."; an address that is not http or https is not
    // opened and says so. The page opened is the address + "?ticket=" + ticket +
    // "&control=" + control number, both values percent-encoded.
    static void OpenForm(const QString& ticket, const QString& controlNumber);
    // The browser (QDesktopServices by default); nullptr puts the default back.
    static void SetOpener(Opener opener);
};

} // namespace hostservices
