#include "ProgramWiring.h"

#include "TFormRegistry.h"
#include "data/TableBuilder.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "records/RegistrationAddressSet.h"
#include "services/IMaintenanceServices.h"
#include "services/Services.h"
#include "services/StandInMaintenanceServices.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include "WirrelWindows.h"

#ifdef ZARN_HAVE_INVENTORY
#include "InvTblBuilder.h"
#include "InvWindowsWiring.h"
#include "TInvOrderStatusReporter.h"
#include "TInventoryServices.h"
#include "TdmPELLOXInv.h"
#include "TfrmInvOrd.h"
#endif

#ifdef ZARN_HAVE_SETUP_TABLES
#include "TTableRepair.h"
#include "services/ITableRepair.h"
#endif

#ifdef ZARN_HAVE_HOSTSERVICES
#include "HostServicesWiring.h"
#endif

#ifdef ZARN_HAVE_VIN
#include "TdmPELLOXPolk.h"
#endif

#ifdef ZARN_HAVE_SETUP_COMPANY
#include "CompanyReport.h"
#include "TCompanyMaintenanceServices.h"
#endif

#ifdef ZARN_HAVE_INQUIRY
#include "InquiryWiring.h"
#include "CompletedReportWiring.h"
#endif
#ifdef ZARN_HAVE_ACCOUNTING
#include "AccountingWindowsWiring.h"
#endif
#ifdef ZARN_HAVE_OVERNIGHT
#include "OvernightWiring.h"
#endif
#ifdef ZARN_HAVE_MIGRATION
#include "TfrmEncDBMigrate.h"
#endif
#ifdef ZARN_HAVE_PRINTING
#include "PrintingWiring.h"
#include "TdmPELLOXRpts.h"
#include "TZARNPrinterSetting.h"
#include "TfrmReportPreview.h"
#include "TrptCompanyReport.h"
#endif

#ifdef ZARN_HAVE_SETUP_BACKUP
#include "PurgeSteps.h"
#include "TfrmBack.h"
#include "TfrmPurgeMaint.h"
#include "TfrmRest.h"
#endif

#ifdef ZARN_HAVE_SETUP_MAINT
#include "MaintForms.h"
#endif
#ifdef ZARN_HAVE_IMAGING
#include "DocImagingWiring.h"
#include "TDocImageSetting.h"
#include "TfraDocImageOptions.h"
#endif
#ifdef ZARN_HAVE_SETUP_SYSMAINT
#include "TdmdAI.h"
#include "TfrmSystemMaint.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "settings/TGlobal.h"
#include <QAction>
#endif

#ifdef ZARN_HAVE_REGISTRATION
#include "RegistrationWiring.h"
#include "TProgramRegistrationFamilies.h"
#include "SalvageEntryWiring.h"
#include "TfrmRenEntryDlg.h"
#include "TDealWriteBackServices.h"
#include "TitleEntryWiring.h"
#endif

namespace {

// Every subsystem's windows join the main window's registry by their class names.
void RegisterForm(const QString& formClass, std::function<QWidget*(QWidget*)> factory)
{
    TFormRegistry::Register(formClass, std::move(factory));
}

// Set-up and database maintenance as far as it is built; the rest answers as the
// stand-in does.
class ProgramMaintenanceServices final : public IMaintenanceServices {
public:
    bool EnsureCompanyExists() override
    {
#ifdef ZARN_HAVE_SETUP_COMPANY
        return ::EnsureCompanyExists();
#else
        return m_standIn.EnsureCompanyExists();
#endif
    }
    bool RunMigration() override
    {
#ifdef ZARN_HAVE_MIGRATION
        return RunEncDBMigration();
#else
        return m_standIn.RunMigration();
#endif
    }
    std::unique_ptr<ITableRepair> CreateTableRepair() override { return m_standIn.CreateTableRepair(); }
    void PurgeRun() override
    {
#ifdef ZARN_HAVE_SETUP_BACKUP
        RunPurge();
#else
        m_standIn.PurgeRun();
#endif
    }
    bool PurgeAvailable() const override
    {
#ifdef ZARN_HAVE_SETUP_BACKUP
        return true;
#else
        return false;
#endif
    }

private:
    StandInMaintenanceServices m_standIn;
};

#ifdef ZARN_HAVE_SETUP_SYSMAINT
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
#endif

} // namespace

