#pragma once
// The calls of the six web services with their retries and messages. The result codes
// they write: "0" success, "1" failure, "3" ineffective (the service said "INEFFECTIVE"
// and did not succeed; nothing is shown).
//
// SendVinRequest, SendJexPosting, SendDvxDealImport and SendDocImaging fetch a fresh
// "POLK" ticket and call once more when the first answer says the ticket expired, and go
// round once more with a fresh token when the answer says the authentication failed; the
// service is called at most four times. A request whose CMF, jurisdiction, product code
// or user ID is still unknown is not sent: it fails with kMissingCmfText when the host
// library has no customer number, else with kMissingCredentialsText. A call
// that gets no answer (service down, no answer in time, an answer that is not the
// protocol's, an address that is not http/https) fails with the client's text. Every
// failure is shown in an error box (prompt service) and stays readable in the message
// slot.

#include <QString>

class TAuthenticateParams;
class TNMVTISParams;
class TVinParams;
class TJEXParams;
class TDVXParams;
class TDOCIMAGINGParams;

inline constexpr char kMissingCmfText[] =
    "The web-service request was not sent: the host library holds no customer number (CMF) for this "
    "station.";
inline constexpr char kMissingCredentialsText[] =
    "The web-service request was not sent: the CMF, jurisdiction, product code or user ID of this "
    "station is not known. Please log on again.";

// Registers an inventory range with the host inventory and tells the clerk how it went
// (information boxes). A call that gets no answer raises sentrum::SentrumError.
void SendAuthentication(TAuthenticateParams& params);
// The title-history report; a call that gets no answer raises sentrum::SentrumError.
void SendNmvtis(TNMVTISParams& params);
// The same, swallowing every failure (the second call after status "D009").
void SendNmvtisQuiet(TNMVTISParams& params);

void SendVinRequest(TVinParams& params);
void SendJexPosting(TJEXParams& params);
// Afterwards the result and message lists hold RESULTLIST.TXT and DVXMESSAGE.TXT when
// they exist.
void SendDvxDealImport(TDVXParams& params);
void SendDocImaging(TDOCIMAGINGParams& params);
