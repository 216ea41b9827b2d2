/*
 * Ties the accounting module to the company in work and offers it to the rest of the program. A
 * company number comes from the services' text or else from the global selection,
 * SelectWorkCompany loads that company's data into the module, and only then is the module used.
 * Since all callers share one module, the selection is repeated before each use here.
 * CreateAccountingModules has to run first, or WorkModule throws.
 */
#include "AccountingModule.h"

#include "AccountingSettings.h"

#include "crypto/TInitEnc.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "env/TKELBApplication.h"
#include "services/Services.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "data/CompanyRow.h"

#include <QSqlQuery>

namespace accounting {

void SelectWorkCompany(TdmdAI& module, int companyId)
{
    AiCompany company;
    // A number of zero or less, a missing dmMASS or an unknown row leaves the company empty. The
    // interface kind is then passed as an empty string without a lookup.
    if (companyId > 0 && dmMASS) {
        const TCompanyRow row(dmMASS->MASSData(), companyId, {"KELBCode", "State", "Name1"});
        if (row.Found())
            company = {companyId, row.Text("KELBCode").trimmed(), row.Text("State").trimmed(),
                       row.Text("Name1").trimmed()};
    }
    module.SetCompany(company, company.companyId ? ReadInterfaceKind(company.companyId) : QString());
    module.SetInstallation(ReadAiInstallation());
    module.SetCipher(InitEnc ? &InitEnc->Cipher() : nullptr);
}

TdmdAI& WorkModule()
{
    if (!dmdAI)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The accounting module is not made."));
    return *dmdAI;
}

namespace {

// Text that is a number wins even when it is 0: "12" gives 12 and "0" gives 0, while an empty text
// does not parse and falls back to the selected company.
int CompanyOf(const QString& workCompanyNo)
{
    bool ok = false;
    const int number = workCompanyNo.toInt(&ok);
    if (ok)
        return number;
    return Global ? Global->GetCompanySel() : 0;
}

} // namespace

int CurrentWorkCompanyId()
{
    return CompanyOf(AccountingServices().CompanyIdText());
}

TdmdAI& WorkCompanyModule()
{
    TdmdAI& module = WorkModule();
    SelectWorkCompany(module, CurrentWorkCompanyId());
    return module;
}

int TAccountingServices::WorkCompanyId() const
{
    return CompanyOf(m_workCompanyNo);
}

void TAccountingServices::OpenTables()
{
    try {
        TdmdAI& module = WorkModule();
        SelectWorkCompany(module, WorkCompanyId());
        // An empty path means that no company was found, so there is no folder to open tables in.
        if (!module.CompanyPath().isEmpty())
            module.OpenTables();
    } catch (const std::exception&) {
        // As with the other tables: the window that needs them reports the failure.
    }
}

// A missing module or an exception during the lookup counts as not enabled, so callers need no
// error handling of their own.
bool TAccountingServices::IsInterfaceEnabled()
{
    if (!dmdAI)
        return false;
    try {
        SelectWorkCompany(*dmdAI, WorkCompanyId());
        return dmdAI->IsInterfaceEnabled();
    } catch (const std::exception&) {
        return false;
    }
}

void CreateAccountingModules(AppContext& context)
{
    const TKELBApplication* environment = context.CurrentEnvironment();
    if (!environment || context.Holds<TdmdAI>())
        return;
    context.Install(
        std::make_unique<TdmdAI>(environment->DataFolder(), environment->TblsFolder(), environment->ProgramFolder()),
        {AppContext::ModuleStage::AfterCommunication});
}

std::unique_ptr<TAccountingServices> InstallAccountingServicesOfModule()
{
    auto services = std::make_unique<TAccountingServices>();
    InstallAccountingServices(services.get());
    return services;
}

} // namespace accounting
