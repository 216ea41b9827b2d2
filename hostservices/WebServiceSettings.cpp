/*
 * Reads the web-service settings from the configuration on each call and passes them to the
 * client. Apply is the entry for a request: it sets address and timeout first, then lays the
 * request's proxy on top of them.
 */
#include "WebServiceSettings.h"

#include "Sentrum.h"
#include "settings/TKELBIniFile.h"

namespace WebServiceSettings {

namespace {

QString Text(const char* key, const QString& fallback = QString())
{
    TKELBIniFile* config = ConfigIniFile();
    // Without a configuration object the fallback is the answer.
    return config ? config->Ini().ReadString(QLatin1String(kSection), QLatin1String(key), fallback) : fallback;
}

} // namespace

QString Address()
{
    // Trimmed before the empty test, so a variable holding only blanks does not override the file.
    const QString fromEnvironment = qEnvironmentVariable("KELB_SENTRUM_ADDRESS").trimmed();
    return fromEnvironment.isEmpty() ? Text("Address").trimmed() : fromEnvironment;
}

int TimeoutMs()
{
    TKELBIniFile* config = ConfigIniFile();
    const int value = config ? config->Ini().ReadInteger(QLatin1String(kSection), QStringLiteral("TimeoutMs"),
                                                          sentrum::kDefaultTimeoutMs)
                             : sentrum::kDefaultTimeoutMs;
    // Zero or a negative number, say -5, gives the default.
    return value > 0 ? value : sentrum::kDefaultTimeoutMs;
}

QString SupportFaxNumber()
{
    return Text("SupportFaxNumber").trimmed();
}

QString TitleHistoryAccess()
{
    return Text("NmvtisAccess").left(26);
}

void Apply(const sentrum::Request& request)
{
    sentrum::ConfigureFromSetting(Address(), TimeoutMs());
    sentrum::ClientSettings settings = sentrum::CurrentSettings();
    const bool useProxy = request.Slot(3) == QLatin1String("1") && !request.Slot(4).isEmpty();
    // Without a proxy the four fields are emptied, so one set for an earlier request does not
    // stay.
    settings.proxyServer = useProxy ? request.Slot(4) : QString();
    settings.proxyPort = useProxy ? request.Slot(5).toInt() : 0;
    settings.proxyUser = useProxy ? request.Slot(7) : QString();
    settings.proxyPassword = useProxy ? request.Slot(8) : QString();
    sentrum::Configure(settings);
}

} // namespace WebServiceSettings
