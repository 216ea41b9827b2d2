/*
 * Keeps one print callback for the whole process and runs it on the company row found by KELB
 * code.
 */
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

void InstallCompanyReportPrinter(CompanyReportPrinter printer)
{
    Printer() = std::move(printer);
}

const CompanyReportPrinter& InstalledCompanyReportPrinter()
{
    return Printer();
}

bool PrintCompanyReport(TdmMASS& companies, const QString& kelbCode)
{
    if (!Printer())
        return false;
    db::Table& view = *companies.CompanyFindTbl();
    // A view that was already open stays open, but its cursor may have moved; one opened here is
    // closed after the printer returns.
    const bool wasOpen = view.Active();
    if (!wasOpen)
        view.Open();
    const bool found = view.Locate(QStringLiteral("KELBCode"), {kelbCode});
    if (found)
        Printer()(view);
    if (!wasOpen)
        view.Close();
    return found;
}
