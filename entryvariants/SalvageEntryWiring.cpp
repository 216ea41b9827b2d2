#include "SalvageEntryWiring.h"

#include "TfrmSagTitleEntryDlg.h"
#include "TfrmSagWizard.h"
#include "records/RegtTransTypes.h"

#include <QPointer>

namespace {
QPointer<TfrmSagWizard>& Wizard()
{
    static QPointer<TfrmSagWizard> wizard;
    return wizard;
}
} // namespace

void RegisterSalvageEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(RegtEntryDialog::SalvageTitle,
                 [](QWidget* parent) -> QWidget* { return new TfrmSagTitleEntryDlg(parent); });
}

std::optional<TEntryRowKey> RunSalvageWizard(QString& lastTemplateName)
{
    TfrmSagWizard wizard(lastTemplateName);
    Wizard() = &wizard;
    const bool accepted = wizard.exec() == QDialog::Accepted;
    Wizard() = nullptr;
    if (!accepted)
        return std::nullopt;
    return wizard.NewRow();
}

TfrmSagWizard* CurrentSalvageWizard()
{
    return Wizard();
}
