#pragma once
// The program's accounting data module (dmdAI, made with the other data modules) and the
// services the main window and the logon take from it. The module works on one company
// at a time: the company whose number the main window or the overnight run set last, or
// else the selected company (CompanySel); its company row, DMS kind, the installation's
// product server and the field cipher are looked up afresh before every use.

#include "session/AppContext.h"
#include "TdmdAI.h"
#include "services/IAccountingServices.h"

#include <memory>

namespace accounting {

// Points the module at the company: its row of the company table, its DMS kind, the
// product server of the installation and the installation's field cipher. A company
// that is not in the company table leaves the module without a company folder.
void SelectWorkCompany(TdmdAI& module, int companyId);

// The accounting module of the program's context; throws when none is made.
TdmdAI& WorkModule();
// The company the windows work on: the number the installed services were given last,
// else CompanySel.
int CurrentWorkCompanyId();
// The module pointed at that company.
TdmdAI& WorkCompanyModule();

class TAccountingServices final : public IAccountingServices {
public:
    void CreateGenAITables() override {}
    QString CompanyIdText() const override { return m_workCompanyNo; }
    void SetCompanyIdText(const QString& companyId) override { m_workCompanyNo = companyId; }
    // The company's tables; a failure leaves the rest unopened and is not passed on.
    void OpenTables() override;
    // Nothing stays open between uses.
    void CloseTables() override {}
    bool IsInterfaceEnabled() override;
    QString GetRejectedKeys() override { return QString(); }

    // The company the module works on: the number set last, else CompanySel.
    int WorkCompanyId() const;

private:
    QString m_workCompanyNo;
};

// Makes the accounting module of the context over its environment's folders unless it
// holds one (after the company module, through which it finds its company).
void CreateAccountingModules(AppContext& context);
// Installs the services of the module; the caller keeps them while they stay installed.
[[nodiscard]] std::unique_ptr<TAccountingServices> InstallAccountingServicesOfModule();

} // namespace accounting
