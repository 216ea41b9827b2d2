#pragma once
// A test double: the credential cache: it keeps the
// credentials of the last accepted logon in memory and takes the VIN service ticket
// from the host library. The password and the ticket never leave the object.

#include "services/ICredentialCache.h"

class FakeCredentialCache final : public ICredentialCache {
public:
    ~FakeCredentialCache() override;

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
