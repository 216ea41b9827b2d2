#pragma once
// Stand-in of the host inquiries until they exist. There is no inquiry table and no
// inquiry exchange yet, so every inquiry answers "no answer": no insurance is verified
// (the registration is not sent by the paths that need it), no vehicle inquiry row is
// stored or transmitted, no answer row is found, and the name search finds nobody; the
// process-wide records are left as they are. The host ticket and the eForms page are
// the real ones (EFormLink.h).

#include "IInquiryServices.h"

class StandInInquiryServices final : public IInquiryServices {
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
};
