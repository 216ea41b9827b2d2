/*
 * Makes sure a company is on file before the program goes on, and hands the main window factories
 * for the set-up windows.
 */
#include "TCompanyMaintenanceServices.h"

#include "TfrmCompany.h"
#include "TfrmGarageMaint.h"
#include "TfrmSysMaint.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Table.h"

#include <QApplication>

bool EnsureCompanyExists(QWidget* parent)
{
    if (!dmMASS || !dmMASS->OpenCompanyTable())
        return false;
    db::Table& companies = *dmMASS->CompanyTbl();
    if (!companies.IsEmpty()) {
        companies.First();
        companies.Close();
        return true;
    }
    companies.Close();
    {
        TfrmCompany form(parent ? parent : QApplication::activeWindow());
        form.exec();
    }
    // The table is read afresh, so the answer rests on the rows and not on how the window was
    // closed.
    if (!dmMASS->OpenCompanyTable())
        return false;
    const bool exists = !companies.IsEmpty();
    companies.Close();
    return exists;
}

void RegisterCompanyForms(const FormRegistration& registerForm)
{
    // The module pointer is tested when a window is asked for, not at registration; without its
    // module the factory returns null.
    registerForm(QStringLiteral("TfrmCompany"), [](QWidget* parent) -> QWidget* {
        return dmMASS ? new TfrmCompany(parent) : nullptr;
    });
    registerForm(QStringLiteral("TfrmSysMaint"), [](QWidget* parent) -> QWidget* {
        return dmMASS ? new TfrmSysMaint(*dmMASS, parent) : nullptr;
    });
    registerForm(QStringLiteral("TfrmGarageMaint"), [](QWidget* parent) -> QWidget* {
        return dmPELLOXTbls ? new TfrmGarageMaint(*dmPELLOXTbls, parent) : nullptr;
    });
}
