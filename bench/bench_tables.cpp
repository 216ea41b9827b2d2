// Speed of the start-up table builder and of the transaction list over a data root with
// 50,000 registrations (MAREGT of the registration layout, owner identifiers enciphered).
//   BM_TransactionListOpen   the list's 15-column query with the computed FullName, opened
//                            and iterated
//   BM_PostOneRow            Edit, set one column, Post on the enciphering table
//   BM_EnsureTablesExisting  every table of the root already there
//   BM_EnsureTablesEmpty     a fresh, empty data root
// After the runs, the same SELECT through the sqlite3 command-line tool is timed for
// comparison.

#include "BenchDataRoot.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "data/TableBuilder.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "session/SessionState.h"
#include "records/RegtCodes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const int RowCount = BenchSize(50000);

const QString ListSql = QStringLiteral(
    "SELECT CompanyId, Control, UserID, TransType, TransDesc, RegtType, Status, StatusText, StatDate, "
    "ProcDate, TitleNbr, VehVIN, VehMake, VehYear, Owner1FirstName || ' ' || Owner1LastName AS FullName "
    "FROM MAREGT ORDER BY CompanyId, Control");

TableBuilderSteps BuilderSteps()
{
    TableBuilderSteps steps = DefaultTableBuilderSteps();
    steps.CompanyContactColumns = nullptr; // the company data module is not part of this root
    return steps;
}

// A data root of its own: environment object, key file and the registrations.
struct Root {
    QTemporaryDir dir;
    AppContext context;
    std::unique_ptr<TKELBApplication> app;

    Root()
    {
        app = MakeBenchApplication(dir);
    }
};

struct Fixture {
    Root root;
    std::shared_ptr<db::Database> database;

    Fixture()
    {
        CreateInitEnc(root.dir.path() + QStringLiteral("/KEY/field.key"));
        database = db::Database::ForFolder(root.app->DataFolder());
        database->CreateTable(TableDefFromLayout(*FindTableLayout(QStringLiteral("MAREGT"))));
        db::Transaction job(*database);
        TEncTable regt(database, QStringLiteral("MAREGT"));
        regt.Open();
        for (int r = 0; r < RowCount; ++r) {
            regt.Append();
            regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(r % 7 + 1);
            regt.FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0')));
            regt.FieldByName(QStringLiteral("Status"))->SetAsString(QStringLiteral("A"));
            regt.FieldByName(QStringLiteral("TransType"))->SetAsString(QString(RegtTransType::TransferReassign));
            regt.FieldByName(QStringLiteral("ProcDate"))->SetAsDate(QDate(2024, 1, 1 + r % 28));
            regt.FieldByName(QStringLiteral("VehVIN"))->SetAsString(QStringLiteral("1HGCM82633A%1").arg(r, 6, 10, QLatin1Char('0')));
            regt.FieldByName(QStringLiteral("VehMake"))->SetAsString(QStringLiteral("HONDA"));
            regt.FieldByName(QStringLiteral("Owner1FirstName"))->SetAsString(QStringLiteral("First%1").arg(r));
            regt.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(QStringLiteral("Last%1").arg(r));
            regt.FieldByName(QStringLiteral("Owner1DL"))->SetAsString(QStringLiteral("S%1").arg(r, 8, 10, QLatin1Char('0')));
            regt.Post();
        }
        regt.Close();
        job.Commit();
        EnsureTables(BuilderSteps());
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_TransactionListOpen(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query list(Data().database, ListSql);
        list.Open();
        qint64 length = 0;
        for (; !list.Eof(); list.Next())
            length += list.FieldByName(QStringLiteral("FullName"))->AsString().size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_TransactionListOpen)->Unit(benchmark::kMillisecond);

void BM_PostOneRow(benchmark::State& state)
{
    TEncTable regt(Data().database, QStringLiteral("MAREGT"));
    regt.SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
    regt.Open();
    regt.MoveBy(RowCount / 2);
    int n = 0;
    for (auto _ : state) {
        regt.Edit();
        regt.FieldByName(QStringLiteral("Owner1DL"))->SetAsString(QStringLiteral("D%1").arg(++n));
        regt.Post();
    }
}
BENCHMARK(BM_PostOneRow)->Unit(benchmark::kMillisecond);

void BM_EnsureTablesExisting(benchmark::State& state)
{
    Data();
    const TableBuilderSteps steps = BuilderSteps();
    for (auto _ : state)
        benchmark::DoNotOptimize(EnsureTables(steps));
}
BENCHMARK(BM_EnsureTablesExisting)->Unit(benchmark::kMillisecond);

void BM_EnsureTablesEmpty(benchmark::State& state)
{
    const TableBuilderSteps steps = BuilderSteps();
    for (auto _ : state) {
        state.PauseTiming();
        auto root = std::make_unique<Root>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(EnsureTables(steps));
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    qputenv("KELB_COMMON_APPDATA", Data().root.dir.path().toUtf8());
}
BENCHMARK(BM_EnsureTablesEmpty)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same SELECT through the sqlite3 tool, run directly (no shell), best of five.
void PrintSqliteToolFigure()
{
    const QString file = Data().database->FilePath();
    qint64 best = -1;
    for (int i = 0; i < 5; ++i) {
        QProcess tool;
        QElapsedTimer timer;
        timer.start();
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, ListSql});
        if (!tool.waitForStarted() || !tool.waitForFinished(60000) || tool.exitCode() != 0) {
            std::printf("sqlite3 tool: not run (%s)\n", qPrintable(tool.errorString()));
            return;
        }
        tool.readAllStandardOutput();
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    std::printf("sqlite3 tool, same SELECT over %d rows (process start and output included): %lld ms\n", RowCount,
                static_cast<long long>(best));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data(); // seed before any timing
    benchmark::RunSpecifiedBenchmarks();
    PrintSqliteToolFigure();
    benchmark::Shutdown();
    Data().database.reset();
    FreeInitEnc();
    return 0;
}
