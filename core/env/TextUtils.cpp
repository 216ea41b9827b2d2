/*
 * Stateless helpers that trim, filter and split text, format moments and word input/output error
 * codes. Items and fields are counted from 1, and a number out of range gives an empty string
 * instead of an error. The current time is taken from Clock, while the date formats come either
 * from the C locale or from the workstation's own.
 */
#include "TextUtils.h"

#include "session/Clock.h"

#include <QLocale>

namespace {

// The format without its time zone fields ("t" outside quotes) and the blanks
// before them.
QString WithoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    // Quotes toggle the state and are copied, so a literal t between them survives. "h:mm:ss AP t"
    // becomes "h:mm:ss AP", and in "tttt" each t is dropped in turn.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (result.endsWith(QLatin1Char(' ')))
                result.chop(1);
            continue;
        }
        result += c;
    }
    // A zone field at the front leaves the blank that followed it, which goes here.
    return result.trimmed();
}

} // namespace

void TrimTrailingBlanks(QString& text)
{
    // Only the plain blank counts; a tab ends the scan. A text of nothing but blanks becomes
    // empty.
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1) == QLatin1Char(' '))
        --length;
    text.truncate(length);
}

QString StripChars(const QString& text, const QString& characters)
{
    QString result;
    // The result is never longer than the text, so one allocation is enough.
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!characters.contains(c))
            result += c;
    }
    return result;
}

bool IsBlankText(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QChar(0))
            return false;
    }
    return true;
}

int CountCharOccurrences(const QString& text, QChar character)
{
    // Both sides are folded to upper case, so a wanted "x" also counts "X".
    const QChar wanted = character.toUpper();
    int count = 0;
    for (const QChar c : text) {
        if (c.toUpper() == wanted)
            ++count;
    }
    return count;
}

QString ExtractDelimitedItem(const QString& text, int n, QChar delimiter)
{
    if (n < 1)
        return QString();
    int index = 1;
    bool quoted = false;
    qsizetype start = 0;
    // The loop runs one step past the last character, so the end of the text closes the last item
    // as a delimiter would. In a,"b,c",d with n = 2 the item starts at index 2, the quoted comma
    // at 4 is passed over and the one at 7 ends it, giving b,c. An unclosed quote lets the item
    // run to the end of the text.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text.at(i) == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (!atEnd && (quoted || text.at(i) != delimiter))
            continue;
        if (index == n) {
            const QString item = text.mid(start, i - start);
            // An item that is a lone quote has no second character to drop and gives an empty
            // string.
            if (item.startsWith(QLatin1Char('"')))
                return item.size() < 2 ? QString() : item.mid(1, item.size() - 2);
            return item;
        }
        ++index;
        start = i + 1;
    }
    return QString();
}

QString ExtractNthField(const QString& text, int n, QChar delimiter)
{
    if (n < 1)
        return QString();
    // Empty fields are kept, so "a,,c" has three, and n = 2 gives the same empty string as a
    // number beyond the last field.
    const QStringList fields = text.split(delimiter);
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

QString NowAsText()
{
    // The C locale keeps the digits and AM/PM the same on every workstation. With AP in the format
    // hh runs from 01 to 12, so 15:05 shows as 03:05 PM.
    return QLocale::c().toString(Clock::Now(), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

QString DateTimeToStr(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(moment.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString IOErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("No such file or directory.");
    case 3:
        return QStringLiteral("Path not found.");
    case 4:
        return QStringLiteral("Too many open files.");
    case 5:
        return QStringLiteral("Permission denied.");
    case 21:
        return QStringLiteral("Diskette or CD-ROM is missing or damaged.");
    default:
        return QStringLiteral("An input/output error has occurred.");
    }
}
