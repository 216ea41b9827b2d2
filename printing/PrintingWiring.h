#pragma once
// What the program wires of printing: the printer setup, bundle report and reprint
// windows, the report services the main window calls (the log-file lister), the
// transmissions' after-printing and the entry dialogs' forms selection.

#include <QString>
#include <functional>

class QWidget;

using PrintingFormFactory = std::function<QWidget*(QWidget* parent)>;
// Registers the printing windows by class name ("TfrmPrinterSetup").
void RegisterPrintingForms(const std::function<void(const QString& formClass, PrintingFormFactory factory)>& add);
// Installs the report services the main window calls.
void InstallPrintingServices();
