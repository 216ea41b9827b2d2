/*
 * Connects the host's request for an overnight run to the window that performs it.
 */
#include "OvernightWiring.h"

#include "TfrmOverNight.h"
#include "services/IHostServices.h"
#include "services/Services.h"

namespace {

class OvernightHostServices final : public IHostServices {
public:
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    void RunOvernightProcess(IOvernightHost& host) override { ::RunOvernightProcess(host); }
};

} // namespace

std::unique_ptr<IHostServices> InstallOvernightModule()
{
    auto services = std::make_unique<OvernightHostServices>();
    InstallHostServices(services.get());
    return services;
}
