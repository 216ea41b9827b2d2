#include "TitleEntryWiring.h"

#include "TfrmRegTitleEntryDlg.h"
#include "TfrmRegthWizard.h"
#include "records/RegtTransTypes.h"

#include <QPointer>

namespace {
QPointer<TfrmRegthWizard>& Wizard()
{
    static QPointer<TfrmRegthWizard> wizard;
    return wizard;
}
} // namespace

void RegisterTitleEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(RegtEntryDialog::TitleOnly, [](QWidget* parent) -> QWidget* { return new TfrmRegTitleEntryDlg(parent); });
}

std::optional<TEntryRowKey> RunTitleWizard()
{
    TfrmRegthWizard wizard;
    Wizard() = &wizard;
    const bool accepted = wizard.exec() == QDialog::Accepted;
    Wizard() = nullptr;
    if (!accepted)
        return std::nullopt;
    return wizard.NewRow();
}

TfrmRegthWizard* CurrentTitleWizard()
{
    return Wizard();
}
