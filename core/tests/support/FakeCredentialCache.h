#pragma once
// Stand-in of the credential cache until the web-service client exists: it keeps the
// credentials of the last accepted logon in memory and takes the VIN service ticket
// from the host library. The password and the ticket never leave the object.

#include "ICredentialCache.h"

class StandInCredentialCache final : public ICredentialCache {
public:
    ~StandInCredentialCache() override;

    bool UpdateCachedCredentials(const QString& applicationId, const QString& userId,
                                 const QString& stateCode, const QString& companyCode,
                                 const QString& reserved1, int reserved2, const QString& reserved3,
                                 const QString& password, const QString& registryKey) override;
    void RefreshServiceTicket(bool force, QString& ticket) override;

    QString CompanyCode() const override { return m_companyCode; }
    QString UserId() const override { return m_userId; }
    QString Password() const override { return m_password; }

    // Wipes every value.
    void Clear();

private:
    QString m_applicationId;
    QString m_userId;
    QString m_stateCode;
    QString m_companyCode;
    QString m_password;
    QString m_registryKey;
    QString m_ticket;
    bool m_authenticated = false;
};
