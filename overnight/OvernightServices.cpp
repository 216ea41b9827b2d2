#include "OvernightServices.h"

#include "AccountingModule.h"
#include "TdlgAIAcctgTrans.h"
#include "TfrmPlateRpt.h"
#include "bundle/TfrmBundleRpt.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "records/RegtTexts.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

namespace {

void LogLine(TLog& log, const QString& line)
{
    if (log.IsOpen())
        log.WriteLine(line);
}

// Prepares the report of the registrations no bundle holds yet and writes it under the
// day's next free name in the KRF folder; the name. A file that cannot be written ends
// the run before any row is given a bundle date.
QString SaveDailyReport(TDailyReport& report)
{
    report.SetMode(false);
    QString errorText;
    const QString file = report.Save(KELBApplication->KrfFolder(), &errorText);
    if (file.isEmpty())
        throw EAbort(errorText);
    return file;
}

class ProgramReports final : public IOvernightReports {
public:
    void MakeBundleAndPlateReports(TLog& log) override
    {
        const auto data = db::Database::ForFolder(KELBApplication->DataFolder());
        TfrmBundleRpt bundle(data);
        LogLine(log, QStringLiteral("Regt Report Name:  ") + SaveDailyReport(bundle));
        const QDate reportDate = bundle.ReportDate();
        {
            TfrmPlateRpt plates(data);
            LogLine(log, QStringLiteral("Plate Report Name:  ") + SaveDailyReport(plates));
        }
        // Only the rows the bundle report printed get its date: a registration completed
        // since then waits for the next night's report.
        data->BeginTransaction();
        try {
            for (const TfrmBundleRpt::Registration& row : bundle.Registrations())
                StampBundleDate(data, row, reportDate, log);
            data->Commit();
        } catch (...) {
            data->Rollback();
            throw;
        }
    }

private:
    static void StampBundleDate(const std::shared_ptr<db::Database>& data, const TfrmBundleRpt::Registration& row,
                                const QDate& reportDate, TLog& log)
    {
        db::Query find(data, QStringLiteral("SELECT BundleDate FROM MAREGT WHERE CompanyID = ? AND Control = ?"));
        find.SetParam(0, row.companyId);
        find.SetParam(1, row.control);
        find.Open();
        if (find.IsEmpty()) {
            LogLine(log, QStringLiteral("BR - Unable to find %1-%2 for update.").arg(row.companyId).arg(row.control));
            return;
        }
        const bool unbundled = find.FieldByName(QStringLiteral("BundleDate"))->AsDate() == RegtZeroDate();
        find.Close();
        if (unbundled)
            data->Execute(QStringLiteral("UPDATE MAREGT SET BundleDate = ? WHERE CompanyID = ? AND Control = ?"),
                          {reportDate, row.companyId, row.control});
    }
};

// The work company's accounting, as the overnight run set it (its number given to the
// accounting services and its tables opened).
class ProgramAccounting final : public IOvernightAccounting {
public:
    void PurgePostStatus(TLog& log) override
    {
        QStringList lines;
        accounting::WorkCompanyModule().PurgePostStatus(Global->GetAcctPurgeDays(), lines);
        for (const QString& line : lines)
            LogLine(log, line);
    }
    bool IsOvernightPosting() override { return accounting::WorkCompanyModule().IsOvernightPosting(); }
    void PostAccountingDate(const QString& mdyDate, TLog&) override
    {
        // The transfer window runs its job without being shown; its failures go to the
        // day's accounting log.
        TdlgAIAcctgTrans transfer;
        transfer.Mode = TdlgAIAcctgTrans::ModePost;
        transfer.SendAll = false;
        transfer.Silent = true;
        transfer.AccountingDate = mdyDate;
        transfer.Execute();
    }
};

} // namespace

std::unique_ptr<IOvernightReports> MakeProgramReports()
{
    return std::make_unique<ProgramReports>();
}

std::unique_ptr<IOvernightAccounting> MakeProgramAccounting()
{
    return std::make_unique<ProgramAccounting>();
}
