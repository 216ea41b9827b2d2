#pragma once
// What the support desk's program kelbaccesscode prints: the two access codes of a day.
// Nothing of the secret is ever part of it.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The day the program's arguments (without the program's name) ask for: today
// (Clock::Today()) without one, else the one date given as MM/DD/YYYY (leading zeros may
// be left out) or YYYY-MM-DD. An invalid date for anything else (more arguments, another
// form, a day that does not exist).
QDate AccessCodeDayOf(const QStringList& arguments);

// The report of the day's codes under the secret, each code with four digits.
QString AccessCodeReport(const QDate& day, const QByteArray& secret);

// The secret of the installation whose data root is given: the setting AccessCodeSecret of
// its MACONFIG.INI when the file holds a value, else the shipped one. Reads only; the
// caller wipes the bytes when done.
QByteArray AccessCodeSecretOfDataRoot(const QString& dataRoot);

// The usage line of kelbaccesscode.
QString AccessCodeUsage();
