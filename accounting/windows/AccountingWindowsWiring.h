#pragma once
// What the program wires of the accounting interface: its data module (made with the
// other data modules), the services the main window takes from it, and its windows.

#include <QString>
#include <functional>

class QWidget;

void RegisterAccountingForms(const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);
void WireAccounting();
void WireAccountingModules();
