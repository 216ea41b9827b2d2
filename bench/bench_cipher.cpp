// Enciphering and deciphering one field value: a 12-character licence number.

#include "crypto/TEncBase.h"

#include <benchmark/benchmark.h>

namespace {

// A throw-away key of the benchmark's own.
struct KeyedCipher {
    KeyedCipher() { cipher.SetKey(QByteArray::fromHex("8f1e22c4a7b90d3365e0f4127a5cd891")); }
    TEncBase cipher;
};

// The function-local static is built on the first call, so the key is set once and both benchmarks
// share one keyed cipher, whose setup stays out of their timed loops.
const TEncBase& BenchCipher()
{
    static const KeyedCipher keyed;
    return keyed.cipher;
}

const QString LicenceNumber = QStringLiteral("S12345678901");

void BM_EncryptLicenceNumber(benchmark::State& state)
{
    const TEncBase& cipher = BenchCipher();
    // Wrapped once ahead of the loop, so building the QVariant is not timed.
    const QVariant plain(LicenceNumber);
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.Encrypt(plain));
}
BENCHMARK(BM_EncryptLicenceNumber);

void BM_DecryptLicenceNumber(benchmark::State& state)
{
    const TEncBase& cipher = BenchCipher();
    // Enciphered once before the loop, which then times Decrypt alone.
    const QVariant stored = cipher.Encrypt(LicenceNumber);
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.Decrypt(stored));
}
BENCHMARK(BM_DecryptLicenceNumber);

} // namespace

BENCHMARK_MAIN();
