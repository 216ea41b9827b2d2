#pragma once
// The simulator's answer to vehicle inquiries (TINQ): it looks the vehicle up in the
// register of its configuration (HostSimConfig::Vehicles) by the VIN, title number or
// plate number the request searches (section 2 of the inquiry request layout) and
// answers through the inquiry reply layout:
// - found: status "0", the request's sections sent back and every column the register
//   gives the vehicle;
// - not found (or nothing searched): status "1" and the message "NO RECORD FOUND".
// A register row finds by its VIN, by S4TitleNumber (title) or by S4AddressD1 (plate),
// compared without regard to case and surrounding blanks.

#include "HostResponder.h"
#include "HostSimulator.h"

#include <memory>

namespace wirrel {

struct SimVehicle;

class InquiryResponder : public HostResponder {
public:
    explicit InquiryResponder(const HostSimulator& simulator) : m_simulator(simulator) {}
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;

    // The register row the request searches for, or nullptr.
    const SimVehicle* Find(const QByteArray& vin, const QByteArray& title, const QByteArray& plate) const;

private:
    const HostSimulator& m_simulator;
};

// Installs the inquiry responder for TINQ on a simulator (which must outlive it).
std::shared_ptr<InquiryResponder> InstallInquiryResponder(HostSimulator& simulator);

} // namespace wirrel
