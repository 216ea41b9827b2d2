/*
 * Answers vehicle, name and licence inquiries from the vehicles and parties of the simulator's
 * configuration. Respond parses the request into a layout record, copies it as the start of the
 * answer and picks the search from the request's own fields. The search then writes its results
 * over the copy, which goes back as text. Finding nothing is still a normal reply: Status is "1"
 * with a message, where a hit has "0".
 */
#include "InquiryResponder.h"

#include "HostSimConfig.h"
#include "LayoutRecord.h"
#include "WirrelResults.h"
#include "host/HostLayouts.h"

namespace wirrel {

namespace {

// Compares a configured value with a request field, ignoring case and surrounding blanks: "AB12"
// matches " ab12 ". A blank request field matches nothing; otherwise an inquiry by VIN alone would
// hit the first vehicle that has no title number.
bool SameKey(const QString& a, const QByteArray& b)
{
    return !b.trimmed().isEmpty() && a.trimmed().compare(QString::fromLatin1(b.trimmed()), Qt::CaseInsensitive) == 0;
}

} // namespace

// One matching key is enough, and the first vehicle in configuration order wins. A vehicle matched
// by plate is therefore returned ahead of a later one matched by VIN. Gives null when none
// matches.
const SimVehicle* InquiryResponder::Find(const QByteArray& vin, const QByteArray& title,
                                         const QByteArray& plate) const
{
    for (const SimVehicle& vehicle : m_simulator.Config().Vehicles()) {
        if (SameKey(vehicle.vin, vin) || SameKey(vehicle.Value(QStringLiteral("S4TitleNumber")), title)
            || SameKey(vehicle.Value(QStringLiteral("S4AddressD1")), plate))
            return &vehicle;
    }
    return nullptr;
}

const SimParty* InquiryResponder::FindParty(const QByteArray& key) const
{
    for (const SimParty& party : m_simulator.Config().Parties()) {
        if (SameKey(party.key, key))
            return &party;
    }
    return nullptr;
}

void InquiryResponder::AnswerNameSearch(const LayoutRecord& request, LayoutRecord& answer, bool byLicence) const
{
    // The search key is spread over two fields, joined after trimming without a separator: "AB12"
    // and "CD" look up the party "AB12CD".
    const QByteArray key = request.Value(HostMapInquiryRequest, "S2PlateNumber").trimmed()
                           + request.Value(HostMapInquiryRequest, "S4BusinessName1").trimmed();
    const SimParty* party = FindParty(key);
    const QStringList addresses = party ? party->Values(QStringLiteral("Address")) : QStringList();
    // The request carries the wanted page here, counted from 1. Blank or non-numeric text converts
    // to 0 and is raised to 1.
    const int page = qMax(1, request.Value(HostMapInquiryRequest, "S2PlatetypeColor").trimmed().toInt());
    const qsizetype first = qsizetype(page - 1) * PartiesPerPage;
    // A name search lists addresses, so a page past the last one, or a party without addresses,
    // counts as not found. A licence search describes the party itself and succeeds without an
    // address.
    if (party == nullptr || (!byLicence && first >= addresses.size())) {
        answer.SetValue(HostMapReplyHeader, "Status", "1");
        answer.SetValue(HostMapInquiryReply, "S8Message1", "NO RECORD FOUND");
        return;
    }
    answer.SetValue(HostMapReplyHeader, "Status", "0");
    const auto set = [&answer](const char* column, const QString& value) {
        answer.SetValue(HostMapInquiryReply, column, value.toLatin1());
    };
    // street 1/street 2/city/zip/state/location key
    const auto part = [](const QString& address, int index) { return address.section(QLatin1Char('/'), index, index); };
    // A licence reply holds one person with a mailing and a residence address, in columns whose
    // names suggest other contents. The city goes into the CityStateZip column alone; zip and
    // state have Status columns of their own.
    if (byLicence) {
        set("S6CodeName1stLienholder", party->Value(QStringLiteral("LastName")));
        set("S62ndline1stLienholder", party->Value(QStringLiteral("FirstName")));
        set("S63rdline1stLienholder", party->Value(QStringLiteral("MiddleName")));
        set("S6CodeName2ndLienholder", party->Value(QStringLiteral("Suffix")));
        set("S5FirstOwnerDOB", party->Value(QStringLiteral("BirthDate")));
        // Without addresses this is an empty string, and the address columns are set empty.
        const QString mailing = addresses.value(0);
        // A party with a single address gets it as its residence too.
        const QString residence = addresses.value(1, mailing);
        set("S5OwnerStreet1", part(mailing, 0));
        set("S5OwnerStreet2", part(mailing, 1));
        set("S5OwnerCityStateZip", part(mailing, 2));
        set("S6Status2ndLienholder", part(mailing, 3));
        set("S6Status1stLienholder", part(mailing, 4));
        set("S5ResidStreet1", part(residence, 0));
        set("S5ResidStreet2", part(residence, 1));
        set("S5ResidCityStateZip", part(residence, 2));
        set("S6Status4thLienHolder", part(residence, 3));
        set("S6Status3rdLienholder", part(residence, 4));
        return;
    }
    // The end of the page also decides the flag set after the loop: "2" when more addresses
    // follow, "1" on the last page. If PartiesPerPage were 2, five addresses would give page 2 the
    // indexes 2 and 3 with flag "2", and page 3 the index 4 with flag "1".
    const qsizetype last = qMin<qsizetype>(addresses.size(), first + PartiesPerPage);
    for (qsizetype i = first; i < last; ++i) {
        const QString& address = addresses.at(i);
        // Column numbers restart at 1 on each page, so the first address of any page goes to
        // S4BusinessName1 and its companions.
        const QByteArray n = QByteArray::number(i - first + 1);
        const auto column = [&n](const char* name) { return QByteArray(name) + n; };
        set(column("S4BusinessName").constData(), party->Value(QStringLiteral("LastName")));
        // The four address texts join into "street 1/street 2/city/zip".
        set(column("S4AddressA").constData(), part(address, 0) + QLatin1Char('/'));
        set(column("S4AddressB").constData(), part(address, 1) + QLatin1Char('/'));
        set(column("S4AddressC").constData(), part(address, 2) + QLatin1Char('/'));
        set(column("S4AddressD").constData(), part(address, 3));
        set(column("S4AddresState").constData(), part(address, 4));
        set(column("S4LocationType").constData(), party->Value(QStringLiteral("Type")));
        set(column("S4EntityKeyA").constData(), party->Value(QStringLiteral("EntityKey")));
        set(column("S4EntityLocKeyA").constData(), part(address, 5));
    }
    set("S2PlatetypeColor", last < addresses.size() ? QStringLiteral("2") : QStringLiteral("1"));
}

// Returns kReply in every case; whether something was found shows only in the Status field of the
// reply.
int InquiryResponder::Respond(const QByteArray& requestText, QByteArray& reply, QString& hostText)
{
    hostText.clear();
    const LayoutRecord request = LayoutRecord::FromText(requestText);
    // The request's header and search sections go back as they came.
    LayoutRecord answer = request;
    // The search is chosen by the request's content, not by the code the responder was registered
    // under.
    const bool nameSearch = request.Value(HostMapReplyHeader, "TranType").trimmed() == "NINQ";
    const bool licenceSearch = request.Value(HostMapInquiryRequest, "S2ReasonCode").trimmed() == "PB"
                               && request.Value(HostMapInquiryRequest, "S2Name").trimmed() == "D";
    if (nameSearch || licenceSearch) {
        // A request that meets both conditions is answered in the licence form.
        AnswerNameSearch(request, answer, licenceSearch);
        reply = answer.Text();
        return kReply;
    }
    const SimVehicle* vehicle = Find(request.Value(HostMapInquiryRequest, "S2VIN"),
                                     request.Value(HostMapInquiryRequest, "S2TitleNumber"),
                                     request.Value(HostMapInquiryRequest, "S2PlateNumber"));
    if (vehicle == nullptr) {
        answer.SetValue(HostMapReplyHeader, "Status", "1");
        answer.SetValue(HostMapInquiryReply, "S8Message1", "NO RECORD FOUND");
    } else {
        answer.SetValue(HostMapReplyHeader, "Status", "0");
        // Set before the configured columns, so an S2VIN among those replaces it.
        answer.SetValue(HostMapInquiryReply, "S2VIN", vehicle->vin.toLatin1());
        for (const auto& [column, value] : vehicle->columns)
            answer.SetValue(HostMapInquiryReply, column.toLatin1().constData(), value.toLatin1());
    }
    reply = answer.Text();
    return kReply;
}

// Both codes share one responder, which asks the simulator for its configuration at each search.
std::shared_ptr<InquiryResponder> InstallInquiryResponder(HostSimulator& simulator)
{
    auto responder = std::make_shared<InquiryResponder>(simulator);
    simulator.SetResponder("TINQ", responder);
    simulator.SetResponder("NINQ", responder);
    return responder;
}

} // namespace wirrel
