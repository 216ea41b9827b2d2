// Numbers drawn through Database::NextNumber: they continue from the rows in use (per
// group), are drawn only under the write lock of the caller's transaction, and two
// stations on one file never draw the same number, in one process (a second connection
// through a second folder whose database file is a link to the first) or in two.

#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

using namespace db;

namespace {

const QString Numbered = QStringLiteral("NUMBERED");

TableDef NumberedDef()
{
    return TableDef(Numbered).AddColumns(QStringLiteral("Grp CHAR(10), No INTEGER, Station CHAR(2)"));
}

void AddNumbered(Database& database, const QVariant& group, const QVariant& number, const QString& station = QString())
{
    database.Execute(QStringLiteral("INSERT INTO NUMBERED (Grp, No, Station) VALUES (?, ?, ?)"),
                     {group, number, station.isEmpty() ? QVariant() : QVariant(station)});
}

// Draws the next number of the group and stores it, in one transaction.
qint64 DrawAndStore(Database& database, const QString& group, const QString& station)
{
    Transaction job(database);
    const qint64 number = database.NextNumber(Numbered, QStringLiteral("No"), {QStringLiteral("Grp")}, {group});
    AddNumbered(database, group.isEmpty() ? QVariant() : QVariant(group), number, station);
    job.Commit();
    return number;
}

QList<qint64> StoredNumbers(const std::shared_ptr<Database>& database)
{
    Query q(database, QStringLiteral("SELECT No FROM NUMBERED ORDER BY No"));
    q.Open();
    QList<qint64> numbers;
    for (; !q.Eof(); q.Next())
        numbers << q.FieldAt(0)->AsInteger();
    return numbers;
}

const char* const NumberingWorker = "NumberingStationWorker.DISABLED_DrawNumbers";

} // namespace

class NumberingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_db->CreateTable(NumberedDef());
    }
};

TEST_F(NumberingTest, TheNextNumberContinuesFromTheHighestInUseOfItsGroup)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QVariant, QVariant>> rows; // group, number
        QStringList whereColumns;
        QVariantList whereValues;
        qint64 expected;
    };
    const QVariant none;
    const Case cases[] = {
        {"empty table", {}, {}, {}, 1},
        {"gaps and disorder", {{none, 3}, {none, 41}, {none, 7}}, {}, {}, 42},
        {"rows without a number", {{none, none}, {none, 5}, {none, none}}, {}, {}, 6},
        {"the group's own highest", {{"02467", 1}, {"02467", 2}, {"01001", 7}}, {"Grp"}, {"02467"}, 3},
        {"a group of its own", {{"02467", 1}, {"01001", 7}}, {"Grp"}, {"09999"}, 1},
        {"a blank group is the group without a value", {{none, 4}, {"02467", 9}}, {"Grp"}, {""}, 5},
        {"a value is no blank group", {{none, 4}, {"02467", 9}}, {"Grp"}, {"02467"}, 10},
    };
    for (const Case& c : cases) {
        m_db->Execute(QStringLiteral("DELETE FROM NUMBERED"));
        for (const auto& [group, number] : c.rows)
            AddNumbered(*m_db, group, number);
        Transaction job(*m_db);
        EXPECT_EQ(m_db->NextNumber(Numbered, QStringLiteral("No"), c.whereColumns, c.whereValues), c.expected) << c.name;
        // A draw alone stores nothing: the same number again until a row holds it.
        EXPECT_EQ(m_db->NextNumber(Numbered, QStringLiteral("No"), c.whereColumns, c.whereValues), c.expected) << c.name;
    }
}

TEST_F(NumberingTest, ANumberIsDrawnOnlyInsideAWriteTransaction)
{
    AddNumbered(*m_db, QVariant(), 4);
    EXPECT_EQ(ErrorCodeOf([&] { m_db->NextNumber(Numbered, QStringLiteral("No")); }), EDatabaseError::DataSetError);
    {
        Transaction outer(*m_db);
        Transaction inner(*m_db);
        EXPECT_EQ(m_db->NextNumber(Numbered, QStringLiteral("No")), 5);
    }
    // Names are never taken from data.
    Transaction job(*m_db);
    EXPECT_EQ(ErrorCodeOf([&] { m_db->NextNumber(QStringLiteral("NUMBERED; DROP TABLE PEOPLE"), QStringLiteral("No")); }),
              EDatabaseError::DataSetError);
}

TEST_F(NumberingTest, ANumberWhoseTransactionRollsBackIsDrawnAgainNeverTwice)
{
    AddNumbered(*m_db, QVariant(), 1);
    {
        Transaction job(*m_db);
        const qint64 number = m_db->NextNumber(Numbered, QStringLiteral("No"));
        EXPECT_EQ(number, 2);
        AddNumbered(*m_db, QVariant(), number);
    } // rolled back
    EXPECT_EQ(DrawAndStore(*m_db, QString(), "A"), 2);
    EXPECT_EQ(DrawAndStore(*m_db, QString(), "A"), 3);
    EXPECT_EQ(StoredNumbers(m_db), (QList<qint64>{1, 2, 3}));
}

