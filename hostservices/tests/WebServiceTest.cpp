/*
 * Puts the process-wide state that the web-service code works with (settings, credential cache,
 * installed host, current folder) into a known condition before a test and takes it back
 * afterwards. The address setting is written last of the services, once the settings exist and the
 * simulator is listening. Logging on is left to the test, so one that skips LogOn starts with the
 * cache freed.
 */
#include "WebServiceTest.h"

#include "Sentrum.h"
#include "TCacheValues.h"
#include "WebServiceSettings.h"
#include "settings/TKELBIniFile.h"

#include <QDir>

void WebServiceTest::SetUp()
{
    DataRootTest::SetUp();
    qunsetenv("KELB_SENTRUM_ADDRESS");
    Context().CreateEnvironment(ProgramFolder());
    Context().CreateSettings();
    sentrum::Reset();
    FreeCacheValues();
    InstallServiceHost(&m_host);
    ASSERT_TRUE(m_simulator.Listen());
    SetAddress(m_simulator.Address());
    m_work = m_dir->path() + QStringLiteral("/work");
    QDir().mkpath(m_work);
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_work);
}

void WebServiceTest::TearDown()
{
    // Leaves the work folder, which lies inside m_dir, before the base fixture is torn down.
    QDir::setCurrent(m_oldCurrent);
    // The installed pointer refers to a member of this fixture and must not outlive it.
    InstallServiceHost(nullptr);
    FreeCacheValues();
    sentrum::Reset();
    DataRootTest::TearDown();
}

void WebServiceTest::SetAddress(const QString& address)
{
    ConfigIniFile()->Ini().WriteString(QLatin1String(WebServiceSettings::kSection), QStringLiteral("Address"), address);
}

void WebServiceTest::SetTimeoutMs(int milliseconds)
{
    ConfigIniFile()->Ini().WriteInteger(QLatin1String(WebServiceSettings::kSection), QStringLiteral("TimeoutMs"),
                                        milliseconds);
}

void WebServiceTest::LogOn()
{
    CacheValuesInstance().UpdateCachedCredentials(QStringLiteral("PRODUCT00000001"), QStringLiteral("DEMO"),
                                                  QStringLiteral("MA"), QStringLiteral("KELB0001"), QString(), 0,
                                                  QString(), QStringLiteral("Pass-Word-9"),
                                                  QStringLiteral("\\Software\\KELB\\BRANNIC"));
    CacheValuesInstance().RefreshServiceTicket(true);
}
