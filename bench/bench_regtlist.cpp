// Speed of the transaction list over three companies of 10,000, 100,000 and 1,000,000
// registrations in one MAREGT (statuses A, V, H and complete rows of earlier days, names
// and plates spread out), each measured against the raw query of the same page in the
// same run:
//   BM_FirstScreenful/<company>     the list model built (sort by control, the rows complete
//                                   before today left out) and its first screenful read
//   BM_RawFirstScreenful/<company>  the same page (the rows and columns the model reads:
//                                   51 rows, the row identity and the list columns) by one
//                                   hand-written LIMIT query
//   BM_Page/<company>/<where>       a screenful at the start (0), middle (1) or end (2) of
//                                   the open, counted list read afresh
//   BM_RawPage/<company>/<where>    the same screenful (its columns) by LIMIT and OFFSET
//   BM_CountRows/<company>          the count the model leaves until after the first paint
//                                   (a row written before each, so that it is taken afresh)
//   BM_OpenList/<company>           the window made and shown (the list built, the selection
//                                   counted), its first screenful read, then closed
//   BM_Resort/<sort>/<all>          over the million: RegtSort (0 Control, 1 Name, 2 Plate)
//                                   stored (untimed: the settings file's own write) and the
//                                   list rebuilt, the first screenful read; all 1: Show All
//   BM_CResortPage/<sort>/<all>  the baseline of a re-sort: the first page of the new order
//                                   (51 rows, the list's columns) through the sqlite3 library,
//                                   one prepared statement stepped and read as text
//   BM_ScrollMemory                 over the million, Show All, sort by name: every
//                                   screenful from the first to the last read; counters:
//                                   MB the process grew while scrolling and MB it kept once
//                                   the window closed and the event loop ran again, resident
//                                   (all of it, anon: the part no file backs) and heap in use;
//                                   the resident MB before, during and after
//   BM_WholeQuery/<sort>            for comparison, over the 10,000: the list's whole
//                                   selection read at once (as the batch transmission does)

#include "BenchProgram.h"
#include "TRegtListModel.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegistrationsSel.h"

#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/AppContext.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int Screenful = 40;
// Company n holds RowsOf(n) registrations.
int RowsOf(int company)
{
    return BenchSize(company == 1 ? 10000 : company == 2 ? 100000 : 1000000);
}
constexpr int Million = 3;

// The rows the model reads at its first screenful: a page of 50 and one more (which tells
// whether the page holds them all).
constexpr int FirstRead = 51;

// The same page as the model's: its row identity and list columns, its selection and order.
const QString RawPage = QStringLiteral(
    "SELECT rowid, CompanyID, Control, TransDesc, StatusText, Status, Selected, PlateNo, Errors, TransType, FullName "
    "FROM MAREGT WHERE CompanyID = ? AND (COALESCE(Status, '') <> 'Z' OR rowid IN (SELECT rowid FROM MAREGT "
    "WHERE CompanyID = ? AND Status = 'Z' AND StatDate = ?)) ORDER BY Status, Control, rowid LIMIT ? OFFSET ?");
constexpr int RawColumns = 11;

struct Fixture {
    BenchProgram program;
    AppContext& context = program.context;
    BenchStation& station = program.station;
    std::shared_ptr<db::Database> database;

    Fixture()
    {
        ActiveCompanyId() = 1;
        Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));

        database = db::Database::ForFolder(station.app->DataFolder());
        for (const char* table : {"MAREGT", "MAREGMSG"})
            database->CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(table))));
        db::Transaction job(*database);
        const char* statuses[] = {"A", "A", "V", "Z", "Z", "Z", "Z", "H"};
        QSqlQuery& insert = database->Prepare(QStringLiteral(
            "INSERT INTO MAREGT (CompanyId, Control, TransType, TransDesc, RegtType, Status, StatusText, StatDate, "
            "Validated, Selected, ProcDate, PlateNo, Errors, FullName, VehVIN, Owner1LastName) VALUES (?, ?, 'NA', "
            "'New Registration', 'P', ?, ?, ?, ?, 0, ?, ?, 0, ?, ?, ?)"));
        for (int company = 1; company <= Million; ++company) {
            const int rows = RowsOf(company);
            for (int r = 0; r < rows; ++r) {
                // Names and plates in an order of their own, unlike the control numbers.
                const int scrambled = int((qint64(r) * 7919) % rows);
                const QString status = QString::fromLatin1(statuses[r % 8]);
                database->Run(insert,
                              {company, QStringLiteral("C%1").arg(r, 7, 10, QLatin1Char('0')), status,
                               status == QLatin1String("Z") ? QStringLiteral("Complete") : QStringLiteral("Incomplete"),
                               QDate(2024, 1, 1).addDays(r % 136).toString(Qt::ISODate), r % 3 == 0 ? 1 : 0,
                               QDate(2024, 1, 1).addDays(r % 90).toString(Qt::ISODate),
                               QStringLiteral("%1AB").arg(scrambled, 7, 10, QLatin1Char('0')),
                               QStringLiteral("NAME%1, FIRST").arg(scrambled, 7, 10, QLatin1Char('0')),
                               QStringLiteral("1HGCM8263%1").arg(r, 8, 10, QLatin1Char('0')),
                               QStringLiteral("NAME%1").arg(scrambled, 7, 10, QLatin1Char('0'))},
                              QStringLiteral("bench data"));
            }
        }
        insert.finish();
        job.Commit();
        context.Install(std::make_unique<TdmPELLOXRegt>());
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

