#pragma once
// Installs the overnight run as the host services' overnight process.

void InstallOvernightModule();
