#pragma once
// The demo data root's dealership, as a new installation would be set up by hand: the
// demo company with its location (as Company Maintenance enters it), its standard
// template (Company Maintenance's default template), its first stock received into the
// inventory (a range of passenger plates and decals of this year and the next two), the
// ship-to contact of its inventory orders, and the lienholder and insurance lists of the
// demo's file server, loaded as the reference update loads them.
//
// Runs on the data root the program would use (KELB_COMMON_APPDATA), before the program
// starts, at every run: each part is added only when it is not there yet, so a second
// run changes nothing. It builds the tables the program would build at its start and
// uses the same field cipher key (created here when the data root has none yet).

#include <QTextStream>

// The demo company, its Name1 and its KELBCode (the host simulator's demo company).
extern const char* const kDemoCompanyName;
extern const char* const kDemoKelbCode;
// The first serial of the demo's passenger plates and their count.
extern const char* const kDemoFirstPlate;
// The e-mail address of the demo company's ship-to contact for its inventory orders.
extern const char* const kDemoShipEmail;
constexpr int kDemoPlateCount = 50;
constexpr int kDemoDecalCount = 100;

// Seeds the data root with the program folder's environment. What was added goes to
// report, failures to errors; true when nothing failed. Leaves no process-wide object
// behind.
bool SeedDemoDataRoot(const QString& programFolder, QTextStream& report, QTextStream& errors);
