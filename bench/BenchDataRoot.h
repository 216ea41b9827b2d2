#pragma once
// A data root of a benchmark's own below a temporary folder: the environment variables
// that point the program at it and the environment object with its folders made.

#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

// How many rows (deals, plates, VINs) a benchmark works on: its real size, or that divided
// by ZARN_BENCH_SCALE (at least one of any), with which CI runs every benchmark once on a small
// data root so that none of them can break unseen.
inline int BenchSize(int rows)
{
    static const int divisor = std::max(1, qEnvironmentVariableIntValue("ZARN_BENCH_SCALE"));
    return rows <= 0 ? rows : std::max(1, rows / divisor);
}

// Whether this run is on a small data root (ZARN_BENCH_SCALE above one).
inline bool BenchSmall()
{
    return BenchSize(1000) < 1000;
}

// KELBApplication stands for the object made while the current context lives (the caller
// makes the context first and keeps the object alive while it runs).
inline std::unique_ptr<TKELBApplication> MakeBenchApplication(const QTemporaryDir& dir)
{
    qputenv("KELB_COMMON_APPDATA", dir.path().toUtf8());
    qputenv("KELB_STATION_SERIAL", "1234ABCD");
    auto app = std::make_unique<TKELBApplication>(dir.path() + QStringLiteral("/program/"));
    app->SetDataRoot();
    app->CreateFolders();
    if (AppContext* context = AppContext::Current())
        context->UseEnvironment(app.get());
    return app;
}

// A signed-on station on a benchmark's own data root: the environment (KELBApplication),
// the field cipher's key, the settings (Global) and a prompt service that answers every
// question cautiously. The caller makes the context first and keeps both alive while it runs.
struct BenchStation {
    std::unique_ptr<TKELBApplication> app;
    std::unique_ptr<TGlobal> global;
    std::unique_ptr<ScriptedPromptService> prompts;

    explicit BenchStation(const QTemporaryDir& dir)
        : app(MakeBenchApplication(dir))
    {
        CreateInitEnc(dir.path() + QStringLiteral("/KEY/field.key"));
        global = std::make_unique<TGlobal>();
        AppContext::Current()->UseSettings(global.get());
        prompts = std::make_unique<ScriptedPromptService>();
        LoggedOn() = true;
    }
};

// The data root of an import benchmark: its folder, the application context with the
// environment over it and the field cipher. The fixture makes its tables and then opens
// the data folder's database; the database is closed before the cipher and the context go.
struct BenchDataFolder {
    QTemporaryDir dir;
    AppContext context;
    std::unique_ptr<TKELBApplication> app;
    std::shared_ptr<db::Database> database;

    BenchDataFolder()
        : app(MakeBenchApplication(dir))
    {
        CreateInitEnc(dir.path() + QStringLiteral("/KEY/field.key"));
    }
    ~BenchDataFolder()
    {
        database.reset();
        FreeInitEnc();
        context.UseEnvironment(nullptr);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;
};

// The main program of a benchmark whose data is made once before the runs (into data,
// which the benchmarks read) and freed after them. App is the application object (a
// QGuiApplication for benchmarks that draw).
template <class Data, class App = QCoreApplication>
int RunBenchmarksOn(int argc, char** argv, std::unique_ptr<Data>& data)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data = std::make_unique<Data>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    data.reset();
    return 0;
}

// The main program of a benchmark whose runs make their own data: done frees it after the
// runs, while the application object still stands.
template <class App = QCoreApplication, class Done>
int RunBenchmarksThen(int argc, char** argv, Done done)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    done();
    return 0;
}

// The main program of a benchmark that makes no data ahead of its runs.
inline int RunBenchmarks(int argc, char** argv)
{
    return RunBenchmarksThen(argc, argv, [] {});
}
