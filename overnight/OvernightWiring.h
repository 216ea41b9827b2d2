#pragma once
// Installs the overnight run as the host services' overnight process; the caller keeps
// the services for as long as they stay installed.

#include <memory>

class IHostServices;

[[nodiscard]] std::unique_ptr<IHostServices> InstallOvernightModule();
