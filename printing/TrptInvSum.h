#pragma once
// The inventory summary (letter, portrait): one line per master range of a company, with
// its description, serials, received date and counters, under the company's name and the
// run date and time.

#include "BandReport.h"

#include <memory>

namespace db {
class Database;
}

class QWidget;

class TrptInvSum : public rpt::TBandReport {
public:
    // The ranges of the company in the DATA folder's database, described from the TBLS
    // folder's type table; read at once.
    TrptInvSum(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& tbls, int companyId);

    // The range description: the type's description, a decal's followed by a blank and
    // its series.
    static QString RangeDescription(const QString& typeDescription, const QString& tagType, const QString& series);

private:
    std::unique_ptr<rpt::TRowsData> m_rows;
};

class TfrmReportPreview;
// The preview of the active company's summary, printing on the printer of reports; the
// caller shows it (modally) and deletes it.
TfrmReportPreview* CreateInventorySummaryPreview(QWidget* parent = nullptr);
