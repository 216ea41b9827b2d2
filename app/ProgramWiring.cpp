#include "ProgramWiring.h"

#include "AccountingWindowsWiring.h"
#include "CompanyReport.h"
#include "CompletedReportWiring.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "data/TableBuilder.h"
#include "DocImagingWiring.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "HostServicesWiring.h"
#include "InquiryWiring.h"
#include "InvTblBuilder.h"
#include "InvWindowsWiring.h"
#include "MaintForms.h"
#include "OvernightWiring.h"
#include "PrintingWiring.h"
#include "PurgeSteps.h"
#include "schema/RegistrationAddressSet.h"
#include "RegistrationWiring.h"
#include "SalvageEntryWiring.h"
#include "services/IAccountingServices.h"
#include "services/ICredentialCache.h"
#include "services/IHostServices.h"
#include "services/IInquiryServices.h"
#include "services/IMaintenanceServices.h"
#include "services/IRegtTransmitServices.h"
#include "services/IReportServices.h"
#include "services/ITableRepair.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "TCompanyMaintenanceServices.h"
#include "TDealWriteBackServices.h"
#include "TdmdAI.h"
#include "TdmPELLOXInv.h"
#include "TdmPELLOXPolk.h"
#include "TdmPELLOXRpts.h"
#include "TDocImageSetting.h"
#include "TFormRegistry.h"
#include "TfraDocImageOptions.h"
#include "TfrmBack.h"
#include "TfrmEncDBMigrate.h"
#include "TfrmInvOrd.h"
#include "TfrmPurgeMaint.h"
#include "TfrmRenEntryDlg.h"
#include "TfrmReportPreview.h"
#include "TfrmRest.h"
#include "TfrmSystemMaint.h"
#include "TInventoryServices.h"
#include "TInvOrderStatusReporter.h"
#include "TitleEntryWiring.h"
#include "TProgramRegistrationFamilies.h"
#include "TrptCompanyReport.h"
#include "TTableRepair.h"
#include "TZARNPrinterSetting.h"
#include "ui/MessageBoxes.h"
#include "WirrelWindows.h"

#include <QAction>

#include <cstdio>
#include <memory>

namespace {

// Every subsystem's windows join the main window's registry by their class names.
void RegisterForm(const QString& formClass, std::function<QWidget*(QWidget*)> factory)
{
    TFormRegistry::Register(formClass, std::move(factory));
}

// Set-up and database maintenance.
class ProgramMaintenanceServices final : public IMaintenanceServices {
public:
    bool EnsureCompanyExists() override { return ::EnsureCompanyExists(); }
    bool RunMigration() override { return RunEncDBMigration(); }
    std::unique_ptr<ITableRepair> CreateTableRepair() override { return MakeTableRepair(); }
    void PurgeRun() override { RunPurge(); }
};

// System Maintenance works on an accounting module of the main window's company, its own
// for its life; its answer on the Accounting button reaches the main window's button.
QWidget* MakeSystemMaint(QWidget* parent)
{
    auto module = std::make_unique<accounting::TdmdAI>(KELBApplication->DataFolder(), KELBApplication->TblsFolder(),
                                                       KELBApplication->ProgramFolder());
    if (InitEnc)
        module->SetCipher(&InitEnc->Cipher());
    const int companyId = Global->GetCompanySel();
    for (const sysmaint::CompanyItem& company : sysmaint::Companies(KELBApplication->DataFolder()))
        if (company.companyId == companyId)
            module->SetCompany({company.companyId, company.kelbCode, company.state, company.name},
                               Global->GetAcctIntrfcType(companyId));
    TfrmSystemMaint* form = TfrmSystemMaint::Create(std::move(module), parent);
    if (QAction* button = parent ? parent->findChild<QAction*>(QStringLiteral("actAccounting")) : nullptr)
        QObject::connect(form, &TfrmSystemMaint::AccountingButtonChanged, button, &QAction::setVisible);
    return form;
}

// The services the program makes here, alive for the rest of the process.
struct ProgramServices {
    ProgramMaintenanceServices maintenance;
    TInventoryServices inventory;
    TInvOrderStatusReporter statusReporter;
    TProgramRegistrationFamilies families;
    PrintingServices printing;
    std::unique_ptr<TDealWriteBackServices> dealWriteBack;
    std::unique_ptr<IInquiryServices> inquiry;
    std::unique_ptr<IAccountingServices> accounting;
    std::unique_ptr<IHostServices> overnight;
    std::unique_ptr<ICredentialCache> credentials;
};

} // namespace

