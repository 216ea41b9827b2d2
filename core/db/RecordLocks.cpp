#include "db/RecordLocks.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "env/StationCode.h"
#include "session/Clock.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace db {

namespace {

const QString InsertSql = QStringLiteral(
    "INSERT INTO RecordLocks (TableName, RecordKey, MachineCode, ProcessId, LockTime) "
    "SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS "
    "(SELECT 1 FROM RecordLocks WHERE TableName = ? AND RecordKey = ?)");

bool TryInsert(Database& database, const QString& table, const QString& key, const QString& machine, qint64 pid)
{
    const QString now = Clock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return database.Execute(InsertSql, {table.toUpper(), key, machine, pid, now, table.toUpper(), key}) == 1;
}

} // namespace

bool RecordLocks::ProcessAlive(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

void RecordLocks::EnsureTable(Database& database)
{
    if (database.TableExists(QStringLiteral("RecordLocks")))
        return;
    database.Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS RecordLocks (TableName VARCHAR(64), RecordKey VARCHAR(255), "
        "MachineCode VARCHAR(16), ProcessId INTEGER, LockTime TIMESTAMP, PRIMARY KEY (TableName, RecordKey))"));
}

// The lock row is committed on its own, durably, before the edit starts: other stations
// must see it while the clerk types, so it cannot wait for the save's transaction, and an
// edit therefore costs two durable commits (the lock's and the save's, which also gives the
// lock back). Making the lock's commit cheaper by lowering "synchronous" for it was weighed
// and refused: the engine documents that with synchronous OFF a power cut or an operating
// system crash can corrupt the database file, and that even NORMAL leaves a small chance of
// corruption in the rollback-journal mode this file uses (only WAL is safe with NORMAL).
// The setting is per connection and file, not per row, so the registrations would share
// the risk; losing a lock row would be harmless, a damaged file is not.
void RecordLocks::Take(Database& database, const QString& table, const QString& key)
{
    const QString machine = GetStationMachineCode();
    const qint64 pid = QCoreApplication::applicationPid();
    EnsureTable(database);
    Transaction job(database);
    if (!TryInsert(database, table, key, machine, pid)) {
        QSqlQuery& holder = database.Prepare(QStringLiteral(
            "SELECT MachineCode, ProcessId FROM RecordLocks WHERE TableName = ? AND RecordKey = ?"));
        database.Run(holder, {table.toUpper(), key}, QStringLiteral("Cannot read the record locks"));
        QString holderMachine;
        qint64 holderPid = 0;
        if (holder.next()) {
            holderMachine = holder.value(0).toString();
            holderPid = holder.value(1).toLongLong();
        }
        holder.finish();
        const bool stale = holderMachine == machine && holderPid != pid && !ProcessAlive(holderPid);
        if (!stale)
            throw EDatabaseError(EDatabaseError::RecordLocked,
                                 QStringLiteral("Record locked by another user.\nTable: %1\nStation: %2")
                                     .arg(table, holderMachine));
        database.Execute(QStringLiteral("DELETE FROM RecordLocks WHERE TableName = ? AND RecordKey = ? "
                                        "AND MachineCode = ? AND ProcessId = ?"),
                         {table.toUpper(), key, holderMachine, holderPid});
        if (!TryInsert(database, table, key, machine, pid))
            throw EDatabaseError(EDatabaseError::RecordLocked,
                                 QStringLiteral("Record locked by another user.\nTable: %1").arg(table));
    }
    job.Commit();
}

bool RecordLocks::DeleteUnlocked(Database& database, const QString& table, const QString& key,
                                 const QString& deleteSql, qint64 rowid)
{
    EnsureTable(database);
    const QString sql = deleteSql + QStringLiteral(
                                        " AND NOT EXISTS (SELECT 1 FROM RecordLocks WHERE TableName = ? AND RecordKey = ?)");
    QSqlQuery& remove = database.Prepare(sql);
    database.Run(remove, {rowid, table.toUpper(), key}, QStringLiteral("Cannot delete a row of %1").arg(table));
    const bool deleted = remove.numRowsAffected() == 1;
    remove.finish();
    // Nothing deleted: either a lock stands, or the row is gone already (the caller's
    // delete then finds nothing too).
    return deleted;
}

void RecordLocks::Release(Database& database, const QString& table, const QString& key)
{
    database.Execute(QStringLiteral("DELETE FROM RecordLocks WHERE TableName = ? AND RecordKey = ? "
                                    "AND MachineCode = ? AND ProcessId = ?"),
                     {table.toUpper(), key, GetStationMachineCode(), QCoreApplication::applicationPid()});
}

} // namespace db
