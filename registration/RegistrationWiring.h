#pragma once
// The registration subsystem's part of the program's start-up and close.

#include <QString>

#include <functional>

class QWidget;

// Creates the registration data module (dmPELLOXRegt) on the data folder, linked to the
// company module (dmMASS). Start-up calls it after the reference-table module.
void CreateRegistrationModules();
// Frees the registration data module; the main window calls it when it is asked to close.
void FreeRegistrationModules();

// Registers the windows of the registration subsystem that the main window opens by
// class name ("TfrmRegistrationsSel", "TfrmRegEntryDlg", "TfrmRegTemplatesSel"): registerForm takes the class name and a factory that
// creates the window with the given parent.
void RegisterRegistrationForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);
