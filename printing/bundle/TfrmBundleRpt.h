#pragma once
// The bundle report ("Bundle Report", letter, portrait): the daily transaction report of
// the completed registrations of every company of the installation, one group per
// company with its fee and sales-tax sums per transaction class, which goes with the
// day's paperwork (the bundle) to the RMV. Saved as "B<yymmdd><letter>.KRF" in the KRF
// folder beside the inventory plate report "I<yymmdd><letter>.KRF".
//
//   bundle mode            the completed registrations no bundle holds yet (BundleDate is
//                          the zero date), for the overnight run's processing date
//   processing-date mode   the completed registrations processed on a work-set date
//                          (recreating a past day's report)

#include "TDailyReport.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {
class Database;
}

// Whether a completed registration was processed on the date (byProcessingDate), or
// (otherwise) one no bundle holds yet.
bool BundleHasRegistrations(const std::shared_ptr<db::Database>& data, const QDate& date, bool byProcessingDate);

class TfrmBundleRpt : public TDailyReport {
public:
    explicit TfrmBundleRpt(std::shared_ptr<db::Database> data);
    ~TfrmBundleRpt() override;

    // The transaction classes in the order of the group footer, with their captions.
    static const QStringList& ClassCodes();

    // The registrations the report printed when it was last prepared, in its order: the
    // rows the overnight run gives the report date as their bundle date.
    struct Registration {
        int companyId = 0;
        QString control;
    };
    const std::vector<Registration>& Registrations() const { return m_registrations; }

protected:
    void BeforePrint() override;

private:
    void Layout(bool empty);

    std::unique_ptr<rpt::TRowsData> m_rows;
    std::vector<Registration> m_registrations;
};

// Recreates the bundle and plate reports of a work-set date: both prepared from the
// registrations processed that day and saved under new names. False (with the reason)
// when a file cannot be written; nothing half-written remains.
bool RecreateBundleReports(const std::shared_ptr<db::Database>& data, const QString& krfFolder, const QDate& date,
                           QStringList& written, QString& errorText);

// The registrations on Hold (Status "H") of every company.
int HeldRegistrationCount(const std::shared_ptr<db::Database>& data);
