/*
 * Hands the title entry window's factory to a registry and runs the title wizard modally. The
 * wizard is published under kWizard around exec(), so CurrentTitleWizard() finds it from code that
 * runs inside that modal loop.
 */
#include "TitleEntryWiring.h"

#include "TfrmRegTitleEntryDlg.h"
#include "TfrmRegthWizard.h"
#include "records/RegtTransTypes.h"
#include "session/SessionState.h"
#include <QApplication>

namespace {
// The wizard is kept under its class name while it runs.
const QString kWizard = QStringLiteral("TfrmRegthWizard");
} // namespace

void RegisterTitleEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm)
{
    registerForm(RegtEntryDialog::TitleOnly, [](QWidget* parent) -> QWidget* { return new TfrmRegTitleEntryDlg(parent); });
}

std::optional<TEntryRowKey> RunTitleWizard()
{
    TfrmRegthWizard wizard(QApplication::activeWindow());
    SetOpenWindow(kWizard, &wizard);
    const bool accepted = wizard.exec() == QDialog::Accepted;
    // Must come before the wizard leaves scope, or the name would lead to a destroyed dialog.
    ClearOpenWindow(kWizard, &wizard);
    if (!accepted)
        return std::nullopt;
    return wizard.NewRow();
}

TfrmRegthWizard* CurrentTitleWizard()
{
    return static_cast<TfrmRegthWizard*>(OpenWindow(kWizard));
}
