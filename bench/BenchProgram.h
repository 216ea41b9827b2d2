#pragma once
// The program as it stands after its start, for the benchmarks that open its windows or
// run its jobs: one application context with a signed-on station on a data root of the
// benchmark's own, and every subsystem wired in as the program wires them.

#include "BenchDataRoot.h"
#include "ProgramWiring.h"
#include "session/AppContext.h"

#include <QTemporaryDir>

struct BenchProgram {
    QTemporaryDir dir;
    // Owns the session and the modules; made before the station, which signs on in it.
    AppContext context;
    BenchStation station{dir};

    BenchProgram()
    {
        // The windows, services and families, once per process as at the program's start.
        static const bool wired = (WireSubsystems(), true);
        (void)wired;
    }
};
