// Two stations reserving plates from the same range never get the same plate: first two
// modules of one process that both propose the same plate, then two station processes
// (station serials of their own) reserving from one range at the same time. Two station
// processes receiving the same ranges put each serial in stock once.

#include "InventoryTest.h"

#include "InvPlateAssignment.h"
#include "InvSerialMasks.h"
#include "QStringPrinter.h"
#include "TInvRangeWork.h"

#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

TEST_F(InventoryTest, TwoStationsProposedTheSamePlateOnlyOneGetsIt)
{
    Receive("PAN", "", "100AA", 3);
    TdmPELLOXInv stationB(m_tbls.get());
    db::Table regtA(Data(), "MAREGT");
    db::Table regtB(Data(), "MAREGT");
    Registration("A0000001");
    Registration("B0000001");
    regtA.Open();
    ASSERT_TRUE(regtA.Locate("Control", {"A0000001"}));
    regtB.Open();
    ASSERT_TRUE(regtB.Locate("Control", {"B0000001"}));

    QString proposedA, proposedB;
    ASSERT_NE(InvFindNextAvailable(regtA, "PAN", proposedA, false, &Inv()), 0);
    ASSERT_NE(InvFindNextAvailable(regtB, "PAN", proposedB, false, &stationB), 0);
    EXPECT_EQ(proposedA, "100AA");
    EXPECT_EQ(proposedB, "100AA");
    ASSERT_TRUE(Inv().LocateRegtItem(proposedA));
    ASSERT_TRUE(stationB.LocateRegtItem(proposedB));

    QString heldA, heldB;
    InvReserveRegtItem(regtA, heldA, &Inv());
    InvReserveRegtItem(regtB, heldB, &stationB);
    EXPECT_EQ(heldA, "100AA");
    EXPECT_EQ(heldB, "");
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Unable to reserve 100AA. Item is not available."});
    EXPECT_EQ(Item("100AA"), "100AA/R/A0000001");

    // The second station's next proposal is the next plate.
    ASSERT_NE(InvFindNextAvailable(regtB, "PAN", proposedB, false, &stationB), 0);
    ASSERT_TRUE(stationB.LocateRegtItem(proposedB));
    InvReserveRegtItem(regtB, heldB, &stationB);
    EXPECT_EQ(heldB, "100AB");
    EXPECT_EQ(MasterCounts(1), "3 1 0 0 0 0 2 0");
    EXPECT_EQ(LocationCounts(1), "3 1 0 0 0 0 2 0");
}

namespace {

const char* const WorkerTest = "InvStationWorker.DISABLED_ReservePlates";
const char* const RangeWorkerTest = "InvStationWorker.DISABLED_ReceiveRanges";
// The ranges both stations receive: INV_RANGE_COUNT runs of five plates from 100AA on.
constexpr int RangeSize = 5;

// What a station process sets up for the life of a worker test: the prompts, the data
// root of INV_WORKER_PROGRAM, the settings, the clerk and the company.
class StationScope {
public:
    explicit StationScope(const QString& clerk)
    {
        m_context.CreateEnvironment(qEnvironmentVariable("INV_WORKER_PROGRAM")).SetDataRoot();
        m_context.CreateSettings();
        HostUserId() = QStringLiteral("CLERK") + clerk;
        ActiveCompanyId() = 1;
    }
    StationScope(const StationScope&) = delete;
    StationScope& operator=(const StationScope&) = delete;

    ScriptedPromptService prompts;

private:
    AppContext m_context;
};

// One station process: the worker test run by this test program under a station serial
// of its own, writing its lines to out.
struct Station {
    const char* name;
    const char* serial;
    std::unique_ptr<QProcess> process;
    QString out;

    void Start(const char* workerTest, const QString& folder, const QString& program,
               const QList<std::pair<const char*, QString>>& variables)
    {
        out = folder + QStringLiteral("/station-") + name + QStringLiteral(".txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KELB_STATION_SERIAL", serial);
        env.insert("INV_WORKER_OUT", out);
        env.insert("INV_WORKER_PROGRAM", program);
        for (const auto& [key, value] : variables)
            env.insert(QString::fromLatin1(key), value);
        process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=") + workerTest, "--gtest_also_run_disabled_tests"});
    }

