#pragma once
// The inventory plate report (letter, portrait): the new plates issued per company and
// plate type on one day, saved as a report file in the KRF folder beside the bundle
// report. A day without new plates still gives its file, with the no-activity page.

#include "BandReport.h"

#include <QDate>
#include <memory>

namespace db {
class Database;
}

class TfrmPlateRpt : public rpt::TBandReport {
public:
    explicit TfrmPlateRpt(std::shared_ptr<db::Database> data);
    ~TfrmPlateRpt() override;

    // processingDate: the registrations processed on the work-set date; otherwise the
    // bundle's (not yet bundled, processed) and the date is the overnight run's.
    void SetMode(bool processingDate, const QDate& workSetDate);
    const QDate& ReportDate() const { return m_date; }

    // KRF folder + "I" + yymmdd of the report date + the first letter A to Z whose file
    // does not exist yet + ".KRF"; empty when all 26 exist.
    static QString ChooseFileName(const QString& krfFolder, const QDate& date);
    // Runs the report and writes it under the chosen name; that name, empty on failure.
    QString Save(const QString& krfFolder);

protected:
    void BeforePrint() override;

private:
    void Layout(bool empty);

    std::shared_ptr<db::Database> m_data;
    bool m_processingDate = true;
    QDate m_date;
    std::unique_ptr<rpt::TRowsData> m_rows;
};
