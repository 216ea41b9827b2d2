// Speed of the deal-file road: 10,000 deals in ten deal files of the shipped ZDF format
// are translated by Trellan.so, reshaped by the shipped style sheet and scanned into
// MAREGTIMPORT (the copy into registrations is left out; every deal is taken).
//   BM_DealFileConversion   the whole conversion of the ten files (writing them and
//                           emptying the staging table are untimed)
//   BM_BareParseAndInsert   the raw baseline: the ten files read and split into lines and
//                           fields, and the rows the road staged put in by one prepared
//                           INSERT in one transaction (through Qt SQL)
//   BM_CApiParseInsert      the same on the engine's C interface: the files read with
//                           stdio and split, the staged rows bound to one prepared
//                           statement of the sqlite3 library in one transaction, on a
//                           connection in the program's journal mode and synchronous setting
// Reports deals per second (the aim is at least 2,000) and xslt_share, the part of the
// conversion's time spent in the style sheet (timed apart on the same documents).

#include "BenchDataRoot.h"
#include "BenchDealFiles.h"
#include "CApiBaseline.h"
#include "TDealFileRoad.h"
#include "TDealXml.h"
#include "TXMLImport.h"
#include "TrellanTranslation.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "schema/RegistrationTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

constexpr int FileCount = 10;
const int DealsPerFile = BenchSize(1000);

struct Fixture : BenchDataFolder {
    QString programFolder = QCoreApplication::applicationDirPath() + u'/';
    QString importDir;
    QList<QByteArray> files;

    Fixture()
    {
        SchemaCreateRegistrationTable(app->DataFolder(), QStringLiteral("MAREGTIMPORT"));
        database = db::Database::ForFolder(app->DataFolder());
        importDir = dir.path() + QStringLiteral("/import/");
        QDir().mkpath(importDir);
        files = SampleDealFiles(programFolder, FileCount, DealsPerFile);
    }

    TDealFileSettings Settings() const
    {
        return BenchDealFileSettings(importDir, programFolder, app->DataFolder());
    }

    void PutFiles()
    {
        database->Execute(QStringLiteral("DELETE FROM MAREGTIMPORT"));
        PutDealFiles(importDir, files);
    }

    // The time the style sheet takes over the translated files, in seconds.
    double StyleSheetSeconds() const
    {
        trellan::Translation translation;
        QString problem;
        trellan::ReadTranslation(QString::fromUtf8(ReadAll(Settings().importXMLFile)), translation, problem);
        const QByteArray sheet = ReadAll(Settings().importXSLTFile);
        QList<QByteArray> documents;
        for (const QByteArray& content : files) {
            // Cleaned as the road cleans a deal file before translating it.
            QStringList lines = QString::fromUtf8(content).split(u'\n');
            for (QString& line : lines)
                line = TXMLImport::BlankQuotedDelimiters(line, u',', u'\n', true).remove(u'"');
            QString xml;
            trellan::Translate(translation, lines.join(u'\n'), 1, xml, problem);
            documents << xml.toUtf8();
        }
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& document : documents)
            benchmark::DoNotOptimize(dealxml::Transform(document, sheet, QStringLiteral("ZDEAL.XSL")));
        return double(timer.nsecsElapsed()) / 1e9;
    }
};

void BM_DealFileConversion(benchmark::State& state)
{
    Fixture fixture;
    TEncTable staged(fixture.database, QStringLiteral("MAREGTIMPORT"));
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.PutFiles();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        TDealFileRoad road(fixture.Settings(), staged, [](const QString&, QString&) { return true; });
        const QStringList chosen = road.ImportDealFiles();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        ++runs;
        if (chosen.size() != FileCount * DealsPerFile)
            state.SkipWithError("not every deal was staged");
    }
    state.counters["deals_per_second"] =
        benchmark::Counter(double(FileCount * DealsPerFile) * state.iterations(), benchmark::Counter::kIsRate);
    if (runs > 0)
        state.counters["xslt_share"] = fixture.StyleSheetSeconds() / (seconds / runs);
}
BENCHMARK(BM_DealFileConversion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareParseAndInsert(benchmark::State& state)
{
    Fixture fixture;
    {
        TEncTable staged(fixture.database, QStringLiteral("MAREGTIMPORT"));
        fixture.PutFiles();
        TDealFileRoad road(fixture.Settings(), staged, [](const QString&, QString&) { return true; });
        road.ImportDealFiles();
    }
    // The rows the road staged, as stored.
    std::vector<QVariantList> rows;
    QStringList columns;
    {
        QSqlQuery& all = fixture.database->Prepare(QStringLiteral("SELECT * FROM MAREGTIMPORT"));
        fixture.database->Run(all, {}, QString());
        const QSqlRecord record = all.record();
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        while (all.next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << all.value(i);
            rows.push_back(row);
        }
        all.finish();
    }
    const QString sql = QStringLiteral("INSERT INTO MAREGTIMPORT (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.PutFiles();
        state.ResumeTiming();
        qsizetype fields = 0;
        for (int f = 0; f < FileCount; ++f)
            for (const QByteArray& line : ReadAll(fixture.importDir + QStringLiteral("DEALS%1.ZDF").arg(f)).split('\n'))
                fields += line.split(',').size();
        benchmark::DoNotOptimize(fields);
        db::Transaction job(*fixture.database);
        QSqlQuery& insert = fixture.database->Prepare(sql);
        for (const QVariantList& row : rows)
            fixture.database->Run(insert, row, sql);
        insert.finish();
        job.Commit();
    }
    if (int(rows.size()) != FileCount * DealsPerFile)
        state.SkipWithError("the road did not stage every deal");
    state.counters["deals_per_second"] =
        benchmark::Counter(double(FileCount * DealsPerFile) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareParseAndInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CApiParseInsert(benchmark::State& state)
{
    Fixture fixture;
    {
        TEncTable staged(fixture.database, QStringLiteral("MAREGTIMPORT"));
        fixture.PutFiles();
        TDealFileRoad road(fixture.Settings(), staged, [](const QString&, QString&) { return true; });
        road.ImportDealFiles();
    }
    capi::Connection db(fixture.database->FilePath().toStdString());
    int columns = 0;
    const std::vector<capi::Row> rows = db.Read("SELECT * FROM MAREGTIMPORT ORDER BY rowid", columns);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.PutFiles();
        state.ResumeTiming();
        size_t fields = 0;
        for (int f = 0; f < FileCount; ++f)
            fields += capi::SplitFile((fixture.importDir + QStringLiteral("DEALS%1.ZDF").arg(f)).toStdString(), ',', '\n');
        benchmark::DoNotOptimize(fields);
        db.Insert("MAREGTIMPORT", rows, columns, rows.size());
    }
    if (!db.Error().empty())
        state.SkipWithError(db.Error().c_str());
    else if (int(rows.size()) != FileCount * DealsPerFile)
        state.SkipWithError("the road did not stage every deal");
    state.counters["deals_per_second"] =
        benchmark::Counter(double(FileCount * DealsPerFile) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CApiParseInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
