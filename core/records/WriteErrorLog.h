#pragma once
// The application's automatic error log as the shared routines reach it. The main window
// owns the log (its ErrorLog) and hands it over here when it creates it.

#include <QString>

class TAutoLog;

// The log WriteErrorLog writes to; nullptr for none. The log is watched: once it is
// destroyed, WriteErrorLog writes nothing again.
void SetApplicationErrorLog(TAutoLog* log);
TAutoLog* ApplicationErrorLog();

// Hands the line to the application's automatic log when there is one (which swallows
// its own failures); does nothing otherwise.
void WriteErrorLog(const QString& line);
