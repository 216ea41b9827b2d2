#include "OvernightWiring.h"

#include "TfrmOverNight.h"
#include "services/IHostServices.h"
#include "services/Services.h"

namespace {

class OvernightHostServices final : public IHostServices {
public:
    void RunOvernightProcess(IOvernightHost& host) override { ::RunOvernightProcess(host); }
};

} // namespace

void InstallOvernightModule()
{
    static OvernightHostServices services;
    InstallHostServices(&services);
}
