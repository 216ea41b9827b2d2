// Speed of the backup and the restore over a data root with 1,000,000 registrations (and
// their message rows; BENCH_BACKUP_ROWS sets another count), against raw packing and
// unpacking of the same archive:
//   BM_Backup            the backup archive of the data tables (snapshot, one database a
//                        table, packed at level 6)
//   BM_LibzipEntries     the raw baseline of the backup: libzip packing the table databases
//                        the archive holds at the same level 6
//   BM_ZipToolEntries    "zip -1" of those table databases, run directly (no shell); left
//                        out when zip is not installed
//   BM_ZipToolDataFile   "zip -1" of the DATA folder's whole database file
//   BM_Restore           the restore of that archive over the data folder (data_before_MB,
//                        data_MB: the database file's size before and after it)
//   BM_RestoreKeepingCurrent  the restore as the Restore window runs it: the current
//                        tables kept in an archive of their own first
//   BM_UnzipTool         the raw baseline of the restore: "unzip" of the same archive into
//                        a folder (left out when unzip is not installed)
//   BM_LibzipExtract     libzip reading every entry of the archive into files

#include "BackupArchive.h"
#include "BackupJob.h"
#include "BenchProgram.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>
#include <memory>

#include <zip.h>

namespace {

int RowCount()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("BENCH_BACKUP_ROWS", &ok);
    return ok && rows > 0 ? rows : BenchSize(1000000);
}

struct Fixture {
    BenchProgram program;
    QTemporaryDir& dir = program.dir;
    TKELBApplication* app = program.station.app.get();
    std::shared_ptr<db::Database> database;
    QString archive;
    QString entries;

    Fixture()
    {
        database = db::Database::ForFolder(app->DataFolder());
        for (const char* table : {"MACOMPNY", "MAREGT", "MAREGMSG"})
            database->CreateTable(TableDefFromLayout(*FindTableLayout(QLatin1String(table))));
        db::Transaction job(*database);
        database->Execute(QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, Name1) VALUES (1, 'KC000001', 'Dealer')"));
        QSqlQuery& regt = database->Prepare(QStringLiteral(
            "INSERT INTO MAREGT (CompanyId, Control, Status, TransType, ProcDate, StatDate, VehVIN, VehMake, VehModel, "
            "VehYear, Owner1FirstName, Owner1LastName, PlateNo, Section9) VALUES (1, ?, 'Z', 'NR', ?, ?, ?, 'HONDA', "
            "'ACCORD', '2023', ?, ?, ?, ?)"));
        QSqlQuery& msg = database->Prepare(
            QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1, Msg2) VALUES (1, ?, 'Transaction complete', ?)"));
        for (int r = 0, rows = RowCount(); r < rows; ++r) {
            const QString control = QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0'));
            const QString date = QStringLiteral("2024-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0'));
            database->Run(regt,
                          {control, date, date, QStringLiteral("1HGCM82633A%1").arg(r, 6, 10, QLatin1Char('0')),
                           QStringLiteral("First%1").arg(r), QStringLiteral("Last%1").arg(r),
                           QStringLiteral("%1AB").arg(r % 1000),
                           QStringLiteral("OMA|%1 MAIN ST||BOSTON|MA|02110|||@ORA|%1 MAIN ST||BOSTON|MA|02110|||").arg(r)},
                          QStringLiteral("seed"));
            database->Run(msg, {control, QStringLiteral("Plate %1AB issued").arg(r % 1000)}, QStringLiteral("seed"));
        }
        job.Commit();
        archive = dir.filePath(QStringLiteral("PELLOX.ZIP"));
        entries = dir.filePath(QStringLiteral("entries"));
        // The table databases the archive holds, for the zip tool.
        if (PackBackupArchive(app->DataFolder(), app->TempFolder(), archive, QStringLiteral("PELLOX Backup created")) != 0)
            std::abort();
        QDir().mkpath(entries);
        int error = 0;
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        for (zip_int64_t i = 0; za && i < zip_get_num_entries(za, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(za, zip_uint64_t(i), 0, &st);
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            QFile out(QDir(entries).filePath(QString::fromUtf8(st.name)));
            out.open(QIODevice::WriteOnly);
            out.write(data);
        }
        if (za)
            zip_discard(za);
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_Backup(benchmark::State& state)
{
    for (auto _ : state)
        if (BackupDataTables(Data().archive, QStringLiteral("PELLOX Backup created")) != 0)
            state.SkipWithError("backup failed");
    state.counters["archive_MB"] = double(QFileInfo(Data().archive).size()) / 1e6;
}

// Runs a tool directly (no shell) once per iteration; false when it is not installed.
bool RunTool(benchmark::State& state, const QString& program, const QStringList& arguments,
             const std::function<void()>& before = {})
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return false;
    }
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        QProcess tool;
        tool.start(program, arguments);
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            state.SkipWithError("the tool failed");
    }
    return true;
}

void RunZipTool(benchmark::State& state, const QStringList& files)
{
    const QString target = Data().dir.filePath(QStringLiteral("tool.zip"));
    if (RunTool(state, QStringLiteral("zip"), QStringList {QStringLiteral("-1"), QStringLiteral("-j"), QStringLiteral("-q"), target} + files,
                [&target] { QFile::remove(target); }))
        state.counters["archive_MB"] = double(QFileInfo(target).size()) / 1e6;
}

QStringList EntryFiles()
{
    QStringList files;
    for (const QString& name : QDir(Data().entries).entryList(QDir::Files))
        files << QDir(Data().entries).filePath(name);
    return files;
}

void BM_ZipToolEntries(benchmark::State& state) { RunZipTool(state, EntryFiles()); }

void BM_LibzipEntries(benchmark::State& state)
{
    const QByteArray target = QFile::encodeName(Data().dir.filePath(QStringLiteral("libzip.zip")));
    for (auto _ : state) {
        int error = 0;
        zip_t* za = zip_open(target.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const QString& file : EntryFiles()) {
            zip_source_t* source = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
            const zip_int64_t index = zip_file_add(za, QFileInfo(file).fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        }
        if (zip_close(za) != 0)
            state.SkipWithError("libzip failed");
    }
}

void BM_UnzipTool(benchmark::State& state)
{
    const QString target = Data().dir.filePath(QStringLiteral("unzipped"));
    RunTool(state, QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), Data().archive, QStringLiteral("-d"), target},
            [&target] { QDir(target).removeRecursively(); });
}

