#pragma once
// The inventory windows and reports join the main window's registry by their class names.

#include <QString>

#include <functional>

class QWidget;

using InvFormFactory = std::function<QWidget*(QWidget* parent)>;
void RegisterInventoryForms(const std::function<void(const QString& formClass, InvFormFactory factory)>& add);
