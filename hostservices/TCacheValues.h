#pragma once
// The credential cache of the session: the credentials under which this station is
// known to the host (CMF, jurisdiction, user ID, password and last password, product
// code, registry key) and the token and "POLK" ticket that belong to them. A change of
// one of the six credentials empties token and ticket. The token is cleared by the
// expiry timer once its lifetime (in seconds) has passed.
//
// Password, last password, token and ticket are secrets: they are wiped when replaced
// and never logged or shown.

#include "services/ICredentialCache.h"

#include <QString>
#include <QTimer>

class TCacheValues final : public ICredentialCache {
public:
    TCacheValues();
    ~TCacheValues() override;
    TCacheValues(const TCacheValues&) = delete;
    TCacheValues& operator=(const TCacheValues&) = delete;

    QString CMF() const { return m_cmf; }
    QString Token() const { return m_token; }
    QString Ticket() const { return m_ticket; }
    QString Jurisdiction() const { return m_jurisdiction; }
    QString LastPassword() const { return m_lastPassword; }
    QString RegistryKey() const { return m_registryKey; }
    QString User() const { return m_user; }
    QString ProductCode() const { return m_productCode; }
    int Expiry() const { return m_expiry; }
    bool ExpiryTimerActive() const { return m_expiryTimer.isActive(); }

    // Each: a text that differs from the stored one is stored trimmed, and token and
    // ticket are emptied.
    void SetCMF(const QString& value);
    void SetPassword(const QString& value);
    void SetRegistryKey(const QString& value);
    void SetJurisdiction(const QString& value);
    void SetUser(const QString& value);
    void SetProductCode(const QString& value);
    // Kept only when not empty.
    void SetLastPassword(const QString& value);
    void SetToken(const QString& value);
    void SetTicket(const QString& value);
    // Token lifetime in seconds.
    void SetExpiry(int seconds);
    void ExpiryTimerTick();

    // With fetch, read the value from the host library (trimmed; empty when the read
    // raises) and store it; without, empty it. Each answers the value now cached.
    QString RefreshCMF(bool fetch);
    QString RefreshJurisdiction(bool fetch);
    // An empty answer of the library falls back to the last password.
    QString RefreshPassword(bool fetch);
    QString RefreshToken(bool fetch);
    QString RefreshServiceTicket(bool fetch);

    // Each empty argument takes the cached value (an empty password the cached one, else
    // the last password); true when the host library accepted the credentials. Without a
    // customer number (CMF) the library is not asked, since it would sign the clerk off:
    // the reason goes to the error log and the answer is false.
    bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& registryKey,
                         const QString& productCode, const QString& password);

    // ICredentialCache. The arguments in the order of the program's logon: product code,
    // user ID, jurisdiction, CMF, ticket, expiry, token, password, registry key. Applies
    // what differs (a given empty password never wipes a known one) and pre-authenticates
    // when product code, user ID, CMF, registry key or password changed; true when the
    // credentials are usable. Any exception answers false.
    bool UpdateCachedCredentials(const QString& productCode, const QString& userId, const QString& jurisdiction,
                                 const QString& cmf, const QString& ticket, int expiry, const QString& token,
                                 const QString& password, const QString& registryKey) override;
    void RefreshServiceTicket(bool force, QString& ticket) override;
    QString CompanyCode() const override { return m_cmf; }
    QString UserId() const override { return m_user; }
    QString Password() const override { return m_password; }

private:
    // Stores the trimmed value when it differs; true when it changed.
    static bool Store(QString& field, const QString& value);
    void ForgetTokenAndTicket();
    void UpdateTimer();

    QString m_registryKey;
    QString m_cmf;
    QString m_token;
    QString m_ticket;
    QString m_jurisdiction;
    QString m_password;
    QString m_lastPassword;
    QTimer m_expiryTimer;
    int m_expiry = 0;
    QString m_user;
    QString m_productCode;
};

// The current session's cache, made on first use; it goes with the application context
// (std::logic_error without one).
TCacheValues& CacheValuesInstance();
// Frees the current session's cache (program end, tests); the next use makes a new one.
// Nothing without a context.
void FreeCacheValues();
