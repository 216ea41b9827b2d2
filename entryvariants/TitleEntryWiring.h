#pragma once
// What the program wires of the title-only entry: the title entry window's class
// ("TfrmRegTitleEntryDlg") for the main window's child windows, and the title wizard as
// the transaction list and the title window's New run it.

#include "RegEntryOpening.h"

#include <QString>

#include <optional>

#include <functional>

class QWidget;
class TfrmRegthWizard;

// Registers "TfrmRegTitleEntryDlg" with the form registry the caller gives.
void RegisterTitleEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);

// Shows the title wizard modally (owned by the application); when the clerk ended it with
// OK, the key of its new row (of type "L", stored).
std::optional<TEntryRowKey> RunTitleWizard();
// The title wizard while it is shown, or null.
TfrmRegthWizard* CurrentTitleWizard();
