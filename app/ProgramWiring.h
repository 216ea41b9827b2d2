#pragma once
// Where the program puts the subsystems together: the windows each subsystem opens from
// the main window, its services, its data modules and its steps of the start-up table
// builder. A subsystem that is not built yet leaves its entries to the stand-ins, and the
// main window keeps the entries of its windows disabled.

struct TableBuilderSteps;

// Registers the subsystems' windows and installs their services (once per process).
void WireSubsystems();
// Adds the subsystems' steps to the table builder's steps.
void WireTableBuilderSteps(TableBuilderSteps& steps);

// The subsystems' data modules of the start-up, after the reference-table module and in
// the order of the start-up (registrations, reports, inventory).
void CreateSubsystemDataModules();
// When the main window is asked to close: the inventory and registration modules go.
void FreeClosingDataModules();
// When the main window goes: every other module of the subsystems.
void FreeSubsystemDataModules();
