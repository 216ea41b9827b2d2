#pragma once
// The simulator's default answer: the request's header section sent back with the
// status "0" (completed) and no data sections.

#include "HostResponder.h"

namespace wirrel {

class EchoResponder : public HostResponder {
public:
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;
};

} // namespace wirrel
