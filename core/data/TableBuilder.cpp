/*
 * Assembles the list of table-building steps and runs it. DefaultTableBuilderSteps() fills the
 * hooks that can be served from here, the caller adds its own, and EnsureTables() walks them in a
 * fixed order until one throws. A hook without a function is logged and passed over; a failure is
 * turned into text by ErrorText(), logged, shown, and ends the run.
 */
#include "data/TableBuilder.h"

#include "data/SharedTables.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DatabaseError.h"
#include "env/EInOutError.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "schema/RegistrationTables.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <exception>
#include <vector>

void WriteBuilderLog(const QString& text)
{
    TAutoLog log;
    // Without the application object there is no logs folder to ask for, so the log keeps the path
    // TAutoLog starts with; the line is written either way.
    if (KELBApplication)
        log.SetLogFilePath(KELBApplication->LogsFolder());
    log.WriteLine(text);
}

namespace {

// Rethrows the stored exception to sort it by type, so the pointer must hold one:
// std::rethrow_exception on null is undefined. The two types with an error code stand first so
// that the code gets into the text.
QString ErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EDatabaseError& e) {
        return QStringLiteral("%1 (%2)").arg(e.Message()).arg(e.ErrorCode());
    } catch (const EInOutError& e) {
        return QStringLiteral("%1 (%2)").arg(e.Message()).arg(e.ErrorCode());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

TableBuilderSteps DefaultTableBuilderSteps()
{
    TableBuilderSteps steps;
    // An empty folder name is resolved to the data folder inside TdmMASS, which then treats the
    // base folder too when that is a different one.
    steps.CompanyTable = [] { TdmMASS::EnsureCompanyTable(QString()); };   // the data folder
    steps.LocationTable = [] { TdmMASS::EnsureLocationTable(QString()); }; // the data folder
    steps.LienholderTable = [] { SchemaEnsureLienholderTable(); };
    steps.InsuranceTable = [] { SchemaEnsureInsuranceTable(); };
    steps.OwnerTable = [] { SchemaEnsureOwnerTable(); };
    steps.DropRegSelTable = [] { SchemaDropRegSelTable(); };
    steps.RegistrationTables = [] { SchemaEnsureRegistrationTables(); };
    steps.RegMessageTable = [] { SchemaEnsureRegMessageTable(); };
    steps.RegCertTable = [] { SchemaEnsureRegCertTable(); };
    steps.RecoverTable = [] { SchemaEnsureRecoverTable(); };
    steps.TemplateTable = [] { SchemaEnsureTemplateTable(); };
    steps.ImpExpTable = [] { SchemaEnsureImpExpTable(); };
    steps.RegListTable = [] { SchemaEnsureRegListTable(); };
    steps.ListRequestTable = [] { SchemaEnsureListRequestTable(); };
    steps.SalvageBrandColumns = [] { SchemaAddSalvageBrandColumns(); };
    steps.CompanyContactColumns = [] { SchemaAddCompanyContactColumns(); };
    // The program's reference module once it exists; before that (and after a restore
    // run without it) a module of its own for the one call.
    steps.GarageTownTable = [] {
        // Asked when the step runs, not when the list is built, so a module created in between is
        // still found. The temporary module is gone at the end of its statement.
        if (dmPELLOXTbls)
            dmPELLOXTbls->EnsureGarTownTable();
        else
            TdmPELLOXTbls(KELBApplication->TblsFolder()).EnsureGarTownTable();
    };
    return steps;
}

bool EnsureTables(const TableBuilderSteps& steps, QString* failedStep)
{
    // Refers to the caller's hook instead of copying it; that is enough because the list lives
    // only as long as this call.
    struct NamedStep {
        const char* name;
        const TableBuilderSteps::Step& run;
    };
    // The order every start relies on.
    const std::vector<NamedStep> order{
        {"company table", steps.CompanyTable},
        {"location table", steps.LocationTable},
        {"lienholder table", steps.LienholderTable},
        {"insurance table", steps.InsuranceTable},
        {"owner table", steps.OwnerTable},
        {"obsolete selection table", steps.DropRegSelTable},
        {"registration tables", steps.RegistrationTables},
        {"registration message table", steps.RegMessageTable},
        {"registration certificate table", steps.RegCertTable},
        {"recover table", steps.RecoverTable},
        {"template table", steps.TemplateTable},
        {"import/export table", steps.ImpExpTable},
        {"completed-deal list table", steps.RegListTable},
        {"list request table", steps.ListRequestTable},
        {"salvage brand columns", steps.SalvageBrandColumns},
        {"company contact columns", steps.CompanyContactColumns},
        {"inventory tables", steps.InventoryTables},
        {"inquiry table", steps.InquiryTable},
        {"communication header table", steps.CommHeaderTable},
        {"communication table", steps.CommTable},
        {"communication registration table", steps.CommRegtTable},
        {"garage town table", steps.GarageTownTable},
        {"registration certificate masters", steps.DeleteRegCertMasters},
    };

    for (const NamedStep& step : order) {
        const QString name = QString::fromLatin1(step.name);
        // Calling an empty std::function throws std::bad_function_call, which would count as a
        // failure. A skipped step does not affect the result.
        if (!step.run) {
            WriteBuilderLog(QStringLiteral("Creating tables: %1 skipped (not available)").arg(name));
            continue;
        }
        // A step reports failure only by throwing. If the insurance step throws, the three steps
        // before it stay done, failedStep becomes "insurance table", and the owner table and
        // everything after it are not reached.
        try {
            step.run();
        } catch (...) {
            // The later tables build on the earlier ones: the first failure ends the run.
            WriteBuilderLog(QStringLiteral("Creating tables: %1 failed: %2").arg(name, ErrorText(std::current_exception())));
            if (failedStep)
                *failedStep = name;
            ShowMessageOk(QStringLiteral("Error creating tables"), mtError);
            return false;
        }
    }
    // Cleared so that a string reused from an earlier run does not keep that run's failure.
    if (failedStep)
        failedStep->clear();
    return true;
}
