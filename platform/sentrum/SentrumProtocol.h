#pragma once
// The protocol between the web-service client and the services (README.md): one JSON
// document each way, posted to <address>/<service name>. Which slot of a request travels
// under which field name, in which direction, is fixed here once for the client and the
// simulator.

#include "SentrumRequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace sentrum {

inline constexpr char kProtocolName[] = "KELB-SENTRUM/1";

enum class Direction {
    In,    // sent by the program
    Out,   // answered by the service
    InOut, // sent and answered
};

struct FieldSlot {
    int slot;
    const char* name;
    Direction direction;
};

// The fields of the service, in slot order.
const QList<FieldSlot>& ServiceFields(Service service);
// The number of slots of the service's request.
int ServiceSlotCount(Service service);
// The service of that name; false when none.
bool ServiceByName(const QString& name, Service& service);

// The request document: the protocol and service names and the "fields" object of every
// In and InOut field of the request (an empty slot travels as ""), plus the extra members
// given.
QByteArray BuildRequestDocument(const Request& request, const QJsonObject& extra = {});

// A document of the protocol read back: false when the bytes are not a JSON object
// naming this protocol and the expected service with a "fields" object (and, for an
// answer, a boolean "succeeded").
struct Document {
    Service service = Service::Authentication;
    QJsonObject fields;
    QJsonObject whole;
    bool succeeded = false;
};
bool ParseRequestDocument(const QByteArray& bytes, Document& document);
bool ParseAnswerDocument(const QByteArray& bytes, Service expected, Document& document);

} // namespace sentrum
