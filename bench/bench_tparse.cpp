// Building and parsing a full registration request record (layout 2): one round trip is
// one BuildRecord of a filled row followed by one ParseRecord of that record into a
// fresh row.

#include "BenchDataRoot.h"
#include "db/Database.h"
#include "db/Table.h"
#include "host/HostLayouts.h"
#include "host/TParse.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Derives both tables from the layout itself, fills one unposted row in each, then times building
// and parsing over that same pair of rows; set-up stays outside the loop and is not measured.
void BM_TParseRoundTripLayout2(benchmark::State& state)
{
    // Declared first so that it is destroyed last: the tables and the database handle below go
    // before their folder is removed.
    QTemporaryDir dir;
    auto database = db::Database::ForFolder(dir.path());
    const std::span<const TFieldMapEntry> layout = HostLayout(HostMapRegtRequest);

    db::TableDef headerDef(QStringLiteral("COMMHDR"));
    db::TableDef dataDef(QStringLiteral("REGT"));
    headerDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
    dataDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
    for (const TFieldMapEntry& e : layout) {
        db::TableDef& def = e.Kind == FieldKindHeader ? headerDef : dataDef;
        // A column that several layout entries name is added once; a second entry for it in the
        // same table adds nothing.
        if (def.FindColumn(QLatin1String(e.ColumnName)) == nullptr)
            def.AddColumns(QLatin1String(e.ColumnName)
                           + (e.Kind == FieldKindSection ? QStringLiteral(" BLOB") : QStringLiteral(" CHAR(20)")));
    }
    database->CreateTable(headerDef);
    database->CreateTable(dataDef);

    db::Table header(database, headerDef.Name());
    db::Table data(database, dataDef.Name());
    header.Open();
    data.Open();
    // Both rows must be in append state before their fields can be set.
    header.Append();
    data.Append();
    int n = 0;
    for (const TFieldMapEntry& e : layout) {
        db::Table& table = e.Kind == FieldKindHeader ? header : data;
        db::Field* field = table.FieldByName(QLatin1String(e.ColumnName));
        // Section fields get 205 bytes (5 of prefix, 200 of filler); the others get numbered text
        // such as "value 1 text", 12 characters, within CHAR(20).
        if (e.Kind == FieldKindSection)
            field->SetAsBytes(QByteArray("NOTE$") + QByteArray(200, 'n'));
        else
            field->SetAsString(QStringLiteral("value %1 text").arg(++n));
    }

    TParse parse;
    parse.SetDateMode('L');
    QByteArray buffer(HostRecordBufferSize, '\0');
    quint16 length = 0;
    for (auto _ : state) {
        // The length set here bounds the parse that follows, so building has to come first.
        if (!parse.BuildRecord(&header, &data, buffer, layout.data(), int(layout.size()), length))
            state.SkipWithError("record refused");
        parse.ParseRecord(&header, &data, buffer, {}, layout.data(), int(layout.size()), length);
        benchmark::DoNotOptimize(length);
    }
    state.counters["record_bytes"] = length;
    // The rows were never posted and their RowKey was never set, so they are dropped rather than
    // stored.
    header.Cancel();
    data.Cancel();
}
BENCHMARK(BM_TParseRoundTripLayout2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
