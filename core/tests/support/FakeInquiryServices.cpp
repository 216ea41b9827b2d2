/*
 * Answers vehicle inquiries from memory, in three steps tied together by the control number:
 * create stores a row, transmit fills in its answer, and find hands the answer out. A decoded VIN
 * also fills the shared VehicleInquiryAnswer. Host tickets and the e-form page are passed on to
 * the common functions.
 */
#include "FakeInquiryServices.h"

#include "services/EFormLink.h"
#include "services/IVinServices.h"
#include "services/Services.h"

namespace {

// The host's vehicle type of a decoded type: the decoders give trailers as "C", which is
// "TL" in the registration's type list.
QString HostVehicleType(const QString& decodedType)
{
    return decodedType == QLatin1String("C") ? QStringLiteral("TL") : decodedType;
}

} // namespace

bool FakeInquiryServices::VerifyInsurance(db::DataSet& regt)
{
    Q_UNUSED(regt);
    return false;
}

bool FakeInquiryServices::CreateVehicleInquiry(const QString& controlNumber, const QString& value,
                                                  VehicleInquiryKind kind, const QString& plateType,
                                                  const QString& reasonCode)
{
    Q_UNUSED(reasonCode);
    if (controlNumber.trimmed().isEmpty() || value.trimmed().isEmpty())
        return false;
    InquiryRow row;
    row.value = value.trimmed();
    row.kind = kind;
    row.plateType = plateType;
    // A second inquiry under the same control number replaces the first, together with its answer,
    // and must be transmitted again.
    m_inquiries.insert(controlNumber, row);
    return true;
}

bool FakeInquiryServices::TransmitVehicleInquiry(const QString& controlNumber, const QString& value,
                                                    VehicleInquiryKind kind, const QString& plateType)
{
    const auto found = m_inquiries.find(controlNumber);
    // The value is trimmed as it was when stored, so outer blanks do not matter. The plate type
    // has to match only for a plate inquiry.
    if (found == m_inquiries.end() || found->value != value.trimmed() || found->kind != kind
        || (kind == VehicleInquiryKind::Plate && found->plateType != plateType))
        return false;

    InquiryRow& row = *found;
    row.transmitted = true;
    // Status "1" stands unless a VIN is decoded below, which changes it to "0" and adds the
    // vehicle columns.
    row.answer = {{QStringLiteral("ControlNbr"), controlNumber}, {QStringLiteral("Status"), QStringLiteral("1")}};
    IVinServices& vin = VinServices();
    if (kind != VehicleInquiryKind::Vin || !vin.DecodeVin(row.value))
        return true;

    // Make, model, body and one more (empty) value, as the host's make and model column
    // carries them; then the model year and the vehicle type.
    const QString makeModel = vin.GetVinValue(QStringLiteral("Make")) + QLatin1Char('/')
                              + vin.GetVinValue(QStringLiteral("FullModel")) + QLatin1Char('/')
                              + vin.GetVinValue(QStringLiteral("Body")) + QLatin1Char('/');
    const QString year = vin.GetVinValue(QStringLiteral("Year"));
    const QString type = HostVehicleType(vin.GetVinValue(QStringLiteral("Type")));
    row.answer.insert(QStringLiteral("Status"), QStringLiteral("0"));
    row.answer.insert(QStringLiteral("S4AddressC1"), makeModel);
    row.answer.insert(QStringLiteral("S4AddressB1"), year);
    row.answer.insert(QStringLiteral("S4SafetyInspectDate"), type);

    // Cleared first, so no value of an earlier inquiry remains; plate inquiries and VINs that
    // cannot be decoded return before this and leave it as it was.
    VehicleInquiryAnswer().Clear();
    // makeModel already ends in a slash, so the text becomes "MAKE/MODEL/BODY//", with the empty
    // fourth value between the last two slashes.
    VehicleInquiryAnswer().makeModelBody = makeModel + QLatin1Char('/');
    VehicleInquiryAnswer().modelYear = year + QLatin1Char('/');
    VehicleInquiryAnswer().makeModelYear = makeModel + QLatin1Char('/') + year + QLatin1Char('/');
    VehicleInquiryAnswer().vehicleType = type + QLatin1Char('/');
    VehicleInquiryAnswer().ready = true;
    return true;
}

bool FakeInquiryServices::FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns)
{
    columns.clear();
    const auto found = m_inquiries.constFind(controlNumber);
    // A row that was created but not yet transmitted counts as having no answer, and columns stays
    // empty.
    if (found == m_inquiries.constEnd() || !found->transmitted)
        return false;
    columns = found->answer;
    return true;
}

QString FakeInquiryServices::GetHostTicket(const QString& kelbCode, const QString& service)
{
    return FetchHostTicket(kelbCode, service);
}

void FakeInquiryServices::OpenEForm(const QString& ticket, const QString& controlNumber)
{
    OpenEFormsPage(ticket, controlNumber);
}
