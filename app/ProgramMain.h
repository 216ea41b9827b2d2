#pragma once
// The program's run: the start-up sequence, then the main window and the message loop.

#include <QString>

// Runs the program in the application object that exists. A start-up that ended shows
// no window and runs no message loop: the result is 1 (0 for a second instance, which
// brought the running one to the front). Otherwise the result of the message loop.
// programFolder empty: the folder of the running executable.
int RunProgram(const QString& programFolder = QString());
