/*
 * Owns the registration data module and makes the subsystem's windows known to the main window.
 * The module lives in a file-level pointer, while the rest of the program reaches it through
 * dmPELLOXRegt, so both are set and cleared together.
 */
#include "RegistrationWiring.h"

#include "TdmPELLOXRegt.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegTemplatesSel.h"
#include "TfrmRegistrationsSel.h"
#include "data/TdmMASS.h"

#include <memory>

namespace {

std::unique_ptr<TdmPELLOXRegt> registrationModule;

} // namespace

void CreateRegistrationModules()
{
    // A second call keeps the existing module.
    if (registrationModule)
        return;
    registrationModule = std::make_unique<TdmPELLOXRegt>(dmMASS);
    dmPELLOXRegt = registrationModule.get();
}

void FreeRegistrationModules()
{
    // The shared name is cleared first, so that it does not point to a module being destroyed.
    dmPELLOXRegt = nullptr;
    registrationModule.reset();
}

void RegisterRegistrationForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(QStringLiteral("TfrmRegistrationsSel"),
                 [](QWidget* parent) -> QWidget* { return new TfrmRegistrationsSel(parent); });
    registerForm(QStringLiteral("TfrmRegEntryDlg"), [](QWidget* parent) -> QWidget* { return new TfrmRegEntryDlg(parent); });
    registerForm(QStringLiteral("TfrmRegTemplatesSel"),
                 [](QWidget* parent) -> QWidget* { return new TfrmRegTemplatesSel(parent); });
}
