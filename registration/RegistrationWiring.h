#pragma once
// The registration subsystem's part of the program's start-up and close.

// Creates the registration data module (dmPELLOXRegt) on the data folder, linked to the
// company module (dmMASS). Start-up calls it after the reference-table module.
void CreateRegistrationModules();
// Frees the registration data module; the main window calls it when it is asked to close.
void FreeRegistrationModules();
