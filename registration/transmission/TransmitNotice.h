#pragma once
// What the clerk is told once a transmission's replies have been applied, by the host
// status and the return code of the last exchange. The single and the batch transmission
// tell it alike: the host status's text when the RMV is closed or the exchange did not
// end with a reply, the network message for a host that was not reachable ("2") or a
// reservation ("2R"), and nothing else; what any other status means for a registration
// is in the messages stored with it.

#include <QString>

#include <functional>

enum class TransmitNotice { None, HostStatus, Network };

TransmitNotice TransmitNoticeFor(const QString& hostStatus, int returnCode);

// Tells it: ShowHostStatusMessage, or showNetworkMessage for the network message.
void TellTransmitOutcome(const QString& hostStatus, int returnCode, const std::function<void()>& showNetworkMessage);
