#pragma once
// Texts of a registration row's codes and the small date, money and padding formats the
// registration windows share.

#include <QDate>
#include <QString>

// The text of a transaction type code (TransType): "NA" is "New Issue", "TA" "Transfer"
// and so on; any other code gives "".
QString TransTypeText(const QString& code);

// The text of a registration status (Status), by its first character: "A" "Incomplete",
// "B" "Transmit", "H" "Hold", "P" "Pending", "R" "Reserved", "V" "Validated",
// "Z" "Complete"; an empty status or any other letter gives "".
QString RegtStatusText(const QString& status);

// The zero date (1899-12-30): what the date routines below give for a bad input.
QDate RegtZeroDate();

// The date of an 8-character yyyymmdd text. The zero date when the text does not have 8
// characters, when year, month or day reads as 0 or not as a number, or when there is no
// such day. Never fails.
QDate YyyymmddToDate(const QString& text);

// "mm/dd/yyyy" from a yyyymmdd text (characters 5-6, 7-8 and 1-4 joined by "/"); "" for
// an empty text.
QString YyyymmddToMdy(const QString& text);

// A whole number of cents given as text (blanks trimmed; a text that does not read
// counts as 0) written as an amount, with an optional "$" and thousands separator ",".
// fixed: always three digits of thousands and three of hundreds (1234567 with both
// flags is "$012,345.67"); otherwise the thousands only when not 0, the hundreds then
// with three digits ("$12,345.67"), else without leading zeros ("$45.67").
QString FormatCentsAmount(const QString& cents, bool dollarSign, bool thousandsSeparator, bool fixed);

// The text padded with the fill text (repeated width times) and cut to width: with
// right, the fill goes before the text and the last width characters are kept
// (right-aligned; PadTextToWidth("0", "7", 2, true) is "07"); else the fill goes after
// the text and the first width characters are kept.
QString PadTextToWidth(const QString& fill, const QString& text, int width, bool right);
