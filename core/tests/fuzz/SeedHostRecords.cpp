// Writes the seed corpus of the host-record fuzz target: for each of the nine layouts a
// record built from rows whose every column holds a value, and one built from empty rows.
// Each file is the map number as one byte followed by the record, the fuzz target's input
// form.
//
//   fuzz_seed_host_records core/tests/fuzz/corpus/fuzz_parse_host_record

#include "FuzzHostTables.h"

#include "db/Field.h"
#include "host/TParse.h"
#include "records/TBlobAddress.h"

#include "Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A section blob as the registration row keeps one: its address set.
QByteArray SectionBlob()
{
    TBlobAddress addresses;
    addresses.ClearAll();
    addresses.SetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1, QStringLiteral("12 ELM ST"));
    addresses.SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, QStringLiteral("SALEM"));
    addresses.SetField(TBlobAddress::OwnerMailing, TBlobAddress::State, QStringLiteral("MA"));
    addresses.SetField(TBlobAddress::OwnerMailing, TBlobAddress::Zip, QStringLiteral("01970"));
    return EncodeWindows1252(addresses.Text());
}

void Fill(HostLayoutTables& tables, int mapNumber)
{
    for (const TFieldMapEntry& e : HostLayout(mapNumber)) {
        db::Table& table = e.Kind == FieldKindHeader ? *tables.header : *tables.data;
        db::Field* field = table.FieldByName(QLatin1String(e.ColumnName));
        if (e.Kind == FieldKindSection)
            field->SetAsBytes(SectionBlob());
        else
            field->SetAsString(QString::fromLatin1(e.ColumnName).left(12).toUpper());
    }
}

bool WriteSeed(const QDir& folder, const QString& name, int mapNumber, const QByteArray& record)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QByteArray(1, char(mapNumber)) + record) == record.size() + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    FuzzHostTables tables(work.path());
    TParse parse;
    for (int mapNumber = 0; mapNumber < HostLayoutCount; ++mapNumber) {
        int count = 0;
        const TFieldMapEntry* map = GetFieldMap(mapNumber, count);
        HostLayoutTables& t = tables.Layout(mapNumber);
        for (const bool full : {true, false}) {
            t.header->Append();
            t.data->Append();
            if (full)
                Fill(t, mapNumber);
            QByteArray buffer(HostRecordBufferSize, '\0');
            quint16 length = 0;
            if (!parse.BuildRecord(t.header.get(), t.data.get(), buffer, map, count, length)) {
                std::fprintf(stderr, "map %d: the record does not fit\n", mapNumber);
                return 1;
            }
            const QString name = QStringLiteral("map%1-%2").arg(mapNumber).arg(full ? "full" : "empty");
            if (!WriteSeed(folder, name, mapNumber, buffer.left(length))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
                return 1;
            }
            t.header->Cancel();
            t.data->Cancel();
        }
    }
    return 0;
}
