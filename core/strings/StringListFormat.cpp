#include "StringListFormat.h"

namespace {

// Windows-1252 code points of the bytes 0x80 to 0x9F. The five bytes the code page
// leaves undefined keep their own value, as the platform's converter did.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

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
        if (byte == '\r' || byte == '\n') {
            if (!line.isEmpty())
                lines.append(line);
            line.clear();
            continue;
        }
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

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 && value <= 0x9F)
            text.append(QChar(kHighControls[value - 0x80]));
        else
            text.append(QChar(static_cast<char16_t>(value)));
    }
    return text;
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
