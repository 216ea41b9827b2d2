/*
 * Connects the salvage window and its wizard to the rest of the program: one function supplies the
 * window's factory, the others run the modal wizard and find it while it is open.
 */
#include "SalvageEntryWiring.h"

#include "TfrmSagTitleEntryDlg.h"
#include "TfrmSagWizard.h"
#include "records/RegtTransTypes.h"
#include "session/SessionState.h"
#include <QApplication>

namespace {
// The wizard is kept under its class name while it runs.
const QString kWizard = QStringLiteral("TfrmSagWizard");
} // namespace

void RegisterSalvageEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(RegtEntryDialog::SalvageTitle,
                 [](QWidget* parent) -> QWidget* { return new TfrmSagTitleEntryDlg(parent); });
}

std::optional<TEntryRowKey> RunSalvageWizard(QString& lastTemplateName)
{
    TfrmSagWizard wizard(lastTemplateName, QApplication::activeWindow());
    SetOpenWindow(kWizard, &wizard);
    const bool accepted = wizard.exec() == QDialog::Accepted;
    // The wizard lives on this stack frame, so its entry must go before the function returns.
    ClearOpenWindow(kWizard, &wizard);
    if (!accepted)
        return std::nullopt;
    return wizard.NewRow();
}

TfrmSagWizard* CurrentSalvageWizard()
{
    // The cast relies on kWizard being registered with a TfrmSagWizard.
    return static_cast<TfrmSagWizard*>(OpenWindow(kWizard));
}
