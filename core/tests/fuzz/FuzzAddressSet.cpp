// Fuzz target: any Section9 content read as a registration's address set. The first byte
// picks the column (even: a BLOB of Windows-1252 bytes, as the registration table keeps
// it; odd: a memo holding the text), the rest is the content. Whatever the content:
// - every field read fits its width and holds no "|" or "@";
// - writing the set and reading it again gives the same set, and a second write
//   changes nothing;
// - the text after a "@@" survives the write unchanged.

#include "FuzzSupport.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/TableDef.h"
#include "records/TBlobAddress.h"

#include "Windows1252.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Harness {
    Harness()
    {
        for (const bool blob : {true, false}) {
            db::TableDef def(blob ? QStringLiteral("FUZZBLOB") : QStringLiteral("FUZZMEMO"));
            def.AddColumns(blob ? QStringLiteral("RowKey INTEGER, Section9 BLOB")
                                : QStringLiteral("RowKey INTEGER, Section9 BLOB(1,1)"))
                .SetPrimaryKey({QStringLiteral("RowKey")});
            database->CreateTable(def);
            auto table = std::make_unique<db::Table>(database, def.Name());
            table->Open();
            (blob ? blobTable : memoTable) = std::move(table);
        }
    }

    QTemporaryDir folder;
    std::shared_ptr<db::Database> database = db::Database::ForFolder(folder.path());
    std::unique_ptr<db::Table> blobTable;
    std::unique_ptr<db::Table> memoTable;
};

QString Section9(const db::Table& table)
{
    const db::Field* field = table.FieldByName(QStringLiteral("Section9"));
    return field->DataType() == db::FieldType::Blob ? DecodeWindows1252(field->AsBytes()) : field->AsString();
}

// The text after the first "@@" (from its second "@"), without the blanks and control
// characters that end the text.
QString RenewalPart(const QString& text)
{
    const qsizetype marker = text.indexOf(QStringLiteral("@@"));
    if (marker < 0)
        return QString();
    QString part = text.mid(marker + 1);
    while (!part.isEmpty() && part.back().unicode() <= 0x20)
        part.chop(1);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static Harness harness;
    if (size == 0)
        return 0;

    const bool blob = bytes[0] % 2 == 0;
    const QByteArray content(reinterpret_cast<const char*>(bytes + 1), qsizetype(size - 1));
    db::Table& table = blob ? *harness.blobTable : *harness.memoTable;
    db::Field* field = table.FieldByName(QStringLiteral("Section9"));
    table.Append();
    if (blob)
        field->SetAsBytes(content);
    else
        field->SetAsString(DecodeWindows1252(content));
    const QString renewal = RenewalPart(Section9(table));

    TBlobAddress set;
    set.ReadSection9(table);
    for (int entry = 1; entry <= TBlobAddress::EntryCount; ++entry) {
        for (int f = 1; f <= TBlobAddress::FieldCount; ++f) {
            const QString value = set.GetField(entry, f);
            Check(value.size() <= TBlobAddress::FieldWidth(f));
            Check(!value.contains(QLatin1Char('|')) && !value.contains(QLatin1Char('@')));
        }
    }

    set.WriteSection9(table);
    const QString written = Section9(table);
    Check(RenewalPart(written) == renewal);
    TBlobAddress again;
    again.ReadSection9(table);
    Check(again.Text() == set.Text());
    again.WriteSection9(table);
    Check(Section9(table) == written);

    table.Cancel();
    return 0;
}
