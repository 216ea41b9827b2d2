#pragma once
// The registration subsystem's part of the program's start-up and close.

#include <QString>

#include <functional>

class AppContext;
class QWidget;

// Creates the registration data module (dmPELLOXRegt) of the context on the data
// folder, linked to the company module (dmMASS). Start-up runs it after the
// reference-table module; the context frees it.
void CreateRegistrationModules(AppContext& context);

// Registers the windows of the registration subsystem that the main window opens by
// class name ("TfrmRegistrationsSel", "TfrmRegEntryDlg", "TfrmRegTemplatesSel"): registerForm takes the class name and a factory that
// creates the window with the given parent.
void RegisterRegistrationForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);
