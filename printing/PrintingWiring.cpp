/*
 * Connects the printing code to the rest of the program: window classes become factories looked up
 * by name, and the service objects are created and installed.
 */
#include "PrintingWiring.h"

#include "TReportServices.h"
#include "TRmvDocuments.h"
#include "TfrmPrinterSetup.h"
#include "TfrmRegEntryDlg.h"
#include "bundle/TfrmBundleReportList.h"
#include "forms/TfrmPrintSelect.h"
#include "forms/TfrmRegtRepSel.h"

#include "services/IRegtTransmitServices.h"
#include "services/IReportServices.h"
#include "services/Services.h"

// Nothing is created here; each factory makes a new window on the parent it is given when it is
// called.
void RegisterPrintingForms(const std::function<void(const QString& formClass, PrintingFormFactory factory)>& add)
{
    add(QStringLiteral("TfrmPrinterSetup"), [](QWidget* parent) -> QWidget* { return new TfrmPrinterSetup(parent); });
    add(QStringLiteral("TfrmBundleReportList"),
        [](QWidget* parent) -> QWidget* { return new TfrmBundleReportList(parent); });
    add(QStringLiteral("TfrmRegtRepSel"), [](QWidget* parent) -> QWidget* { return new TfrmRegtRepSel(parent); });
}

PrintingServices InstallPrintingServices()
{
    PrintingServices services;
    services.reports = std::make_unique<TReportServices>();
    // Only a plain pointer is installed, while the returned struct owns the object. Moving the
    // struct keeps the pointer good; destroying it does not.
    InstallReportServices(services.reports.get());
    services.transmit = InstallRmvTransmitServices();
    // The entry dialogs' Print opens the forms selection of their registration.
    RegEntryHooks().printSelect = ShowPrintSelect;
    return services;
}
