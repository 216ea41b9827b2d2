#pragma once
// What the program wires of printing: the printer setup, bundle report and reprint
// windows, the report services the main window calls (the log-file lister), the
// transmissions' after-printing and the entry dialogs' forms selection.

#include <QString>
#include <functional>
#include <memory>

class IRegtTransmitServices;
class IReportServices;
class QWidget;

using PrintingFormFactory = std::function<QWidget*(QWidget* parent)>;
// Registers the printing windows by class name ("TfrmPrinterSetup").
void RegisterPrintingForms(const std::function<void(const QString& formClass, PrintingFormFactory factory)>& add);
// The printing's services the program installs and keeps for as long as they stay installed.
struct PrintingServices {
    std::unique_ptr<IReportServices> reports;
    std::unique_ptr<IRegtTransmitServices> transmit;
};
// Installs the report services the main window calls and the transmissions' after-printing.
[[nodiscard]] PrintingServices InstallPrintingServices();
