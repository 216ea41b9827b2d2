/*
 * Converts between the stored text of a date and QDateTime. Reading takes two forms, told apart by
 * a slash, and writing gives only the slash form, so a value read from eight digits changes form
 * when it is stored again.
 */
#include "EncDateText.h"

#include <QStringList>

namespace {

// Accepts ASCII digits only, unlike QChar::isDigit. An empty text passes, so the caller checks the
// length first.
bool AllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

} // namespace

QDate DateFromDigits(const QString& text)
{
    if (text.size() != 8 || !AllDigits(text))
        return {};
    const int year = text.left(4).toInt();
    const int month = text.mid(4, 2).toInt();
    const int day = text.mid(6, 2).toInt();
    if (year == 0 || month == 0 || day == 0)
        return {};
    // "20240229" gives 29 February 2024; "20230229" gives an invalid date.
    return QDate(year, month, day); // invalid when no such day
}

QDateTime EncDateTimeFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1Char('/'))) {
        const QDate date = DateFromDigits(trimmed);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QStringList parts = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The text holds a slash, so there is at least one part and at(0) is valid.
    if (parts.size() > 2)
        return {};
    const QDate date = QDate::fromString(parts.at(0), QStringLiteral("M/d/yyyy"));
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (parts.size() == 2) {
        time = QTime::fromString(parts.at(1), QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(parts.at(1), QStringLiteral("H:mm"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QString EncDateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    QString text = value.date().toString(QStringLiteral("MM/dd/yyyy"));
    // Midnight is left out; reading fills it in again, so the value survives the round trip to the
    // second.
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" HH:mm:ss"));
    return text;
}
