#include "OvernightServices.h"

#include "env/TLog.h"

namespace {

void LogLine(TLog& log, const QString& line)
{
    if (log.IsOpen())
        log.WriteLine(line);
}

class StandInReports final : public IOvernightReports {
public:
    void MakeBundleAndPlateReports(TLog& log) override
    {
        LogLine(log, QStringLiteral("Bundle and plate reports are not available on this station: no report was "
                                    "made and no bundle date was set."));
    }
};

class StandInAccounting final : public IOvernightAccounting {
public:
    void PurgePostStatus(TLog&) override {}
    bool IsOvernightPosting() override { return true; }
    void PostAccountingDate(const QString& mdyDate, TLog& log) override
    {
        LogLine(log, QStringLiteral("Accounting posting is not available on this station: nothing was posted for ")
                         + mdyDate + QLatin1Char('.'));
    }
};

StandInReports standInReports;
StandInAccounting standInAccounting;
IOvernightReports* installedReports = nullptr;
IOvernightAccounting* installedAccounting = nullptr;

} // namespace

IOvernightReports& OvernightReports()
{
    return installedReports ? *installedReports : standInReports;
}

void InstallOvernightReports(IOvernightReports* reports)
{
    installedReports = reports;
}

IOvernightAccounting& OvernightAccounting()
{
    return installedAccounting ? *installedAccounting : standInAccounting;
}

void InstallOvernightAccounting(IOvernightAccounting* accounting)
{
    installedAccounting = accounting;
}
