/*
 * Keeps one session's host credentials in memory, with the token and ticket that belong to them.
 * The setters store trimmed values, and a changed credential drops token and ticket; the token
 * also goes when its expiry timer fires. The Refresh calls read single values from the host
 * library, while UpdateCachedCredentials takes a whole logon and pre-authenticates only when a
 * value it compares has changed. The last non-empty password is kept apart as a fallback.
 */
#include "TCacheValues.h"

#include "IServiceHost.h"
#include "records/WriteErrorLog.h"
#include "session/SessionState.h"

#include <memory>

namespace {

// Overwrites the characters before the text goes, so a secret does not linger in freed
// memory.
void Wipe(QString& text)
{
    text.fill(QChar(0));
    text.clear();
}

} // namespace

TCacheValues& CacheValuesInstance()
{
    // Made on first use and again after FreeCacheValues, so a reference from here must not be kept
    // across that call.
    std::shared_ptr<ICredentialCache>& instance = Session().credentialCache;
    if (!instance)
        instance = std::make_shared<TCacheValues>();
    // The session's cache is only ever made here.
    return static_cast<TCacheValues&>(*instance);
}

void FreeCacheValues()
{
    if (TSessionState* session = CurrentSession())
        session->credentialCache.reset();
}

TCacheValues::TCacheValues()
{
    // The timer repeats, but its first tick empties the token, and UpdateTimer then stops it.
    m_expiryTimer.setSingleShot(false);
    QObject::connect(&m_expiryTimer, &QTimer::timeout, [this] { ExpiryTimerTick(); });
}

TCacheValues::~TCacheValues()
{
    SetCMF(QString());
    SetPassword(QString());
    SetRegistryKey(QString());
    SetJurisdiction(QString());
    SetUser(QString());
    SetProductCode(QString());
    SetToken(QString());
    SetTicket(QString());
    // SetLastPassword ignores empty values, so this field needs a wipe of its own.
    Wipe(m_lastPassword);
    m_expiryTimer.stop();
}

// Returns true only for a change that remains after trimming: with "AB" stored, " AB " returns
// false and the setters keep token and ticket.
bool TCacheValues::Store(QString& field, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed == field)
        return false;
    Wipe(field);
    field = trimmed;
    return true;
}

void TCacheValues::ForgetTokenAndTicket()
{
    SetToken(QString());
    SetTicket(QString());
}

void TCacheValues::SetCMF(const QString& value)
{
    if (Store(m_cmf, value))
        ForgetTokenAndTicket();
}

void TCacheValues::SetPassword(const QString& value)
{
    if (!Store(m_password, value))
        return;
    // An emptied password gets here too but does not replace the last one: after "x" and then "",
    // m_password is empty and m_lastPassword is still "x".
    if (m_password != m_lastPassword)
        SetLastPassword(m_password);
    ForgetTokenAndTicket();
}

void TCacheValues::SetRegistryKey(const QString& value)
{
    if (Store(m_registryKey, value))
        ForgetTokenAndTicket();
}

void TCacheValues::SetJurisdiction(const QString& value)
{
    if (Store(m_jurisdiction, value))
        ForgetTokenAndTicket();
}

void TCacheValues::SetUser(const QString& value)
{
    if (Store(m_user, value))
        ForgetTokenAndTicket();
}

void TCacheValues::SetProductCode(const QString& value)
{
    if (Store(m_productCode, value))
        ForgetTokenAndTicket();
}

void TCacheValues::SetLastPassword(const QString& value)
{
    if (!value.trimmed().isEmpty())
        Store(m_lastPassword, value);
}

void TCacheValues::SetToken(const QString& value)
{
    Store(m_token, value);
    UpdateTimer();
}

void TCacheValues::SetTicket(const QString& value)
{
    Store(m_ticket, value);
}

void TCacheValues::SetExpiry(int seconds)
{
    // A new expiry stops the timer so that UpdateTimer starts a full new interval; the same value
    // leaves the countdown running. With zero or less the token does not expire by time.
    if (seconds != m_expiry) {
        m_expiryTimer.stop();
        m_expiry = seconds;
        if (seconds > 0)
            m_expiryTimer.setInterval(seconds * 1000);
    }
    UpdateTimer();
}

void TCacheValues::UpdateTimer()
{
    // A running timer is left alone, so replacing one token directly by another does not extend
    // the countdown. Only emptying the token first, or changing the expiry, starts it afresh.
    const bool run = !m_token.isEmpty() && m_expiry > 0;
    if (run && !m_expiryTimer.isActive())
        m_expiryTimer.start(m_expiry * 1000);
    else if (!run)
        m_expiryTimer.stop();
}

