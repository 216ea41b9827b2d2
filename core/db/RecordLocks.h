#pragma once
// Row locks shared by the stations of one database, kept in its RecordLocks table: one
// row per locked record (table, key, station machine code, process id, time). Taking a
// lock is one conditional INSERT; a lock left by a process of this station that is no
// longer running is stale and taken over.

#include <QString>

namespace db {

class Database;

class RecordLocks {
public:
    // Takes the lock of a record; throws EDatabaseError RecordLocked when another
    // station, or another live process or dataset of this one, holds it.
    static void Take(Database& database, const QString& table, const QString& key);
    // Gives the lock back (nothing when it is not held by this process).
    static void Release(Database& database, const QString& table, const QString& key);
    // Runs deleteSql (a DELETE of the record by its row id, one "?") only when no lock of
    // the record stands, checked in the same statement; false when a lock stood and
    // nothing was deleted.
    static bool DeleteUnlocked(Database& database, const QString& table, const QString& key, const QString& deleteSql,
                               qint64 rowid);
    // True when a process of this machine with that id is running.
    static bool ProcessAlive(qint64 pid);

private:
    static void EnsureTable(Database& database);
};

} // namespace db
