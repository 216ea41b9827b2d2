// libFuzzer target: any bytes parsed as a host record with any of the nine layouts.
// The first byte picks the map (modulo 9), the rest is the record. Each map parses into
// a header and a data table whose columns are the map's own, all text (section blobs as
// BLOB), so every entry finds its column; the walk must never read outside the record.
// Maps that ParseHostRecord leaves alone (the request maps) go through the codec's walk
// itself. Message boxes go to the headless prompt service.

#include "db/Database.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "host/HostLayouts.h"
#include "host/HostRecord.h"
#include "host/TParse.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct LayoutTables {
    std::unique_ptr<db::Table> header;
    std::unique_ptr<db::Table> data;
};

struct Harness {
    Harness()
    {
        database = db::Database::ForFolder(folder.path());
        for (int mapNumber = 0; mapNumber < HostLayoutCount; ++mapNumber) {
            const QString suffix = QString::number(mapNumber);
            db::TableDef headerDef(QStringLiteral("FUZZHDR") + suffix);
            db::TableDef dataDef(QStringLiteral("FUZZDATA") + suffix);
            headerDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
            dataDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
            for (const TFieldMapEntry& e : HostLayout(mapNumber)) {
                db::TableDef& def = e.Kind == FieldKindHeader ? headerDef : dataDef;
                if (def.FindColumn(QLatin1String(e.ColumnName)) == nullptr)
                    def.AddColumns(QLatin1String(e.ColumnName)
                                   + (e.Kind == FieldKindSection ? QStringLiteral(" BLOB") : QStringLiteral(" CHAR(40)")));
            }
            database->CreateTable(headerDef);
            database->CreateTable(dataDef);
            LayoutTables& t = tables[std::size_t(mapNumber)];
            t.header = std::make_unique<db::Table>(database, headerDef.Name());
            t.data = std::make_unique<db::Table>(database, dataDef.Name());
            t.header->Open();
            t.data->Open();
        }
    }

    QTemporaryDir folder;
    std::shared_ptr<db::Database> database;
    std::array<LayoutTables, HostLayoutCount> tables;
    TParse parse;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_parse_host_record";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Harness harness;
    if (size == 0)
        return 0;

    const int mapNumber = bytes[0] % HostLayoutCount;
    const std::size_t length = std::min<std::size_t>(size - 1, HostRecordBufferSize);
    QByteArray buffer(HostRecordBufferSize, '\0');
    std::copy(bytes + 1, bytes + 1 + length, buffer.begin());

    LayoutTables& t = harness.tables[std::size_t(mapNumber)];
    t.header->Append();
    t.data->Append();
    const TParse::MessageHandler handler = [](const QByteArray& text, int textLength) {
        if (text.size() != textLength)
            __builtin_trap();
    };
    if (mapNumber == HostMapRegtRequest || mapNumber == HostMapRecoverRequest || mapNumber == HostMapInquiryRequest) {
        int count = 0;
        const TFieldMapEntry* map = GetFieldMap(mapNumber, count);
        harness.parse.ParseRecord(t.header.get(), t.data.get(), buffer, handler, map, count, quint16(length));
    } else {
        ParseHostRecord(t.header.get(), t.data.get(), buffer, handler, harness.parse, mapNumber, quint16(length));
    }
    t.header->Cancel();
    t.data->Cancel();
    return 0;
}
