/*
 * Connects the inquiry code to the rest of the program: it makes the data module, fills the table
 * builder's inquiry step, installs the services and registers the windows. The installed services
 * object keeps no module of its own; for a call that needs one it looks up dmKelbData at that
 * moment and forwards to a short-lived TInquiryServices. Database work therefore needs the module
 * made first, while tickets and the eForms page go through static functions and work without it.
 */
#include "InquiryWiring.h"

#include "TFrmInquiryInput.h"
#include "TFrmKelbInquiry.h"
#include "TInquiryServices.h"
#include "TfrmRecoverList.h"
#include "TdmKelbData.h"

#include "data/TableBuilder.h"
#include "data/TdmPELLOXData.h"
#include "env/TKELBApplication.h"
#include "db/DatabaseError.h"
#include "services/Services.h"
#include "session/AppContext.h"

#include <memory>

namespace {

std::shared_ptr<db::Database> DataDatabase()
{
    // Fails with a database error the callers can report, instead of going through a null module.
    if (!dmPELLOXData)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The data folder's database is not open."));
    return dmPELLOXData->MAData();
}

// The services follow whichever inquiry module the program holds.
class TModuleInquiryServices final : public IInquiryServices {
public:
    bool VerifyInsurance(db::DataSet& regt) override { return Services().VerifyInsurance(regt); }
    bool CreateVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind,
                              const QString& plateType, const QString& reasonCode) override
    {
        return Services().CreateVehicleInquiry(control, value, kind, plateType, reasonCode);
    }
    bool TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind,
                                const QString& plateType) override
    {
        return Services().TransmitVehicleInquiry(control, value, kind, plateType);
    }
    bool FindInquiryAnswer(const QString& control, QHash<QString, QString>& columns) override
    {
        return Services().FindInquiryAnswer(control, columns);
    }
    bool ExecuteNameInquiry() override { return Services().ExecuteNameInquiry(); }
    QString GetHostTicket(const QString& kelbCode, const QString& service) override
    {
        return TInquiryServices::HostTicket(kelbCode, service);
    }
    void OpenEForm(const QString& ticket, const QString& control) override
    {
        TInquiryServices::EForm(ticket, control);
    }

private:
    // Built anew for each call and returned by value, so a module that was replaced in the
    // meantime is picked up. The object holds a reference to the module and must not be kept
    // beyond the call.
    static TInquiryServices Services()
    {
        if (!dmKelbData)
            throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The inquiry module is not made."));
        return TInquiryServices(*dmKelbData);
    }
};

} // namespace

void CreateInquiryModules(AppContext& context)
{
    // A second call changes nothing. Without a current environment the module is made with an
    // empty machine code.
    if (!context.Holds<TdmKelbData>()) {
        const TKELBApplication* environment = context.CurrentEnvironment();
        context.Install(std::make_unique<TdmKelbData>(DataDatabase(), environment ? environment->MachineCode() : QString()),
                        {AppContext::ModuleStage::AfterCommunication});
    }
}

void InstallInquiryTableStep(TableBuilderSteps& steps)
{
    // The database is looked up when the step runs, not here, so the step can be installed before
    // the data folder is open.
    steps.InquiryTable = [] { TdmKelbData::CreateInquiryTable(DataDatabase()); };
}

std::unique_ptr<IInquiryServices> InstallInquiryServicesOfModule()
{
    auto services = std::make_unique<TModuleInquiryServices>();
    // The registry gets the bare pointer; ownership goes to the caller with the return value.
    InstallInquiryServices(services.get());
    return services;
}

void RegisterInquiryForms(const std::function<void(const QString& formClass, std::function<QWidget*(QWidget*)> factory)>& add)
{
    // Factories are handed over, not windows: a window is made when its factory is called, under
    // the parent given then.
    add(QStringLiteral("TFrmKelbInquiry"), [](QWidget* parent) -> QWidget* { return new TFrmKelbInquiry(parent); });
    add(QStringLiteral("TFrmInquiryInput"), [](QWidget* parent) -> QWidget* { return new TFrmInquiryInput(parent); });
    add(QStringLiteral("TfrmRecoverList"), [](QWidget* parent) -> QWidget* { return new TfrmRecoverList(parent); });
}
