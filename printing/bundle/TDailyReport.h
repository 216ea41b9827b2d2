#pragma once
// The base of the day's saved reports of the KRF folder (the bundle's transaction report
// and the inventory plate report): the mode and date they run for and how they are saved
// under the day's next free name.

#include "BandReport.h"

#include <QDate>
#include <memory>

namespace db {
class Database;
}

class TDailyReport : public rpt::TBandReport {
public:
    ~TDailyReport() override;

    // processingDate: the registrations processed on the work-set date; otherwise the
    // bundle's (not yet bundled), for the overnight run's processing date.
    void SetMode(bool processingDate, const QDate& workSetDate = QDate());
    const QDate& ReportDate() const { return m_date; }
    // The name the report was last saved under.
    const QString& FileName() const { return m_fileName; }
    // Prepares the report and writes it whole under the day's next free name (see
    // ChooseReportFileName); that name, empty (with the reason) on failure.
    QString Save(const QString& krfFolder, QString* errorText = nullptr);

protected:
    // prefix: the first letter of the report's file names.
    TDailyReport(std::shared_ptr<db::Database> data, QString prefix);
    const std::shared_ptr<db::Database>& Data() const { return m_data; }
    bool ProcessingDate() const { return m_processingDate; }
    // In bundle mode the report is dated with the overnight run's processing date (today
    // when none is set); in processing-date mode with the work-set date it was given.
    void SettleReportDate();

private:
    std::shared_ptr<db::Database> m_data;
    QString m_prefix;
    bool m_processingDate = true;
    QDate m_date;
    QString m_fileName;
};
