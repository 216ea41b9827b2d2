#pragma once
// The company report: a one-page form of one company row (the row the company
// maintenance found), printed on the station's default printer.

#include "BandReport.h"

namespace db {
class DataSet;
}

class TrptCompanyReport : public rpt::TBandReport {
public:
    // The current row of a MACOMPNY dataset, read at once.
    explicit TrptCompanyReport(const db::DataSet& company);

private:
    std::unique_ptr<rpt::TRowsData> m_row;
};
