#pragma once
// Builds the host's reply to one request record. The simulator keeps one responder per
// transaction code and a default one for every other code.

#include <QByteArray>
#include <QString>

namespace wirrel {

class HostResponder {
public:
    virtual ~HostResponder() = default;
    // Returns the send-receive result code: 1 with the reply record in reply, 2 with a
    // text for the clerk in hostText, or any other code the host would give.
    virtual int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) = 0;
};

} // namespace wirrel