// Station B reaches the same file through a folder of its own, so that it has a
// connection of its own: what holds between processes holds between the two.
TEST_F(NumberingTest, TwoStationsOnOneFileNeverDrawTheSameNumber)
{
    const QString folderB = DataRoot() + QStringLiteral("STATIONB");
    ASSERT_TRUE(QDir().mkpath(folderB));
    ASSERT_TRUE(QFile::link(m_db->FilePath(), folderB + QStringLiteral("/tables.sqlite")));
    std::shared_ptr<Database> stationB = Database::ForFolder(folderB);
    ASSERT_NE(stationB.get(), m_db.get());
    // Station B does not wait for the lock here: a refusal shows at once.
    stationB->Execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    AddNumbered(*m_db, QVariant(), 1);

    {
        // A has drawn 2 and written its row but not committed yet.
        Transaction jobA(*m_db);
        const qint64 drawnA = m_db->NextNumber(Numbered, QStringLiteral("No"));
        EXPECT_EQ(drawnA, 2);
        AddNumbered(*m_db, QVariant(), drawnA, "A");
        // B cannot draw meanwhile: not without a transaction, and its transaction cannot
        // get the write lock.
        EXPECT_EQ(ErrorCodeOf([&] { stationB->NextNumber(Numbered, QStringLiteral("No")); }),
                  EDatabaseError::DataSetError);
        EXPECT_EQ(ErrorCodeOf([&] { DrawAndStore(*stationB, QString(), "B"); }), EDatabaseError::FileBusy);
        jobA.Commit();
    }
    EXPECT_EQ(DrawAndStore(*stationB, QString(), "B"), 3);

    {
        // A number A gives up is B's next, and A then draws the one after.
        Transaction jobA(*m_db);
        AddNumbered(*m_db, QVariant(), m_db->NextNumber(Numbered, QStringLiteral("No")), "A");
    }
    EXPECT_EQ(DrawAndStore(*stationB, QString(), "B"), 4);
    EXPECT_EQ(DrawAndStore(*m_db, QString(), "A"), 5);
    EXPECT_EQ(StoredNumbers(m_db), (QList<qint64>{1, 2, 3, 4, 5}));
}

// One station process: draws NUMBERING_COUNT numbers, each stored in a transaction of its
// own, into the database of NUMBERING_FOLDER. Run only as a child of the test below.
TEST(NumberingStationWorker, DISABLED_DrawNumbers)
{
    const QString folder = qEnvironmentVariable("NUMBERING_FOLDER");
    const QString station = qEnvironmentVariable("NUMBERING_STATION");
    const int count = qEnvironmentVariableIntValue("NUMBERING_COUNT");
    if (folder.isEmpty() || station.isEmpty())
        GTEST_SKIP() << "run by TwoStationProcessesDrawingAtOnceGetEveryNumberOnce";
    std::shared_ptr<Database> database = Database::ForFolder(folder);
    for (int i = 0; i < count; ++i)
        DrawAndStore(*database, QStringLiteral("G"), station);
}

TEST_F(NumberingTest, TwoStationProcessesDrawingAtOnceGetEveryNumberOnce)
{
    const int perStation = 150;
    for (int n = 1; n <= 10; ++n)
        AddNumbered(*m_db, QStringLiteral("G"), n);
    AddNumbered(*m_db, QStringLiteral("H"), 500); // another group's numbers are no concern

    std::unique_ptr<QProcess> stations[2];
    const char* names[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NUMBERING_FOLDER"), DataFolder());
        env.insert(QStringLiteral("NUMBERING_STATION"), QString::fromLatin1(names[i]));
        env.insert(QStringLiteral("NUMBERING_COUNT"), QString::number(perStation));
        stations[i] = std::make_unique<QProcess>();
        stations[i]->setProcessEnvironment(env);
        stations[i]->setProcessChannelMode(QProcess::MergedChannels);
        stations[i]->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--gtest_filter=") + NumberingWorker, "--gtest_also_run_disabled_tests"});
    }
    for (auto& process : stations) {
        ASSERT_TRUE(process->waitForFinished(300000));
        const QString output = QString::fromUtf8(process->readAll());
        ASSERT_TRUE(process->exitCode() == 0 && output.contains("[  PASSED  ] 1 test")) << qPrintable(output);
    }

    Query q(m_db, QStringLiteral("SELECT No, Station FROM NUMBERED WHERE Grp = 'G' AND Station IS NOT NULL"));
    q.Open();
    QSet<qint64> numbers;
    QMap<QString, int> perName;
    for (; !q.Eof(); q.Next()) {
        const qint64 number = q.FieldAt(0)->AsInteger();
        EXPECT_FALSE(numbers.contains(number)) << "drawn twice: " << number;
        numbers.insert(number);
        ++perName[q.FieldAt(1)->AsString()];
    }
    EXPECT_EQ(perName.value(QStringLiteral("A")), perStation);
    EXPECT_EQ(perName.value(QStringLiteral("B")), perStation);
    // The sequence went on from the rows there were, without a gap.
    QSet<qint64> expected;
    for (qint64 n = 11; n <= 10 + 2 * perStation; ++n)
        expected.insert(n);
    EXPECT_EQ(numbers, expected);
}
