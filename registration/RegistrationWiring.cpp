#include "RegistrationWiring.h"

#include "TdmPELLOXRegt.h"
#include "data/TdmMASS.h"

#include <memory>

namespace {

std::unique_ptr<TdmPELLOXRegt> registrationModule;

} // namespace

void CreateRegistrationModules()
{
    if (registrationModule)
        return;
    registrationModule = std::make_unique<TdmPELLOXRegt>(dmMASS);
    dmPELLOXRegt = registrationModule.get();
}

void FreeRegistrationModules()
{
    dmPELLOXRegt = nullptr;
    registrationModule.reset();
}
