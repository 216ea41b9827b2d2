#include "ProgramWiring.h"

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

#ifdef ZARN_HAVE_SETUP_BACKUP
#include "PurgeSteps.h"
#include "TFormRegistry.h"
#include "TfrmBack.h"
#include "TfrmPurgeMaint.h"
#include "TfrmRest.h"
#include "services/IMaintenanceServices.h"
#include "services/StandInMaintenanceServices.h"
#endif

#ifdef ZARN_HAVE_REGISTRATION
#include "RegistrationWiring.h"
#include "TFormRegistry.h"
#include "TProgramRegistrationFamilies.h"
#include "TitleEntryWiring.h"
#endif

#ifdef ZARN_HAVE_SETUP_BACKUP
namespace {

// Database maintenance as far as it is built: the purge is real, the rest still the
// stand-in's.
class ProgramMaintenanceServices final : public IMaintenanceServices {
public:
    bool EnsureCompanyExists() override { return m_standIn.EnsureCompanyExists(); }
    bool RunMigration() override { return m_standIn.RunMigration(); }
    std::unique_ptr<ITableRepair> CreateTableRepair() override { return m_standIn.CreateTableRepair(); }
    void PurgeRun() override { RunPurge(); }

private:
    StandInMaintenanceServices m_standIn;
};

} // namespace
#endif

void WireSubsystems()
{
#ifdef ZARN_HAVE_INVENTORY
    static TInventoryServices inventory;
    InstallInventoryServices(&inventory);
#endif
#ifdef ZARN_HAVE_REGISTRATION
    RegisterRegistrationForms([](const QString& formClass, std::function<QWidget*(QWidget*)> factory) {
        TFormRegistry::Register(formClass, std::move(factory));
    });
    RegisterTitleEntryForms([](const QString& formClass, std::function<QWidget*(QWidget*)> factory) {
        TFormRegistry::Register(formClass, std::move(factory));
    });
    static TProgramRegistrationFamilies families;
    InstallRegistrationFamilies(&families);
#endif
#ifdef ZARN_HAVE_SETUP_TABLES
    InstallTableRepairFactory(MakeTableRepair);
#endif
#ifdef ZARN_HAVE_SETUP_BACKUP
    TFormRegistry::Register(QStringLiteral("TfrmBack"), [](QWidget* parent) { return new TfrmBack(parent); });
    TFormRegistry::Register(QStringLiteral("TfrmRest"), [](QWidget* parent) { return new TfrmRest(parent); });
    TFormRegistry::Register(QStringLiteral("TfrmPurgeMaint"), [](QWidget* parent) { return new TfrmPurgeMaint(parent); });
    static ProgramMaintenanceServices maintenance;
    InstallMaintenanceServices(&maintenance);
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
}

void WireTableBuilderSteps(TableBuilderSteps& steps)
{
#ifdef ZARN_HAVE_INVENTORY
    InstallInventoryTableSteps(steps);
#else
    Q_UNUSED(steps);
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
