#pragma once
// What a transmission asks of the deal import: the write-back of a completed imported
// registration into MAIMPEXP (Status "0"). The printing and the message panel stay with
// the services installed before.

#include "services/IRegtTransmitServices.h"

class TDealWriteBackServices final : public IRegtTransmitServices {
public:
    // The services the other calls go to (not owned).
    explicit TDealWriteBackServices(IRegtTransmitServices& others);

    void PrintRmvDocuments(const QStringList& controls) override;
    void PrintRegtErrorReports(const QStringList& controls) override;
    void PrintPullTickets(const QStringList& controls) override;
    void PrintFeeNotes(const QStringList& controls) override;
    void ExportDealRecord(db::DataSet& regt) override;
    void UpdateMessagePanel() override;

private:
    IRegtTransmitServices& Others() const { return m_others; }
    IRegtTransmitServices& m_others;
};
