#pragma once
// The vehicle inquiry report (letter, portrait): per inquiry row of KelbInquiry its page
// header (page number, S3ReportTitle), its group header (control number, date, request
// number, time, requester) and the inquiry band of the host's answer. Plate types and
// odometer statuses print as their descriptions (looked up in the TBLS folder by bound
// parameters), title types as their code list's text, dates held as yyyymmdd as
// mm/dd/yyyy.

#include "BandReport.h"

#include <memory>

namespace db {
class Database;
}

class TrepInqReport : public rpt::TBandReport {
public:
    // rows: the inquiry rows (fields of KelbInquiry, enciphered ones in clear); tbls: the
    // TBLS folder's database.
    TrepInqReport(rpt::IReportData& rows, std::shared_ptr<db::Database> tbls);

    // The look-ups, empty when nothing is found.
    QString PlateTypeDescription(const QString& code) const;
    QString OdometerStatusDescription(const QString& code) const;

private:
    // The Description of the row of the code (and table name, when given).
    QString Description(const QString& sql, const QString& tableName, const QString& code) const;

    std::shared_ptr<db::Database> m_tbls;
};
