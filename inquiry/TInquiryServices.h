#pragma once
// The host inquiries as the entry dialogs, the batch transmission and the deal import
// use them, on the inquiry data module: a vehicle inquiry is a row of KelbInquiry of
// this clerk and station, marked and sent alone by an inquiry run whose report is shown
// in the preview; its answer is the decoded row and VehicleInquiryAnswer.
//
// The name search runs the name inquiry; a search with several answers shows them in
// the "Search Results" window.

#include "services/IInquiryServices.h"

class TdmKelbData;

class TInquiryServices final : public IInquiryServices {
public:
    explicit TInquiryServices(TdmKelbData& data) : m_data(data) {}

    bool VerifyInsurance(db::DataSet& regt) override;
    bool CreateVehicleInquiry(const QString& controlNumber, const QString& value, VehicleInquiryKind kind,
                              const QString& plateType, const QString& reasonCode) override;
    bool TransmitVehicleInquiry(const QString& controlNumber, const QString& value, VehicleInquiryKind kind,
                                const QString& plateType) override;
    bool FindInquiryAnswer(const QString& controlNumber, QHash<QString, QString>& columns) override;
    bool ExecuteNameInquiry() override;
    QString GetHostTicket(const QString& kelbCode, const QString& service) override;
    void OpenEForm(const QString& ticket, const QString& controlNumber) override;

    // The host ticket and the eForms page, the host services' own.
    static QString HostTicket(const QString& kelbCode, const QString& service);
    static void EForm(const QString& ticket, const QString& controlNumber);

    // The inquiry key of a value: "VIN:", "TLN:" or "LIC:" and the value.
    static QString InquiryId(const QString& value, VehicleInquiryKind kind);

private:
    TdmKelbData& m_data;
};
