/*
 * Chooses the clerk's notice from the last exchange's result and shows it, taking the network
 * message from the caller as a function.
 */
#include "TransmitNotice.h"

#include "WirrelResults.h"
#include "host/HostMessages.h"

TransmitNotice TransmitNoticeFor(const QString& hostStatus, int returnCode)
{
    // Tested first, so status "2" with a return code other than kReply gives the host status text,
    // not the network message.
    if (hostStatus == QLatin1String("A") || returnCode != wirrel::kReply)
        return TransmitNotice::HostStatus;
    if (hostStatus == QLatin1String("2") || hostStatus == QLatin1String("2R"))
        return TransmitNotice::Network;
    return TransmitNotice::None;
}

void TellTransmitOutcome(const QString& hostStatus, int returnCode, const std::function<void()>& showNetworkMessage)
{
    switch (TransmitNoticeFor(hostStatus, returnCode)) {
    case TransmitNotice::HostStatus:
        ShowHostStatusMessage(hostStatus);
        break;
    case TransmitNotice::Network:
        showNetworkMessage();
        break;
    case TransmitNotice::None:
        break;
    }
}
