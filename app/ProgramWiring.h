#pragma once
// Where the program puts the subsystems together: one table of the subsystems (ISubsystem),
// in the start-up's order, which each part of the start-up walks: the windows each
// subsystem opens from the main window, its services, its data modules and its steps of
// the start-up table builder.

#include <functional>

struct TableBuilderSteps;

// Registers the subsystems' windows and installs their services (once per process). A
// service left unwired is a fault of the program: EMissingWiring names every one.
void WireSubsystems();
// The wiring of the program's start (WireSubsystems unless told otherwise): a missing
// wiring is told to the clerk and on the error output, and the answer is false (the
// program ends).
bool WireProgram(const std::function<void()>& wire = WireSubsystems);
// Hands the table to the application context, which lets each subsystem make its data
// modules at their place in the start-up (the start-up sequence calls it).
void WireSubsystemModules();
// Adds the subsystems' steps to the table builder's steps.
void WireTableBuilderSteps(TableBuilderSteps& steps);
// Creates every missing table of the program and upgrades old layouts (at start-up and
// after a restore). A failing step is reported by the builder ("Error creating tables");
// so is a failure of the builder itself, which is also written to the error log. The
// program goes on either way.
void EnsureProgramTables();
