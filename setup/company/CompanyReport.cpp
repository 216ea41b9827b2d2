#include "CompanyReport.h"

#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/FilterCondition.h"
#include "db/Table.h"

namespace {

CompanyReportPrinter& Printer()
{
    static CompanyReportPrinter printer;
    return printer;
}

} // namespace

bool ReadCompanyReport(TdmMASS& companies, const QString& kelbCode, CompanyReportData& data)
{
    db::Table& view = *companies.CompanyFindTbl();
    const bool wasOpen = view.Active();
    if (!wasOpen)
        view.Open();
    const bool found = view.Locate(QStringLiteral("KELBCode"), {kelbCode});
    if (found) {
        auto text = [&view](const char* field) { return view.FieldByName(QLatin1String(field))->AsString(); };
        data = CompanyReportData{text("KELBCode"), text("DMVCode"), text("Stamp"),    text("Name1"),
                                 text("Name2"),    text("Address1"), text("Address2"), text("City"),
                                 text("State"),    text("Zip"),      text("County"),   text("Contact"),
                                 text("Phone"),    text("PhoneFax")};
    }
    if (!wasOpen)
        view.Close();
    return found;
}

void InstallCompanyReportPrinter(CompanyReportPrinter printer)
{
    Printer() = std::move(printer);
}

const CompanyReportPrinter& InstalledCompanyReportPrinter()
{
    return Printer();
}
