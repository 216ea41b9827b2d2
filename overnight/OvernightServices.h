#pragma once
// The overnight steps whose work belongs to other subsystems: the day's bundle and plate
// reports (the report forms of the printing), and each company's accounting posting (the
// accounting module and its transfer window). Each run makes its own.

#include <QString>

#include <memory>

class TLog;

class IOvernightReports {
public:
    virtual ~IOvernightReports() = default;
    // Makes the bundle report and the plate report of the completed registrations that
    // have no bundle date yet, logs their file names ("Regt Report Name:  ",
    // "Plate Report Name:  ") and stamps the report date as BundleDate on those rows.
    // A report that cannot be written raises an abort and no row is stamped.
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

// The program's own: the printing's report forms and the accounting module.
std::unique_ptr<IOvernightReports> MakeProgramReports();
std::unique_ptr<IOvernightAccounting> MakeProgramAccounting();
