#pragma once
// The overnight steps whose work belongs to subsystems that are wired in separately: the
// day's bundle and plate reports, and each company's accounting posting. Until the
// program installs the real ones, stand-ins log that the step is not available here, so
// that the run goes on and its log says what was not done.

#include <QString>

class TLog;

class IOvernightReports {
public:
    virtual ~IOvernightReports() = default;
    // Makes the bundle report and the plate report of the completed registrations that
    // have no bundle date yet, logs their file names ("Regt Report Name:  ",
    // "Plate Report Name:  ") and stamps the report date as BundleDate on those rows.
    virtual void MakeBundleAndPlateReports(TLog& log) = 0;
};

class IOvernightAccounting {
public:
    virtual ~IOvernightAccounting() = default;
    // For the company whose accounting tables are open (the work company):
    // deletes its old posting status rows,
    virtual void PurgePostStatus(TLog& log) = 0;
    // tells whether its postings are made overnight,
    virtual bool IsOvernightPosting() = 0;
    // and posts its entries of the accounting date (mm/dd/yyyy) without a window.
    virtual void PostAccountingDate(const QString& mdyDate, TLog& log) = 0;
};

IOvernightReports& OvernightReports();
void InstallOvernightReports(IOvernightReports* reports);
IOvernightAccounting& OvernightAccounting();
void InstallOvernightAccounting(IOvernightAccounting* accounting);
