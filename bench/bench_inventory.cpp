// Speed of the plate road of a completed registration: 10,000 plates, received as ten
// ranges of 1,000 items, each proposed (oldest range first), located, reserved for the
// registration and issued, every change with its history row and both range counters in
// its own transaction, committed to disk.
//   BM_ReserveAndIssue   the 10,000 plates (the receipt of the ranges is not timed);
//                        plates/s is the figure to read

#include "BenchDataRoot.h"
#include "InvPlateAssignment.h"
#include "InvSerialMasks.h"
#include "InvTblBuilder.h"
#include "TdmPELLOXInv.h"

#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Stock builds a temporary data root holding one registration; each timed pass refills the plate
// tables through Receive() and then takes the plates one at a time through proposal, location,
// reservation and issue. The registration row and the located inventory item are shared state, so
// those calls depend on their order. A pass counts only if every plate came through and no prompt
// was raised.
constexpr int Ranges = 10;
const int RangeSize = BenchSize(1000);

// Members are destroyed in reverse order: the registration table closes first, then the modules
// and the application go, and the temporary folder is removed last.
struct Stock {
    QTemporaryDir dir;
    std::unique_ptr<TKELBApplication> app;
    std::unique_ptr<TGlobal> global;
    std::unique_ptr<ScriptedPromptService> prompts;
    // Owns the reference and inventory modules behind their names.
    AppContext context;
    // Both pointers are borrowed from context and are valid only while it lives.
    TdmPELLOXTbls* tbls = nullptr;
    TdmPELLOXInv* inv = nullptr;
    std::unique_ptr<db::Table> regt;

    Stock()
    {
        app = MakeBenchApplication(dir);
        global = std::make_unique<TGlobal>();
        context.UseSettings(global.get());
        HostUserId() = QStringLiteral("BENCH");
        ActiveCompanyId() = 1;
        prompts = std::make_unique<ScriptedPromptService>();

        auto tblsDb = db::Database::ForFolder(app->TblsFolder());
        tblsDb->CreateTable(TableDefFromLayout(*FindTableLayout(QStringLiteral("MaIvMask"))));
        // InvOpenMasks and the mask match in Receive() work from this row; its pattern fits
        // serials such as 100AA.
        tblsDb->Execute(QStringLiteral("INSERT INTO MaIvMask (IvTagType, IvSeries, IvEditMask) VALUES ('PAN', 'PAN', 'nnnaa')"));
        auto data = db::Database::ForFolder(app->DataFolder());
        data->CreateTable(TableDefFromLayout(*FindTableLayout(QStringLiteral("MAREGT"))));
        for (auto ensure : {InvEnsureMasterTable, InvEnsureLocMasterTable, InvEnsureDetailTable, InvEnsureHistoryTable})
            ensure(QString());

        tbls = &context.CreateReferenceModule();
        // The inventory module is built on the reference module, so that one has to be created
        // first.
        inv = &context.Install(std::make_unique<TdmPELLOXInv>(tbls));
        regt = std::make_unique<db::Table>(data, QStringLiteral("MAREGT"));
        regt->Open();
        regt->Append();
        regt->FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        regt->FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("B0000001"));
        regt->FieldByName(QStringLiteral("PlateTypeKELB"))->SetAsString(QStringLiteral("PAN"));
        regt->FieldByName(QStringLiteral("PlateLocation"))->SetAsInteger(1);
        // The table stays open on this row, and every plate is reserved and issued against it.
        regt->Post();
    }

    // Empties the stock and receives the ten ranges again.
    void Receive()
    {
        auto data = inv->MAInv();
        for (const char* table : {"MAIMST", "MAILOCMST", "MAIDET", "MAIHST"})
            data->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        InvOpenMasks(QStringLiteral("PAN"));
        for (int r = 0; r < Ranges; ++r) {
            // The ranges start at 100AA, 140AA and so on up to 460AA.
            const QString first = QStringLiteral("%1AA").arg(100 + 40 * r);
            QString maskInfo;
            InvMatchSerialMask(first, 0, maskInfo);
            // The last serial is inclusive, hence the minus one: 1,000 items end 999 steps after
            // the first. The step uses the maskInfo obtained from the match just above.
            inv->AddOrChangeRange(RangeSize, QString(), first, InvIncrementSerial(first, RangeSize - 1, maskInfo), maskInfo,
                                  QString(), 0, nullptr, 1);
        }
    }
};

// Empty at start-up; Data() dereferences it unchecked, so it must be filled before a benchmark
// body runs.
std::unique_ptr<Stock> g_stock;

Stock& Data()
{
    return *g_stock;
}

void BM_ReserveAndIssue(benchmark::State& state)
{
    Stock& stock = Data();
    // Runs on across iterations, which is why the final check multiplies by the iteration count.
    int issued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stock.Receive();
        state.ResumeTiming();
        for (int i = 0; i < Ranges * RangeSize; ++i) {
            QString proposed;
            // Running out of plates early leaves issued short, and the check after the loop
            // reports it.
            if (!InvFindNextAvailable(*stock.regt, QStringLiteral("PAN"), proposed, false))
                break;
            // The reservation is not passed the proposed plate, so the item must be located first.
            stock.inv->LocateRegtItem(proposed);
            QString held;
            InvReserveRegtItem(*stock.regt, held);
            InvIssueRegtItem(*stock.regt, held);
            // A plate whose held is still empty after both calls is not counted.
            issued += held.isEmpty() ? 0 : 1;
        }
    }
    // A plain rate suits a total over all iterations; with UseRealTime it is divided by wall time,
    // so waits for the disk count.
    state.counters["plates/s"] = benchmark::Counter(issued, benchmark::Counter::kIsRate);
    if (issued != Ranges * RangeSize * int(state.iterations()) || !stock.prompts->Asked().isEmpty())
        state.SkipWithError("not every plate was reserved and issued");
}
BENCHMARK(BM_ReserveAndIssue)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, g_stock);
}
