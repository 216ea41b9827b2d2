/*
 * Keeps one table of subsystem objects and walks it for each phase of the start-up: services and
 * windows first, then the data modules through the application context, then the steps of the
 * table builder. The objects are made on first use and stay until the process ends, because the
 * installers receive plain pointers to services that the subsystems own. The order of the table
 * matters, since a subsystem may use what an earlier one has installed.
 */
#include "ProgramWiring.h"

#include "AccountingModule.h"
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
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "session/Subsystem.h"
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
#include <vector>

namespace {

// Every subsystem's windows join the main window's registry by their class names.
void RegisterForm(const QString& formClass, ISubsystem::FormFactory factory)
{
    TFormRegistry::Register(formClass, std::move(factory));
}

// Set-up and database maintenance.
class ProgramMaintenanceServices final : public IMaintenanceServices {
public:
    // The leading :: picks the free function; without it the method would call itself without end.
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
    // InitEnc may be null, and the module is then given no cipher here.
    if (InitEnc)
        module->SetCipher(&InitEnc->Cipher());
    const int companyId = Global->GetCompanySel();
    // Finds the selected company by its id. When no entry matches, SetCompany is not called and
    // the form is still made.
    for (const sysmaint::CompanyItem& company : sysmaint::Companies(KELBApplication->DataFolder()))
        if (company.companyId == companyId)
            module->SetCompany({company.companyId, company.kelbCode, company.state, company.name},
                               Global->GetAcctIntrfcType(companyId));
    // The module goes over to the form here and the local pointer is empty afterwards, so the
    // cipher and the company have to be set before this line.
    TfrmSystemMaint* form = TfrmSystemMaint::Create(std::move(module), parent);
    // The button is found by its object name. With no parent, or no action of that name below it,
    // the form works without the connection.
    if (QAction* button = parent ? parent->findChild<QAction*>(QStringLiteral("actAccounting")) : nullptr)
        QObject::connect(form, &TfrmSystemMaint::AccountingButtonChanged, button, &QAction::setVisible);
    return form;
}

// The host-communication library's own windows.
class HostLibrarySubsystem final : public ISubsystem {
public:
    void InstallServices() override { wirrel::InstallLibraryWindows(); }
};

// The host services and their credential cache.
class HostServicesSubsystem final : public ISubsystem {
public:
    void InstallServices() override { m_credentials = InstallHostServicesModule(); }

private:
    // Owns the cache that the installer returns; if the result were dropped, the cache would be
    // destroyed at once.
    std::unique_ptr<ICredentialCache> m_credentials;
};

class VinSubsystem final : public ISubsystem {
public:
    void InstallServices() override { InstallVinModule(); }
};

// Set-up and database maintenance: companies, table repair, backup and restore, purge,
// the maintenance lists and System Maintenance.
class SetupSubsystem final : public ISubsystem {
public:
    void InstallServices() override
    {
        // The installer gets the address of a member, so this subsystem must outlive every use of
        // the maintenance services.
        InstallMaintenanceServices(&m_maintenance);
        InstallTableRepairFactory(MakeTableRepair);
        // Company Maintenance prints its company report on the station's default printer.
        InstallCompanyReportPrinter([](const db::DataSet& company) {
            TrptCompanyReport report(company);
            // The printer is chosen before the report is printed; the report itself lives only for
            // this one call.
            SelectReportPrinter(&report);
            PrintReport(report);
        });
        // The scan page of System Maintenance holds the station's scanner options.
        TfrmSystemMaint::SetScanOptionsFactory([](QWidget* page) -> QWidget* {
            auto* frame = new TfraDocImageOptions(page);
            // The data root is read when the page asks for its frame, not when the factory is
            // installed, so KELBApplication is first needed at that moment.
            frame->LoadSettings(docimage::SettingsFile(KELBApplication->DataRoot()));
            return frame;
        });
    }
    void RegisterForms(const RegisterForm& registerForm) override
    {
        RegisterCompanyForms(registerForm);
        registerForm(QStringLiteral("TfrmBack"), [](QWidget* parent) { return new TfrmBack(parent); });
        registerForm(QStringLiteral("TfrmRest"), [](QWidget* parent) { return new TfrmRest(parent); });
        registerForm(QStringLiteral("TfrmPurgeMaint"), [](QWidget* parent) { return new TfrmPurgeMaint(parent); });
        RegisterMaintForms(registerForm);
        // This window is made by a function of its own because it needs a module, a company and a
        // connection besides its parent.
        registerForm(QStringLiteral("TfrmSystemMaint"), MakeSystemMaint);
    }

private:
    ProgramMaintenanceServices m_maintenance;
};

class RegistrationSubsystem final : public ISubsystem {
public:
    void RegisterForms(const RegisterForm& registerForm) override { RegisterRegistrationForms(registerForm); }
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        // The method is told which stage the start-up has reached. Acting on one stage only keeps
        // the modules from being made again when it is called for another.
        if (stage == ModuleStage::AfterReferences)
            CreateRegistrationModules(context);
    }
};

