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
//
// Name searches go through the same inquiry layouts on the RMV's register of parties
// (HostSimConfig::Parties), the searched licence number or FID being S2PlateNumber
// followed by S4BusinessName1 and the page S2PlatetypeColor:
// - a driver's licence search (TINQ with S2ReasonCode "PB" and S2Name "D") answers the
//   party's names, birth date and first two addresses (mailing, residence) in one row;
// - an FID or name search (NINQ) answers a page of at most ten of the party's addresses,
//   one per section-4 group, S2PlatetypeColor "2" when more pages follow, else "1";
// - a party the register does not hold, or a page past its last: status "1" and
//   "NO RECORD FOUND".

#include "HostResponder.h"
#include "HostSimulator.h"

#include <memory>

namespace wirrel {

struct SimParty;
struct SimVehicle;
class LayoutRecord;

class InquiryResponder : public HostResponder {
public:
    explicit InquiryResponder(const HostSimulator& simulator) : m_simulator(simulator) {}
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;

    // The register row the request searches for, or nullptr.
    const SimVehicle* Find(const QByteArray& vin, const QByteArray& title, const QByteArray& plate) const;
    // The party of a licence number or FID, or nullptr.
    const SimParty* FindParty(const QByteArray& key) const;

    // The addresses one page of a name search lists.
    static constexpr int PartiesPerPage = 10;

private:
    void AnswerNameSearch(const LayoutRecord& request, LayoutRecord& answer, bool byLicence) const;

    const HostSimulator& m_simulator;
};

// Installs the inquiry responder for TINQ and NINQ on a simulator (which must outlive it).
std::shared_ptr<InquiryResponder> InstallInquiryResponder(HostSimulator& simulator);

} // namespace wirrel
