#pragma once
// What the program wires of the title-only entry: the title entry window's class
// ("TfrmRegTitleEntryDlg") for the main window's child windows, and the title wizard as
// the transaction list and the title window's New run it.

#include <QString>

#include <functional>

class QWidget;
class TfrmRegthWizard;

// Registers "TfrmRegTitleEntryDlg" with the form registry the caller gives.
void RegisterTitleEntryForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);

// Shows the title wizard modally (owned by the application); true when the clerk ended it
// with OK: its new row, of type "L", is appended, posted and current on the shared cursor.
bool RunTitleWizard();
// The title wizard while it is shown, or null.
TfrmRegthWizard* CurrentTitleWizard();