// The title, salvage and renewal entries and the families of transaction types.
class EntryVariantsSubsystem final : public ISubsystem {
public:
    void InstallServices() override { InstallRegistrationFamilies(&m_families); }
    void RegisterForms(const RegisterForm& registerForm) override
    {
        RegisterTitleEntryForms(registerForm);
        RegisterSalvageEntryForms(registerForm);
        RegisterRenewalForms(registerForm);
    }

private:
    TProgramRegistrationFamilies m_families;
};

class PrintingSubsystem final : public ISubsystem {
public:
    // The result is kept as a member because TransmitServices hands out a reference to one of its
    // parts.
    void InstallServices() override { m_services = InstallPrintingServices(); }
    void RegisterForms(const RegisterForm& registerForm) override { RegisterPrintingForms(registerForm); }
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        if (stage == ModuleStage::AfterReferences)
            CreateReportModules(context);
    }
    // Dereferences the pointer without a test, so it may be called only after InstallServices has
    // filled m_services.
    IRegtTransmitServices& TransmitServices() const { return *m_services.transmit; }

private:
    PrintingServices m_services;
};

// The inventory and its windows, with the inventory orders.
class InventorySubsystem final : public ISubsystem {
public:
    void InstallServices() override
    {
        // Both installers get addresses of members, which stay valid because the subsystem is part
        // of a static object.
        InstallInventoryServices(&m_services);
        InstallInvStatusReporter(&m_statusReporter);
    }
    void RegisterForms(const RegisterForm& registerForm) override
    {
        registerForm(QStringLiteral("TfrmInvOrd"), [](QWidget* parent) { return new TfrmInvOrd(parent); });
        RegisterInventoryForms(registerForm);
    }
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        if (stage == ModuleStage::AfterReferences)
            CreateInventoryModules(context);
    }
    void AddTableSteps(TableBuilderSteps& steps) override { InstallInventoryTableSteps(steps); }

private:
    TInventoryServices m_services;
    TInvOrderStatusReporter m_statusReporter;
};

// A transmission writes completed imported deals back for the dealer-management system
// and leaves its printing to the printing's services (installed before).
class DealImportSubsystem final : public ISubsystem {
public:
    // Only the reference is stored here. The printing has no services yet when the table is built,
    // so asking for them has to wait for InstallServices.
    explicit DealImportSubsystem(const PrintingSubsystem& printing) : m_printing(printing) {}
    void InstallServices() override
    {
        // The new object is built around the printing's transmit services and is then installed
        // itself. The installer gets a plain pointer, so m_writeBack must keep the object as long
        // as transmissions may use it.
        m_writeBack = std::make_unique<TDealWriteBackServices>(m_printing.TransmitServices());
        InstallRegtTransmitServices(m_writeBack.get());
    }

private:
    const PrintingSubsystem& m_printing;
    std::unique_ptr<TDealWriteBackServices> m_writeBack;
};

class InquirySubsystem final : public ISubsystem {
public:
    void InstallServices() override { m_services = InstallInquiryServicesOfModule(); }
    void RegisterForms(const RegisterForm& registerForm) override
    {
        RegisterInquiryForms(registerForm);
        RegisterCompletedReportForms(registerForm);
    }
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        // The inquiry modules wait for the stage after the communication, unlike the registration,
        // report and inventory modules, which are made at AfterReferences.
        if (stage == ModuleStage::AfterCommunication)
            CreateInquiryModules(context);
    }
    void AddTableSteps(TableBuilderSteps& steps) override { InstallInquiryTableStep(steps); }

private:
    std::unique_ptr<IInquiryServices> m_services;
};

class AccountingSubsystem final : public ISubsystem {
public:
    void InstallServices() override { m_services = WireAccounting(); }
    void RegisterForms(const RegisterForm& registerForm) override { RegisterAccountingForms(registerForm); }
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        // Made at the same stage as the inquiry modules, and after them if the context walks the
        // table in order.
        if (stage == ModuleStage::AfterCommunication)
            accounting::CreateAccountingModules(context);
    }

private:
    std::unique_ptr<IAccountingServices> m_services;
};

class OvernightSubsystem final : public ISubsystem {
public:
    void InstallServices() override { m_services = InstallOvernightModule(); }

private:
    // Keeps the services that the overnight installer returns alive; nothing else in this class
    // refers to them.
    std::unique_ptr<IHostServices> m_services;
};

