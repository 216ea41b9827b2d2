#pragma once
// A test double: the host inquiries. It keeps no inquiry table and
// makes no inquiry exchange:
// - No insurance is verified (the registration is not sent by the paths that need it).
// - A vehicle inquiry row is kept in memory. Transmitting a VIN inquiry answers from the
//   VIN itself (VinServices(): make, model, body, year and vehicle type), as a host that
//   knows nothing more of the vehicle would: the inquiry went out; when the VIN decodes,
//   VehicleInquiryAnswer is filled and ready and the answer row has Status "0" with the
//   columns it came from; when it does not, the answer row has Status "1" (no record)
//   and VehicleInquiryAnswer is left as it was. Inquiries by title or plate number get
//   the "no record" answer. An inquiry that was not created first does not go out.
// - The name search finds nobody and leaves NameSearchRecord as it is.
// The host ticket and the eForms page are the real ones (EFormLink.h).

#include "services/IInquiryServices.h"

#include <QHash>

class FakeInquiryServices final : public IInquiryServices {
public:
    bool VerifyInsurance(db::DataSet& regt) override;
    bool CreateVehicleInquiry(const QString& controlNumber, const QString& value, VehicleInquiryKind kind,
                              const QString& plateType, const QString& reasonCode) override;
    bool TransmitVehicleInquiry(const QString& controlNumber, const QString& value, VehicleInquiryKind kind,
                                const QString& plateType) override;
    bool FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns) override;
    bool ExecuteNameInquiry() override { return false; }
    QString GetHostTicket(const QString& kelbCode, const QString& service) override;
    void OpenEForm(const QString& ticket, const QString& controlNumber) override;

private:
    struct InquiryRow {
        QString value;
        VehicleInquiryKind kind = VehicleInquiryKind::Vin;
        QString plateType;
        bool transmitted = false;
        QHash<QString, QString> answer;  // the answer row's columns once transmitted
    };
    // By control number; a new inquiry of the same control number replaces the old one.
    QHash<QString, InquiryRow> m_inquiries;
};