    // The lines the station wrote once it passed; none (and a failure) otherwise.
    QStringList Lines()
    {
        if (!process->waitForFinished(300000)) {
            ADD_FAILURE() << name << " did not finish";
            return {};
        }
        const QString output = QString::fromUtf8(process->readAll());
        if (process->exitCode() != 0 || !output.contains("[  PASSED  ] 1 test")) {
            ADD_FAILURE() << qPrintable(output);
            return {};
        }
        QFile file(out);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

// One station: reserves INV_WORKER_COUNT plates, each for a registration of its own
// (control numbers INV_WORKER_PREFIX + number), proposing again whenever another station
// took the proposed plate first; writes "serial control" lines to INV_WORKER_OUT. Run
// only as a child of the test below.
TEST(InvStationWorker, DISABLED_ReservePlates)
{
    const QString prefix = qEnvironmentVariable("INV_WORKER_PREFIX");
    const int count = qEnvironmentVariableIntValue("INV_WORKER_COUNT");
    const QString out = qEnvironmentVariable("INV_WORKER_OUT");
    if (prefix.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "run by TwoStationProcessesReservingFromOneRangeNeverShareAPlate";

    StationScope station(prefix);
    {
        TdmPELLOXInv inv(nullptr);
        db::Table regt(inv.MAInv(), "MAREGT");
        regt.Open();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        int refused = 0;
        for (int i = 1; i <= count; ++i) {
            regt.Append();
            regt.FieldByName("CompanyId")->SetAsInteger(1);
            regt.FieldByName("Control")->SetAsString(prefix + QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
            regt.FieldByName("PlateTypeKELB")->SetAsString("PAN");
            regt.FieldByName("PlateLocation")->SetAsInteger(1);
            regt.Post();
            QString held;
            for (int attempt = 0; held.isEmpty() && attempt < 1000; ++attempt) {
                QString proposed;
                ASSERT_NE(InvFindNextAvailable(regt, "PAN", proposed, false, &inv), 0) << "stock ran out";
                if (!inv.LocateRegtItem(proposed))
                    continue;
                InvReserveRegtItem(regt, held, &inv);
                refused += held.isEmpty() ? 1 : 0;
            }
            ASSERT_FALSE(held.isEmpty());
            file.write((held + ' ' + regt.FieldByName("Control")->AsString() + '\n').toUtf8());
            file.flush();
        }
        // Every refusal was a plate another station had just taken.
        for (const QString& text : station.prompts.Texts())
            EXPECT_TRUE(text.endsWith(QStringLiteral(". Item is not available."))) << qPrintable(text);
        EXPECT_EQ(station.prompts.Texts().size(), refused);
    }
}

TEST_F(InventoryTest, TwoStationProcessesReservingFromOneRangeNeverShareAPlate)
{
    const int perStation = 40;
    Receive("PAN", "", "100AA", 100);

    Station stations[] = {{"A", "0000AAAA", nullptr, {}}, {"B", "0000BBBB", nullptr, {}}};
    for (Station& s : stations)
        s.Start(WorkerTest, m_dir->path(), ProgramFolder(),
                {{"INV_WORKER_PREFIX", QString::fromLatin1(s.name)}, {"INV_WORKER_COUNT", QString::number(perStation)}});
    QSet<QString> taken;
    for (Station& s : stations) {
        const QStringList lines = s.Lines();
        EXPECT_EQ(lines.size(), perStation) << s.name;
        for (const QString& line : lines) {
            const QString serial = line.section(' ', 0, 0);
            EXPECT_FALSE(taken.contains(serial)) << qPrintable(serial) << " went to both stations";
            taken.insert(serial);
            // The item is reserved for the registration that station got it for.
            EXPECT_EQ(Item(serial), serial + "/R/" + line.section(' ', 1, 1));
        }
    }
    EXPECT_EQ(taken.size(), 2 * perStation);
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET WHERE IvStat = 'R'"), QStringList{"80"});
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIHST WHERE IvAction = 'R'"), QStringList{"80"});
    // No count was lost between the stations.
    EXPECT_EQ(MasterCounts(1), "100 20 0 0 0 0 80 0");
    EXPECT_EQ(LocationCounts(1), "100 20 0 0 0 0 80 0");
}

// One station: receives the same ranges as the other, each as the Inventory Input window
// does (the window's check, then the save), and writes "first added" or "first refused"
// lines to INV_WORKER_OUT. Run only as a child of the test below.
TEST(InvStationWorker, DISABLED_ReceiveRanges)
{
    const int ranges = qEnvironmentVariableIntValue("INV_RANGE_COUNT");
    const QString out = qEnvironmentVariable("INV_WORKER_OUT");
    const QString maskInfo = qEnvironmentVariable("INV_WORKER_MASK");
    if (ranges == 0 || out.isEmpty())
        GTEST_SKIP() << "run by TwoStationProcessesReceivingTheSameRangesPutEachSerialInStockOnce";

    StationScope station(qEnvironmentVariable("KELB_STATION_SERIAL").left(2));
    {
        TdmPELLOXInv inv(nullptr);
        TInvRangeWork work(inv);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString first = QStringLiteral("100AA");
        for (int i = 0; i < ranges; ++i) {
            const QString last = InvIncrementSerial(first, RangeSize - 1, maskInfo);
            const bool added = !work.CheckNewRun(first, RangeSize, maskInfo)
                               && inv.AddNewRange(RangeSize, QString(), first, last, maskInfo, 0, nullptr, 1);
            file.write((first + (added ? " added\n" : " refused\n")).toUtf8());
            first = InvIncrementSerial(last, 1, maskInfo);
        }
        // A refusal at the save is told as the window's check tells it.
        for (const QString& text : station.prompts.Texts())
            EXPECT_EQ(text, QStringLiteral("Some items in range already exist."));
    }
}

TEST_F(InventoryTest, TwoStationProcessesReceivingTheSameRangesPutEachSerialInStockOnce)
{
    const int ranges = 40;
    InvOpenMasks("PAN");
    QString maskInfo;
    ASSERT_TRUE(InvMatchSerialMask("100AA", 0, maskInfo));

    Station stations[] = {{"A", "0000AAAA", nullptr, {}}, {"B", "0000BBBB", nullptr, {}}};
    for (Station& s : stations)
        s.Start(RangeWorkerTest, m_dir->path(), ProgramFolder(),
                {{"INV_RANGE_COUNT", QString::number(ranges)}, {"INV_WORKER_MASK", maskInfo}});
    QMap<QString, int> added;
    for (Station& s : stations) {
        const QStringList lines = s.Lines();
        EXPECT_EQ(lines.size(), ranges) << s.name;
        for (const QString& line : lines)
            added[line.section(' ', 0, 0)] += line.endsWith(" added") ? 1 : 0;
    }
    // Every range went into stock at exactly one station, every serial once.
    EXPECT_EQ(added.size(), ranges);
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*), COUNT(DISTINCT IvSerial) FROM MAIDET"),
              QStringList{QString("%1/%1").arg(ranges * RangeSize)});
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIMST"), QStringList{QString::number(ranges)});
}

TEST_F(InventoryTest, TheItemTableTakesEachSerialOnce)
{
    Receive("PAN", "", "100AA", 2);
    // Written past every check, the engine itself refuses a second 100AA.
    EXPECT_THROW(Inv().Stock().AddItem(1, 1, "100AA", "A", "CLERK1"), std::exception);
    EXPECT_EQ(Rows(Data(), "SELECT COUNT(*) FROM MAIDET WHERE IvSerial = '100AA'"), QStringList{"1"});
}
