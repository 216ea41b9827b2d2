#pragma once
// The text forms of an enciphered date field, for its companion date field (<name>Calc).
// Dates are held as text: eight digits yyyymmdd (imported rows) or the fixed short date
// "MM/dd/yyyy", followed by " HH:mm:ss" when the time is not midnight. The fixed format
// keeps a stored date readable on every station whatever its locale.

#include <QDate>
#include <QDateTime>
#include <QString>

// Exactly eight digits yyyymmdd with year, month and day each non-zero, forming a real
// date: that date. Anything else: an invalid date (the companion's 0).
QDate DateFromDigits(const QString& text);

// The companion's value of a stored text (trimmed first): a text without "/" is read by
// DateFromDigits; one with "/" as M/d/yyyy with an optional time H:mm or H:mm:ss. An
// empty or unreadable text gives an invalid date-time (the companion's 0).
QDateTime EncDateTimeFromText(const QString& text);

// The text the companion stores for a value: "MM/dd/yyyy", with " HH:mm:ss" only when
// the time is not midnight. An invalid value gives an empty text.
QString EncDateTimeText(const QDateTime& value);
