/*
 * Builds one request from the station's credentials, the service type and the serial range, sends
 * it, and turns the outcome into true or a logged message and false.
 */
#include "TInvRangeReport.h"

#include "TWebServiceParams.h"
#include "WebServiceRequests.h"
#include "Wirrel.h"

#include "records/WriteErrorLog.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <exception>

// PAN with month 3 gives PAN3 and with month 10 gives PAN0; another type is returned unchanged.
QString TInvRangeReport::ServiceType(const QString& type, int month)
{
    return type == QLatin1String("PAN") ? type + QString::number(month % 10) : type;
}

bool TInvRangeReport::Send(const QString& type, int month, const QString& first, const QString& last)
{
    QString cmf;
    QString pcId;
    QString password;
    WirrelGetCMF(cmf);
    WirrelPCID(pcId);
    WirrelGetLastPassword(password);
    TAuthenticateParams params(cmf, Global ? Global->GetProductCode() : QString(), QStringLiteral("MA"), HostUserId(),
                               password, pcId);
    params.SetSlot(12, ServiceType(type, month));
    params.SetSerialRange(first, last);
    try {
        SendAuthentication(params);
    } catch (const std::exception& error) {
        // A standard exception ends here, its text put into the request, so the caller sees just
        // the result.
        params.SetSlot(18, QString::fromUtf8(error.what()));
    }
    if (params.Succeeded())
        return true;
    WriteErrorLog(params.Message());
    return false;
}
