#pragma once
// What the program wires of the salvage-title entry: the salvage entry window's class
// ("TfrmSagTitleEntryDlg") for the main window's child windows, and the salvage wizard as
// the transaction list and the salvage window's New run it.

#include "RegEntryOpening.h"

#include <QString>

#include <optional>

#include <functional>

class QWidget;
class TfrmSagWizard;

// Registers "TfrmSagTitleEntryDlg" with the form registry the caller gives.
void RegisterSalvageEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);

// Shows the salvage wizard modally (owned by the application), with lastTemplateName
// preselected and kept; when the clerk ended it with OK, the key of its new row (of type
// "LS", stored).
std::optional<TEntryRowKey> RunSalvageWizard(QString& lastTemplateName);
// The salvage wizard while it is shown, or null.
TfrmSagWizard* CurrentSalvageWizard();
