#pragma once
// The web services' settings: MACONFIG.INI, section "WebService".
//
//   Address           the services' address (http or https), or "simulator" for the
//                     web-service simulator inside the program; the environment variable
//                     KELB_SENTRUM_ADDRESS overrides it
//   TimeoutMs         the longest wait for one answer in milliseconds (default 60000)
//   SupportFaxNumber  the support desk's fax number the failed-inventory messages name;
//                     none is built in: without it those messages leave the fax line out
//   NmvtisAccess      the 26-character title-history access text

#include <QString>

namespace sentrum {
class Request;
}

namespace WebServiceSettings {

inline constexpr char kSection[] = "WebService";

QString Address();
int TimeoutMs();
QString SupportFaxNumber();
QString TitleHistoryAccess();

// Points the web-service client at the address with the timeout, and at the proxy the
// request's proxy slots name when its use-proxy slot is "1".
void Apply(const sentrum::Request& request);

} // namespace WebServiceSettings
