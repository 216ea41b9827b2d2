/*
 * Holds the mode and date of a daily report and saves it: Save prepares the pages, which settles
 * the date, then picks a free name for that date and writes the file.
 */
#include "TDailyReport.h"

#include "ReportFiles.h"

#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

TDailyReport::TDailyReport(std::shared_ptr<db::Database> data, QString prefix)
    : m_data(std::move(data)), m_prefix(std::move(prefix)), m_date(Clock::Today())
{
}

TDailyReport::~TDailyReport() = default;

void TDailyReport::SetMode(bool processingDate, const QDate& workSetDate)
{
    m_processingDate = processingDate;
    m_date = workSetDate;
}

void TDailyReport::SettleReportDate()
{
    if (m_processingDate)
        return;
    // Without Global, or with a text that is no yyyyMMdd date, the result is invalid and today is
    // used.
    const QDate overnight = Global ? QDate::fromString(Global->GetOverNightProcDate(), QStringLiteral("yyyyMMdd")) : QDate();
    m_date = overnight.isValid() ? overnight : Clock::Today();
}

QString TDailyReport::Save(const QString& krfFolder, QString* errorText)
{
    // The run settles the report date (the overnight run's, in bundle mode).
    const rpt::TPreparedReport pages = Prepare();
    // Must follow Prepare, since bundle mode may change m_date there and the name is built from
    // it.
    m_fileName = ChooseReportFileName(krfFolder, m_prefix, m_date);
    if (!WriteReportFile(pages, m_fileName, ReportTitle(), errorText))
        return QString();
    return m_fileName;
}