void BM_LibzipExtract(benchmark::State& state)
{
    const QDir target(Data().dir.filePath(QStringLiteral("extracted")));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target.path());
        state.ResumeTiming();
        int error = 0;
        zip_t* za = zip_open(QFile::encodeName(Data().archive).constData(), ZIP_RDONLY, &error);
        std::vector<char> buffer(1 << 16);
        for (zip_int64_t i = 0; za && i < zip_get_num_entries(za, 0); ++i) {
            zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
            std::FILE* out = std::fopen(QFile::encodeName(target.filePath(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)))).constData(), "wb");
            for (zip_int64_t read; (read = zip_fread(f, buffer.data(), buffer.size())) > 0;)
                std::fwrite(buffer.data(), 1, size_t(read), out);
            std::fclose(out);
            zip_fclose(f);
        }
        if (za)
            zip_discard(za);
    }
}

void BM_ZipToolDataFile(benchmark::State& state)
{
    RunZipTool(state, {Data().database->FilePath()});
}

// The restore of the archive, checked against this installation; with keepCurrent as the
// Restore window runs it, which first keeps the current tables in an archive of their own.
void RunRestore(benchmark::State& state, bool keepCurrent)
{
    const QString kept = Data().dir.filePath(QStringLiteral("BeforeRestore.ZIP"));
    const double before = double(QFileInfo(Data().database->FilePath()).size()) / 1e6;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(kept);
        state.ResumeTiming();
        RestoreOptions options;
        options.KeyFingerprint = InstallationKeyFingerprint();
        if (keepCurrent) {
            options.Cipher = InitEnc ? &InitEnc->Cipher() : nullptr;
            options.KeepCurrentPath = kept;
            options.KeepCurrentComment = QStringLiteral("PELLOX Backup created before restoring");
        }
        const int status =
            RestoreBackupArchive(Data().app->DataFolder(), Data().app->TempFolder(), Data().archive, {}, options);
        if (status != 0) {
            state.SkipWithError(("restore failed with status " + std::to_string(status)).c_str());
            break;
        }
    }
    state.counters["data_before_MB"] = before;
    state.counters["data_MB"] = double(QFileInfo(Data().database->FilePath()).size()) / 1e6;
}

void BM_Restore(benchmark::State& state) { RunRestore(state, false); }
void BM_RestoreKeepingCurrent(benchmark::State& state) { RunRestore(state, true); }

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LibzipEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ZipToolEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ZipToolDataFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RestoreKeepingCurrent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LibzipExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data(); // seed before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Data().database.reset();
    return 0;
}
