// Speed of the deal-file and direct roads whole, into registrations: deals staged in
// MAREGTIMPORT and each copied into MAREGT through the import's own cursor and finished as
// the program finishes it (VIN description through the decoder library), one transaction
// per deal, its staged row deleted with it. The table already holds 0 or 1,000,000
// registrations of the same company.
//   BM_DealFileRoad/<rows>     2,000 deals in two deal files of the shipped ZDF format:
//                              translated, reshaped by the style sheet, staged, copied
//                              (writing the files is untimed)
//   BM_DirectRoad/<rows>       2,000 deals answered by the web service in process (the
//                              form the tests use): mapped through DVXImport.ini, staged
//                              one transaction each, copied
//   BM_CApiDealFile/<rows>,    the baselines on the engine's C interface: the deal files
//   BM_CApiDirect/<rows>       (or the service's answer) split into records and fields,
//                              the rows the road staged put in by one prepared statement
//                              (deal-file: one transaction; direct: one per deal), then per
//                              deal the registration the road stored inserted and its
//                              staged row deleted in one transaction, on a connection in
//                              the program's journal mode and synchronous setting
// Reports deals per second.

#include "BenchDataRoot.h"
#include "BenchDealFiles.h"
#include "BenchRegistrations.h"
#include "CApiBaseline.h"
#include "TDVXDirectImport.h"
#include "TDealFileRoad.h"
#include "TRegtRow.h"
#include "TStagedDealImport.h"
#include "TWebServiceParams.h"
#include "TdmPELLOXPolk.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "schema/RegistrationTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int FileCount = 2;
int DealsPerFile()
{
    return BenchSize(1000);
}
int DealCount()
{
    return FileCount * DealsPerFile();
}
// The imported deals' control numbers, "Z..." (deal files) and "Y..." (direct), sort after
// every registration already there.
const QString ImportedRows = QStringLiteral("Control >= 'B'");

// A deal as the web service answers it.
QString DirectDeal(int i)
{
    return QStringLiteral("DealNumber=Y%1,StockNumber=S%2,VehVIN=1HGCM82633A004352,Owner1Type=I,Owner1LastName=RIVERA,"
                          "Owner1FirstName=ANA,IsLeaseDeal=False,BuyerCity=SALEM,BuyerZip=01970-2214,SalePrice=24150.5,"
                          "SaleDate=2024-05-10,TradeAllowance=3000,TradePayoff=250.25,LienCount=1,"
                          "\"Color=BLACK METALLIC\",CoBuyerFirstName=LUIS,CoBuyerLastName=RIVERA,Odometer=12")
        .arg(i, 7, 10, QLatin1Char('0'))
        .arg(5000 + i);
}

struct Fixture : BenchDataFolder {
    QString programFolder = QCoreApplication::applicationDirPath() + u'/';
    QString importDir;
    QList<QByteArray> files;
    QStringList deals;

    explicit Fixture(int existing)
    {
        SchemaCreateImpExpTable(app->DataFolder());
        SchemaCreateRegistrationTable(app->DataFolder(), QStringLiteral("MAREGT"));
        SchemaCreateRegistrationTable(app->DataFolder(), QStringLiteral("MAREGTIMPORT"));
        database = db::Database::ForFolder(app->DataFolder());
        QDir().mkpath(app->TblsFolder());
        FillRegistrations(*database, existing);
        importDir = dir.path() + QStringLiteral("/import/");
        QDir().mkpath(importDir);
        files = SampleDealFiles(programFolder, FileCount, DealsPerFile());
        for (int i = 0; i < DealCount(); ++i)
            deals << DirectDeal(i);
    }

    // The imported registrations and every staged deal taken out, the deal files put back.
    void Reset()
    {
        database->Execute(QStringLiteral("DELETE FROM MAREGT WHERE ") + ImportedRows);
        database->Execute(QStringLiteral("DELETE FROM MAREGTIMPORT"));
        PutDealFiles(importDir, files);
    }

    TStagedImportSettings ImportSettings(TImportRoad road) const
    {
        TStagedImportSettings settings;
        settings.road = road;
        settings.importExt = QStringLiteral("ZDF");
        settings.importType = 1;
        settings.dirImpDefaultImportTransType = QStringLiteral("NA");
        settings.companyId = 1;
        settings.userId = QStringLiteral("BENCH");
        settings.machineCode = QStringLiteral("BENCH001");
        settings.tblsFolder = app->TblsFolder();
        settings.today = QDate(2026, 5, 15);
        return settings;
    }

    TDealFileSettings FileSettings() const
    {
        return BenchDealFileSettings(importDir, programFolder, app->DataFolder());
    }

    TDealImportParams DirectSettings() const
    {
        TDealImportParams settings;
        settings.companyId = 1;
        settings.dms = QStringLiteral("DVX");
        settings.enterpriseId = QStringLiteral("E1");
        settings.storeId = QStringLiteral("S1");
        settings.mapFile = programFolder + QStringLiteral("DVXImport.ini");
        settings.today = QDate(2026, 5, 15);
        return settings;
    }

