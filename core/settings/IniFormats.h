#pragma once
// The fixed text forms of typed settings values, the same on every station whatever its
// locale: integers in decimal (reading also takes "0x"/"$" hexadecimal), booleans "1" and
// "0" (reading: any integer, non-zero is true), numbers with "." as the decimal point,
// dates MM/dd/yyyy, times HH:mm:ss, date-times "MM/dd/yyyy HH:mm:ss" (reading also takes a
// date alone, meaning midnight). A text that does not fit raises EConvertError.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace IniFormats {

int TextToInteger(const QString& text);
bool TextToBool(const QString& text);
double TextToFloat(const QString& text);
QDate TextToDate(const QString& text);
QTime TextToTime(const QString& text);
QDateTime TextToDateTime(const QString& text);

QString IntegerToText(int value);
QString BoolToText(bool value);
QString FloatToText(double value);
QString DateToText(const QDate& value);
QString TimeToText(const QTime& value);
QString DateTimeToText(const QDateTime& value);

} // namespace IniFormats