void TCacheValues::ExpiryTimerTick()
{
    SetToken(QString());
}

QString TCacheValues::RefreshCMF(bool fetch)
{
    SetCMF(fetch ? GuardedHostRead([] { return ServiceHost().GetCMF(); }) : QString());
    return m_cmf;
}

QString TCacheValues::RefreshJurisdiction(bool fetch)
{
    SetJurisdiction(fetch ? GuardedHostRead([] { return ServiceHost().GetJurisdiction(); }) : QString());
    return m_jurisdiction;
}

QString TCacheValues::RefreshPassword(bool fetch)
{
    QString password;
    if (fetch) {
        password = GuardedHostRead([] { return ServiceHost().GetLastPassword(); });
        if (password.isEmpty())
            password = m_lastPassword;
    }
    SetPassword(password);
    return m_password;
}

QString TCacheValues::RefreshToken(bool fetch)
{
    // The host is asked with the cached company, product and user, so these must be set before the
    // token is fetched.
    SetToken(fetch ? GuardedHostRead([this] { return ServiceHost().GetToken(m_cmf, m_productCode, m_user); }) : QString());
    return m_token;
}

QString TCacheValues::RefreshServiceTicket(bool fetch)
{
    SetTicket(fetch ? GuardedHostRead([] { return ServiceHost().GetTicket(QStringLiteral("POLK")); }) : QString());
    return m_ticket;
}

void TCacheValues::RefreshServiceTicket(bool force, QString& ticket)
{
    ticket = RefreshServiceTicket(force);
}

bool TCacheValues::PreAuthenticate(const QString& cmf, const QString& userId, const QString& registryKey,
                                   const QString& productCode, const QString& password)
{
    auto orCached = [](const QString& given, const QString& cached) {
        const QString trimmed = given.trimmed();
        return trimmed.isEmpty() ? cached : trimmed;
    };
    const QString company = orCached(cmf, m_cmf);
    if (company.isEmpty()) {
        // The host would refuse an empty company and sign the clerk off with it; the
        // requests that need the customer number fail on their own.
        WriteErrorLog(QStringLiteral("Web services not pre-authenticated: the host library holds no customer "
                                     "number (CMF) for this station."));
        return false;
    }
    QString secret = orCached(password, m_password);
    if (secret.isEmpty())
        secret = m_lastPassword;
    // An error raised here passes to the caller; UpdateCachedCredentials turns it into false.
    const bool accepted = ServiceHost().PreAuthenticate(company, orCached(userId, m_user), secret,
                                                        orCached(productCode, m_productCode),
                                                        orCached(registryKey, m_registryKey));
    Wipe(secret);
    return accepted;
}

bool TCacheValues::UpdateCachedCredentials(const QString& productCode, const QString& userId,
                                           const QString& jurisdiction, const QString& cmf, const QString& ticket,
                                           int expiry, const QString& token, const QString& password,
                                           const QString& registryKey)
{
    try {
        QString newPassword = password.trimmed();
        // True only when an empty password is given while one is cached. With "x" cached, a "y"
        // from the host is taken and counts as a change; if the host has none, "x" stays and
        // nothing has changed.
        if (newPassword != m_password && newPassword.isEmpty()) {
            // A given empty password never wipes a known one.
            newPassword = GuardedHostRead([] { return ServiceHost().GetLastPassword(); });
            if (newPassword.isEmpty())
                newPassword = !m_password.isEmpty() ? m_password : m_lastPassword;
        }
        // Compared before the setters overwrite the fields, and trimmed as Store does, so stray
        // blanks cause no new pre-authentication. The jurisdiction is not among the compared
        // values.
        const bool productChanged = productCode.trimmed() != m_productCode;
        const bool userChanged = userId.trimmed() != m_user;
        const bool cmfChanged = cmf.trimmed() != m_cmf;
        const bool passwordChanged = newPassword != m_password;
        const bool keyChanged = registryKey.trimmed() != m_registryKey;

        SetExpiry(expiry);
        // Product, user, jurisdiction and company come before token and ticket because their
        // setters clear both on a change. A changed password or registry key, set later, clears
        // the given pair again.
        SetProductCode(productCode);
        SetUser(userId);
        SetJurisdiction(jurisdiction);
        SetCMF(cmf);
        SetToken(token);
        SetTicket(ticket);
        SetPassword(newPassword);
        SetRegistryKey(registryKey);
        Wipe(newPassword);

        if (!productChanged && !userChanged && !cmfChanged && !keyChanged && !passwordChanged)
            return true;
        // Empty arguments make PreAuthenticate use the values just cached.
        return PreAuthenticate(QString(), QString(), QString(), QString(), QString());
    } catch (...) {
        return false;
    }
}
