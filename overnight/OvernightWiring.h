#pragma once
// Puts the overnight run in place of the host services' stand-in.

void InstallOvernightModule();
