// The credential cache: which change makes token and ticket worthless, the password
// that is never wiped by an empty one, when it signs on again, the expiry timer, and the
// session it belongs to.

#include "HostServicesWiring.h"
#include "TCacheValues.h"
#include "WebServiceTest.h"
#include "services/ICredentialCache.h"
#include "services/Services.h"
#include "session/AppContext.h"

#include <functional>
#include <stdexcept>

namespace {

using CacheValuesTest = WebServiceTest;

// Puts six setters through the same steps: VALUE1, then the same text with blanks around it, then
// VALUE2. The padded text must count as unchanged, so blanks at the ends play no part in the
// comparison; VALUE2 must empty token and ticket together.
TEST_F(CacheValuesTest, AChangedCredentialEmptiesTokenAndTicketTheSameTextKeepsThem)
{
    const QList<std::pair<const char*, std::function<void(TCacheValues&, const QString&)>>> setters{
        {"CMF", [](TCacheValues& c, const QString& v) { c.SetCMF(v); }},
        {"password", [](TCacheValues& c, const QString& v) { c.SetPassword(v); }},
        {"registry key", [](TCacheValues& c, const QString& v) { c.SetRegistryKey(v); }},
        {"jurisdiction", [](TCacheValues& c, const QString& v) { c.SetJurisdiction(v); }},
        {"user", [](TCacheValues& c, const QString& v) { c.SetUser(v); }},
        {"product code", [](TCacheValues& c, const QString& v) { c.SetProductCode(v); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        // A new cache for each setter keeps the values of one round out of the next.
        TCacheValues cache;
        set(cache, QStringLiteral("VALUE1"));
        // Filled in after the first value, because going from nothing to VALUE1 is itself a
        // change.
        cache.SetToken(QStringLiteral("TOKEN"));
        cache.SetTicket(QStringLiteral("TICKET"));
        set(cache, QStringLiteral("  VALUE1 "));
        EXPECT_EQ(cache.Token(), QStringLiteral("TOKEN"));
        EXPECT_EQ(cache.Ticket(), QStringLiteral("TICKET"));
        set(cache, QStringLiteral("VALUE2"));
        EXPECT_TRUE(cache.Token().isEmpty());
        EXPECT_TRUE(cache.Ticket().isEmpty());
    }
    TCacheValues cache;
    cache.SetTicket(QStringLiteral("TICKET"));
    // The token goes in after the ticket: the other way round the test could not show that
    // SetToken leaves the ticket alone.
    cache.SetToken(QStringLiteral("TOKEN2"));
    EXPECT_EQ(cache.Ticket(), QStringLiteral("TICKET")) << "a new token is no credential";
}

// Password and last password are two values: the empty password clears the first, while the second
// still holds "first".
TEST_F(CacheValuesTest, TheLastPasswordIsNeverClearedByAPasswordChange)
{
    TCacheValues cache;
    cache.SetPassword(QStringLiteral("first"));
    cache.SetPassword(QString());
    EXPECT_TRUE(cache.Password().isEmpty());
    EXPECT_EQ(cache.LastPassword(), QStringLiteral("first"));
    // With the library's answer emptied, the cached last password is the one source left for the
    // refresh.
    m_host.lastPassword.clear();
    EXPECT_EQ(cache.RefreshPassword(true), QStringLiteral("first")) << "falls back to the last password";
    EXPECT_TRUE(cache.RefreshPassword(false).isEmpty());
}

// Runs six updates on one cache and counts the sign-ons: 1 after the first, still 1 after the next
// three, 2 once the user changes. The order matters, since each update is compared with what the
// one before left behind.
TEST_F(CacheValuesTest, SigningOnAgainOnlyWhenASignOnCredentialChanged)
{
    TCacheValues cache;
    // Product code, CMF and registry key stay fixed, so a new sign-on can come only from the
    // arguments passed in.
    auto update = [&cache](const QString& password, const QString& jurisdiction, const QString& ticket,
                           const QString& user = QStringLiteral("DEMO")) {
        return cache.UpdateCachedCredentials(QStringLiteral("PRODUCT"), user, jurisdiction, QStringLiteral("KELB0001"),
                                             ticket, 0, QString(), password, QStringLiteral("\\Software\\KELB\\BRANNIC"));
    };
    EXPECT_TRUE(update(QStringLiteral("pw1"), QStringLiteral("MA"), QString()));
    EXPECT_EQ(m_host.preAuthentications, 1);

    // An empty password keeps the known one: the library's current one here.
    m_host.lastPassword = QStringLiteral("pw1");
    EXPECT_TRUE(update(QString(), QStringLiteral("MA"), QString()));
    EXPECT_EQ(cache.Password(), QStringLiteral("pw1"));
    EXPECT_EQ(m_host.preAuthentications, 1);
    // Nor does the library's empty answer wipe it.
    m_host.lastPassword.clear();
    EXPECT_TRUE(update(QString(), QStringLiteral("MA"), QString()));
    EXPECT_EQ(cache.Password(), QStringLiteral("pw1"));
    EXPECT_EQ(m_host.preAuthentications, 1);

    // Jurisdiction and ticket are no sign-on credentials.
    EXPECT_TRUE(update(QStringLiteral("pw1"), QStringLiteral("NH"), QStringLiteral("T1")));
    EXPECT_EQ(m_host.preAuthentications, 1);
    EXPECT_EQ(cache.Ticket(), QStringLiteral("T1"));

    // Another user signs on again and answers what the host said.
    m_host.preAuthenticateAnswer = false;
    // The count of 2 shows that the host was asked again and that the false is its answer.
    EXPECT_FALSE(update(QStringLiteral("pw1"), QStringLiteral("NH"), QStringLiteral("T1"), QStringLiteral("CLERK2")));
    EXPECT_EQ(m_host.preAuthentications, 2);

    // "pw2" is a changed password, so a sign-on is due. The fake throws before it counts, which is
    // why the result is checked here and not the counter.
    m_host.raising.insert(QStringLiteral("PreAuthenticate"));
    EXPECT_FALSE(update(QStringLiteral("pw2"), QStringLiteral("NH"), QString(), QStringLiteral("CLERK2")))
        << "an exception answers false";
}

// The first three refreshes fill the cache, so the empty answers later show that a failed refresh
// does not hand out the older value. The library's exceptions must not get out of the cache.
TEST_F(CacheValuesTest, AFailingHostLibraryLeavesEmptyValues)
{
    TCacheValues cache;
    EXPECT_EQ(cache.RefreshCMF(true), QStringLiteral("KELB0001"));
    EXPECT_EQ(cache.RefreshJurisdiction(true), QStringLiteral("MA"));
    EXPECT_EQ(cache.RefreshServiceTicket(true), QStringLiteral("POLK-TICKET-1"));
    m_host.raising = {QStringLiteral("GetCMF"), QStringLiteral("GetJurisdiction"), QStringLiteral("GetTicket"),
                      QStringLiteral("GetToken")};
    EXPECT_TRUE(cache.RefreshCMF(true).isEmpty());
    EXPECT_TRUE(cache.RefreshJurisdiction(true).isEmpty());
    EXPECT_TRUE(cache.RefreshServiceTicket(true).isEmpty());
    EXPECT_TRUE(cache.RefreshToken(true).isEmpty());
}

// Goes through both conditions in turn: a token without a lifetime leaves the timer off, 30 starts
// it, the tick drops the token and stops it. TOKEN2 starts it again because the 30 is still set,
// and lifetime 0 stops it although TOKEN2 is held.
TEST_F(CacheValuesTest, TheExpiryTimerRunsExactlyWhileATokenWithALifetimeIsHeld)
{
    TCacheValues cache;
    cache.SetToken(QStringLiteral("TOKEN"));
    EXPECT_FALSE(cache.ExpiryTimerActive()) << "expiry 0";
    cache.SetExpiry(30);
    EXPECT_TRUE(cache.ExpiryTimerActive());
    // Called directly, so the test need not wait for the lifetime to pass.
    cache.ExpiryTimerTick();
    EXPECT_TRUE(cache.Token().isEmpty());
    EXPECT_FALSE(cache.ExpiryTimerActive());
    cache.SetToken(QStringLiteral("TOKEN2"));
    EXPECT_TRUE(cache.ExpiryTimerActive());
    cache.SetExpiry(0);
    EXPECT_FALSE(cache.ExpiryTimerActive());
}

// The cache holds the logon's secrets for its session only: the program's installed cache
// reads the current context's, and a later context starts without any.
TEST_F(CacheValuesTest, TheCredentialsGoWithTheirContext)
{
    // The pointer owns the returned cache, so it is kept in a variable that outlives the calls
    // below and the removal of the module.
    const std::unique_ptr<ICredentialCache> installed = InstallHostServicesModule();
    LogOn();
    EXPECT_EQ(CacheValues().UserId(), QStringLiteral("DEMO"));
    EXPECT_EQ(CacheValues().Password(), QStringLiteral("Pass-Word-9"));
    FreeContext();
    // Without a context both ways in must throw instead of answering with values of the ended
    // session.
    EXPECT_THROW(CacheValuesInstance(), std::logic_error);
    EXPECT_THROW(CacheValues().UserId(), std::logic_error);
    {
        AppContext next;
        // The installed cache is still the same one and just the context is new, so empty answers
        // show that the values were kept with the context.
        EXPECT_TRUE(CacheValues().UserId().isEmpty());
        EXPECT_TRUE(CacheValues().Password().isEmpty());
        EXPECT_TRUE(CacheValuesInstance().LastPassword().isEmpty());
        EXPECT_TRUE(CacheValuesInstance().Ticket().isEmpty());
    }
    RemoveHostServicesModule();
}

} // namespace
