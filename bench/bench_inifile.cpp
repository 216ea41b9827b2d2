// The settings files: a read of one key (the file loaded and parsed), a write of several
// changes under the lock with the verified save, a section's keys all replaced, and the
// reference updater's merge of a fetched KELBFiles.ini into the installed one, each
// against the bare file work of the same bytes (read and split into lines; a QSaveFile
// write).

#include "BenchDataRoot.h"
#include "TKelbDataUpdater.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SaveAll(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A settings file of the given number of keys in sections of fifty, with a comment and a
// blank line in each section, CRLF endings.
QByteArray SettingsText(int keys)
{
    QByteArray text = "; station settings\r\n";
    for (int i = 0; i < keys; ++i) {
        if (i % 50 == 0)
            text += "\r\n[Section" + QByteArray::number(i / 50) + "]\r\n; the section's keys\r\n";
        text += "Key" + QByteArray::number(i) + " = value of key " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

struct SettingsFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("MACONFIG.INI"));
    QByteArray text;
    int keys;

    explicit SettingsFile(int keyCount) : text(SettingsText(keyCount)), keys(keyCount)
    {
        SaveAll(path, text);
    }
    QString LastSection() const { return QStringLiteral("Section%1").arg((keys - 1) / 50); }
};

void BM_IniFileReadKey(benchmark::State& state)
{
    const SettingsFile file(BenchSize(int(state.range(0))));
    const IniFile ini(file.path);
    const QString key = QStringLiteral("Key%1").arg(file.keys - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadString(file.LastSection(), key, QString()));
    state.counters["keys"] = file.keys;
}
BENCHMARK(BM_IniFileReadKey)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RawReadLines(benchmark::State& state)
{
    const SettingsFile file(BenchSize(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(file.path).split('\n'));
    state.counters["keys"] = file.keys;
}
BENCHMARK(BM_RawReadLines)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Ten keys changed, ten added and the ten added removed again: one write under the lock.
void BM_IniFileApply(benchmark::State& state)
{
    const SettingsFile file(BenchSize(int(state.range(0))));
    IniFile ini(file.path);
    const QString section = file.LastSection();
    QList<IniFile::Change> changes;
    for (int i = 0; i < 10; ++i)
        changes.append({section, QStringLiteral("Key%1").arg(file.keys - 1 - i), QStringLiteral("new %1").arg(i)});
    for (int i = 0; i < 10; ++i)
        changes.append({section, QStringLiteral("Added%1").arg(i), QStringLiteral("added")});
    for (int i = 0; i < 10; ++i)
        changes.append({section, QStringLiteral("Added%1").arg(i), std::nullopt});
    for (auto _ : state)
        ini.Apply(changes);
    state.counters["keys"] = file.keys;
}
BENCHMARK(BM_IniFileApply)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RawSave(benchmark::State& state)
{
    const SettingsFile file(BenchSize(int(state.range(0))));
    for (auto _ : state) {
        if (!SaveAll(file.path, file.text))
            state.SkipWithError("cannot write");
    }
    state.counters["keys"] = file.keys;
}
BENCHMARK(BM_RawSave)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every key of one big section removed and written again, as the merge replaces a
// section: one write under the lock.
void BM_IniFileReplaceSection(benchmark::State& state)
{
    const int keys = BenchSize(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIG.INI"));
    QByteArray text = "[Big]\n";
    QList<IniFile::Change> changes;
    for (int i = 0; i < keys; ++i) {
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        changes.append({QStringLiteral("Big"), QStringLiteral("Key%1").arg(i), std::nullopt});
    }
    for (int i = 0; i < keys; ++i)
        changes.append({QStringLiteral("Big"), QStringLiteral("Key%1").arg(i), QString::number(i)});
    SaveAll(path, text);
    IniFile ini(path);
    for (auto _ : state)
        ini.Apply(changes);
    state.counters["keys"] = keys;
}
BENCHMARK(BM_IniFileReplaceSection)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The shipped description and a fetched one that changes both file types (a new version,
// other field widths).
struct MergeFiles {
    QTemporaryDir dir;
    QString program = dir.path() + QLatin1Char('/');
    QString local = program + QStringLiteral("KELBFiles.ini");
    QString remote = program + QStringLiteral("MA_KELBFiles.ini");
    QByteArray shipped = ReadAll(QStringLiteral(ZARN_SHIPPED_KELBFILES));

    MergeFiles()
    {
        QByteArray fetched = shipped;
        fetched.replace("Version=1", "Version=2").replace("Length=20", "Length=21");
        fetched.replace("PROD=\n", "PROD=\nSourceFileDateTime_PROD=01/02/2025 10:00:00\n");
        SaveAll(remote, fetched);
    }
};

void BM_KelbFilesMerge(benchmark::State& state)
{
    const MergeFiles files;
    for (auto _ : state) {
        SaveAll(files.local, files.shipped);
        TExecuteUpdate::MergeSettings(files.local, files.remote, files.program);
    }
}
BENCHMARK(BM_KelbFilesMerge)->Unit(benchmark::kMicrosecond);

// The bare file work of a merge: the installed copy laid down, both read, one saved.
void BM_RawMergeFiles(benchmark::State& state)
{
    const MergeFiles files;
    for (auto _ : state) {
        SaveAll(files.local, files.shipped);
        const QByteArray local = ReadAll(files.local);
        benchmark::DoNotOptimize(ReadAll(files.remote));
        SaveAll(files.local, local);
    }
}
BENCHMARK(BM_RawMergeFiles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
