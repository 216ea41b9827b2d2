#pragma once
// The VIN decoder that needs no outside source: it reads what a VIN tells by itself.
//
// - The VIN must be a North American VIN: 17 characters, digits and letters without
//   "I", "O" and "Q", whose ninth character is the check digit. Each character's value
//   (a digit its own; a letter by the transliteration A-H 1-8, J-N 1-5, P 7, R 9,
//   S-Z 2-9) is multiplied by the weight of its place (8 7 6 5 4 3 2 10 0 9 8 7 6 5 4 3
//   2); the sum modulo 11 is the check digit, 10 written "X".
// - The model year comes from the tenth character, whose codes repeat every 30 years
//   (A..Y without I, O, Q, U and Z for 1980..2000, 1..9 for 2001..2009, then A again for
//   2010). The seventh character picks the cycle: a letter means 2010..2039, a digit
//   1980..2009. A year more than one year past today's goes back one cycle (the seventh
//   character rule holds only for light vehicles built since 2010). Any other tenth
//   character gives no year.
// - The maker and the kind of vehicle come from the world manufacturer identifier (the
//   first three characters) through a small table of common makers. The make is given
//   as the program's make code (Mamaktyp's UserMakeCode); the type as the registration's
//   vehicle type code "PS" (cars and multipurpose vehicles), "TK" (trucks) or "MC"
//   (motorcycles), and "C" for trailers (the decoders' trailer code, which the entry
//   dialogs turn into "TL"). An identifier the table does not hold gives neither.

#include <QList>
#include <QPair>
#include <QString>

// True when the text is a VIN with a valid check digit (see above). Lower-case letters
// count as their capitals.
bool VinCheckDigitOk(const QString& vin);

// The maker and vehicle type of a world manufacturer identifier; both empty when the
// table does not hold it.
struct WmiMaker {
    QString make;
    QString type;
};
WmiMaker LookupWmi(const QString& wmi);

// The model year of a VIN as four digits, empty when the tenth character is no year code.
// currentYear is the year against which a future year is judged.
QString VinModelYear(const QString& vin, int currentYear);

// Decodes the VIN (trimmed; lower case taken as upper case). False for a VIN that fails
// the check (values empty). Otherwise values holds, in this order, "Type" and "Make"
// when the maker is known, "Year" when the tenth character tells it, and "Price" "0".
bool DecodeVinItself(const QString& vin, int currentYear, QList<QPair<QString, QString>>& values);