    // The road as the Import button runs it, with the program's record import over the
    // import's own cursor; the number of registrations imported.
    template <typename Road>
    int Run(TImportRoad road, Road runRoad)
    {
        TEncTable impexp(database, QStringLiteral("MAIMPEXP"));
        TEncTable staged(database, QStringLiteral("MAREGTIMPORT"));
        staged.Open();
        TdmPELLOXPolk vin(app->ProgramFolder(), QStringLiteral(ZARN_POLK_DIR), nullptr);
        vin.CreateVinExplosion();
        const std::unique_ptr<TRegtRow> rows = TStagedDealImport::ImportCursor(database, 1);
        TStagedDealImport import(*rows, impexp, &staged, ImportSettings(road));
        import.vinServices = &vin;
        import.loadColourList = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("WT\tWHITE")}; };
        int imported = 0;
        const auto copyDeal = [&](const QString& control, QString& reason) {
            const bool done = import.CopyStagedDeal(control, &reason);
            imported += done ? 1 : 0;
            return done;
        };
        runRoad(staged, copyDeal);
        return imported;
    }

    int DealFileRoad()
    {
        return Run(TImportRoad::DealFile, [this](db::DataSet& staged, const TDealFileRoad::CopyDealFn& copyDeal) {
            TDealFileRoad road(FileSettings(), staged, copyDeal);
            road.ImportDealFiles();
        });
    }

    int DirectRoad()
    {
        return Run(TImportRoad::Direct, [this](db::DataSet& staged, const TDealFileRoad::CopyDealFn& copyDeal) {
            TDVXDirectImport direct(DirectSettings(), staged);
            direct.colours = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("GR\tGRAY")}; };
            direct.send = [this](TDVXParams& params) {
                params.SetSucceeded(true);
                params.ResultList() = deals;
            };
            direct.Run(QStringLiteral("1001"), QStringLiteral("DealNumber"));
            direct.CopyStagedDeals(copyDeal, nullptr);
        });
    }
};

// One data root per table size, made at its first use and kept for the other benchmarks.
std::map<int, std::unique_ptr<Fixture>> fixtures;

Fixture& FixtureOf(int existing)
{
    std::unique_ptr<Fixture>& f = fixtures[existing];
    if (!f)
        f = std::make_unique<Fixture>(existing);
    return *f;
}

template <int (Fixture::*road)()>
void BM_Road(benchmark::State& state)
{
    Fixture& f = FixtureOf(BenchSize(int(state.range(0))));
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        imported = (f.*road)();
    }
    if (imported != DealCount())
        state.SkipWithError("not every deal was imported");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DealFileRoad(benchmark::State& state)
{
    BM_Road<&Fixture::DealFileRoad>(state);
}

void BM_DirectRoad(benchmark::State& state)
{
    BM_Road<&Fixture::DirectRoad>(state);
}

// The baseline of a road: what it staged and stored, read back whole after one run of it,
// and put in again as described at the top; parse splits the road's input.
template <typename Parse>
void CApiRoad(benchmark::State& state, int (Fixture::*road)(), size_t stagedPerCommit, Parse parse)
{
    Fixture& f = FixtureOf(BenchSize(int(state.range(0))));
    f.Reset();
    // The staged rows as the road staged them: a run whose copy takes no deal.
    {
        TEncTable staged(f.database, QStringLiteral("MAREGTIMPORT"));
        staged.Open();
        if (road == &Fixture::DealFileRoad) {
            TDealFileRoad files(f.FileSettings(), staged, [](const QString&, QString&) { return false; });
            files.ImportDealFiles();
        } else {
            TDVXDirectImport direct(f.DirectSettings(), staged);
            direct.colours = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("GR\tGRAY")}; };
            direct.send = [&f](TDVXParams& params) {
                params.SetSucceeded(true);
                params.ResultList() = f.deals;
            };
            direct.Run(QStringLiteral("1001"), QStringLiteral("DealNumber"));
        }
    }
    capi::Connection db(f.database->FilePath().toStdString());
    int stagedColumns = 0;
    const std::vector<capi::Row> staged = db.Read("SELECT * FROM MAREGTIMPORT ORDER BY rowid", stagedColumns);
    f.Reset();
    if ((f.*road)() != DealCount()) {
        state.SkipWithError("not every deal was imported");
        return;
    }
    int regtColumns = 0;
    const std::vector<capi::Row> stored =
        db.Read("SELECT * FROM MAREGT WHERE " + ImportedRows.toStdString() + " ORDER BY rowid", regtColumns);
    capi::Statement insert(db, capi::InsertSql("MAREGT", regtColumns));
    capi::Statement unstage(db, "DELETE FROM MAREGTIMPORT WHERE rowid = (SELECT MIN(rowid) FROM MAREGTIMPORT)");
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(parse(f));
        db.Insert("MAREGTIMPORT", staged, stagedColumns, stagedPerCommit);
        // Per deal its registration in and its staged row out, one transaction.
        for (const capi::Row& row : stored) {
            db.Exec("BEGIN");
            insert.Bind(row, regtColumns);
            insert.Run();
            unstage.Run();
            db.Exec("COMMIT");
        }
    }
    if (!db.Error().empty())
        state.SkipWithError(db.Error().c_str());
    else if (int(stored.size()) != DealCount() || int(staged.size()) != DealCount())
        state.SkipWithError("the road did not stage and store every deal");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CApiDealFile(benchmark::State& state)
{
    CApiRoad(state, &Fixture::DealFileRoad, size_t(DealCount()), [](Fixture& f) {
        size_t fields = 0;
        for (int n = 0; n < FileCount; ++n)
            fields += capi::SplitFile((f.importDir + QStringLiteral("DEALS%1.ZDF").arg(n)).toStdString(), ',', '\n');
        return fields;
    });
}

void BM_CApiDirect(benchmark::State& state)
{
    CApiRoad(state, &Fixture::DirectRoad, 1, [](Fixture& f) {
        size_t fields = 0;
        for (const QString& deal : f.deals)
            fields += size_t(deal.count(u',')) + 1;
        return fields;
    });
}

// Rows already in the table.
void TableSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1000000);
}

BENCHMARK(BM_DealFileRoad)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CApiDealFile)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DirectRoad)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CApiDirect)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThen(argc, argv, [] { fixtures.clear(); });
}
