// Speed of the dataset layer on a registration-sized table: 50,000 rows of 250 columns.
//   BM_Post           Post of one changed row (the Edit before it is not timed)
//   BM_EditPost       Edit, set one column, Post, on one row
//   BM_TableOpenIterate  opening the table in key order and reading a column of every row
//   BM_QueryOpenIterate  an ordered 15-column query over all rows, opened and iterated
//   BM_RawSelectAll      the yardstick of whole rows: a prepared SELECT * in key order,
//                        every value of every row read
//   BM_TableWholeRows    the table in key order, every field of every row read; "x raw"
//                        is its time over BM_RawSelectAll's
//   BM_RawUpdateCommit   the yardstick of a post: a prepared UPDATE of one column and its
//                        commit; BM_EditPost's "x raw" is its time over this one's

#include "BenchDataRoot.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>

namespace {

const int RowCount = BenchSize(50000);
constexpr int ColumnCount = 250;

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<db::Database> database;

    Fixture()
    {
        database = db::Database::ForFolder(dir.path() + QStringLiteral("/DATA"));
        db::TableDef def(QStringLiteral("MAREGT"));
        def.AddColumns(QStringLiteral("CompanyId INTEGER, Control CHAR(8), Status CHAR(1), ProcDate DATE, Amount MONEY"));
        for (int i = 5; i < ColumnCount; ++i)
            def.AddColumn(db::ColumnDef{QStringLiteral("Col%1").arg(i), db::FieldType::String, 30});
        def.SetPrimaryKey({QStringLiteral("CompanyId"), QStringLiteral("Control")});
        def.AddIndex({QStringLiteral("byVIN"), {QStringLiteral("Col10")}});
        database->CreateTable(def);

        QStringList marks;
        for (int i = 0; i < ColumnCount; ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO MAREGT VALUES (%1)").arg(marks.join(QLatin1Char(',')));
        db::Transaction job(*database);
        QSqlQuery& insert = database->Prepare(sql);
        for (int r = 0; r < RowCount; ++r) {
            QVariantList values{r % 7 + 1, QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("A"),
                                QStringLiteral("2024-01-31"), 125.5};
            for (int i = 5; i < ColumnCount; ++i)
                values << (i % 2 == 0 ? QVariant(QStringLiteral("value %1 of row %2").arg(i).arg(r)) : QVariant());
            database->Run(insert, values, sql);
        }
        insert.finish();
        job.Commit();
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_Post(benchmark::State& state)
{
    db::Table t(Data().database, QStringLiteral("MAREGT"));
    t.SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
    t.Open();
    std::mt19937 random(7);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.MoveBy(int(random() % 200) - 100);
        t.Edit();
        t.FieldByName(QStringLiteral("Status"))->SetAsString(++n % 2 ? QStringLiteral("V") : QStringLiteral("A"));
        state.ResumeTiming();
        t.Post();
    }
}
BENCHMARK(BM_Post)->Unit(benchmark::kMillisecond);

// Mean seconds per iteration of the yardsticks, for the "x raw" figures.
double g_rawUpdateSeconds = 0;
double g_rawSelectSeconds = 0;

// Times the body per iteration; the mean goes to yardstick, or, against the yardstick,
// into the "x raw" counter.
template <class Body>
void Timed(benchmark::State& state, Body body, double* yardstick, double against)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double mean = seconds / double(state.iterations());
    if (yardstick)
        *yardstick = mean;
    else if (against > 0)
        state.counters["x raw"] = mean / against;
}

void BM_RawUpdateCommit(benchmark::State& state)
{
    db::Database& database = *Data().database;
    const QString sql = QStringLiteral("UPDATE MAREGT SET Col10 = ? WHERE CompanyId = ? AND Control = ?");
    const QString control = QStringLiteral("%1").arg(RowCount / 2, 8, 10, QLatin1Char('0'));
    int n = 0;
    Timed(state, [&] {
        db::Transaction job(database);
        QSqlQuery& update = database.Prepare(sql);
        database.Run(update, {QStringLiteral("RAW%1").arg(++n), RowCount / 2 % 7 + 1, control}, sql);
        update.finish();
        job.Commit();
    }, &g_rawUpdateSeconds, 0);
}
BENCHMARK(BM_RawUpdateCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditPost(benchmark::State& state)
{
    db::Table t(Data().database, QStringLiteral("MAREGT"));
    t.SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
    t.Open();
    t.MoveBy(RowCount / 2);
    int n = 0;
    Timed(state, [&] {
        t.Edit();
        t.FieldByName(QStringLiteral("Col10"))->SetAsString(QStringLiteral("VIN%1").arg(++n));
        t.Post();
    }, nullptr, g_rawUpdateSeconds);
}
BENCHMARK(BM_EditPost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSelectAll(benchmark::State& state)
{
    db::Database& database = *Data().database;
    const QString sql = QStringLiteral("SELECT * FROM MAREGT ORDER BY CompanyId, Control");
    Timed(state, [&] {
        QSqlQuery& query = database.Prepare(sql);
        database.Run(query, {}, sql);
        qint64 filled = 0;
        while (query.next())
            for (int i = 0; i < ColumnCount; ++i)
                filled += query.value(i).isNull() ? 0 : 1;
        query.finish();
        benchmark::DoNotOptimize(filled);
    }, &g_rawSelectSeconds, 0);
}
BENCHMARK(BM_RawSelectAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableWholeRows(benchmark::State& state)
{
    Timed(state, [] {
        db::Table t(Data().database, QStringLiteral("MAREGT"));
        t.SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
        t.Open();
        qint64 filled = 0;
        for (; !t.Eof(); t.Next())
            for (int i = 0; i < ColumnCount; ++i)
                filled += t.FieldAt(i)->Value().isNull() ? 0 : 1;
        benchmark::DoNotOptimize(filled);
    }, nullptr, g_rawSelectSeconds);
}
BENCHMARK(BM_TableWholeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableOpenIterate(benchmark::State& state)
{
    for (auto _ : state) {
        db::Table t(Data().database, QStringLiteral("MAREGT"));
        t.SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
        t.Open();
        qint64 length = 0;
        for (; !t.Eof(); t.Next())
            length += t.FieldByName(QStringLiteral("Control"))->AsString().size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_TableOpenIterate)->Unit(benchmark::kMillisecond);

void BM_TableOpenOnly(benchmark::State& state)
{
    for (auto _ : state) {
        db::Table t(Data().database, QStringLiteral("MAREGT"));
        t.SetIndexName(QStringLiteral("byVIN"));
        t.Open();
        benchmark::DoNotOptimize(t.RecordCount());
    }
}
BENCHMARK(BM_TableOpenOnly)->Unit(benchmark::kMillisecond);

void BM_QueryOpenIterate(benchmark::State& state)
{
    QStringList columns{QStringLiteral("CompanyId"), QStringLiteral("Control"), QStringLiteral("Status"),
                        QStringLiteral("ProcDate"), QStringLiteral("Amount")};
    for (int i = 6; i < 16; ++i)
        columns << QStringLiteral("Col%1").arg(i);
    const QString sql = QStringLiteral("SELECT %1 FROM MAREGT ORDER BY CompanyId, Control").arg(columns.join(QStringLiteral(", ")));
    for (auto _ : state) {
        db::Query q(Data().database, sql);
        q.Open();
        qint64 length = 0;
        for (; !q.Eof(); q.Next())
            length += q.FieldByName(QStringLiteral("Control"))->AsString().size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_QueryOpenIterate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data(); // build the table before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