class DocImagingSubsystem final : public ISubsystem {
public:
    void InstallServices() override { InstallDocImagingHooks(); }
};

// The program's subsystems, alive for the rest of the process, in the start-up's order
// (their data modules are made in this order too).
struct ProgramSubsystems {
    HostLibrarySubsystem hostLibrary;
    HostServicesSubsystem hostServices;
    VinSubsystem vin;
    SetupSubsystem setup;
    RegistrationSubsystem registration;
    EntryVariantsSubsystem entryVariants;
    PrintingSubsystem printing;
    InventorySubsystem inventory;
    // Members are built in the order of their declaration and destroyed in reverse, so printing
    // has to stand above this line: it then exists before dealImport refers to it and outlives it.
    DealImportSubsystem dealImport{printing};
    InquirySubsystem inquiry;
    AccountingSubsystem accounting;
    OvernightSubsystem overnight;
    DocImagingSubsystem docImaging;

    // The pointers lead into this object, so it must not be copied or moved once the table is in
    // use. A new subsystem needs an entry here as well as a member, or no walk will reach it.
    std::vector<ISubsystem*> Table()
    {
        return {&hostLibrary, &hostServices, &vin,       &setup,   &registration, &entryVariants, &printing,
                &inventory,   &dealImport,   &inquiry,   &accounting, &overnight,  &docImaging};
    }
};

const std::vector<ISubsystem*>& Subsystems()
{
    // Both statics are made on the first call, in this order, so the table is taken from a
    // finished object. Later calls return the same list, and with it the same subsystems with
    // their installed services.
    static ProgramSubsystems subsystems;
    static const std::vector<ISubsystem*> table = subsystems.Table();
    return table;
}

} // namespace

void WireSubsystems()
{
    // Each subsystem installs its services and registers its windows before the next has its turn,
    // so an InstallServices may count on the services of earlier entries but not on those of later
    // ones.
    for (ISubsystem* subsystem : Subsystems()) {
        subsystem->InstallServices();
        // Here RegisterForm is the function above; inside the subsystem classes the same word
        // names a type of ISubsystem.
        subsystem->RegisterForms(RegisterForm);
    }
    // The test comes after the whole walk, because until then the services of later subsystems are
    // still missing.
    RequireWiredServices();
}

bool WireProgram(const std::function<void()>& wire)
{
    // Only a missing wiring becomes the answer false; any other exception passes on to the caller.
    try {
        wire();
        return true;
    } catch (const EMissingWiring& error) {
        // Written before the message box, so the text is out even if nobody answers the box.
        std::fprintf(stderr, "%s\n", error.what());
        ShowMessage(QString::fromUtf8(error.what()));
        return false;
    }
}

void WireSubsystemModules()
{
    // Hands over the same objects that WireSubsystems walks, so a CreateModules call meets the
    // services its subsystem installed.
    AppContext::SetSubsystems(Subsystems());
}

void WireTableBuilderSteps(TableBuilderSteps& steps)
{
    // Steps are added in table order to whatever the caller has already put into the builder's
    // steps.
    for (ISubsystem* subsystem : Subsystems())
        subsystem->AddTableSteps(steps);
}

void EnsureProgramTables()
{
    try {
        // Stands inside the try, so that a failure here is logged and reported like one of the
        // table builder.
        InstallRegistrationAddressSet();
        TableBuilderSteps steps = DefaultTableBuilderSteps();
        // The folder is read once and copied into each step, so the steps do not depend on
        // dmKELBTbls when they run.
        const QString dataFolder = dmKELBTbls->KELBData();
        steps.CommHeaderTable = [dataFolder] { TdmKELBTbls::EnsureCommHeaderTable(dataFolder); };
        steps.CommTable = [dataFolder] { TdmKELBTbls::EnsureCommTable(dataFolder); };
        steps.CommRegtTable = [dataFolder] { TdmKELBTbls::EnsureCommRegtTable(dataFolder); };
        // The subsystems come after the defaults and the three communication steps, and before
        // EnsureTables, which can run only what is set by then.
        WireTableBuilderSteps(steps);
        EnsureTables(steps);
    } catch (const std::exception& error) {
        TAutoLog log;
        // The failure may come while there is no application object; the log then keeps its own
        // default path. Path, name and time stamp are set before the line is written, so that they
        // apply to it.
        if (KELBApplication)
            log.SetLogFilePath(KELBApplication->LogsFolder());
        log.SetLogFileName(QStringLiteral("Error.log"));
        log.SetTimeStamp(true);
        log.WriteLine(QString::fromUtf8(error.what()));
        // The clerk sees only this fixed text; the exception's own message goes to the log.
        ShowMessage(QStringLiteral("Error creating tables"));
    }
}
