/*
 * Turns the coded texts of a registration row into display texts and dates. Nothing here keeps
 * state or reports an error: an unknown status gives an empty text, an unreadable date the zero
 * date and an unreadable amount 0.
 */
#include "records/RegtTexts.h"

#include "records/RegtTransTypes.h"

#include <cstddef>

namespace {

struct CodeText {
    const char* code;
    const char* text;
};

constexpr CodeText RegtStatusTexts[] = {
    {"A", "Incomplete"}, {"B", "Transmit"},  {"H", "Hold"},     {"P", "Pending"},
    {"R", "Reserved"},   {"V", "Validated"}, {"Z", "Complete"},
};

// The list's size is deduced, so a list can grow without a count to keep in step. Codes are
// compared whole, which is why RegtStatusText cuts the status to one character first.
template <std::size_t N>
QString TextOfCode(const QString& code, const CodeText (&list)[N])
{
    for (const CodeText& entry : list) {
        if (code == QLatin1String(entry.code))
            return QString::fromLatin1(entry.text);
    }
    return QString();
}

// A part of a yyyymmdd text as a number; 0 when it does not read as one.
int DatePart(const QString& text, int from, int length)
{
    bool ok = false;
    const int value = text.mid(from, length).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString TransTypeText(const QString& code)
{
    return QString(TransTypeOf(code).text);
}

QString RegtStatusText(const QString& status)
{
    return TextOfCode(status.left(1), RegtStatusTexts);
}

QDate RegtZeroDate()
{
    return QDate(1899, 12, 30);
}

QDate YyyymmddToDate(const QString& text)
{
    // Without this test a short text could still pass as a date: "2024013" would read as year
    // 2024, month 01 and day "3".
    if (text.size() != 8)
        return RegtZeroDate();
    const int year = DatePart(text, 0, 4);
    const int month = DatePart(text, 4, 2);
    const int day = DatePart(text, 6, 2);
    if (year <= 0 || month <= 0 || day <= 0)
        return RegtZeroDate();
    const QDate date(year, month, day);
    // A text such as "20230230" passes the checks on its parts but names no existing day.
    return date.isValid() ? date : RegtZeroDate();
}

QString YyyymmddToMdy(const QString& text)
{
    if (text.isEmpty())
        return QString();
    return text.mid(4, 2) + QLatin1Char('/') + text.mid(6, 2) + QLatin1Char('/') + text.left(4);
}

QString FormatCentsAmount(const QString& cents, bool dollarSign, bool thousandsSeparator, bool fixed)
{
    bool ok = false;
    qint64 amount = cents.trimmed().toLongLong(&ok);
    if (!ok)
        amount = 0;
    // For 1234567 cents this gives 12 thousands, 345 hundreds and 67 cents.
    const qint64 thousands = amount / 100000;
    const qint64 hundreds = amount / 100 % 1000;
    const qint64 rest = amount % 100;
    const QString dollar = dollarSign ? QStringLiteral("$") : QString();
    const QString separator = thousandsSeparator ? QStringLiteral(",") : QString();
    if (fixed)
        return QString::asprintf("%s%.3lld%s%.3lld.%.2lld", qUtf8Printable(dollar), thousands,
                                 qUtf8Printable(separator), hundreds, rest);
    if (thousands == 0)
        return QString::asprintf("%s%lld.%.2lld", qUtf8Printable(dollar), hundreds, rest);
    return QString::asprintf("%s%lld%s%.3lld.%.2lld", qUtf8Printable(dollar), thousands, qUtf8Printable(separator),
                             hundreds, rest);
}

QString PadTextToWidth(const QString& fill, const QString& text, int width, bool right)
{
    if (width <= 0)
        return QString();
    // One fill character repeated width times is enough even for an empty text. A text longer than
    // width is cut: at width 2, "123" becomes "23" with right and "12" without.
    const QString padding = fill.repeated(width);
    if (right) {
        const QString padded = padding + text;
        return padded.right(width);
    }
    return (text + padding).left(width);
}
