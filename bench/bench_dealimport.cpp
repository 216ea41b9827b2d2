// Speed of the deal import through a plug-in: 20,000 generated LZQ deals (scrambled as
// LZQ scrambles them) imported by MA_LZQ's ImportFiles into MAIMPEXP, against a bare
// parse of the same file and inserting the very rows it staged with one prepared
// statement in one transaction.
//   BM_PluginImport     ImportFiles of the one export file (the file written untimed)
//   BM_PreparedInsert   the file read, descrambled and split into records and fields,
//                       and the staged rows put in by one prepared INSERT, one transaction
//                       (through Qt SQL)
//   BM_CApiParseInsert  the same on the engine's C interface: the file read with stdio,
//                       descrambled and split, the staged rows bound to one prepared
//                       statement of the sqlite3 library, one transaction, on a connection
//                       in the program's journal mode and synchronous setting
// All report deals per second; the ratios are the engine's cost over the bare insert.

#include "BenchDataRoot.h"
#include "CApiBaseline.h"
#include "Descramblers.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "schema/RegistrationTables.h"
#include "settings/TKELBIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

const int DealCount = BenchSize(20000);

using ImportFilesFn = void (*)(void*, const char*, const char*, const char*);

// Builds a header line and DealCount CRLF-ended records, then scrambles the whole text. Each value
// comes from the loop index, so runs with the same DealCount get the same deals. No quoted value
// holds a comma, which lets the baselines split records on bare commas.
QByteArray GeneratedExport()
{
    QByteArray text = "Control,Batch,...header line...\r\n";
    const char* lasts[] = {"MARCHETTI", "OKAFOR", "NGUYEN", "O'BRIEN", "SILVA", "KOWALSKI"};
    const char* firsts[] = {"MARY ANN", "GRACE", "MINH", "SEAN", "ANA", "PIOTR"};
    for (int i = 0; i < DealCount; ++i) {
        // Every fifth deal carries "L" in its third field; the others leave it empty.
        const bool lease = i % 5 == 0;
        // Each arg call fills the lowest-numbered marker left, at every place it occurs, so the
        // calls must stay in marker order; %5 and %11 each occur twice. For i = 13, %8 is 13 % 12
        // + 1 = "02" and %9 is 13 % 28 + 1 = "14", giving 19800214. The modulus 28 keeps the day
        // valid in every month, and (i + 1) % 6 gives the second person a different surname from
        // the first.
        text += QStringLiteral("B%1,ST%2,%3,%4,MA,S%5,\"%6\",\"%7\",Q,,,1980%8%9,S%5,\"%10 Main St\",Millbrook,MA,01757,"
                               "5085550142,MA,S%11,\"%12\",PAUL,,19790903,S%11,1HGCV1F34LA%13,2020,Honda,Accord,4D,BL,"
                               "18220,U,12/14/2026,2199500,350000,4200,LS20417,\"Harbor Auto Leasing\",\"200 Federal St\","
                               "Boston,MA,02110,AL120,Dana,\r\n")
                    .arg(i, 7, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(lease ? QStringLiteral("L") : QString())
                    .arg(i % 3 == 0 ? QStringLiteral("C") : QStringLiteral("B"))
                    .arg(10000000 + i)
                    .arg(QLatin1String(lasts[i % 6]))
                    .arg(QLatin1String(firsts[i % 6]))
                    .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 900 + 1)
                    .arg(20000000 + i)
                    .arg(QLatin1String(lasts[(i + 1) % 6]))
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .toLatin1();
    }
    return kelbplugin::ScrambleHeaderKey(text, "\x11\x22\x33\x44\x55\x66\x77\x18\x29\x3A\x4B\x5C");
}

struct Fixture : BenchDataFolder {
    QLibrary plugin;
    // Stays null when resolve fails, which BM_PluginImport reports as a skipped run.
    ImportFilesFn importFiles = nullptr;
    QByteArray exportFile;
    QString importFolder;

    Fixture()
    {
        SchemaCreateImpExpTable(app->DataFolder());
        database = db::Database::ForFolder(app->DataFolder());
        // The trailing slash matters, since file names are appended to this path directly.
        // ImportDir is set to the same folder, as Import passes the data folder and not this one.
        importFolder = dir.path() + QStringLiteral("/export/");
        QDir().mkpath(importFolder);
        ConfigIniFile()->WriteValue(QStringLiteral("ImportDir"), importFolder, vkText);
        ConfigIniFile()->WriteValue(QStringLiteral("ImportVersion"), 2, vkInteger);
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/IMPORT/");
        QDir().mkpath(app->ProgramFolder() + QStringLiteral("IMPORT"));
        // The folder is made first because QFile::copy does not create directories; nor does it
        // overwrite a file already there.
        QFile::copy(built + QStringLiteral("MA_LZQ.CSV"), app->ProgramFolder() + QStringLiteral("IMPORT/MA_LZQ.CSV"));
        plugin.setFileName(built + QStringLiteral("MA_LZQ.so"));
        importFiles = reinterpret_cast<ImportFilesFn>(plugin.resolve("ImportFiles"));
        exportFile = GeneratedExport();
    }

