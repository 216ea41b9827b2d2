#pragma once
// Company set-up as the program sees it: the start-up's company check and the windows
// of this folder for the main window's form registry.

#include <QString>
#include <functional>

class QWidget;

// True when the company table holds a row; otherwise Company Maintenance is shown
// modally, and the answer is whether a company exists afterwards. The company table is
// closed again before it returns.
bool EnsureCompanyExists(QWidget* parent = nullptr);

// Registers "TfrmCompany", "TfrmSysMaint" and "TfrmGarageMaint".
using FormRegistration = std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>;
void RegisterCompanyForms(const FormRegistration& registerForm);
