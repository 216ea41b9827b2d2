#pragma once
// A test double: the host services: the overnight run does only what its
// window does when it closes, so that the billing station's schedule, the maintenance
// file and the main window behave as after a real run: today becomes the process date,
// the run is scheduled again, TEMP/PELLOXMaint.ccf is deleted, the company table opened,
// the main window enabled and the company list refreshed.

#include "services/IHostServices.h"

class FakeHostServices final : public IHostServices {
public:
    void RunOvernightProcess(IOvernightHost& host) override;
};
