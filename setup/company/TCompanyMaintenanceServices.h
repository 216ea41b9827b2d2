#pragma once
// Company set-up as the program sees it: the start-up's company check and the windows
// of this folder for the main window's form registry. The other maintenance services
// (migration, table repair, purge) are not built here and keep the stand-in's answers.

#include "services/IMaintenanceServices.h"
#include "services/ITableRepair.h"
#include "services/StandInMaintenanceServices.h"

#include <QString>
#include <functional>

class QWidget;

// True when the company table holds a row; otherwise Company Maintenance is shown
// modally, and the answer is whether a company exists afterwards. The company table is
// closed again before it returns.
bool EnsureCompanyExists(QWidget* parent = nullptr);

class TCompanyMaintenanceServices final : public IMaintenanceServices {
public:
    bool EnsureCompanyExists() override;
    bool RunMigration() override { return m_standIn.RunMigration(); }
    std::unique_ptr<ITableRepair> CreateTableRepair() override { return m_standIn.CreateTableRepair(); }
    void PurgeRun() override { m_standIn.PurgeRun(); }
    bool PurgeAvailable() const override { return false; }

private:
    StandInMaintenanceServices m_standIn;
};

// Registers "TfrmCompany", "TfrmSysMaint" and "TfrmGarageMaint".
using FormRegistration = std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>;
void RegisterCompanyForms(const FormRegistration& registerForm);
