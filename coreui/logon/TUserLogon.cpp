/*
 * Drives one logon from start to end in a single call of Run, which blocks while the modal form is
 * open. The entry flows from the form into the settings object and the local password, then to the
 * host library, and after acceptance to the ILogonHost for the follow-up work. Scope guards clear
 * the running marker and wipe the local password copies on every return and exception.
 */
#include "TUserLogon.h"

#include "TfrmLogonDlg.h"
#include "logon/WipeSecret.h"
#include "session/SessionState.h"
#include "settings/IStatusPanels.h"
#include "settings/TGlobal.h"

#include "Wirrel.h"

#include <memory>
#include <stdexcept>

const QString TUserLogon::kRegistryKey = QStringLiteral("\\Software\\KELB\\BRANNIC");

namespace {

// Clears the running marker however the logon ends.
class RunningMark {
public:
    // The slot is held by reference, so Running is true for as long as this object lives.
    RunningMark(TfrmLogonDlg*& slot, TfrmLogonDlg* dialog) : m_slot(slot) { m_slot = dialog; }
    ~RunningMark() { m_slot = nullptr; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    TfrmLogonDlg*& m_slot;
};

// Wipes a password copy however the logon ends.
class WipeOnExit {
public:
    // Keeps a reference, so the guard must be declared after its string and be destroyed before
    // it.
    explicit WipeOnExit(QString& secret) : m_secret(secret) {}
    ~WipeOnExit() { WipeSecret(m_secret); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    QString& m_secret;
};

} // namespace

bool TUserLogon::Run(ILogonHost& host)
{
    if (Running())
        return false;
    if (!Global)
        throw std::logic_error("user logon before the settings object exists");

    // 1. Nobody is logged on while the logon runs.
    LoggedOn() = false;
    // Run enables the selector again only after an accepted logon.
    host.SetCompanySelectorEnabled(false);
    if (IStatusPanels* panels = Global->StatusBar())
        panels->SetPanelText(0, QString());
    host.UpdateMenus();

    // 2. The form, preset with the user ID and the selector's company.
    auto dialog = std::make_unique<TfrmLogonDlg>(host.LogonCompanies(), host.SelectorCompanyName(),
                                                 Global->GetUserId(), host.RejectedLogonKeys(),
                                                 host.LogonDialogParent());
    // Declared after the dialog, so m_dialog is set back to null before the dialog is freed and
    // never dangles.
    RunningMark running(m_dialog, dialog.get());
    if (dialog->exec() != QDialog::Accepted)
        return false;

    // 3. Up to three checks against the host.
    QString companyCode;
    QString password;
    WipeOnExit wipePassword(password);
    bool accepted = false;
    for (int check = 1; check <= kMaxChecks; ++check) {
        Global->SetUserId(dialog->UserId());
        companyCode = host.KelbCodeForCompanyName(dialog->CompanyName());
        // No code is found for a company that is not on file; the typed text then serves as the
        // code.
        if (companyCode.isEmpty())
            companyCode = dialog->CompanyText();
        password = dialog->Password();
        accepted = WirrelPreAuthenticate(companyCode, Global->GetUserId(), password,
                                         Global->GetProductCode(), kRegistryKey, QString(),
                                         QString(), QString());
        if (accepted)
            break;
        // The refused copy is wiped before the form opens again, not only when Run ends.
        WipeSecret(password);
        dialog->ShowSetupLink();
        dialog->ClearPassword();
        // The third refusal returns before another exec, so three checks mean at most two further
        // showings of the form.
        if (check == kMaxChecks)
            return false;
        if (dialog->exec() != QDialog::Accepted)
            return false;
    }

    // 4. Accepted. The host's last password replaces the typed one when it differs.
    QString lastPassword;
    WipeOnExit wipeLastPassword(lastPassword);
    WirrelGetLastPassword(lastPassword);
    // An empty answer means there is nothing to replace, and the typed password stays.
    if (!lastPassword.isEmpty() && lastPassword != password) {
        WipeSecret(password);
        password = lastPassword;
    }
    dialog->ClearPassword();

    LoggedOn() = true;
    // The ID is unchanged; the call matters because SetUserId also fills status panel 0.
    Global->SetUserId(Global->GetUserId());
    if (Global->IsNewVersion())
        host.OpenSystemMaintenance();
    host.UpdateMenus();
    host.SetCompanySelectorEnabled(true);
    host.SelectLogonCompany(dialog->CompanyName());
    try {
        // The password is wiped when Run returns, so the follow-up work has to use it during this
        // call.
        host.AfterLogonAccepted(companyCode, Global->GetUserId(), password);
    } catch (...) {
        // The follow-up work does not undo an accepted logon.
    }
    return true;
}