void WireSubsystems()
{
    wirrel::InstallLibraryWindows();
    static ProgramMaintenanceServices maintenance;
    InstallMaintenanceServices(&maintenance);
#ifdef ZARN_HAVE_HOSTSERVICES
    InstallHostServicesModule();
#endif
#ifdef ZARN_HAVE_VIN
    InstallVinModule();
#endif
#ifdef ZARN_HAVE_SETUP_COMPANY
    RegisterCompanyForms(RegisterForm);
#endif
#ifdef ZARN_HAVE_INVENTORY
    static TInventoryServices inventory;
    InstallInventoryServices(&inventory);
    static TInvOrderStatusReporter statusReporter;
    InstallInvStatusReporter(&statusReporter);
    RegisterForm(QStringLiteral("TfrmInvOrd"), [](QWidget* parent) { return new TfrmInvOrd(parent); });
    RegisterInventoryForms(RegisterForm);
#endif
#ifdef ZARN_HAVE_REGISTRATION
    RegisterRegistrationForms(RegisterForm);
    RegisterTitleEntryForms(RegisterForm);
    RegisterSalvageEntryForms(RegisterForm);
    RegisterRenewalForms(RegisterForm);
    static TProgramRegistrationFamilies families;
    InstallRegistrationFamilies(&families);
#endif
#ifdef ZARN_HAVE_SETUP_TABLES
    InstallTableRepairFactory(MakeTableRepair);
#endif
#ifdef ZARN_HAVE_PRINTING
    RegisterPrintingForms(RegisterForm);
    InstallPrintingServices();
#ifdef ZARN_HAVE_SETUP_COMPANY
    // Company Maintenance prints its company report on the station's default printer.
    InstallCompanyReportPrinter([](const db::DataSet& company) {
        TrptCompanyReport report(company);
        SelectReportPrinter(&report);
        PrintReport(report);
    });
#endif
#endif
#ifdef ZARN_HAVE_REGISTRATION
    // A transmission writes completed imported deals back for the dealer-management
    // system and leaves its printing to the services installed before (the printing's).
    static TDealWriteBackServices dealWriteBack(&RegtTransmitServices());
    InstallRegtTransmitServices(&dealWriteBack);
#endif
#ifdef ZARN_HAVE_SETUP_BACKUP
    TFormRegistry::Register(QStringLiteral("TfrmBack"), [](QWidget* parent) { return new TfrmBack(parent); });
    TFormRegistry::Register(QStringLiteral("TfrmRest"), [](QWidget* parent) { return new TfrmRest(parent); });
    TFormRegistry::Register(QStringLiteral("TfrmPurgeMaint"), [](QWidget* parent) { return new TfrmPurgeMaint(parent); });
#endif
#ifdef ZARN_HAVE_INQUIRY
    InstallInquiryServicesOfModule();
    RegisterInquiryForms(RegisterForm);
    RegisterCompletedReportForms(RegisterForm);
#endif
#ifdef ZARN_HAVE_ACCOUNTING
    RegisterAccountingForms(RegisterForm);
    WireAccounting();
#endif
#ifdef ZARN_HAVE_OVERNIGHT
    InstallOvernightModule();
#endif
#ifdef ZARN_HAVE_SETUP_MAINT
    RegisterMaintForms(RegisterForm);
#endif
#ifdef ZARN_HAVE_IMAGING
    InstallDocImagingHooks();
#endif
#ifdef ZARN_HAVE_SETUP_SYSMAINT
    RegisterForm(QStringLiteral("TfrmSystemMaint"), MakeSystemMaint);
#ifdef ZARN_HAVE_IMAGING
    // The scan page of System Maintenance holds the station's scanner options.
    TfrmSystemMaint::SetScanOptionsFactory([](QWidget* page) -> QWidget* {
        auto* frame = new TfraDocImageOptions(page);
        frame->LoadSettings(docimage::SettingsFile(KELBApplication->DataRoot()));
        return frame;
    });
#endif
#endif
}

void WireSubsystemModules()
{
#ifdef ZARN_HAVE_REGISTRATION
    WireRegistrationModules();
#endif
#ifdef ZARN_HAVE_INVENTORY
    WireInventoryModules();
#endif
#ifdef ZARN_HAVE_PRINTING
    WireReportModules();
#endif
#ifdef ZARN_HAVE_INQUIRY
    WireInquiryModules();
#endif
#ifdef ZARN_HAVE_ACCOUNTING
    WireAccountingModules();
#endif
}

void WireTableBuilderSteps(TableBuilderSteps& steps)
{
#ifdef ZARN_HAVE_INVENTORY
    InstallInventoryTableSteps(steps);
#else
    Q_UNUSED(steps);
#endif
#ifdef ZARN_HAVE_INQUIRY
    InstallInquiryTableStep(steps);
#endif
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
