#pragma once
// The windows of this folder for the main window's form registry.

#include <QString>
#include <functional>

class QWidget;

// Registers "TfrmOwner", "TfrmLienholder" and "TfrmInsurance" (each needs the data module
// of owners, lienholders and insurers).
using MaintFormRegistration = std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>;
void RegisterMaintForms(const MaintFormRegistration& registerForm);
