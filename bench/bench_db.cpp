// Speed of the dataset layer on a registration-sized table: 50,000 rows of 250 columns.
//   BM_Post           Post of one changed row (the Edit before it is not timed)
//   BM_EditPost       Edit, set one column, Post (two commits: the lock, then the row)
//   BM_TableOpenIterate  opening the table in key order and reading a column of every row
//   BM_QueryOpenIterate  an ordered 15-column query over all rows, opened and iterated

#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int RowCount = 50000;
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

void BM_EditPost(benchmark::State& state)
{
    db::Table t(Data().database, QStringLiteral("MAREGT"));
    t.SetIndexFieldNames(QStringLiteral("CompanyId;Control"));
    t.Open();
    int n = 0;
    for (auto _ : state) {
        t.Edit();
        t.FieldByName(QStringLiteral("Col10"))->SetAsString(QStringLiteral("VIN%1").arg(++n));
        t.Post();
    }
}
BENCHMARK(BM_EditPost)->Unit(benchmark::kMillisecond);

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
