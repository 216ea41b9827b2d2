/*
 * Splits CSV text into records in one pass over the decoded characters, carrying the current
 * field, the current record and a line counter along. Two local lambdas close a field and a
 * record, and recordOpen tells an empty line from one with content. The first malformed spot ends
 * the reading with a CsvError, so a caller gets the whole list or none of it.
 */
#include "reference/CsvReader.h"

#include <QStringDecoder>

CsvError::CsvError(int line, const QString& problem)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(problem).toStdString()), Line(line),
      Problem(problem)
{
}

QList<CsvRecord> CsvReader::Read(const QByteArray& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString data = decoder.decode(text);
    if (decoder.hasError())
        throw CsvError(1, QStringLiteral("the text is not UTF-8"));
    if (data.startsWith(QChar(0xFEFF)))
        data.remove(0, 1);

    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    int line = 1;
    int i = 0;
    const int n = int(data.size());
    bool recordOpen = false; // something of the current record has been read

    auto endField = [&] {
        record.Fields << field;
        field.clear();
    };
    // The last field of a record has no comma after it, so it is closed here: a line "a,b" gives
    // two fields, and "a," gives "a" and an empty one.
    auto endRecord = [&] {
        if (recordOpen) {
            endField();
            records << record;
        }
        record = CsvRecord();
        recordOpen = false;
    };

    while (i < n) {
        const QChar c = data[i];
        if (!recordOpen) {
            record.Line = line;
        }
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') {
            ++i;
            continue; // the LF ends the record
        }
        if (c == u'\n') {
            endRecord();
            ++line;
            ++i;
            continue;
        }
        recordOpen = true;
        if (c == u',') {
            endField();
            ++i;
            continue;
        }
        if (c == u'"') {
            if (!field.isEmpty())
                throw CsvError(line, QStringLiteral("a quote inside an unquoted field"));
            // The line counter moves on inside a quoted field, so the starting line is kept for
            // the error about a missing closing quote.
            const int openedAt = line;
            ++i;
            for (;;) {
                if (i >= n)
                    throw CsvError(openedAt, QStringLiteral("a quoted field is not closed"));
                const QChar q = data[i];
                if (q == u'"') {
                    // A doubled quote stands for one: "a""b" in the text gives a"b.
                    if (i + 1 < n && data[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == u'\n')
                    ++line;
                field += q;
                ++i;
            }
            // After the closing quote only the end of the field may follow.
            if (i < n && data[i] != u',' && data[i] != u'\n' && !(data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n'))
                throw CsvError(line, QStringLiteral("text after a closing quote"));
            continue;
        }
        if (c == u'\r')
            throw CsvError(line, QStringLiteral("a carriage return outside quotes"));
        field += c;
        ++i;
    }
    // Closes a last record that has no line end; after a final LF nothing is open and nothing is
    // added.
    endRecord();
    return records;
}
