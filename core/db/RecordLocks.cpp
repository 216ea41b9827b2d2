#include "db/RecordLocks.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "env/FileLocks.h"
#include "env/StationCode.h"
#include "session/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

const LockHolder* g_currentHolder = nullptr;

// Who takes locks here: the current holder, else this station's process.
QString OwnMachine()
{
    return g_currentHolder ? g_currentHolder->MachineCode() : GetStationMachineCode();
}
qint64 OwnPid()
{
    return g_currentHolder ? g_currentHolder->ProcessId() : QCoreApplication::applicationPid();
}

} // namespace

LockHolder::LockHolder(const QString& folder, const QString& machineCode,
                       std::function<void(const QString&)> tellClerk)
    : m_folder(folder),
      m_machineCode(machineCode),
      m_pid(QCoreApplication::applicationPid()),
      m_tellClerk(std::move(tellClerk)),
      m_previous(g_currentHolder)
{
    QDir().mkpath(m_folder);
    m_fd = ::open(QFile::encodeName(FileOf(m_folder, m_machineCode, m_pid)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        struct flock lock = WholeFileLock(F_WRLCK);
        if (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    g_currentHolder = this;
}

LockHolder::~LockHolder()
{
    if (m_fd >= 0) {
        QFile::remove(FileOf(m_folder, m_machineCode, m_pid));
        ::close(m_fd);
    }
    if (g_currentHolder == this)
        g_currentHolder = m_previous;
}

QString LockHolder::FileOf(const QString& folder, const QString& machineCode, qint64 pid)
{
    return QDir(folder).filePath(QStringLiteral("RL%1-%2.lck").arg(machineCode).arg(pid));
}

bool LockHolder::ProgramRuns(const QString& machineCode, qint64 pid) const
{
    const int fd = ::open(QFile::encodeName(FileOf(m_folder, machineCode, pid)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // a file that cannot be looked at may well be held
    struct flock probe = WholeFileLock(F_WRLCK);
    const bool probed = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    ::close(fd);
    return !probed || probe.l_type != F_UNLCK;
}

void LockHolder::ForgetProgram(const QString& machineCode, qint64 pid) const
{
    if (!ProgramRuns(machineCode, pid))
        QFile::remove(FileOf(m_folder, machineCode, pid));
}

void LockHolder::TellClerk(const QString& text) const
{
    if (m_tellClerk)
        m_tellClerk(text);
}

const LockHolder* LockHolder::Current()
{
    return g_currentHolder;
}

bool RecordLocks::ProcessAlive(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

void RecordLocks::EnsureTable(Database& database)
{
    if (database.TableStands(QStringLiteral("RecordLocks")))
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
    const QString machine = OwnMachine();
    const qint64 pid = OwnPid();
    EnsureTable(database);
    QString holderMachine;
    qint64 holderPid = 0;
    {
        Transaction job(database);
        if (TryInsert(database, table, key, machine, pid)) {
            job.Commit();
            return;
        }
        QSqlQuery& holder = database.Prepare(QStringLiteral(
            "SELECT MachineCode, ProcessId FROM RecordLocks WHERE TableName = ? AND RecordKey = ?"));
        database.Run(holder, {table.toUpper(), key}, QStringLiteral("Cannot read the record locks"));
        if (holder.next()) {
            holderMachine = holder.value(0).toString();
            holderPid = holder.value(1).toLongLong();
        }
        holder.finish();
        job.Commit();
    }
    const bool ours = holderMachine == machine && holderPid == pid;
    const bool sameStationGone = holderMachine == machine && !ProcessAlive(holderPid);
    const LockHolder* current = LockHolder::Current();
    const bool programGone = current && !current->ProgramRuns(holderMachine, holderPid);
    if (ours || !(sameStationGone || programGone))
        throw EDatabaseError(EDatabaseError::RecordLocked,
                             QStringLiteral("Record locked by another user.\nTable: %1\nStation: %2")
                                 .arg(table, holderMachine));
    // The clerk is told before the lock changes hands, and outside the transaction, so
    // that no other station waits on the message.
    if (current && holderMachine != machine)
        current->TellClerk(QStringLiteral("The record %1 of %2 was locked by station %3 (process %4), whose program "
                                          "is no longer running. Its lock is taken over by this station.")
                               .arg(key, table, holderMachine)
                               .arg(holderPid));
    Transaction job(database);
    database.Execute(QStringLiteral("DELETE FROM RecordLocks WHERE TableName = ? AND RecordKey = ? "
                                    "AND MachineCode = ? AND ProcessId = ?"),
                     {table.toUpper(), key, holderMachine, holderPid});
    if (!TryInsert(database, table, key, machine, pid))
        throw EDatabaseError(EDatabaseError::RecordLocked,
                             QStringLiteral("Record locked by another user.\nTable: %1").arg(table));
    job.Commit();
    // The file of a program that is gone goes too (its other locks are stale without it).
    if (programGone)
        current->ForgetProgram(holderMachine, holderPid);
}

bool RecordLocks::DeleteUnlocked(Database& database, const QString& table, const QString& key,
                                 const QString& deleteSql, qint64 rowid)
{
    EnsureTable(database);
    const QString sql = deleteSql + QStringLiteral(
                                        " AND NOT EXISTS (SELECT 1 FROM RecordLocks WHERE TableName = ? AND RecordKey = ?)");
    const bool deleted =
        database.Write(sql, {rowid, table.toUpper(), key}, QStringLiteral("Cannot delete a row of %1").arg(table)).changes == 1;
    // Nothing deleted: either a lock stands, or the row is gone already (the caller's
    // delete then finds nothing too).
    return deleted;
}

void RecordLocks::Release(Database& database, const QString& table, const QString& key)
{
    database.Execute(QStringLiteral("DELETE FROM RecordLocks WHERE TableName = ? AND RecordKey = ? "
                                    "AND MachineCode = ? AND ProcessId = ?"),
                     {table.toUpper(), key, OwnMachine(), OwnPid()});
}

} // namespace db
