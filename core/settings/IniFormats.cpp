/*
 * Converts typed settings values to fixed text forms and back, independent of the locale. Each
 * reader strips outer blanks, tries the forms it accepts and ends in Fail when none fits, so a
 * caller gets a valid value or an EConvertError. TextToBool and TextToDateTime build on the
 * simpler readers.
 */
#include "IniFormats.h"

#include "SettingsErrors.h"

#include <QStringList>
#include <cmath>

namespace IniFormats {

namespace {

const QString kDateFormat = QStringLiteral("MM/dd/yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// Never returns, so a reader can end with it in place of a return value.
[[noreturn]] void Fail(const QString& text, const char* what)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

} // namespace

int TextToInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    int value = 0;
    // The prefix is cut off before parsing: "$1F" and "0x1F" both give 31. The result must fit a
    // signed int, so "$FFFFFFFF" is refused.
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toInt(&ok, 16);
    else if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toInt(&ok, 16);
    else
        value = trimmed.toInt(&ok, 10);
    if (!ok)
        Fail(text, "integer value");
    return value;
}

bool TextToBool(const QString& text)
{
    return TextToInteger(text) != 0;
}

double TextToFloat(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        Fail(text, "floating point value");
    return value;
}

QDate TextToDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The first form needs two-digit months and days; the second lets "3/7/2024" through.
    for (const QString& format : {kDateFormat, QStringLiteral("M/d/yyyy")}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    Fail(text, "date");
}

QTime TextToTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const QString& format : {kTimeFormat, QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    Fail(text, "time");
}

QDateTime TextToDateTime(const QString& text)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    // A failure in either part is swallowed here, so the error raised below quotes the whole text.
    try {
        if (parts.size() == 1)
            return QDateTime(TextToDate(parts[0]), QTime(0, 0));
        if (parts.size() == 2)
            return QDateTime(TextToDate(parts[0]), TextToTime(parts[1]));
    } catch (const EConvertError&) {
    }
    Fail(text, "date and time");
}

QString IntegerToText(int value)
{
    return QString::number(value);
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString FloatToText(double value)
{
    // Fifteen significant digits keep 0.1 as "0.1"; anything finer is rounded away.
    return QString::number(value, 'g', 15);
}

QString DateToText(const QDate& value)
{
    return value.toString(kDateFormat);
}

QString TimeToText(const QTime& value)
{
    return value.toString(kTimeFormat);
}

QString DateTimeToText(const QDateTime& value)
{
    return value.toString(kDateFormat + QLatin1Char(' ') + kTimeFormat);
}

} // namespace IniFormats
