#pragma once
// Small text helpers shared by every window and routine.

#include <QChar>
#include <QDateTime>
#include <QString>

// Removes the trailing blanks of the text, in place.
void TrimTrailingBlanks(QString& text);

// The text without any of the given characters.
QString StripChars(const QString& text, const QString& characters);

// True when every character is a blank or a NUL; an empty text is blank.
bool IsBlankText(const QString& text);

// How often the character occurs, upper and lower case counted alike.
int CountCharOccurrences(const QString& text, QChar character);

// The n-th item (from 1) of a text split at the delimiter. A delimiter between double
// quotes does not split; an item that begins with a double quote loses its first and
// last character. n below 1, or beyond the last item, gives "".
QString ExtractDelimitedItem(const QString& text, int n, QChar delimiter);

// The n-th field (from 1) of a text split at the delimiter, without any quoting.
// n below 1, or beyond the last field, gives "".
QString ExtractNthField(const QString& text, int n, QChar delimiter);

// The current date and time as "MM/dd/yyyy hh:mm:ss AM" (12-hour clock).
QString NowAsText();

// The moment in the workstation's short date format and long time format, separated
// by a blank (the system locale's formats; the time zone field of the long time format
// is left out).
QString DateTimeToStr(const QDateTime& moment);

// The clerk's text for an input/output error code (see EInOutError).
QString IOErrorText(int code);
