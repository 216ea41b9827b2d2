#include "ProgramWiring.h"

#include "TFormRegistry.h"
#include "data/TableBuilder.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "host/TdmKELBTbls.h"
#include "records/RegistrationAddressSet.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#ifdef ZARN_HAVE_INVENTORY
#include "InvTblBuilder.h"
#include "TInventoryServices.h"
#include "TdmPELLOXInv.h"
#endif

#ifdef ZARN_HAVE_SETUP_TABLES
#include "TTableRepair.h"
#include "services/ITableRepair.h"
#endif

#ifdef ZARN_HAVE_HOSTSERVICES
#include "HostServicesWiring.h"
#endif

#ifdef ZARN_HAVE_SETUP_COMPANY
#include "TCompanyMaintenanceServices.h"
#endif

#ifdef ZARN_HAVE_INQUIRY
#include "InquiryWiring.h"
#endif
#ifdef ZARN_HAVE_PRINTING
#include "PrintingWiring.h"
#include "TdmPELLOXRpts.h"
#endif

#ifdef ZARN_HAVE_REGISTRATION
#include "RegistrationWiring.h"
#include "TProgramRegistrationFamilies.h"
#include "TitleEntryWiring.h"
#endif

namespace {

// Every subsystem's windows join the main window's registry by their class names.
void RegisterForm(const QString& formClass, std::function<QWidget*(QWidget*)> factory)
{
    TFormRegistry::Register(formClass, std::move(factory));
}

} // namespace

void WireSubsystems()
{
#ifdef ZARN_HAVE_HOSTSERVICES
    InstallHostServicesModule();
#endif
#ifdef ZARN_HAVE_SETUP_COMPANY
    static TCompanyMaintenanceServices companyMaintenance;
    InstallMaintenanceServices(&companyMaintenance);
    RegisterCompanyForms(RegisterForm);
#endif
#ifdef ZARN_HAVE_INVENTORY
    static TInventoryServices inventory;
    InstallInventoryServices(&inventory);
#endif
#ifdef ZARN_HAVE_REGISTRATION
    RegisterRegistrationForms(RegisterForm);
    RegisterTitleEntryForms(RegisterForm);
    static TProgramRegistrationFamilies families;
    InstallRegistrationFamilies(&families);
#endif
#ifdef ZARN_HAVE_SETUP_TABLES
    InstallTableRepairFactory(MakeTableRepair);
#endif
#ifdef ZARN_HAVE_PRINTING
    RegisterPrintingForms(RegisterForm);
    InstallPrintingServices();
#endif
#ifdef ZARN_HAVE_INQUIRY
    InstallInquiryServicesOfModule();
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
