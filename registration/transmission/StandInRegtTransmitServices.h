#pragma once
// Stand-in of the printing, deal write-back and message panel a transmission calls, for
// as long as the program has installed none: each call does nothing, except that the
// message panel of a main window that installed itself is refreshed.

#include "IRegtTransmitServices.h"

class StandInRegtTransmitServices final : public IRegtTransmitServices {
public:
    void PrintRmvDocuments(const QStringList& controls) override;
    void PrintRegtErrorReports(const QStringList& controls) override;
    void PrintPullTickets(const QStringList& controls) override;
    void PrintFeeNotes(const QStringList& controls) override;
    void ExportDealRecord(db::DataSet& regt) override;
    void UpdateMessagePanel() override;
};
