/*
 * Fetches a named ticket in a short host session and opens the eForms page with a ticket in its
 * address. GetHostTicket opens, asks and closes within one call and turns an error from the host
 * library into an empty ticket. OpenForm gets its ticket as an argument and uses the host only to
 * learn the region.
 */
#include "HostTickets.h"

#include "IServiceHost.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/IniFile.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QDesktopServices>
#include <QDir>

namespace hostservices {

namespace {

TEFormLink::Opener& CurrentOpener()
{
    static TEFormLink::Opener opener;
    return opener;
}

QString Encoded(const QString& value)
{
    // toPercentEncoding yields plain ASCII, so fromLatin1 loses nothing: "A&1 B" becomes
    // "A%261%20B", and its & cannot start another parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

int OpenHostForTicket(const QString& companyCode, int mode)
{
    Q_UNUSED(companyCode);
    Q_UNUSED(mode);
    const QString userId = Global ? Global->GetUserId() : QString();
    const QString productCode = Global ? Global->GetProductCode() : QString();
    return ServiceHost().OpenHost(userId, productCode);
}

void CloseHostForTicket()
{
    ServiceHost().CloseHost();
}

QString GetHostTicket(const QString& companyCode, const QString& ticketName)
{
    // Declared first and so destroyed last: it spans the opening, the reading and the closing.
    HostExchangeGuard exchange;
    QString ticket;
    try {
        if (OpenHostForTicket(companyCode, 0) == 0)
            ticket = ServiceHost().GetTicket(ticketName);
    } catch (...) {
        ticket.clear();
    }
    // Runs even when the open was refused or raised; an error while closing leaves a ticket
    // already read as it is.
    try {
        CloseHostForTicket();
    } catch (...) {
    }
    return ticket;
}

void TEFormLink::OpenForm(const QString& ticket, const QString& controlNumber)
{
    if (!KELBApplication)
        return;
    const QFileInfoList files = QDir(KELBApplication->ProgramFolder())
                                    .entryInfoList({QStringLiteral("Pellox.ini")}, QDir::Files | QDir::Hidden);
    if (files.isEmpty())
        return;
    QString region;
    try {
        region = ServiceHost().GetRegion();
    } catch (...) {
        region.clear();
    }
    // The match is exact: a region that could not be read is empty here and takes eFormsProd, as
    // "test" would.
    const QString key = region == QLatin1String("TEST") ? QStringLiteral("eFormsTest") : QStringLiteral("eFormsProd");
    const QString address = IniFile(files.first().absoluteFilePath()).ReadString(QStringLiteral("URL"), key, QString());
    if (address.isEmpty()) {
        ShowMessageOk(QStringLiteral("eForms configuration URL not specified."), mtError, 0);
        return;
    }
    const QUrl base(address);
    const QString scheme = base.scheme().toLower();
    // A bare host name without a scheme parses as a path, which leaves host() empty, so it is
    // refused here.
    if (!base.isValid() || base.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ShowMessageOk(QStringLiteral("The eForms address in Pellox.ini is not an http or https address."), mtError, 0);
        return;
    }
    // The page needs the ticket in its address; the address is handed to the browser
    // only, never logged.
    const QUrl page(address + QStringLiteral("?ticket=") + Encoded(ticket) + QStringLiteral("&control=")
                    + Encoded(controlNumber));
    const Opener& opener = CurrentOpener();
    if (opener)
        opener(page);
    else
        QDesktopServices::openUrl(page);
}

void TEFormLink::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}

} // namespace hostservices
