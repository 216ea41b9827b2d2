#pragma once
// Row locks shared by the stations of one database, kept in its RecordLocks table: one
// row per locked record (table, key, station machine code, process id, time). Taking a
// lock is one conditional INSERT. A lock whose program is no longer running is stale and
// taken over: each running program holds an OS lock on a file of its own in a folder the
// stations share (LockHolder), so that any station can tell a program that is gone, and
// without one a process of this station that is no longer running is gone.

#include <QString>

#include <functional>

namespace db {

class Database;

// The running program's claim on the record locks it takes: who it is (station machine
// code, process id) and its file RL<machine code>-<process id>.lck in a folder the
// stations share (the data root's LOCKS), on which it holds an OS lock while it lives
// (deleted when it ends). The application context makes it; the newest that lives is the
// one the locks use.
class LockHolder {
public:
    // tellClerk: shows the clerk a message (the prompt service).
    LockHolder(const QString& folder, const QString& machineCode, std::function<void(const QString&)> tellClerk);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    const QString& MachineCode() const { return m_machineCode; }
    qint64 ProcessId() const { return m_pid; }
    // True when the program of that station and process holds its file (false when the
    // file is missing or no program holds it).
    bool ProgramRuns(const QString& machineCode, qint64 pid) const;
    void TellClerk(const QString& text) const;
    // Removes the file of that program when no program holds it.
    void ForgetProgram(const QString& machineCode, qint64 pid) const;

    // The holder made last that still lives, or null.
    static const LockHolder* Current();
    // The file the program of that station and process holds while it runs.
    static QString FileOf(const QString& folder, const QString& machineCode, qint64 pid);

private:

    QString m_folder;
    QString m_machineCode;
    qint64 m_pid;
    std::function<void(const QString&)> m_tellClerk;
    int m_fd = -1;
    const LockHolder* m_previous = nullptr;
};

class RecordLocks {
public:
    // Takes the lock of a record; throws EDatabaseError RecordLocked when another
    // station, or another live process or dataset of this one, holds it. A stale lock of
    // another station is taken over once the clerk has been told.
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
