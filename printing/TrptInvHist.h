#pragma once
// The history of one inventory item (letter, portrait): its serial, control number and
// type, then one line per history row, oldest first.

#include "BandReport.h"

#include <memory>

namespace db {
class Database;
}

class TrptInvHist : public rpt::TBandReport {
public:
    // The item by its IvDetailID in the DATA folder's database; the type's description
    // from the TBLS folder's; read at once.
    TrptInvHist(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& tbls, qint64 detailId);

private:
    std::unique_ptr<rpt::TRowsData> m_rows;
};
