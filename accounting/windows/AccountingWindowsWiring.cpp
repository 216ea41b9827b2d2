/*
 * Registers a factory that makes the accounting list window under its form name, and passes on the
 * services that the accounting module installs.
 */
#include "AccountingWindowsWiring.h"

#include "AccountingModule.h"
#include "TfrmAIAccountingList.h"

void RegisterAccountingForms(const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(QStringLiteral("TfrmAIAccountingList"), [](QWidget* parent) { return new TfrmAIAccountingList(parent); });
}

std::unique_ptr<IAccountingServices> WireAccounting()
{
    return accounting::InstallAccountingServicesOfModule();
}