qint64 ReadRows(TRegtListModel& model, int first)
{
    qint64 length = 0;
    for (int row = first; row < std::min(first + Screenful, model.rowCount()); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            length += model.data(model.index(row, column)).toString().size() +
                      int(model.data(model.index(row, column), Qt::BackgroundRole).isValid());
    return length;
}

qint64 ReadRaw(int company, int offset, int rows = Screenful)
{
    QSqlQuery& query = Data().database->Prepare(RawPage);
    Data().database->Run(query, {company, company, Clock::Today().toString(Qt::ISODate), rows, offset},
                         QStringLiteral("raw page"));
    qint64 length = 0;
    while (query.next())
        for (int column = 0; column < RawColumns; ++column)
            length += query.value(column).toString().size();
    query.finish();
    return length;
}

// The list's rows, counted: the first paint let through.
int CountedRows(TRegtListModel& model)
{
    QCoreApplication::processEvents();
    return model.rowCount();
}

// The heap in use (resident memory stays high once the fixture has been built).
double HeapMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The resident memory, whole or only its part that no file backs (the heap, the stacks).
double ResidentMB(bool anonymousOnly = false)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 3)
        return 0;
    const qint64 pages = fields[1].toLongLong() - (anonymousOnly ? fields[2].toLongLong() : 0);
    return double(pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_FirstScreenful(benchmark::State& state)
{
    Data();
    const int company = int(state.range(0));
    for (auto _ : state) {
        TRegtListModel model(Data().database);
        model.Rebuild(company, false, Clock::Today(), TRegtListModel::SortByControl);
        benchmark::DoNotOptimize(ReadRows(model, 0));
    }
    TRegtListModel model(Data().database);
    model.Rebuild(company, false, Clock::Today(), TRegtListModel::SortByControl);
    state.counters["rows"] = CountedRows(model);
}
BENCHMARK(BM_FirstScreenful)->DenseRange(1, Million)->Unit(benchmark::kMillisecond);

void BM_RawFirstScreenful(benchmark::State& state)
{
    Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(int(state.range(0)), 0, FirstRead));
}
BENCHMARK(BM_RawFirstScreenful)->DenseRange(1, Million)->Unit(benchmark::kMillisecond);

int PageStart(int rows, int where)
{
    return where == 0 ? 0 : where == 1 ? rows / 2 : rows - Screenful;
}

