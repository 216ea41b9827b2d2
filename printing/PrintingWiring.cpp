#include "PrintingWiring.h"

#include "TReportServices.h"
#include "TRmvDocuments.h"
#include "TfrmPrinterSetup.h"
#include "bundle/TfrmBundleReportList.h"

#include "services/Services.h"

void RegisterPrintingForms(const std::function<void(const QString& formClass, PrintingFormFactory factory)>& add)
{
    add(QStringLiteral("TfrmPrinterSetup"), [](QWidget* parent) -> QWidget* { return new TfrmPrinterSetup(parent); });
    add(QStringLiteral("TfrmBundleReportList"),
        [](QWidget* parent) -> QWidget* { return new TfrmBundleReportList(parent); });
}

void InstallPrintingServices()
{
    static TReportServices reports;
    InstallReportServices(&reports);
    InstallRmvTransmitServices();
}
