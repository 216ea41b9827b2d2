#pragma once
// A file layer under the database engine for the tests of what a killed or starved write
// leaves: it passes everything to the engine's own layer and, when told to, kills the
// process in the middle of a transaction's writes to a database file, or answers every
// write with a full disk. Installed as the engine's default, it serves every connection
// opened after it, the program's own included.

#include <QList>
#include <QString>

namespace faultvfs {

// Makes the layer the engine's default (once per process).
void Install();

// Kills the process (SIGKILL) at the write-th page written to a database file
// (tables.sqlite) by the transaction-th transaction that writes one (opens its rollback
// journal), counted from this call; nothing when that transaction ends before. Just
// before its first page reaches the file, the file is copied to BeforeKillCopy(<file>):
// the database as the transaction found it. The file is named on the error output
// ("kill target: <file>").
void ArmKill(int transaction, int write);
QString BeforeKillCopy(const QString& databaseFile);

// Every write fails as on a full disk while on.
void SetDiskFull(bool on);

// The pages each transaction that opened a journal of a database file wrote to it since
// ArmKill, in their order (0: it was rolled back, or wrote nothing).
QList<int> PagesPerTransaction();

} // namespace faultvfs