void WireSubsystems()
{
    wirrel::InstallLibraryWindows();
    static ProgramServices services;
    InstallMaintenanceServices(&services.maintenance);
    services.credentials = InstallHostServicesModule();
    InstallVinModule();
    RegisterCompanyForms(RegisterForm);
    InstallInventoryServices(&services.inventory);
    InstallInvStatusReporter(&services.statusReporter);
    RegisterForm(QStringLiteral("TfrmInvOrd"), [](QWidget* parent) { return new TfrmInvOrd(parent); });
    RegisterInventoryForms(RegisterForm);
    RegisterRegistrationForms(RegisterForm);
    RegisterTitleEntryForms(RegisterForm);
    RegisterSalvageEntryForms(RegisterForm);
    RegisterRenewalForms(RegisterForm);
    InstallRegistrationFamilies(&services.families);
    InstallTableRepairFactory(MakeTableRepair);
    RegisterPrintingForms(RegisterForm);
    services.printing = InstallPrintingServices();
    // Company Maintenance prints its company report on the station's default printer.
    InstallCompanyReportPrinter([](const db::DataSet& company) {
        TrptCompanyReport report(company);
        SelectReportPrinter(&report);
        PrintReport(report);
    });
    // A transmission writes completed imported deals back for the dealer-management
    // system and leaves its printing to the services installed before (the printing's).
    services.dealWriteBack = std::make_unique<TDealWriteBackServices>(*services.printing.transmit);
    InstallRegtTransmitServices(services.dealWriteBack.get());
    TFormRegistry::Register(QStringLiteral("TfrmBack"), [](QWidget* parent) { return new TfrmBack(parent); });
    TFormRegistry::Register(QStringLiteral("TfrmRest"), [](QWidget* parent) { return new TfrmRest(parent); });
    TFormRegistry::Register(QStringLiteral("TfrmPurgeMaint"), [](QWidget* parent) { return new TfrmPurgeMaint(parent); });
    services.inquiry = InstallInquiryServicesOfModule();
    RegisterInquiryForms(RegisterForm);
    RegisterCompletedReportForms(RegisterForm);
    RegisterAccountingForms(RegisterForm);
    services.accounting = WireAccounting();
    services.overnight = InstallOvernightModule();
    RegisterMaintForms(RegisterForm);
    InstallDocImagingHooks();
    RegisterForm(QStringLiteral("TfrmSystemMaint"), MakeSystemMaint);
    // The scan page of System Maintenance holds the station's scanner options.
    TfrmSystemMaint::SetScanOptionsFactory([](QWidget* page) -> QWidget* {
        auto* frame = new TfraDocImageOptions(page);
        frame->LoadSettings(docimage::SettingsFile(KELBApplication->DataRoot()));
        return frame;
    });
    RequireWiredServices();
}

bool WireProgram(const std::function<void()>& wire)
{
    try {
        wire();
        return true;
    } catch (const EMissingWiring& error) {
        std::fprintf(stderr, "%s\n", error.what());
        ShowMessage(QString::fromUtf8(error.what()));
        return false;
    }
}

void WireSubsystemModules()
{
    WireRegistrationModules();
    WireInventoryModules();
    WireReportModules();
    WireInquiryModules();
    WireAccountingModules();
}

void WireTableBuilderSteps(TableBuilderSteps& steps)
{
    InstallInventoryTableSteps(steps);
    InstallInquiryTableStep(steps);
}

void EnsureProgramTables()
{
    try {
        InstallRegistrationAddressSet();
        TableBuilderSteps steps = DefaultTableBuilderSteps();
        const QString dataFolder = dmKELBTbls->KELBData();
        steps.CommHeaderTable = [dataFolder] { TdmKELBTbls::EnsureCommHeaderTable(dataFolder); };
        steps.CommTable = [dataFolder] { TdmKELBTbls::EnsureCommTable(dataFolder); };
        steps.CommRegtTable = [dataFolder] { TdmKELBTbls::EnsureCommRegtTable(dataFolder); };
        WireTableBuilderSteps(steps);
        EnsureTables(steps);
    } catch (const std::exception& error) {
        TAutoLog log;
        if (KELBApplication)
            log.SetLogFilePath(KELBApplication->LogsFolder());
        log.SetLogFileName(QStringLiteral("Error.log"));
        log.SetTimeStamp(true);
        log.WriteLine(QString::fromUtf8(error.what()));
        ShowMessage(QStringLiteral("Error creating tables"));
    }
}
