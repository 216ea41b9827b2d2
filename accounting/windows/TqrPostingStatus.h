#pragma once
// "DEALER POSTING ACTIVITY REPORTING": the posting status rows of chosen accounting dates
// with the dealer's code and name, each row's outcome and messages, and the total of the
// debit amounts.

#include "AccountingStatusList.h"
#include "BandReport.h"

#include <memory>

class TqrPostingStatus : public rpt::TBandReport {
public:
    // kind: the company's DMS kind ("ZZ" heads the company column "SO#").
    TqrPostingStatus(const accounting::AiCompany& company, const QString& kind,
                     const QList<accounting::PostStatusRow>& rows);

private:
    std::unique_ptr<rpt::TRowsData> m_rows;
};