void BM_Page(benchmark::State& state)
{
    Data();
    TRegtListModel model(Data().database);
    model.Rebuild(int(state.range(0)), false, Clock::Today(), TRegtListModel::SortByControl);
    const int first = PageStart(CountedRows(model), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        model.Rebuild(int(state.range(0)), false, Clock::Today(), TRegtListModel::SortByControl);
        CountedRows(model);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadRows(model, first));
    }
}
// A fixed number of runs: each rebuilds and counts the list untimed.
BENCHMARK(BM_Page)->ArgsProduct({{1, 2, Million}, {0, 1, 2}})->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RawPage(benchmark::State& state)
{
    Data();
    TRegtListModel model(Data().database);
    model.Rebuild(int(state.range(0)), false, Clock::Today(), TRegtListModel::SortByControl);
    const int first = PageStart(CountedRows(model), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(int(state.range(0)), first));
}
BENCHMARK(BM_RawPage)->ArgsProduct({{1, 2, Million}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_CountRows(benchmark::State& state)
{
    Data();
    TRegtListModel model(Data().database);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A row written, so that the count is taken afresh rather than kept.
        Data().database->Execute(QStringLiteral("UPDATE MAREGT SET Errors = ? WHERE rowid = 1"), {++n % 2});
        model.Rebuild(int(state.range(0)), false, Clock::Today(), TRegtListModel::SortByControl);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CountedRows(model));
    }
}
BENCHMARK(BM_CountRows)->DenseRange(1, Million)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenList(benchmark::State& state)
{
    Data();
    Global->SetRegtSort(TRegtListModel::SortByControl);
    ActiveCompanyId() = int(state.range(0));
    int rows = 0;
    for (auto _ : state) {
        TfrmRegistrationsSel list;
        list.show();
        benchmark::DoNotOptimize(ReadRows(*list.Model(), 0));
        state.PauseTiming();
        rows = CountedRows(*list.Model());
        list.close();
        state.ResumeTiming();
    }
    ActiveCompanyId() = 1;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenList)->DenseRange(1, Million)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Resort(benchmark::State& state)
{
    Data();
    ActiveCompanyId() = Million;
    TfrmRegistrationsSel list;
    list.show();
    list.cbShowAll->setChecked(state.range(1) != 0);
    for (auto _ : state) {
        // The setting stored (a durable write of the settings file, not the list's) untimed.
        state.PauseTiming();
        Global->SetRegtSort(int(state.range(0)));
        state.ResumeTiming();
        list.RefreshList();
        benchmark::DoNotOptimize(ReadRows(*list.Model(), 0));
        state.PauseTiming();
        CountedRows(*list.Model());
        state.ResumeTiming();
    }
    state.counters["rows"] = list.Model()->rowCount();
    list.cbShowAll->setChecked(false);
    list.close();
    ActiveCompanyId() = 1;
}
BENCHMARK(BM_Resort)->ArgsProduct({{0, 1, 2}, {0, 1}})->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CResortPage(benchmark::State& state)
{
    Data();
    // The selection and order the list reads after the re-sort, as one statement.
    TRegtListModel model(Data().database);
    model.Rebuild(Million, state.range(1) != 0, Clock::Today(), int(state.range(0)));
    const QByteArray sql = (model.SelectionQuery()->SQL() + QStringLiteral(" LIMIT %1").arg(FirstRead)).toUtf8();
    QVariantList values{Million};
    if (state.range(1) == 0)
        values << Million << Clock::Today().toString(Qt::ISODate);
    model.Clear();
    sqlite3* db = nullptr;
    sqlite3_open_v2(Data().database->FilePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_stmt* page = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &page, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    for (auto _ : state) {
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::Int) {
                sqlite3_bind_int64(page, i + 1, values[i].toLongLong());
            } else {
                const QByteArray text = values[i].toString().toUtf8();
                sqlite3_bind_text(page, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        qint64 length = 0;
        while (sqlite3_step(page) == SQLITE_ROW)
            for (int column = 0; column < sqlite3_column_count(page); ++column)
                if (sqlite3_column_text(page, column))
                    length += sqlite3_column_bytes(page, column);
        sqlite3_reset(page);
        benchmark::DoNotOptimize(length);
    }
    sqlite3_finalize(page);
    sqlite3_close(db);
}
BENCHMARK(BM_CResortPage)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ScrollMemory(benchmark::State& state)
{
    Data();
    ActiveCompanyId() = Million;
    Global->SetRegtSort(TRegtListModel::SortByName);
    const double before = ResidentMB();
    const double anonymousBefore = ResidentMB(true);
    const double heapBefore = HeapMB();
    double grown = 0;
    double anonymousGrown = 0;
    double heapGrown = 0;
    for (auto _ : state) {
        auto list = std::make_unique<TfrmRegistrationsSel>();
        list->show();
        list->cbShowAll->setChecked(true);
        TRegtListModel& model = *list->Model();
        const int rows = CountedRows(model);
        for (int first = 0; first < rows; first += Screenful)
            benchmark::DoNotOptimize(ReadRows(model, first));
        grown = ResidentMB() - before;
        anonymousGrown = ResidentMB(true) - anonymousBefore;
        heapGrown = HeapMB() - heapBefore;
        list->cbShowAll->setChecked(false);
        list->close();
        list.reset();
        // The window gives its freed memory back once the event loop runs again.
        QCoreApplication::processEvents();
    }
    const double after = ResidentMB();
    state.counters["rss_before_MB"] = before;
    state.counters["rss_during_MB"] = before + grown;
    state.counters["rss_after_MB"] = after;
    state.counters["grown_MB"] = grown;
    state.counters["kept_MB"] = after - before;
    state.counters["anon_grown_MB"] = anonymousGrown;
    state.counters["anon_kept_MB"] = ResidentMB(true) - anonymousBefore;
    state.counters["heap_grown_MB"] = heapGrown;
    state.counters["heap_kept_MB"] = HeapMB() - heapBefore;
    Global->SetRegtSort(TRegtListModel::SortByControl);
    ActiveCompanyId() = 1;
}
BENCHMARK(BM_ScrollMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeQuery(benchmark::State& state)
{
    Data();
    TRegtListModel model(Data().database);
    model.Rebuild(1, false, Clock::Today(), int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<db::Query> whole = model.SelectionQuery();
        whole->Open();
        benchmark::DoNotOptimize(whole->RecordCount());
    }
}
BENCHMARK(BM_WholeQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Data().context.FreeClosingModules();
    Data().context.UseSettings(nullptr);
    FreeInitEnc();
    return 0;
}
