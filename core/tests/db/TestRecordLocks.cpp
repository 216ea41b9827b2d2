/*
 * Checks that editing or deleting a row takes a lock kept as a row of the RecordLocks table, and
 * that the lock is given back afterwards. Other holders are imitated in two ways: by inserting a
 * lock row directly, or by starting this test program again as a second station and killing it.
 * Whether a foreign lock is respected or taken over depends on the machine code and on whether its
 * holder still runs. The fixture's table stands on PEOPLE row 1, the row the planted locks name.
 */
#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/RecordLocks.h"
#include "env/StationCode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <unistd.h>

using namespace db;

namespace {

const QString kNameField = QStringLiteral("Name");

// The lock row another station or process would have written for PEOPLE row Id 1.
void PlantLock(Database& database, const QString& machine, qint64 pid)
{
    // The table may not exist yet, since a test can plant a lock before any edit or after dropping
    // the table. Its primary key allows one lock per table and record key.
    database.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS RecordLocks (TableName VARCHAR(64), "
                                    "RecordKey VARCHAR(255), MachineCode VARCHAR(16), ProcessId INTEGER, "
                                    "LockTime TIMESTAMP, PRIMARY KEY (TableName, RecordKey))"));
    database.Execute(QStringLiteral("INSERT INTO RecordLocks VALUES ('PEOPLE', '1', ?, ?, '2024-01-01 10:00:00.000')"),
                     {machine, pid});
}

int LockRows(const std::shared_ptr<Database>& database)
{
    // A newly opened table reads the lock rows as they are now; RecordLocks must already exist.
    Table locks(database, QStringLiteral("RecordLocks"));
    locks.Open();
    return locks.RecordCount();
}

// A process id that is not running here.
qint64 GonePid()
{
    // Counts up from 4000000 until /proc has no entry for the number. The answer holds for the
    // moment of the check, as the system could hand out the id later.
    qint64 pid = 4000000;
    while (QFile::exists(QStringLiteral("/proc/%1").arg(pid)))
        ++pid;
    return pid;
}

} // namespace

class RecordLockTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        AddPeople({{1, QStringLiteral("Ann"), QString()}, {2, QStringLiteral("Bob"), QString()}});
        m_t = OpenPeople();
    }
    void TearDown() override
    {
        // The table is released before the base teardown, so an edit still open after a failed
        // assertion does not outlive the fixture.
        m_t.reset();
        DbTest::TearDown();
    }
    // Tries to edit the current row and turns the outcome into a number: the error code, or 0 on
    // success. After 0 the table is still in edit state and holds the lock, so the caller has to
    // cancel.
    int EditCode()
    {
        try {
            m_t->Edit();
        } catch (const EDatabaseError& e) {
            return e.ErrorCode();
        }
        return 0;
    }
    std::unique_ptr<Table> m_t;
};

TEST_F(RecordLockTest, EditHoldsTheLockUntilPostOrCancel)
{
    m_t->Edit();
    EXPECT_EQ(LockRows(m_db), 1);
    auto other = OpenPeople();
    try {
        other->Edit();
        FAIL() << "second edit of a locked row";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::RecordLocked);
    }
    // A refused edit leaves the table browsing, so it can move on to row 2 and edit there.
    EXPECT_EQ(other->State(), DataSetState::Browse);
    other->Next();
    other->Edit(); // another row is free
    other->Cancel();

    m_t->FieldByName(kNameField)->SetAsString(QStringLiteral("Ada"));
    m_t->Post();
    EXPECT_EQ(LockRows(m_db), 0);
    other->First();
    other->Edit();
    other->Cancel();
    m_t->Edit();
    // Closing in the middle of an edit gives the lock back too, without Post or Cancel.
    m_t->Close();
    EXPECT_EQ(LockRows(m_db), 0);
}

TEST_F(RecordLockTest, LocksOfOtherHoldersAndStaleOnes)
{
    const QString here = GetStationMachineCode();
    const struct {
        const char* what;
        QString machine;
        qint64 pid;
        int code; // 0: the edit goes through
    } cases[] = {
        {"another station", QStringLiteral("0BADC0DE"), GonePid(), EDatabaseError::RecordLocked},
        {"a live process here", here, qint64(getppid()), EDatabaseError::RecordLocked},
        {"a gone process here", here, GonePid(), 0},
    };
    for (const auto& c : cases) {
        // Each case starts without lock rows; otherwise the lock left by a refused case would
        // collide with the next one on the primary key.
        m_db->Execute(QStringLiteral("DROP TABLE IF EXISTS RecordLocks"));
        // The first case also uses a process id that is not running here, yet the edit is refused:
        // an id from another machine says nothing about processes on this one. The parent process
        // serves as a holder that is surely alive.
        PlantLock(*m_db, c.machine, c.pid);
        EXPECT_EQ(EditCode(), c.code) << c.what;
        if (c.code == 0) {
            m_t->Cancel();
            EXPECT_EQ(LockRows(m_db), 0) << c.what; // taken over, then given back
        }
    }
}

