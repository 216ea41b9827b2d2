#pragma once
// The company report's data: KELB#, FID, Stamp#, names, addresses, city, state, zip,
// garage, contact, phone and fax of one company. The report itself is printed by the
// report subsystem, which installs its printer here; until it does, Company
// Maintenance's Print button stays disabled.

#include <QString>
#include <functional>

class TdmMASS;

struct CompanyReportData {
    QString kelbCode;
    QString fid;
    QString stamp;
    QString name1;
    QString name2;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zip;
    QString garage;
    QString contact;
    QString phone;
    QString fax;
};

// The company of that KELB code, read through the module's scratch view; false when
// there is none.
bool ReadCompanyReport(TdmMASS& companies, const QString& kelbCode, CompanyReportData& data);

// Asks for the printer and copies (the shared print dialog) and prints the report on the
// Windows default printer of section "PELLOX".
using CompanyReportPrinter = std::function<void(const CompanyReportData& data)>;
void InstallCompanyReportPrinter(CompanyReportPrinter printer);
const CompanyReportPrinter& InstalledCompanyReportPrinter();
