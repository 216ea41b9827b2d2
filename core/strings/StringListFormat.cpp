/*
 * Cuts resource bytes into lines and turns these into list entries, with a tab between the halves
 * where an entry has two. Parsing works on raw bytes; the decoding from Windows-1252 comes only
 * when entries are made, so the length limit counts bytes. Entries are appended and leave what the
 * list already holds.
 */
#include "StringListFormat.h"

namespace {

QString EntryOf(const QString& code, const QString& description, bool codeAndDescription,
                bool descriptionFirst)
{
    if (descriptionFirst)
        return description + QLatin1Char('\t') + code;
    if (codeAndDescription)
        return code + QLatin1Char('\t') + description;
    return code;
}

} // namespace

QList<QByteArray> ParseStringListLines(const char* data, qsizetype size)
{
    QList<QByteArray> lines;
    if (data == nullptr)
        return lines;
    QByteArray line;
    for (qsizetype i = 0; i < size; ++i) {
        const char byte = data[i];
        if (byte == kStringListEndMark)
            break;
        // CR LF ends the line at CR; LF then meets an empty line, so no blank entry arises.
        if (byte == '\r' || byte == '\n') {
            if (!line.isEmpty())
                lines.append(line);
            line.clear();
            continue;
        }
        // Bytes past the limit are dropped, but the loop goes on looking for the line's end and
        // the end mark.
        if (line.size() < kStringListMaxLine)
            line.append(byte);
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QList<QByteArray> ParseStringListLines(const QByteArray& text)
{
    return ParseStringListLines(text.constData(), text.size());
}

void AddCodeListEntries(const QList<QByteArray>& lines, int flagColumn, bool codeAndDescription,
                        bool descriptionFirst, QChar separator, QStringList& list)
{
    const bool flagged = flagColumn >= 1;
    if (!flagged && separator.isNull())
        return;
    for (const QByteArray& bytes : lines) {
        QString rest = DecodeWindows1252(bytes);
        if (flagged) {
            const qsizetype dash = rest.indexOf(QLatin1Char('-'));
            // The dash must lie behind the flag column: in YN-A;Apple column 1 is taken, column 2
            // holds N, and column 3 would be the dash itself.
            if (dash < 0 || dash < flagColumn || rest.at(flagColumn - 1) != QLatin1Char('Y'))
                continue;
            rest = rest.mid(dash + 1);
            if (separator.isNull()) {
                list.append(rest);
                continue;
            }
        }
        const qsizetype split = rest.indexOf(separator);
        const QString code = split < 0 ? rest : rest.left(split);
        // With a semicolon as separator, A;B;C splits into A and B;C. Without a separator in the
        // line the description is empty, and codeAndDescription still appends the tab.
        const QString description = split < 0 ? QString() : rest.mid(split + 1);
        list.append(EntryOf(code, description, codeAndDescription, descriptionFirst));
    }
}

void AddTextListEntries(const QList<QByteArray>& lines, QChar separator, QStringList& list)
{
    for (const QByteArray& bytes : lines) {
        const QString line = DecodeWindows1252(bytes);
        const qsizetype split = separator.isNull() ? -1 : line.indexOf(separator);
        if (split < 0)
            list.append(line);
        else
            list.append(line.left(split) + QLatin1Char('\t') + line.mid(split + 1));
    }
}
