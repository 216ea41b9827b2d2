/*
 * Carries out the inquiries the dialogs ask for, on the data module it is given. A vehicle inquiry
 * goes through three calls in order: CreateVehicleInquiry writes an unsent row,
 * TransmitVehicleInquiry finds that row by control number and inquiry key and sends it, and
 * FindInquiryAnswer reads it back once it is flagged as sent. The company, clerk and station are
 * taken from the session and the module at each call, so they must not change between the three.
 */
#include "TInquiryServices.h"

#include "InquiryDataHelpers.h"
#include "session/InquirySession.h"
#include "TInqNameViewForm.h"
#include "TKelbInquiryList.h"
#include "TNameInq.h"
#include "TdmKelbData.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "services/EFormLink.h"
#include "session/Clock.h"
#include "session/SessionState.h"

namespace {

QString DisplayType(VehicleInquiryKind kind)
{
    switch (kind) {
    case VehicleInquiryKind::TitleNumber:
        return QStringLiteral("TLN");
    case VehicleInquiryKind::Plate:
        return QStringLiteral("LIC");
    case VehicleInquiryKind::Vin:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("VIN");
}

} // namespace

QString TInquiryServices::InquiryId(const QString& value, VehicleInquiryKind kind)
{
    // A plate " ABC123 " gives "LIC:ABC123". TKelbInquiryList looks the row up by this same text,
    // so the trimming and the prefix must stay alike for writing and finding.
    return DisplayType(kind) + QLatin1Char(':') + value.trimmed();
}

bool TInquiryServices::VerifyInsurance(db::DataSet& regt)
{
    return m_data.VerifyInsurance(regt);
}

bool TInquiryServices::CreateVehicleInquiry(const QString& controlNumber, const QString& value,
                                            VehicleInquiryKind kind, const QString& plateType,
                                            const QString& reasonCode)
{
    // Checked before the table is touched, so a refused call leaves an existing row in place.
    if (controlNumber.trimmed().isEmpty() || value.trimmed().isEmpty())
        return false;
    TEncTable& table = *m_data.KelbInquiryInputTbl();
    const QString inquiryId = InquiryId(value, kind);
    // A new inquiry of the same control number and value replaces the old one.
    if (inquiry::detail::OpenOn(table, QStringLiteral("CompanyCode;UserID;InqID;ControlNbr;MachineCode"),
                                {QString::number(ActiveCompanyId()), HostUserId(), inquiryId, controlNumber,
                                 m_data.MachineCode()}))
        table.Delete();
    table.Append();
    const auto set = [&table](const char* column, const QString& text) {
        table.FieldByName(QString::fromLatin1(column))->SetAsString(text);
    };
    table.FieldByName(QStringLiteral("InqRecordCreateDate"))->SetAsDateTime(Clock::Now());
    set("S3ReferenceNumber", controlNumber);
    set("ControlNbr", controlNumber);
    set("KELB1", QStringLiteral("N"));
    set("KELB2", QStringLiteral("N"));
    set("InqID", inquiryId);
    // One search column is filled, according to the kind; the plate type is stored for a plate and
    // ignored otherwise.
    switch (kind) {
    case VehicleInquiryKind::Vin:
        set("S2VIN", value.trimmed());
        break;
    case VehicleInquiryKind::TitleNumber:
        set("S2TitleNumber", value.trimmed());
        break;
    case VehicleInquiryKind::Plate:
        set("S2PlateNumber", value.trimmed());
        set("S2PlatetypeColor", plateType);
        break;
    }
    set("S3Request", value.trimmed());
    set("DisplayType", DisplayType(kind));
    set("S2ReasonCode", reasonCode);
    // The row starts unsent and unmarked. TransmitVehicleInquiry sets the mark later, so creating
    // a row does not put it into somebody's next run.
    table.FieldByName(QStringLiteral("TransferInqToReg"))->SetAsBoolean(false);
    table.FieldByName(QStringLiteral("InqRecordTransmitOK"))->SetAsBoolean(false);
    table.FieldByName(QStringLiteral("InqRecordSelected"))->SetAsBoolean(false);
    set("InqRecordPrinted", QStringLiteral("No"));
    set("CompanyCode", QString::number(ActiveCompanyId()));
    set("UserID", HostUserId());
    set("MachineCode", m_data.MachineCode());
    table.Post();
    return true;
}

bool TInquiryServices::TransmitVehicleInquiry(const QString& controlNumber, const QString& value,
                                              VehicleInquiryKind kind, const QString& plateType)
{
    Q_UNUSED(plateType);
    InquirySession().companyId = ActiveCompanyId();
    TKelbInquiryList list(m_data);
    // Besides counting, this opens the list on the unprinted view; on a list that is not open the
    // call below would mark no row. Open is not used, as it would also reset the session's current
    // row and input mode.
    list.Refilter(false);
    const bool found = list.TransmitVehicleInquiry(controlNumber, value, kind, true);
    // Finding the row is not enough: the run must also have left the result 0.
    return found && m_data.LastOpenResult() == 0;
}

bool TInquiryServices::ExecuteNameInquiry()
{
    // The window is passed in as a callback, which keeps TNameInq free of it; chosen carries the
    // picked answer back.
    return TNameInq::Execute(m_data, [](const TNamePage& page, int& chosen) {
        return TInqNameViewForm::Choose(page, chosen);
    });
}

bool TInquiryServices::FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns)
{
    // Emptied first, so the caller never sees columns of an earlier answer when the result is
    // false.
    columns.clear();
    // The clerk is not part of the condition: an answer fetched by another clerk at this station
    // counts too.
    TEncQuery row(m_data.KelbInquiryTbl()->SharedDatabase(),
                  QStringLiteral("select * from KelbInquiry where CompanyCode = :CompanyCode and ControlNbr = "
                                 ":ControlNbr and MachineCode = :MachineCode and InqRecordTransmitOK = :Sent"));
    row.SetParam(QStringLiteral("CompanyCode"), QString::number(ActiveCompanyId()));
    row.SetParam(QStringLiteral("ControlNbr"), controlNumber);
    row.SetParam(QStringLiteral("MachineCode"), m_data.MachineCode());
    row.SetParam(QStringLiteral("Sent"), true);
    row.Open();
    if (row.IsEmpty())
        return false;
    for (int i = 0; i < row.FieldCount(); ++i) {
        const db::Field* field = row.FieldAt(i);
        columns.insert(field->FieldName(), field->AsString().trimmed());
    }
    return true;
}

QString TInquiryServices::HostTicket(const QString& kelbCode, const QString& service)
{
    return FetchHostTicket(kelbCode, service);
}

void TInquiryServices::EForm(const QString& ticket, const QString& controlNumber)
{
    OpenEFormsPage(ticket, controlNumber);
}

QString TInquiryServices::GetHostTicket(const QString& kelbCode, const QString& service)
{
    // The interface's method forwards to the static one, which can be called where no data module
    // exists.
    return HostTicket(kelbCode, service);
}

void TInquiryServices::OpenEForm(const QString& ticket, const QString& controlNumber)
{
    EForm(ticket, controlNumber);
}
