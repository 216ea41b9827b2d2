// Speed of the staged-deal import: 5,000 deals claimed by this workstation in MAIMPEXP
// become registrations in MAREGT through the shipped import map, each normalised
// (identity numbers, plate type, colour, years, phones, addresses, DMS code, VIN
// description through the decoder library) and each in its own savepoint, the deals
// committed a thousand at a time. The table already holds 0, 100,000 or 1,000,000
// registrations of the same company.
//   BM_StagedDealImport/<rows>  the import of the 5,000 rows through the cursor the program
//                               gives it (staging them is untimed)
//   BM_CApiInsert/<rows>        baseline: the same 5,000 registrations, every column as the
//                               import stored it, inserted through the sqlite3 library's
//                               prepared statement into the same table, in the same journal
//                               mode and synchronous setting, committed a thousand at a time
// Reports deals per second.

#include "BenchDataRoot.h"
#include "BenchRegistrations.h"
#include "CApiBaseline.h"
#include "TRegtRow.h"
#include "TStagedDealImport.h"
#include "TdmPELLOXPolk.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "reference/ReferenceData.h"
#include "schema/RegistrationTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

int DealCount()
{
    return BenchSize(5000);
}
constexpr int DealsPerCommit = 1000;
const QString Machine = QStringLiteral("BENCH001");
// The imported deals' control numbers sort after every registration already there.
const QString ImportedRows = QStringLiteral("Control >= 'B'");

struct Fixture : BenchDataFolder {

    explicit Fixture(int existing)
    {
        SchemaCreateImpExpTable(app->DataFolder());
        SchemaCreateRegistrationTable(app->DataFolder(), QStringLiteral("MAREGT"));
        database = db::Database::ForFolder(app->DataFolder());
        QDir().mkpath(app->TblsFolder());
        QFile::copy(QStringLiteral(":/reference/%1").arg(QLatin1String(ImportMapFileName)),
                    app->TblsFolder() + QLatin1String(ImportMapFileName));
        FillRegistrations(*database, existing);
    }

    void Stage()
    {
        database->Execute(QStringLiteral("DELETE FROM MAREGT WHERE ") + ImportedRows);
        database->Execute(QStringLiteral("DELETE FROM MAIMPEXP"));
        TEncTable staged(database, QStringLiteral("MAIMPEXP"));
        staged.Open();
        db::Transaction job(*database);
        const char* lasts[] = {"MARCHETTI", "OKAFOR", "NGUYEN", "OBRIEN", "SILVA", "KOWALSKI"};
        for (int i = 0; i < DealCount(); ++i) {
            staged.Append();
            const auto set = [&staged](const char* column, const QString& value) {
                staged.FieldByName(QLatin1String(column))->SetAsString(value);
            };
            set("Control", QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')));
            set("DlrNo", QStringLiteral("D1001"));
            set("HardwareID", Machine);
            set("Owner1Type", i % 5 == 0 ? QStringLiteral("L") : QStringLiteral("I"));
            set("Owner1LastName", QLatin1String(lasts[i % 6]));
            set("Owner1FirstName", QStringLiteral("MARY"));
            set("Owner2LastName", i % 3 == 0 ? QStringLiteral("SILVA") : QString());
            set("OwnerAddr1", QStringLiteral("%1 MAIN ST").arg(i % 900 + 1));
            set("OwnerCity", QStringLiteral("MILLBROOK"));
            set("OwnerState", QStringLiteral("MA"));
            set("OwnerZip", QStringLiteral("01757"));
            set("Owner1Phone", QStringLiteral("5085550142"));
            set("VehVIN", QStringLiteral("1HGCM8263MA100001"));
            set("VehYear", QStringLiteral("21"));
            set("VehPrimColor", QStringLiteral("BLACK METALLIC"));
            set("PlateTypeColor", QStringLiteral("PAS/WHT"));
            set("NumLiens", QStringLiteral("1"));
            set("VehStockNbr", QStringLiteral("MAS%1").arg(10000000 + i));
            set("MotorHomeBody", QStringLiteral("MAS%1").arg(20000000 + i));
            set("Batch", QStringLiteral("ST%1").arg(i));
            staged.Post();
        }
        job.Commit();
    }

    // The staged deals imported as the program imports them; the number imported.
    int Import()
    {
        TEncTable staged(database, QStringLiteral("MAIMPEXP"));
        // The program's VIN decoding on a station without the web service: the decoder
        // library (no look-up tables).
        TdmPELLOXPolk vin(app->ProgramFolder(), QStringLiteral(ZARN_POLK_DIR), nullptr);
        vin.CreateVinExplosion();
        TStagedImportSettings settings;
        settings.importExt = QStringLiteral("LZQ");
        settings.companyId = 1;
        settings.userId = QStringLiteral("BENCH");
        settings.machineCode = Machine;
        settings.tblsFolder = app->TblsFolder();
        settings.today = QDate(2026, 5, 15);
        const std::unique_ptr<TRegtRow> rows = TStagedDealImport::ImportCursor(database, settings.companyId);
        TStagedDealImport import(*rows, staged, nullptr, settings);
        import.vinServices = &vin;
        import.loadColourList = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("WT\tWHITE")}; };
        return import.ImportStagedDeals();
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

void BM_StagedDealImport(benchmark::State& state)
{
    Fixture& f = FixtureOf(BenchSize(int(state.range(0))));
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Stage();
        state.ResumeTiming();
        imported = f.Import();
    }
    if (imported != DealCount())
        state.SkipWithError("not every deal was imported");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CApiInsert(benchmark::State& state)
{
    Fixture& f = FixtureOf(BenchSize(int(state.range(0))));
    // The registrations the import stores, read back whole and taken out again.
    f.Stage();
    if (f.Import() != DealCount()) {
        state.SkipWithError("not every deal was imported");
        return;
    }
    capi::Connection db(f.database->FilePath().toStdString());
    int columns = 0;
    const std::vector<capi::Row> rows =
        db.Read("SELECT * FROM MAREGT WHERE " + ImportedRows.toStdString() + " ORDER BY rowid", columns);
    const std::string removeSql = "DELETE FROM MAREGT WHERE " + ImportedRows.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        db.Exec(removeSql);
        state.ResumeTiming();
        db.Insert("MAREGT", rows, columns, DealsPerCommit);
    }
    if (!db.Error().empty())
        state.SkipWithError(db.Error().c_str());
    state.counters["deals_per_s"] = benchmark::Counter(double(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Rows already in the table.
void TableSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(100000)->Arg(1000000);
}

BENCHMARK(BM_StagedDealImport)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CApiInsert)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThen(argc, argv, [] { fixtures.clear(); });
}
