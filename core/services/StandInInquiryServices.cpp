/*
 * Answers the host inquiries with no exchange behind them: the inquiry calls ignore what they are
 * given and return false, while the ticket and eForms calls are handed straight to the functions
 * of EFormLink.h. The class holds no data, so its calls need no order and do not affect one
 * another.
 */
#include "StandInInquiryServices.h"

#include "EFormLink.h"

bool StandInInquiryServices::VerifyInsurance(db::DataSet& regt)
{
    Q_UNUSED(regt);
    return false;
}

bool StandInInquiryServices::CreateVehicleInquiry(const QString& controlNumber, const QString& value,
                                                  VehicleInquiryKind kind, const QString& plateType,
                                                  const QString& reasonCode)
{
    Q_UNUSED(controlNumber);
    Q_UNUSED(value);
    Q_UNUSED(kind);
    Q_UNUSED(plateType);
    Q_UNUSED(reasonCode);
    return false;
}

bool StandInInquiryServices::TransmitVehicleInquiry(const QString& controlNumber, const QString& value,
                                                    VehicleInquiryKind kind, const QString& plateType)
{
    Q_UNUSED(controlNumber);
    Q_UNUSED(value);
    Q_UNUSED(kind);
    Q_UNUSED(plateType);
    return false;
}

bool StandInInquiryServices::FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns)
{
    Q_UNUSED(controlNumber);
    // Emptied even though nothing is found, so that a caller reusing the hash cannot take an
    // earlier inquiry's columns for this answer.
    columns.clear();
    return false;
}

QString StandInInquiryServices::GetHostTicket(const QString& kelbCode, const QString& service)
{
    return FetchHostTicket(kelbCode, service);
}

void StandInInquiryServices::OpenEForm(const QString& ticket, const QString& controlNumber)
{
    OpenEFormsPage(ticket, controlNumber);
}
