#pragma once
// What the program wires of the accounting interface: its data module (made with the
// other data modules), the services the main window takes from it, and its windows.

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class IAccountingServices;

void RegisterAccountingForms(const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);
// Installs the accounting services; the caller keeps them while they stay installed.
[[nodiscard]] std::unique_ptr<IAccountingServices> WireAccounting();
