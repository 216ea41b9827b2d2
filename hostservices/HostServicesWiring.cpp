/*
 * Connects the program's credential cache and its eForms ticket calls to the host services, and
 * takes them out again. The adapter installed here holds no state of its own: each call goes on to
 * the cache of the session current at that moment. Installing also ties the removal to the
 * application's aboutToQuit signal.
 */
#include "HostServicesWiring.h"

#include "HostTickets.h"
#include "Sentrum.h"
#include "TCacheValues.h"
#include "services/Services.h"

#include <QCoreApplication>

namespace {

// The credential cache the program calls: the session's cache, reached anew at each call,
// so that each application context keeps the credentials of its own logon.
class TSessionCredentialCache final : public ICredentialCache {
public:
    bool UpdateCachedCredentials(const QString& applicationId, const QString& userId, const QString& stateCode,
                                 const QString& companyCode, const QString& reserved1, int reserved2,
                                 const QString& reserved3, const QString& password,
                                 const QString& registryKey) override
    {
        // The arguments go on by position, and TCacheValues takes the reserved ones as values of
        // its own: reserved1 is the ticket, reserved2 the expiry in seconds, reserved3 the token.
        return CacheValuesInstance().UpdateCachedCredentials(applicationId, userId, stateCode, companyCode, reserved1,
                                                             reserved2, reserved3, password, registryKey);
    }
    void RefreshServiceTicket(bool force, QString& ticket) override
    {
        CacheValuesInstance().RefreshServiceTicket(force, ticket);
    }
    QString CompanyCode() const override { return CacheValuesInstance().CompanyCode(); }
    QString UserId() const override { return CacheValuesInstance().UserId(); }
    QString Password() const override { return CacheValuesInstance().Password(); }
};

} // namespace

std::unique_ptr<ICredentialCache> InstallHostServicesModule()
{
    // A fresh cache: nothing of an earlier wiring's logon stays.
    FreeCacheValues();
    auto cache = std::make_unique<TSessionCredentialCache>();
    // Only a bare pointer is handed over, so the returned object must stay alive until
    // RemoveHostServicesModule has taken the pointer out.
    InstallCredentialCache(cache.get());
    InstallTicketCalls(hostservices::GetHostTicket, hostservices::TEFormLink::OpenForm);
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { RemoveHostServicesModule(); });
    return cache;
}

void RemoveHostServicesModule()
{
    InstallCredentialCache(nullptr);
    InstallTicketCalls(nullptr, nullptr);
    FreeCacheValues();
    sentrum::Reset();
}