TEST_F(RecordLockTest, DeleteRefusesARowLockedElsewhere)
{
    PlantLock(*m_db, QStringLiteral("0BADC0DE"), 1);
    try {
        m_t->Delete();
        FAIL() << "deleted a locked row";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::RecordLocked);
    }
    EXPECT_EQ(m_t->RecordCount(), 2);
    // The refused delete left the table on row 1, so Next reaches the unlocked row 2. The one lock
    // row counted at the end is the planted one.
    m_t->Next();
    m_t->Delete();
    EXPECT_EQ(m_t->RecordCount(), 1);
    EXPECT_EQ(LockRows(m_db), 1);
}

TEST_F(RecordLockTest, DeleteTakesOverAStaleLockOfThisStation)
{
    PlantLock(*m_db, GetStationMachineCode(), GonePid());
    m_t->Delete();
    EXPECT_EQ(m_t->RecordCount(), 1);
    EXPECT_EQ(LockRows(m_db), 0) << "taken over, then given back";
}

// Two stations on one database: the other station's program takes a lock and is killed
// (kill -9) while it holds it. While it runs, its lock stands; once it is gone, this
// station tells the clerk and takes the lock over.
namespace {

// Passed as the test filter, so it must match the fixture and test name below exactly; a mismatch
// would make the child run no test.
const char* const kLockChild = "RecordLockTest.DISABLED_ChildHoldsALockUntilKilled";
const QString kOtherStation = QStringLiteral("0BADC0DE");

} // namespace

TEST_F(RecordLockTest, DISABLED_ChildHoldsALockUntilKilled)
{
    const QString root = qEnvironmentVariable("ZARN_LOCK_ROOT");
    ASSERT_FALSE(root.isEmpty()) << "run by the two-station test only";
    LockHolder holder(root + QStringLiteral("LOCKS"), kOtherStation, {});
    Table people(Database::ForFolder(root + QStringLiteral("DATA")), QStringLiteral("PEOPLE"));
    people.Open();
    people.Edit();
    std::printf("locked\n");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // not see the word while the child sleeps.
    std::fflush(stdout);
    // The loop never ends, so only the kill stops the child. No destructor runs and the lock stays
    // behind.
    for (;;)
        QThread::sleep(1);
}

TEST_F(RecordLockTest, AKilledStationsLockIsTakenOverByAnotherOnceTheClerkIsTold)
{
    QStringList told;
    // The callback keeps a reference to the list, which is declared first and so outlives the
    // holder.
    LockHolder here(DataRoot() + QStringLiteral("LOCKS"), GetStationMachineCode(),
                    [&told](const QString& text) { told << text; });
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZARN_LOCK_ROOT"), DataRoot());
    // If the whole run is split into shards, the child would inherit that setting and might skip
    // its single test as belonging to another shard.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    other.setProcessEnvironment(environment);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(kLockChild)});
    ASSERT_TRUE(other.waitForStarted(10000));
    QString output;
    // Waits up to 300 times 100 ms, about 30 seconds, and collects the output because it may
    // arrive in pieces.
    for (int i = 0; i < 300 && !output.contains(QLatin1String("locked")); ++i) {
        other.waitForReadyRead(100);
        output += QString::fromLocal8Bit(other.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains(QLatin1String("locked"))) << output.toStdString();

    // The other station's program runs: its lock stands.
    EXPECT_EQ(EditCode(), EDatabaseError::RecordLocked);
    EXPECT_TRUE(told.isEmpty());

    other.kill(); // SIGKILL
    ASSERT_TRUE(other.waitForFinished(10000));
    // A crash exit shows that the child was ended by the signal and did not finish by itself
    // beforehand.
    ASSERT_EQ(other.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(LockRows(m_db), 1) << "the killed program's lock row is left";

    EXPECT_EQ(EditCode(), 0);
    // One successful takeover gives exactly one message, and it names the other station.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(kOtherStation)) << told.first().toStdString();
    m_t->Cancel();
    EXPECT_EQ(LockRows(m_db), 0) << "taken over, then given back";
    EXPECT_EQ(QDir(DataRoot() + QStringLiteral("LOCKS")).entryList({QStringLiteral("RL*.lck")}, QDir::Files),
              QStringList{QStringLiteral("RL%1-%2.lck").arg(GetStationMachineCode()).arg(QCoreApplication::applicationPid())})
        << "the killed program's file is gone, this one's stays while it runs";
}
