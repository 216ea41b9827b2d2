// Fuzz target: any bytes as the field map DVXImport.ini and the result lines of the
// deal-import web service. The input is the map, a line "%%", then the result lines (one
// deal a line, its comma text); without that line the input is all result lines and the
// shipped map maps them. Every deal is mapped; whatever the bytes, mapping ends with its
// answer and each mapped column is one the map names.

#include "FuzzSupport.h"

#include "TDVXImportParser.h"

#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// The columns the map's lines name: every value of [FieldMap], [LeaseOwner], [CoOwner1],
// [CoOwner2] and every key of [CalcFields], as the parser reads them (a loose superset).
QSet<QString> NamedColumns(const QByteArray& map)
{
    QSet<QString> columns;
    for (const QByteArray& raw : map.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        columns << line.left(equals).trimmed() << line.mid(equals + 1).trimmed();
    }
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir folder(FuzzScratchTemplate(QStringLiteral("fuzz_dvx_import")));
    static const QByteArray shippedMap = ReadFuzzFile(QStringLiteral(ZARN_DVX_MAP));

    QByteArray map;
    QByteArray results;
    if (!SplitFuzzInput(FuzzBytes(bytes, size), "%%", map, results))
        map = shippedMap;
    const QString mapFile = folder.filePath(QStringLiteral("DVXImport.ini"));
    Check(WriteFuzzFile(mapFile, map));

    TDVXImportContext context;
    context.today = QDate(2026, 12, 17);
    context.fileExt = QStringLiteral("DVX");
    context.colours = {QStringLiteral("BLK\tBLACK"), QStringLiteral("WHI\tWHITE"), QStringLiteral("RED\tRED")};
    TDVXImportParser parser(mapFile, context);
    const QSet<QString> named = NamedColumns(map);
    for (const QByteArray& line : results.split('\n')) {
        QString deal = QString::fromUtf8(line);
        if (deal.endsWith(QLatin1Char('\r')))
            deal.chop(1);
        if (!parser.ParseDeal(deal))
            continue;
        for (const auto& [column, value] : parser.Result()) {
            Check(named.contains(column));
            Check(parser.Value(column) == value);
        }
    }
    return 0;
}
