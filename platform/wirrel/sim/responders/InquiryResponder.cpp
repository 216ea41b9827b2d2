/*
 * Answers a vehicle inquiry by copying the request record, searching the configured register and
 * writing the outcome into the copy. A miss is still a normal reply, told apart only by its status
 * field. The register is read through the simulator at each request.
 */
#include "InquiryResponder.h"

#include "HostSimConfig.h"
#include "LayoutRecord.h"
#include "WirrelResults.h"
#include "host/HostLayouts.h"

namespace wirrel {

namespace {

// A blank search key matches nothing; otherwise a request with only a plate would hit the first
// row that has no title number.
bool SameKey(const QString& a, const QByteArray& b)
{
    return !b.trimmed().isEmpty() && a.trimmed().compare(QString::fromLatin1(b.trimmed()), Qt::CaseInsensitive) == 0;
}

} // namespace

const SimVehicle* InquiryResponder::Find(const QByteArray& vin, const QByteArray& title,
                                         const QByteArray& plate) const
{
    // Row order decides, not key order: if row 1 matches the plate and row 2 the VIN, row 1 is
    // returned.
    for (const SimVehicle& vehicle : m_simulator.Config().Vehicles()) {
        if (SameKey(vehicle.vin, vin) || SameKey(vehicle.Value(QStringLiteral("S4TitleNumber")), title)
            || SameKey(vehicle.Value(QStringLiteral("S4AddressD1")), plate))
            return &vehicle;
    }
    return nullptr;
}

int InquiryResponder::Respond(const QByteArray& requestText, QByteArray& reply, QString& hostText)
{
    hostText.clear();
    const LayoutRecord request = LayoutRecord::FromText(requestText);
    // The request's header and search sections go back as they came.
    LayoutRecord answer = request;
    const SimVehicle* vehicle = Find(request.Value(HostMapInquiryRequest, "S2VIN"),
                                     request.Value(HostMapInquiryRequest, "S2TitleNumber"),
                                     request.Value(HostMapInquiryRequest, "S2PlateNumber"));
    if (vehicle == nullptr) {
        answer.SetValue(HostMapReplyHeader, "Status", "1");
        answer.SetValue(HostMapInquiryReply, "S8Message1", "NO RECORD FOUND");
    } else {
        answer.SetValue(HostMapReplyHeader, "Status", "0");
        answer.SetValue(HostMapInquiryReply, "S2VIN", vehicle->vin.toLatin1());
        // Columns are written after the VIN, so a register column named S2VIN would replace it.
        for (const auto& [column, value] : vehicle->columns)
            answer.SetValue(HostMapInquiryReply, column.toLatin1().constData(), value.toLatin1());
    }
    reply = answer.Text();
    // Both outcomes return kReply, so hostText stays empty.
    return kReply;
}

std::shared_ptr<InquiryResponder> InstallInquiryResponder(HostSimulator& simulator)
{
    auto responder = std::make_shared<InquiryResponder>(simulator);
    simulator.SetResponder("TINQ", responder);
    return responder;
}

} // namespace wirrel
