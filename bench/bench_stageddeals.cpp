// Speed of the staged-deal import: 5,000 deals claimed by this workstation in MAIMPEXP
// become registrations in MAREGT through the shipped import map, each normalised
// (identity numbers, plate type, colour, years, phones, addresses, DMS code, VIN
// description through the decoder library) and each in its own transaction.
//   BM_StagedDealImport   the import of the 5,000 rows (staging them is untimed)
// Reports deals per second.

#include "BenchDataRoot.h"
#include "TStagedDealImport.h"
#include "TdmPELLOXPolk.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "records/TBlobAddress.h"
#include "reference/ReferenceData.h"
#include "schema/RegistrationTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const int DealCount = BenchSize(5000);
const QString Machine = QStringLiteral("BENCH001");

struct Fixture {
    QTemporaryDir dir;
    AppContext context;
    std::unique_ptr<TKELBApplication> app;
    std::shared_ptr<db::Database> database;

    Fixture()
    {
        app = MakeBenchApplication(dir);
        CreateInitEnc(dir.path() + QStringLiteral("/KEY/field.key"));
        SchemaCreateImpExpTable(app->DataFolder());
        SchemaCreateRegistrationTable(app->DataFolder(), QStringLiteral("MAREGT"));
        database = db::Database::ForFolder(app->DataFolder());
        QDir().mkpath(app->TblsFolder());
        QFile::copy(QStringLiteral(":/reference/%1").arg(QLatin1String(ImportMapFileName)),
                    app->TblsFolder() + QLatin1String(ImportMapFileName));
    }

    ~Fixture()
    {
        database.reset();
        FreeInitEnc();
        context.UseEnvironment(nullptr);
    }

    void Stage()
    {
        database->Execute(QStringLiteral("DELETE FROM MAREGT"));
        database->Execute(QStringLiteral("DELETE FROM MAIMPEXP"));
        TEncTable staged(database, QStringLiteral("MAIMPEXP"));
        staged.Open();
        db::Transaction job(*database);
        const char* lasts[] = {"MARCHETTI", "OKAFOR", "NGUYEN", "OBRIEN", "SILVA", "KOWALSKI"};
        for (int i = 0; i < DealCount; ++i) {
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
};

void BM_StagedDealImport(benchmark::State& state)
{
    Fixture f;
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Stage();
        TEncTable regt(f.database, QStringLiteral("MAREGT"));
        regt.Open();
        TEncTable staged(f.database, QStringLiteral("MAIMPEXP"));
        // The program's VIN decoding on a station without the web service: the decoder
        // library (no look-up tables).
        TdmPELLOXPolk vin(f.app->ProgramFolder(), QStringLiteral(ZARN_POLK_DIR), nullptr);
        vin.CreateVinExplosion();
        TBlobAddress addresses;
        addresses.ClearAll();
        TStagedImportSettings settings;
        settings.importExt = QStringLiteral("LZQ");
        settings.companyId = 1;
        settings.userId = QStringLiteral("BENCH");
        settings.machineCode = Machine;
        settings.tblsFolder = f.app->TblsFolder();
        settings.today = QDate(2026, 5, 15);
        TStagedDealImport import(regt, addresses, staged, nullptr, settings);
        import.vinServices = &vin;
        import.loadColourList = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("WT\tWHITE")}; };
        state.ResumeTiming();
        imported = import.ImportStagedDeals();
    }
    if (imported != DealCount)
        state.SkipWithError("not every deal was imported");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StagedDealImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