    // QLibrary does not unload when destroyed, so this is done explicitly. Unloading leaves
    // importFiles dangling, so Import must not be called afterwards. This body runs before the
    // destructor of BenchDataFolder.
    ~Fixture()
    {
        plugin.unload();
        database.reset();
        FreeIniFiles();
    }

    void Import()
    {
        // Held in a named variable so that the pointer from constData stays valid throughout the
        // plug-in call.
        const QByteArray data = app->DataFolder().toLocal8Bit();
        importFiles(nullptr, "", data.constData(), "D1001");
    }

    // Gives each run an empty table and a freshly written file; without the DELETE, rows of
    // earlier runs would add to the count. The QFile closes on leaving scope, so the file is
    // flushed before Import reads it.
    void Reset()
    {
        database->Execute(QStringLiteral("DELETE FROM MAIMPEXP"));
        QFile file(importFolder + QStringLiteral("DEALS.LZQ"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(exportFile);
    }

    int StagedCount() const
    {
        QSqlQuery& count = database->Prepare(QStringLiteral("SELECT COUNT(*) FROM MAIMPEXP"));
        database->Run(count, {}, QString());
        // A query starts before its first row, so next must come before value, and the number is
        // taken before finish discards the result.
        count.next();
        const int n = count.value(0).toInt();
        count.finish();
        return n;
    }
};

// Built on first use and not before main, because the fixture's constructor calls
// applicationDirPath, which needs a QCoreApplication.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_PluginImport(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.importFiles) {
        state.SkipWithError("MA_LZQ.so has no ImportFiles");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        f.Import();
    }
    // Reset empties the table before every iteration, so this checks the rows of the last one.
    if (f.StagedCount() != DealCount)
        state.SkipWithError("not every deal was staged");
    // The counter is multiplied by the iterations and divided by the time: 20,000 deals in 3
    // iterations taking 1.5 s in all give 40,000 per second.
    state.counters["deals_per_s"] = benchmark::Counter(DealCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PluginImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PreparedInsert(benchmark::State& state)
{
    Fixture& f = Shared();
    // An untimed import of its own makes this benchmark independent of which others ran before it.
    f.Reset();
    f.Import();
    // The rows the plug-in staged, as stored (enciphered columns as cipher text).
    std::vector<QVariantList> rows;
    QStringList columns;
    {
        QSqlQuery& all = f.database->Prepare(QStringLiteral("SELECT * FROM MAIMPEXP"));
        f.database->Run(all, {}, QString());
        const QSqlRecord record = all.record();
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        // The rows are copied into memory because Reset deletes them from the table before each
        // timed insert.
        while (all.next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << all.value(i);
            rows.push_back(row);
        }
        all.finish();
    }
    // Columns a, b and c would give "(a,b,c) VALUES (?,?,?)"; names and values both follow the
    // order of the SELECT's record.
    const QString sql = QStringLiteral("INSERT INTO MAIMPEXP (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        QFile file(f.importFolder + QStringLiteral("DEALS.LZQ"));
        file.open(QIODevice::ReadOnly);
        const QByteArray plain = kelbplugin::DescrambleHeaderKey(file.readAll());
        qsizetype fields = 0;
        // The split only stands for the parsing work; the values inserted come from rows. The
        // empty piece after the last line break also counts as a field, which does not matter
        // here.
        for (const QByteArray& line : plain.split('\n'))
            fields += line.split(',').size();
        benchmark::DoNotOptimize(fields);
        // One transaction spans all rows, as SQLite would otherwise commit every INSERT
        // separately.
        db::Transaction job(*f.database);
        QSqlQuery& insert = f.database->Prepare(sql);
        for (const QVariantList& row : rows)
            f.database->Run(insert, row, sql);
        insert.finish();
        job.Commit();
    }
    // The rate is worked out from DealCount, so it holds only if that many rows were inserted.
    if (int(rows.size()) != DealCount)
        state.SkipWithError("the import did not stage every deal");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PreparedInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CApiParseInsert(benchmark::State& state)
{
    Fixture& f = Shared();
    f.Reset();
    f.Import();
    // A second connection to the same database file: rows go in through this one, while Reset
    // deletes them through the fixture's.
    capi::Connection db(f.database->FilePath().toStdString());
    int columns = 0;
    const std::vector<capi::Row> rows = db.Read("SELECT * FROM MAIMPEXP ORDER BY rowid", columns);
    const std::string path = (f.importFolder + QStringLiteral("DEALS.LZQ")).toStdString();
    // fromRawData does not copy, so content must outlive its wrapper; as a by-value parameter it
    // lasts until the lambda returns. The result is built with an explicit size, so zero bytes do
    // not cut it short.
    const auto descramble = [](std::string content) {
        const QByteArray plain =
            kelbplugin::DescrambleHeaderKey(QByteArray::fromRawData(content.data(), qsizetype(content.size())));
        return std::string(plain.constData(), size_t(plain.size()));
    };
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(capi::SplitFile(path, ',', '\n', descramble));
        db.Insert("MAIMPEXP", rows, columns, rows.size());
    }
    // Tested before the row count, so that a database error is reported by its own text and not as
    // a shortage of deals.
    if (!db.Error().empty())
        state.SkipWithError(db.Error().c_str());
    else if (int(rows.size()) != DealCount)
        state.SkipWithError("the import did not stage every deal");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CApiParseInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
