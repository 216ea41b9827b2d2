/*
 * Keeps one set of sign-on values and asks the host library to check them only when they change.
 * Between changes the last answer is returned again, whether it was yes or no.
 */
#include "FakeCredentialCache.h"

#include "Wirrel.h"

namespace {

// Overwrites the characters before the text goes, so the secret does not linger in
// freed memory.
void Wipe(QString& text)
{
    text.fill(QChar(0));
    text.clear();
}

} // namespace

FakeCredentialCache::~FakeCredentialCache()
{
    Clear();
}

bool FakeCredentialCache::UpdateCachedCredentials(const QString& applicationId, const QString& userId,
                                                     const QString& stateCode, const QString& companyCode,
                                                     const QString& reserved1, int reserved2,
                                                     const QString& reserved3, const QString& password,
                                                     const QString& registryKey)
{
    Q_UNUSED(reserved1);
    Q_UNUSED(reserved2);
    Q_UNUSED(reserved3);
    // The application id and state code are stored but do not count as a change. The same user,
    // password, company and key after a refused logon return false again without asking the host.
    // Empty values on a new or cleared cache equal the stored ones and also give false.
    const bool signOnChanged = companyCode != m_companyCode || userId != m_userId
                            || registryKey != m_registryKey || password != m_password;
    m_applicationId = applicationId;
    m_stateCode = stateCode;
    if (!signOnChanged)
        return m_authenticated;
    m_companyCode = companyCode;
    m_userId = userId;
    m_registryKey = registryKey;
    Wipe(m_password);
    m_password = password;
    m_authenticated = WirrelPreAuthenticate(m_companyCode, m_userId, m_password, m_applicationId,
                                            m_registryKey, QString(), QString(), QString());
    return m_authenticated;
}

void FakeCredentialCache::RefreshServiceTicket(bool force, QString& ticket)
{
    Q_UNUSED(force);
    Wipe(m_ticket);
    // A new ticket is fetched on each call, whatever force says.
    m_ticket = WirrelGetTicket(QStringLiteral("POLK"));
    ticket = m_ticket;
}

void FakeCredentialCache::Clear()
{
    m_applicationId.clear();
    Wipe(m_userId);
    m_stateCode.clear();
    m_companyCode.clear();
    Wipe(m_password);
    m_registryKey.clear();
    Wipe(m_ticket);
    m_authenticated = false;
}
