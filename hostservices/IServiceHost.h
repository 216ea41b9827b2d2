#pragma once
// What the credential cache, the host tickets and the web-service requests ask of the
// host-communication library. The program uses the library itself (WirrelServiceHost);
// tests install a host of their own. Any call may raise; the callers say what they do
// then.

#include <QString>

class IServiceHost {
public:
    virtual ~IServiceHost() = default;

    virtual QString GetCMF() = 0;
    virtual QString GetJurisdiction() = 0;
    virtual QString GetLastPassword() = 0;
    virtual QString GetToken(const QString& cmf, const QString& productCode, const QString& userId) = 0;
    virtual QString GetTicket(const QString& ticketName) = 0;
    virtual bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                                 const QString& productCode, const QString& registryKey) = 0;
    virtual QString GetRegion() = 0;
    virtual bool GetUseProxyServer() = 0;
    virtual QString GetProxyServer() = 0;
    virtual int GetProxyPort() = 0;
    virtual QString GetProxyUser() = 0;
    virtual QString GetProxyPassword() = 0;
    virtual QString GetPCID() = 0;
    // A host session for a ticket: 0 when it opened. The user ID handed back is dropped.
    virtual int OpenHost(const QString& userId, const QString& productCode) = 0;
    virtual void CloseHost() = 0;
};

// The host library the program uses; the library itself until another is installed.
IServiceHost& ServiceHost();
// Not owned; nullptr puts the library back.
void InstallServiceHost(IServiceHost* host);

// The library's answer trimmed; empty when the call raises (the reads of the credential
// steps never fail their caller).
template <typename Read>
QString GuardedHostRead(Read read)
{
    try {
        return read().trimmed();
    } catch (...) {
        return QString();
    }
}
