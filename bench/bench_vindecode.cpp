// Speed of the VIN decoder library: 100,000 VINs of the makers it knows (each with a
// valid check digit, model keys known and unknown) decoded through its low-level
// component, one library call each.
//   BM_DecodeVinsThroughTheLibrary   the 100,000 decodes through the component, in one run
//                                    (making the VINs is untimed)
//   BM_DecodeVinsLibraryAlone        the raw baseline: the same VINs as ready requests, the
//                                    library's "microvin" called directly
// Reports VINs per second.

#include "BenchDataRoot.h"
#include "RlPolk.h"
#include "TPolkVIN.h"
#include "services/VinSelfDecoder.h"

#include <QDir>
#include <QLibrary>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

const int VinCount = BenchSize(100000);

QStringList MakeVins()
{
    const char* wmis[] = {"1FT", "1FA", "1G1", "1GC", "1HG", "JHM", "JH2", "1HD", "4T1", "WBA", "KNA", "5YJ"};
    const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ0123456789");
    const QString years = QStringLiteral("ABCDEFGHJKLMNPRSTVWXY123456789");
    QRandomGenerator random(27);
    QStringList vins;
    vins.reserve(VinCount);
    while (vins.size() < VinCount) {
        QString vin = QLatin1String(wmis[random.bounded(int(std::size(wmis)))]);
        for (int i = 3; i < 17; ++i)
            vin += i == 9 ? years.at(random.bounded(int(years.size()))) : alphabet.at(random.bounded(int(alphabet.size())));
        for (QChar digit : QStringLiteral("0123456789X")) {
            vin[8] = digit;
            if (VinCheckDigitOk(vin))
                break;
        }
        vins << vin;
    }
    return vins;
}

void BM_DecodeVinsThroughTheLibrary(benchmark::State& state)
{
    QTemporaryDir program;
    const QStringList vins = MakeVins();
    TPolkVIN polk(program.path() + QLatin1Char('/'), QStringLiteral(ZARN_POLK_DIR));
    TPolkVehicle vehicle;
    int clean = 0;
    for (auto _ : state) {
        TPolkVIN::Run run(polk);
        for (const QString& vin : vins) {
            polk.VehVIN = vin;
            polk.DecodeVehicle(vehicle);
            clean += vehicle.errorCode == QLatin1String(kNoVinErrors) ? 1 : 0;
        }
    }
    if (clean == 0)
        state.SkipWithError("no VIN decoded cleanly");
    state.counters["vins_per_s"] = benchmark::Counter(VinCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeVinsThroughTheLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeVinsLibraryAlone(benchmark::State& state)
{
    QLibrary library(QStringLiteral(ZARN_POLK_DIR "RLPOLK.so"));
    auto microvin = reinterpret_cast<RlPolkCall>(library.resolve("microvin"));
    if (!microvin) {
        state.SkipWithError("no library");
        return;
    }
    std::vector<QByteArray> requests;
    for (const QString& vin : MakeVins())
        requests.push_back(BuildPolkRequest(QString(), QString(), QString(), vin));
    char answer[kRlPolkAnswerSize];
    int clean = 0;
    for (auto _ : state) {
        for (const QByteArray& request : requests) {
            microvin(request.constData(), answer, "B");
            clean += answer[25] == '0' && answer[29] == '0' ? 1 : 0;
        }
    }
    if (clean == 0)
        state.SkipWithError("no VIN decoded cleanly");
    state.counters["vins_per_s"] = benchmark::Counter(VinCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeVinsLibraryAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
