#pragma once
// The credential cache of the web services (one per process): the company code, user ID
// and password of the last accepted logon, and the service ticket of the VIN decoding.
// The password and the ticket are secrets: never logged, shown or stored on disk.

#include <QString>

class ICredentialCache {
public:
    virtual ~ICredentialCache() = default;

    // Stores the values that changed; pre-authenticates again when the company code, the
    // user, the registry key or the password changed. True when the values are usable.
    virtual bool UpdateCachedCredentials(const QString& applicationId, const QString& userId,
                                         const QString& stateCode, const QString& companyCode,
                                         const QString& reserved1, int reserved2,
                                         const QString& reserved3, const QString& password,
                                         const QString& registryKey) = 0;
    // Gets a new ticket of the VIN decoding service from the host library, keeps it and
    // returns it in ticket (empty when the host library fails).
    virtual void RefreshServiceTicket(bool force, QString& ticket) = 0;

    // What the last UpdateCachedCredentials stored (empty before the first).
    virtual QString CompanyCode() const = 0;
    virtual QString UserId() const = 0;
    virtual QString Password() const = 0;
};
