/*
 * Installs the registration data module into the context and hands the main window a factory for
 * each window; no window is created until its factory is called.
 */
#include "RegistrationWiring.h"

#include "TdmPELLOXRegt.h"
#include "TfrmDDChk.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmRegTemplatesSel.h"
#include "TfrmRegistrationsSel.h"
#include "data/TdmMASS.h"
#include "records/RegtTransTypes.h"
#include "session/AppContext.h"

#include <memory>

// A context that already holds the module keeps it, so a repeated call does no harm. dmMASS is
// passed with its value at this moment, so the company module must be set up first.
void CreateRegistrationModules(AppContext& context)
{
    // Freed when the main window closes.
    if (!context.Holds<TdmPELLOXRegt>())
        context.Install(std::make_unique<TdmPELLOXRegt>(dmMASS), {AppContext::ModuleStage::AfterReferences, true});
}

void RegisterRegistrationForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(QStringLiteral("TfrmRegistrationsSel"),
                 [](QWidget* parent) -> QWidget* { return new TfrmRegistrationsSel(parent); });
    registerForm(RegtEntryDialog::Registration, [](QWidget* parent) -> QWidget* { return new TfrmRegEntryDlg(parent); });
    registerForm(QStringLiteral("TfrmRegTemplatesSel"),
                 [](QWidget* parent) -> QWidget* { return new TfrmRegTemplatesSel(parent); });
    registerForm(QStringLiteral("TfrmDDChk"), [](QWidget* parent) -> QWidget* { return TfrmDDChk::Open(parent); });
}
