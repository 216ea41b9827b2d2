#pragma once
// The test doubles of the services above the core (services/Services.h), installed by the
// test programs' main before any test runs: each answers as little as the tests of the
// lower subsystems rely on (see the Fake* classes). A test that wires in real services
// calls ResetTestServices when it ends.

// Installs a fresh set of the doubles and a table repair factory that makes FakeTableRepair.
void InstallFakeServices();
// Every service removed (ResetServices), then a fresh set of the doubles installed.
void ResetTestServices();
