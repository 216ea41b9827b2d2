// Start-up of the program over a data root with 1,000,000 registrations, against a bare Qt
// window and dialog; each started as a process of its own (this program run again with
// one of the two modes below), so that loading, the application object and the first
// window are in both figures.
//   BM_BareWindow     a QMainWindow and a QDialog shown, then the process ends
//   BM_ProgramStart   the start-up sequence and the main window shown, as the program does
//                     before its logon; "x bare" is its time over the bare window's
// The data root is set up by one start of the program before the registrations are added.

#include "BenchDataRoot.h"
#include "ProgramWiring.h"
#include "StartupSequence.h"
#include "TPelloxApplication.h"
#include "TPelloxMain.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "services/Services.h"
#include "ui/WidgetPromptService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int RowCount = BenchSize(1000000);
const char* const BareMode = "--bare-window";
const char* const ProgramMode = "--program-start";

// Ends the process once the event loop has taken the windows' first events: what comes
// after (the logon, the teardown) is not part of the figure.
int EndAfterFirstEvents()
{
    QTimer::singleShot(0, [] {
        std::fflush(stdout);
        std::_Exit(0);
    });
    return QApplication::exec();
}

int BareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QDialog dialog(&window);
    dialog.show();
    return EndAfterFirstEvents();
}

int ProgramStart(int argc, char** argv, const QString& programFolder)
{
    TPelloxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelbpellox"));
    WidgetPromptService prompts;
    SetPromptService(&prompts);
    WireSubsystems();
    StartupSequence startup(programFolder);
    if (!startup.Run())
        return 1;
    TPelloxMain window(startup);
    window.show();
    return EndAfterFirstEvents();
}

struct Root {
    QTemporaryDir dir;
    QString program = dir.path() + QStringLiteral("/program/");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    Root()
    {
        QDir().mkpath(program);
        QDir().mkpath(dir.path() + QStringLiteral("/common"));
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
        const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        for (const char* library : {"KELBCOMST.so", "PELLOXSTR.so"})
            QFile::copy(bin + QLatin1String(library), program + QLatin1String(library));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KELB_COMMON_APPDATA"), dir.path() + QStringLiteral("/common"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("KELB_STATION_SERIAL"), QStringLiteral("1234ABCD"));
        // The first start makes the key and the tables.
        if (Start(ProgramMode) < 0) {
            std::fprintf(stderr, "the first start of the program failed\n");
            std::exit(1);
        }
        AddRegistrations();
    }

    void AddRegistrations()
    {
        auto data = db::Database::ForFolder(dir.path() + QStringLiteral("/common/PELLOX/DATA"));
        const QString sql = QStringLiteral(
            "INSERT INTO MAREGT (CompanyId, Control, Status, TransType, VehVIN, VehMake, Owner1LastName) "
            "VALUES (?, ?, 'A', 'NR', ?, 'HONDA', ?)");
        db::Transaction job(*data);
        QSqlQuery& insert = data->Prepare(sql);
        for (int r = 0; r < RowCount; ++r)
            data->Run(insert,
                      {r % 7 + 1, QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0')),
                       QStringLiteral("1HGCM8263%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("LAST%1").arg(r)},
                      sql);
        insert.finish();
        job.Commit();
    }

    // Milliseconds from the start of the process to its end; -1 when it failed.
    qint64 Start(const char* mode) const
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode), program});
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return -1;
        return timer.elapsed();
    }
};

std::unique_ptr<Root> g_root;
double g_bareMs = 0;

void TimeStarts(benchmark::State& state, const char* mode, bool bare)
{
    double total = 0;
    for (auto _ : state) {
        const qint64 ms = g_root->Start(mode);
        if (ms < 0) {
            state.SkipWithError("the process failed");
            return;
        }
        state.SetIterationTime(double(ms) / 1000.0);
        total += double(ms);
    }
    const double mean = total / double(state.iterations());
    if (bare)
        g_bareMs = mean;
    else if (g_bareMs > 0)
        state.counters["x bare"] = mean / g_bareMs;
}

void BM_BareWindow(benchmark::State& state)
{
    TimeStarts(state, BareMode, true);
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ProgramStart(benchmark::State& state)
{
    TimeStarts(state, ProgramMode, false);
}
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], BareMode) == 0)
        return BareWindow(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], ProgramMode) == 0)
        return ProgramStart(argc, argv, QString::fromLocal8Bit(argv[2]));
    return RunBenchmarksOn(argc, argv, g_root);
}
