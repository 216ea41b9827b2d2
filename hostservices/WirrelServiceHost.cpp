/*
 * Gives the program one way to reach the host library and forwards the calls to the Wirrel
 * functions. ServiceHost hands out the installed host or, when there is none, the Wirrel adapter.
 * The text getters mostly pass in an empty string for the library to fill, so one it leaves
 * untouched comes back empty. Nothing is cached or caught here.
 */
#include "WirrelServiceHost.h"

#include "Wirrel.h"

namespace {

// Not owned and not deleted here: whoever installs a host keeps it alive until it is replaced or
// taken out with null.
IServiceHost* installedHost = nullptr;

} // namespace

IServiceHost& ServiceHost()
{
    // Built on the first call and kept to the program's end, so the returned reference stays
    // valid.
    static WirrelServiceHost library;
    return installedHost ? *installedHost : library;
}

void InstallServiceHost(IServiceHost* host)
{
    // Null brings the Wirrel adapter back.
    installedHost = host;
}

QString WirrelServiceHost::GetCMF()
{
    QString cmf;
    WirrelGetCMF(cmf);
    return cmf;
}

QString WirrelServiceHost::GetJurisdiction()
{
    QString jurisdiction;
    WirrelGetJurisdiction(jurisdiction);
    return jurisdiction;
}

QString WirrelServiceHost::GetLastPassword()
{
    QString password;
    WirrelGetLastPassword(password);
    return password;
}

QString WirrelServiceHost::GetToken(const QString& cmf, const QString& productCode, const QString& userId)
{
    QString token;
    WirrelGetToken(cmf, productCode, userId, token);
    return token;
}

QString WirrelServiceHost::GetTicket(const QString& ticketName)
{
    return WirrelGetTicket(ticketName);
}

bool WirrelServiceHost::PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                                        const QString& productCode, const QString& registryKey)
{
    return WirrelPreAuthenticate(cmf, userId, password, productCode, registryKey, QString(), QString(), QString());
}

QString WirrelServiceHost::GetRegion()
{
    QString region;
    WirrelGetRegion(region);
    return region;
}

bool WirrelServiceHost::GetUseProxyServer()
{
    return WirrelGetUseProxyServer();
}

QString WirrelServiceHost::GetProxyServer()
{
    QString server;
    WirrelGetProxyServer(server);
    return server;
}

int WirrelServiceHost::GetProxyPort()
{
    return WirrelGetProxyPort();
}

QString WirrelServiceHost::GetProxyUser()
{
    QString user;
    WirrelGetProxyUser(user);
    return user;
}

QString WirrelServiceHost::GetProxyPassword()
{
    QString password;
    WirrelGetProxyPassword(password);
    return password;
}

QString WirrelServiceHost::GetPCID()
{
    QString pcId;
    WirrelPCID(pcId);
    return pcId;
}

int WirrelServiceHost::OpenHost(const QString& userId, const QString& productCode)
{
    // The library hands back the user ID it opened with; this copy is dropped.
    QString copy = userId;
    // The library's answer goes back unchanged; the caller has to judge it.
    return WirrelKelbHostOpen(0, copy, productCode);
}

void WirrelServiceHost::CloseHost()
{
    WirrelKelbHostClose();
}
