// Speed of the transaction list window over 50,000 registrations of the active company
// (statuses A, V, H and complete rows of earlier days, names and plates spread out), the
// window offscreen:
//   BM_OpenList      the window made and shown (the list built, the selection counted)
//                    and the first screenful of rows read, then closed
//   BM_Resort/<n>/<all>  RegtSort n (0 Control, 1 Name, 2 Plate) stored and the list
//                    rebuilt, the first screenful read; all 1: Show All (every row listed,
//                    else the rows complete before today are left out: half of them)
//   BM_ScrollToEnd   the last screenful of the open list read afresh
//   BM_WholeQuery/<n> for comparison: the list's whole 15-column selection read at once
//                    (as a dataset of every row would read it)

#include "BenchDataRoot.h"
#include "TRegtListModel.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegistrationsSel.h"

#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int RowCount = 50000;
constexpr int Screenful = 40;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TKELBApplication> app;
    std::unique_ptr<TGlobal> global;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::shared_ptr<db::Database> database;
    // Owns the registration module behind dmPELLOXRegt.
    AppContext context;

    Fixture()
    {
        app = MakeBenchApplication(dir);
        CreateInitEnc(dir.path() + QStringLiteral("/KEY/field.key"));
        global = std::make_unique<TGlobal>();
        Global = global.get();
        prompts = std::make_unique<ScriptedPromptService>();
        ActiveCompanyId = 1;
        LoggedOn = true;
        Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));

        database = db::Database::ForFolder(app->DataFolder());
        for (const char* table : {"MAREGT", "MAREGMSG"})
            database->CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(table))));
        db::Transaction job(*database);
        const char* statuses[] = {"A", "A", "V", "Z", "Z", "Z", "Z", "H"};
        for (int r = 0; r < RowCount; ++r) {
            // Names and plates in an order of their own, unlike the control numbers.
            const int scrambled = int((qint64(r) * 7919) % RowCount);
            const QString status = QString::fromLatin1(statuses[r % 8]);
            database->Execute(
                QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, TransType, TransDesc, RegtType, Status, "
                               "StatusText, StatDate, Validated, Selected, ProcDate, PlateNo, Errors, FullName, "
                               "VehVIN, Owner1LastName) VALUES (1, ?, 'NA', 'New Registration', 'P', ?, ?, ?, ?, 0, "
                               "?, ?, 0, ?, ?, ?)"),
                {QStringLiteral("C%1").arg(r, 7, 10, QLatin1Char('0')), status,
                 status == QLatin1String("Z") ? QStringLiteral("Complete") : QStringLiteral("Incomplete"),
                 QDate(2024, 1, 1).addDays(r % 130).toString(Qt::ISODate), r % 3 == 0 ? 1 : 0,
                 QDate(2024, 1, 1).addDays(r % 90).toString(Qt::ISODate),
                 QStringLiteral("%1AB").arg(scrambled, 5, 10, QLatin1Char('0')),
                 QStringLiteral("NAME%1, FIRST").arg(scrambled, 6, 10, QLatin1Char('0')),
                 QStringLiteral("1HGCM82633A%1").arg(r, 6, 10, QLatin1Char('0')),
                 QStringLiteral("NAME%1").arg(scrambled, 6, 10, QLatin1Char('0'))});
        }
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
            length += model.data(model.index(row, column)).toString().size();
    return length;
}

void BM_OpenList(benchmark::State& state)
{
    Data();
    Global->SetRegtSort(0);
    int rows = 0;
    for (auto _ : state) {
        TfrmRegistrationsSel list;
        list.show();
        benchmark::DoNotOptimize(ReadRows(*list.Model(), 0));
        rows = list.Model()->rowCount();
        list.close();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);

void BM_Resort(benchmark::State& state)
{
    Data();
    TfrmRegistrationsSel list;
    list.show();
    list.cbShowAll->setChecked(state.range(1) != 0);
    for (auto _ : state) {
        Global->SetRegtSort(int(state.range(0)));
        list.RefreshList();
        benchmark::DoNotOptimize(ReadRows(*list.Model(), 0));
    }
    state.counters["rows"] = list.Model()->rowCount();
    list.cbShowAll->setChecked(false);
    list.close();
}
BENCHMARK(BM_Resort)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state)
{
    Data();
    Global->SetRegtSort(1);
    TfrmRegistrationsSel list;
    list.show();
    TRegtListModel& model = *list.Model();
    for (auto _ : state) {
        state.PauseTiming();
        list.RefreshList(); // the pages read are forgotten
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadRows(model, model.rowCount() - Screenful));
    }
    list.close();
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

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
    Global = nullptr;
    FreeInitEnc();
    return 0;
}
