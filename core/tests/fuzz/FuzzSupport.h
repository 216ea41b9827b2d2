#pragma once
// What the fuzz harnesses share: the Qt application object their code needs, made once
// per process, and the check that stops the run on a broken rule.

#include <QCoreApplication>

// The process's application object, created on the first call.
inline QCoreApplication& FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A broken rule stops the run where it broke (libFuzzer keeps the input).
inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
