#pragma once
// Where the program puts the subsystems together: the windows each subsystem opens from
// the main window, its services, its data modules and its steps of the start-up table
// builder. A subsystem that is not built yet leaves its entries to the stand-ins, and the
// main window keeps the entries of its windows disabled.

struct TableBuilderSteps;

// Registers the subsystems' windows and installs their services (once per process).
void WireSubsystems();
// Lets the application context make the subsystems' data modules at their place in the
// start-up (the start-up sequence calls it).
void WireSubsystemModules();
// Adds the subsystems' steps to the table builder's steps.
void WireTableBuilderSteps(TableBuilderSteps& steps);
// Creates every missing table of the program and upgrades old layouts (at start-up and
// after a restore). A failing step is reported by the builder ("Error creating tables");
// so is a failure of the builder itself, which is also written to the error log. The
// program goes on either way.
void EnsureProgramTables();
