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

    ScriptedPromptService prompts;
    TKELBApplication app(qEnvironmentVariable("INV_WORKER_PROGRAM"));
    app.SetDataRoot();
    KELBApplication = &app;
    TGlobal global;
    Global = &global;
    HostUserId = QStringLiteral("CLERK") + prefix;
    ActiveCompanyId = 1;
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
        for (const QString& text : prompts.Texts())
            EXPECT_TRUE(text.endsWith(QStringLiteral(". Item is not available."))) << qPrintable(text);
        EXPECT_EQ(prompts.Texts().size(), refused);
    }
    Global = nullptr;
    KELBApplication = nullptr;
}

TEST_F(InventoryTest, TwoStationProcessesReservingFromOneRangeNeverShareAPlate)
{
    const int perStation = 40;
    Receive("PAN", "", "100AA", 100);

    struct Station {
        const char* prefix;
        const char* serial;
        std::unique_ptr<QProcess> process;
        QString out;
    };
    Station stations[] = {{"A", "0000AAAA", nullptr, {}}, {"B", "0000BBBB", nullptr, {}}};
    for (Station& s : stations) {
        s.out = m_dir->path() + QStringLiteral("/station-") + s.prefix + QStringLiteral(".txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KELB_STATION_SERIAL", s.serial);
        env.insert("INV_WORKER_PREFIX", s.prefix);
        env.insert("INV_WORKER_COUNT", QString::number(perStation));
        env.insert("INV_WORKER_OUT", s.out);
        env.insert("INV_WORKER_PROGRAM", ProgramFolder());
        s.process = std::make_unique<QProcess>();
        s.process->setProcessEnvironment(env);
        s.process->setProcessChannelMode(QProcess::MergedChannels);
        s.process->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=") + WorkerTest, "--gtest_also_run_disabled_tests"});
    }
    QSet<QString> taken;
    for (Station& s : stations) {
        ASSERT_TRUE(s.process->waitForFinished(300000)) << s.prefix;
        const QString output = QString::fromUtf8(s.process->readAll());
        ASSERT_EQ(s.process->exitCode(), 0) << qPrintable(output);
        ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << qPrintable(output);
        const QStringList lines = QString::fromUtf8(ReadFile(s.out)).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), perStation) << s.prefix;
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

namespace {

const char* const RangeWorkerTest = "InvStationWorker.DISABLED_ReceiveRanges";
// The ranges both stations receive: INV_RANGE_COUNT runs of five plates from 100AA on.
constexpr int RangeSize = 5;

} // namespace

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

    ScriptedPromptService prompts;
    TKELBApplication app(qEnvironmentVariable("INV_WORKER_PROGRAM"));
    app.SetDataRoot();
    KELBApplication = &app;
    TGlobal global;
    Global = &global;
    HostUserId = QStringLiteral("CLERK") + qEnvironmentVariable("KELB_STATION_SERIAL").left(2);
    ActiveCompanyId = 1;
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
        for (const QString& text : prompts.Texts())
            EXPECT_EQ(text, QStringLiteral("Some items in range already exist."));
    }
    Global = nullptr;
    KELBApplication = nullptr;
}

TEST_F(InventoryTest, TwoStationProcessesReceivingTheSameRangesPutEachSerialInStockOnce)
{
    const int ranges = 40;
    InvOpenMasks("PAN");
    QString maskInfo;
    ASSERT_TRUE(InvMatchSerialMask("100AA", 0, maskInfo));

    struct Station {
        const char* serial;
        std::unique_ptr<QProcess> process;
        QString out;
    };
    Station stations[] = {{"0000AAAA", nullptr, {}}, {"0000BBBB", nullptr, {}}};
    for (Station& s : stations) {
        s.out = m_dir->path() + QStringLiteral("/ranges-") + s.serial + QStringLiteral(".txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KELB_STATION_SERIAL", s.serial);
        env.insert("INV_RANGE_COUNT", QString::number(ranges));
        env.insert("INV_WORKER_OUT", s.out);
        env.insert("INV_WORKER_MASK", maskInfo);
        env.insert("INV_WORKER_PROGRAM", ProgramFolder());
        s.process = std::make_unique<QProcess>();
        s.process->setProcessEnvironment(env);
        s.process->setProcessChannelMode(QProcess::MergedChannels);
        s.process->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=") + RangeWorkerTest, "--gtest_also_run_disabled_tests"});
    }
    QMap<QString, int> added;
    for (Station& s : stations) {
        ASSERT_TRUE(s.process->waitForFinished(300000)) << s.serial;
        const QString output = QString::fromUtf8(s.process->readAll());
        ASSERT_EQ(s.process->exitCode(), 0) << qPrintable(output);
        ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << qPrintable(output);
        const QStringList lines = QString::fromUtf8(ReadFile(s.out)).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), ranges) << s.serial;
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
