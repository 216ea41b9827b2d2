#include "ProgramWiring.h"

#include "data/TableBuilder.h"
#include "services/Services.h"

#ifdef ZARN_HAVE_INVENTORY
#include "InvTblBuilder.h"
#include "TInventoryServices.h"
#include "TdmPELLOXInv.h"
#include "data/TdmPELLOXTbls.h"
#endif

#ifdef ZARN_HAVE_REGISTRATION
#include "RegistrationWiring.h"
#include "TFormRegistry.h"
#endif

#include <memory>

namespace {

#ifdef ZARN_HAVE_INVENTORY
std::unique_ptr<TdmPELLOXInv> inventoryModule;
#endif

} // namespace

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

void CreateSubsystemDataModules()
{
#ifdef ZARN_HAVE_REGISTRATION
    CreateRegistrationModules();
#endif
#ifdef ZARN_HAVE_INVENTORY
    inventoryModule = std::make_unique<TdmPELLOXInv>(dmPELLOXTbls);
    dmPELLOXInv = inventoryModule.get();
#endif
}

void FreeClosingDataModules()
{
#ifdef ZARN_HAVE_INVENTORY
    dmPELLOXInv = nullptr;
    inventoryModule.reset();
#endif
#ifdef ZARN_HAVE_REGISTRATION
    FreeRegistrationModules();
#endif
}

void FreeSubsystemDataModules()
{
}
