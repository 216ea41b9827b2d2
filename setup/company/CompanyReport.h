#pragma once
// The company report of Company Maintenance. The report itself belongs to the report
// subsystem, which installs its printer here; until it does, Company Maintenance's Print
// button stays disabled.

#include <QString>
#include <functional>

class TdmMASS;
namespace db {
class DataSet;
}

// Prints the company report of the company row the dataset stands on.
using CompanyReportPrinter = std::function<void(const db::DataSet& company)>;
void InstallCompanyReportPrinter(CompanyReportPrinter printer);
const CompanyReportPrinter& InstalledCompanyReportPrinter();

// Finds the company of that KELB code in the module's scratch view and prints its report
// through the installed printer; false when there is no printer or no such company.
bool PrintCompanyReport(TdmMASS& companies, const QString& kelbCode);
