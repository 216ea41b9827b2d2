/*
 * Declares the adapter that answers the service-host calls from the Wirrel library. It has no
 * fields: a value is asked for anew on each call, and it does not track whether a session is open,
 * so pairing OpenHost with CloseHost is the caller's task.
 */
#pragma once
// The host-communication library (Wirrel) as the web services see it.

#include "IServiceHost.h"

class WirrelServiceHost final : public IServiceHost {
public:
    QString GetCMF() override;
    QString GetJurisdiction() override;
    QString GetLastPassword() override;
    QString GetToken(const QString& cmf, const QString& productCode, const QString& userId) override;
    QString GetTicket(const QString& ticketName) override;
    bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                         const QString& productCode, const QString& registryKey) override;
    QString GetRegion() override;
    bool GetUseProxyServer() override;
    QString GetProxyServer() override;
    int GetProxyPort() override;
    QString GetProxyUser() override;
    QString GetProxyPassword() override;
    QString GetPCID() override;
    int OpenHost(const QString& userId, const QString& productCode) override;
    void CloseHost() override;
};
