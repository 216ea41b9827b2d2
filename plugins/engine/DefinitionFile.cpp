/*
 * Turns the text of a definition file into a TDefinition, or throws EDefinitionError with a
 * message for the clerk. ReadDefinitionFile joins the two steps, reading the bytes and parsing
 * them; they can also be called apart, so that a caller can compare the bytes with an earlier copy
 * and parse only when they differ.
 */
#include "DefinitionFile.h"

#include "Windows1252.h"
#include "env/TextUtils.h"

#include <QFile>
#include <QFileInfo>

namespace kelbplugin {

namespace {

[[noreturn]] void Refuse(const QString& path, int line, const QString& reason)
{
    throw EDefinitionError(QStringLiteral("Unable to open definition file\r%1.\rLine %2: %3")
                               .arg(path)
                               .arg(line)
                               .arg(reason)
                               .toStdString());
}

// Items count from 1, and the blanks around them are dropped.
QString Item(const QString& line, int n)
{
    return ExtractDelimitedItem(line, n, QLatin1Char(',')).trimmed();
}

} // namespace

TDefinition ParseDefinition(const QByteArray& content, const QString& path)
{
    QStringList lines = DecodeWindows1252(content).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Blank lines at the end of the file are no entries.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        Refuse(path, 1, QStringLiteral("the format line is missing."));

    TDefinition def;
    const QString& format = lines.first();
    def.encrypted = Item(format, 2).compare(QLatin1String("ENCRYPTED"), Qt::CaseInsensitive) == 0;
    const QString quoting = Item(format, 3).toUpper();
    if (quoting == QLatin1String("DOUBLE")) {
        def.quoting = true;
        def.quote = QLatin1Char('"');
    } else if (quoting == QLatin1String("SINGLE")) {
        def.quoting = true;
        def.quote = QLatin1Char('\'');
    }
    // Read without Item's trimming, since a tab or a space can itself be the delimiter and would
    // be lost.
    const QString delimiter = ExtractDelimitedItem(format, 4, QLatin1Char(','));
    if (!delimiter.isEmpty() && delimiter.trimmed().compare(QLatin1String("FIXED"), Qt::CaseInsensitive) != 0) {
        def.hasDelimiter = true;
        def.delimiter = EncodeWindows1252(delimiter.left(1)).at(0);
    } else {
        def.quoting = false; // a record without delimiters is one value, quotes and all
    }
    const QString terminator = Item(format, 5);
    bool ok = false;
    // The first character is passed over unchecked: "#13" gives 13 and "#9" gives 9. Code 0 is
    // refused.
    const int code = terminator.mid(1, 2).toInt(&ok);
    if (!ok || code < 1 || code > 255)
        Refuse(path, 1, QStringLiteral("the record terminator \"%1\" is not a character code.").arg(terminator));
    def.terminator = char(code);
    const QString skip = Item(format, 6);
    // An empty or non-numeric entry means that nothing is skipped; only a number below zero is
    // refused.
    const int skipCount = skip.toInt(&ok);
    if (ok && skipCount < 0)
        Refuse(path, 1, QStringLiteral("the number of records to skip (%1) is negative.").arg(skip));
    def.skipCount = ok ? skipCount : 0;
    def.extension = Item(format, 8);

    // A field's place in the list is its place in the record, so a blank line between others still
    // adds an entry, one with an empty target. Leaving it out would shift the later values into
    // the wrong columns.
    for (int i = 1; i < lines.size(); ++i) {
        TDefinitionField field;
        field.line = i + 1;
        const QString letter = Item(lines.at(i), 2);
        if (!letter.isEmpty())
            field.typeLetter = letter.at(0);
        field.target = Item(lines.at(i), 3);
        def.fields.push_back(field);
    }
    if (def.fields.empty())
        Refuse(path, 2, QStringLiteral("no field lines follow the format line."));
    return def;
}

QByteArray ReadDefinitionContent(const QString& path)
{
    QFile file(path);
    // A folder of that name also counts as not found.
    if (!QFileInfo(path).isFile())
        throw EDefinitionError("Data definition file not found.");
    if (!file.open(QIODevice::ReadOnly))
        Refuse(path, 1, file.errorString());
    const QByteArray content = file.readAll();
    // readAll does not report a failure itself; without this check a partly read file could pass
    // as a shorter definition.
    if (file.error() != QFileDevice::NoError)
        Refuse(path, 1, file.errorString());
    return content;
}

TDefinition ReadDefinitionFile(const QString& path)
{
    return ParseDefinition(ReadDefinitionContent(path), path);
}

} // namespace kelbplugin
