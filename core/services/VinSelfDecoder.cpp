/*
 * Reads type, make and model year out of a VIN by arithmetic and fixed tables alone. The public
 * calls that take a whole VIN first bring it to one form (trimmed, capitals), then hand it to the
 * internal helpers, which count on that form. Full decoding lets the check digit decide first and
 * looks up maker and year only after it passes. The functions share nothing but constant tables,
 * so they can be called in any order, and the current year is passed in instead of read from the
 * clock.
 */
#include "VinSelfDecoder.h"

#include <cstring>

namespace {

constexpr int kVinLength = 17;
// The ninth place weighs 0, so the check digit takes no part in its own sum. It must still be a
// character with a value, or the check fails.
constexpr int kWeights[kVinLength] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};

// The value of a VIN character; -1 for a character a VIN may not hold.
int CharacterValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Only capitals are listed, so a lower-case letter would give -1; callers upper-case the text
    // first.
    switch (c) {
    case 'A': case 'J': return 1;
    case 'B': case 'K': case 'S': return 2;
    case 'C': case 'L': case 'T': return 3;
    case 'D': case 'M': case 'U': return 4;
    case 'E': case 'N': case 'V': return 5;
    case 'F': case 'W': return 6;
    case 'G': case 'P': case 'X': return 7;
    case 'H': case 'Y': return 8;
    case 'R': case 'Z': return 9;
    default: return -1;  // I, O, Q and anything that is no letter or digit
    }
}

// The year codes of the tenth character, 1980 first.
constexpr char kYearCodes[] = "ABCDEFGHJKLMNPRSTVWXY123456789";
// Must equal the number of codes in kYearCodes (21 letters and 9 digits): a code's position is its
// distance in years from kFirstYear, and one cycle further on the same codes start again.
constexpr int kYearCycle = 30;
constexpr int kFirstYear = 1980;

// Passenger cars and multipurpose vehicles.
constexpr const char* kPassenger = "PS";
constexpr const char* kTruck = "TK";
constexpr const char* kMotorcycle = "MC";
constexpr const char* kTrailer = "C";

// Each row of the table fills both make and type, so a lookup gives either both or neither.
struct WmiRow {
    const char* wmi;
    const char* make;
    const char* type;
};

// Common makers by world manufacturer identifier.
constexpr WmiRow kWmiTable[] = {
    {"1G1", "CHEV", kPassenger}, {"2G1", "CHEV", kPassenger}, {"3G1", "CHEV", kPassenger},
    {"KL1", "CHEV", kPassenger}, {"1GN", "CHEV", kPassenger}, {"2GN", "CHEV", kPassenger},
    {"3GN", "CHEV", kPassenger}, {"1GC", "CHEV", kTruck},     {"1GB", "CHEV", kTruck},
    {"3GC", "CHEV", kTruck},     {"1GT", "GMC", kTruck},      {"2GT", "GMC", kTruck},
    {"3GT", "GMC", kTruck},      {"1GD", "GMC", kTruck},      {"1GK", "GMC", kPassenger},
    {"1G4", "BUIC", kPassenger}, {"2G4", "BUIC", kPassenger}, {"1G6", "CADI", kPassenger},
    {"1GY", "CADI", kPassenger}, {"1G2", "PONT", kPassenger}, {"1G3", "OLDS", kPassenger},
    {"1G8", "STRN", kPassenger}, {"1FA", "FORD", kPassenger}, {"2FA", "FORD", kPassenger},
    {"3FA", "FORD", kPassenger}, {"1ZV", "FORD", kPassenger}, {"1FM", "FORD", kPassenger},
    {"2FM", "FORD", kPassenger}, {"1FT", "FORD", kTruck},     {"1FD", "FORD", kTruck},
    {"1LN", "LINC", kPassenger}, {"5LM", "LINC", kPassenger}, {"2LM", "LINC", kPassenger},
    {"1ME", "MERC", kPassenger}, {"2ME", "MERC", kPassenger}, {"1C3", "CHRY", kPassenger},
    {"2C3", "CHRY", kPassenger}, {"2C4", "CHRY", kPassenger}, {"1B3", "DODG", kPassenger},
    {"2B3", "DODG", kPassenger}, {"1B7", "DODG", kTruck},     {"1D7", "DODG", kTruck},
    {"1J4", "JEEP", kPassenger}, {"1J8", "JEEP", kPassenger}, {"1C6", "RAM", kTruck},
    {"3C6", "RAM", kTruck},      {"5YJ", "TSMR", kPassenger}, {"7SA", "TSMR", kPassenger},
    {"1HG", "HOND", kPassenger}, {"2HG", "HOND", kPassenger}, {"JHM", "HOND", kPassenger},
    {"19X", "HOND", kPassenger}, {"5FN", "HOND", kPassenger}, {"5J6", "HOND", kPassenger},
    {"2HK", "HOND", kPassenger}, {"JH2", "HONM", kMotorcycle}, {"1HF", "HONM", kMotorcycle},
    {"19U", "ACUR", kPassenger}, {"JH4", "ACUR", kPassenger}, {"5J8", "ACUR", kPassenger},
    {"JT2", "TOYT", kPassenger}, {"JTD", "TOYT", kPassenger}, {"4T1", "TOYT", kPassenger},
    {"2T1", "TOYT", kPassenger}, {"5TD", "TOYT", kPassenger}, {"JTE", "TOYT", kPassenger},
    {"JTM", "TOYT", kPassenger}, {"4T3", "TOYT", kPassenger}, {"2T3", "TOYT", kPassenger},
    {"5TF", "TOYT", kTruck},     {"5TE", "TOYT", kTruck},     {"JTH", "LEXS", kPassenger},
    {"2T2", "LEXS", kPassenger}, {"JTJ", "LEXS", kPassenger}, {"1N4", "NISS", kPassenger},
    {"JN1", "NISS", kPassenger}, {"3N1", "NISS", kPassenger}, {"5N1", "NISS", kPassenger},
    {"JN8", "NISS", kPassenger}, {"1N6", "NISS", kTruck},     {"JNK", "INFI", kPassenger},
    {"JNR", "INFI", kPassenger}, {"KMH", "HYUN", kPassenger}, {"5NP", "HYUN", kPassenger},
    {"5NM", "HYUN", kPassenger}, {"KM8", "HYUN", kPassenger}, {"KMT", "GENS", kPassenger},
    {"KNA", "KIA", kPassenger},  {"KND", "KIA", kPassenger},  {"5XY", "KIA", kPassenger},
    {"5XX", "KIA", kPassenger},  {"3KP", "KIA", kPassenger},  {"JM1", "MAZD", kPassenger},
    {"JM3", "MAZD", kPassenger}, {"1YV", "MAZD", kPassenger}, {"3MZ", "MAZD", kPassenger},
    {"JF1", "SUBA", kPassenger}, {"JF2", "SUBA", kPassenger}, {"4S3", "SUBA", kPassenger},
    {"4S4", "SUBA", kPassenger}, {"JA3", "MITS", kPassenger}, {"JA4", "MITS", kPassenger},
    {"4A3", "MITS", kPassenger}, {"WBA", "BMW", kPassenger},  {"WBS", "BMW", kPassenger},
    {"WBX", "BMW", kPassenger},  {"WBY", "BMW", kPassenger},  {"5UX", "BMW", kPassenger},
    {"4US", "BMW", kPassenger},  {"WB1", "BMW", kMotorcycle}, {"WMW", "MNNI", kPassenger},
    {"WDB", "MERZ", kPassenger}, {"WDD", "MERZ", kPassenger}, {"W1K", "MERZ", kPassenger},
    {"WDC", "MERZ", kPassenger}, {"W1N", "MERZ", kPassenger}, {"4JG", "MERZ", kPassenger},
    {"55S", "MERZ", kPassenger}, {"WAU", "AUDI", kPassenger}, {"WA1", "AUDI", kPassenger},
    {"TRU", "AUDI", kPassenger}, {"WVW", "VOLK", kPassenger}, {"1VW", "VOLK", kPassenger},
    {"3VW", "VOLK", kPassenger}, {"WVG", "VOLK", kPassenger}, {"1V2", "VOLK", kPassenger},
    {"YV1", "VOLV", kPassenger}, {"YV4", "VOLV", kPassenger}, {"4V4", "VOLV", kTruck},
    {"WP0", "PORS", kPassenger}, {"WP1", "PORS", kPassenger}, {"SAJ", "JAGU", kPassenger},
    {"SAL", "LNDR", kPassenger}, {"ZFF", "FERR", kPassenger}, {"ZAR", "ALFA", kPassenger},
    {"ZFA", "FIAT", kPassenger}, {"ZAM", "MASE", kPassenger}, {"ZHW", "LAMO", kPassenger},
    {"1HD", "HD", kMotorcycle},  {"5HD", "HD", kMotorcycle},  {"JYA", "YAMA", kMotorcycle},
    {"JKA", "KAWK", kMotorcycle}, {"JS1", "SUZI", kMotorcycle}, {"ZDM", "DUCA", kMotorcycle},
    {"SMT", "TRIU", kMotorcycle}, {"56K", "INDI", kMotorcycle}, {"1FU", "FRHT", kTruck},
    {"1FV", "FRHT", kTruck},     {"3AK", "FRHT", kTruck},     {"1HT", "INTL", kTruck},
    {"1XK", "KW", kTruck},       {"1XP", "PTRB", kTruck},     {"1M1", "MACK", kTruck},
    {"1M2", "MACK", kTruck},     {"5KK", "WSTR", kTruck},     {"5PV", "HINO", kTruck},
    {"JAL", "ISU", kTruck},      {"1UY", "UTIL", kTrailer},   {"1JJ", "WABA", kTrailer},
    {"1GR", "GDAN", kTrailer},   {"1UJ", "JAYC", kTrailer},
};

// The VIN trimmed and upper-cased (ASCII only: anything else fails the check anyway).
QByteArray Normalised(const QString& vin)
{
    // Trimming comes before any length test, so blanks around a VIN do not count towards its 17
    // characters.
    return vin.trimmed().toLatin1().toUpper();
}

// Example: seventeen times "1" gives the sum of the weights, 89; 89 modulo 11 is 1, and the ninth
// character is "1", so the VIN passes. A remainder of 10 needs "X" in the ninth place. The text
// must already be in capitals.
bool CheckDigitOk(const QByteArray& vin)
{
    if (vin.size() != kVinLength)
        return false;
    int sum = 0;
    for (int i = 0; i < kVinLength; ++i) {
        const int value = CharacterValue(vin.at(i));
        // One character without a value fails the whole VIN; adding its -1 would distort the sum
        // and could let a bad VIN match by chance.
        if (value < 0)
            return false;
        sum += value * kWeights[i];
    }
    const int check = sum % 11;
    return vin.at(8) == (check == 10 ? 'X' : char('0' + check));
}

// Example: "L" as tenth character stands at position 10 of the codes, which gives 1990; with a
// letter in the seventh place it becomes 2020. Only the length is checked here, not the check
// digit.
QString ModelYear(const QByteArray& vin, int currentYear)
{
    if (vin.size() != kVinLength)
        return QString();
    const char* code = std::strchr(kYearCodes, vin.at(9));
    // strchr also finds the terminating zero of the code list, so a zero character in the VIN
    // would otherwise count as position 30 and give a year.
    if (!code || *code == '\0')
        return QString();
    int year = kFirstYear + int(code - kYearCodes);
    const char seventh = vin.at(6);
    if (seventh >= 'A' && seventh <= 'Z')
        year += kYearCycle;
    // Next year's models are already on sale, hence the one year of grace. With 2024 as current
    // year, code "S" and a letter in the seventh place give 2025, which stays; code "1" gives
    // 2031, which goes back to 2001.
    if (year > currentYear + 1)
        year -= kYearCycle;
    return QString::number(year);
}

} // namespace

bool VinCheckDigitOk(const QString& vin)
{
    return CheckDigitOk(Normalised(vin));
}

WmiMaker LookupWmi(const QString& wmi)
{
    // Only the case is evened out. The whole key is compared, so a key with blanks or one longer
    // than three characters matches no row; DecodeVinItself therefore cuts out the first three
    // itself.
    const QByteArray key = wmi.toLatin1().toUpper();
    for (const WmiRow& row : kWmiTable) {
        if (key == row.wmi)
            return {QString::fromLatin1(row.make), QString::fromLatin1(row.type)};
    }
    return {};
}

QString VinModelYear(const QString& vin, int currentYear)
{
    // Gives a year even for a VIN whose check digit is wrong; a caller who needs a valid VIN must
    // test that separately.
    return ModelYear(Normalised(vin), currentYear);
}

bool DecodeVinItself(const QString& vin, int currentYear, QList<QPair<QString, QString>>& values)
{
    // Emptied before the check, so a refused VIN leaves no pairs from an earlier call.
    values.clear();
    const QByteArray text = Normalised(vin);
    if (!CheckDigitOk(text))
        return false;
    const WmiMaker maker = LookupWmi(QString::fromLatin1(text.left(3)));
    if (!maker.type.isEmpty())
        values.append({QStringLiteral("Type"), maker.type});
    if (!maker.make.isEmpty())
        values.append({QStringLiteral("Make"), maker.make});
    // A VIN can pass the check and still have no year: "U", "Z" and "0" have values for the sum
    // but are no year codes. The "Year" pair is then left out, not added empty.
    const QString year = ModelYear(text, currentYear);
    if (!year.isEmpty())
        values.append({QStringLiteral("Year"), year});
    // Added for every VIN that passes, so a true result never comes with an empty list.
    values.append({QStringLiteral("Price"), QStringLiteral("0")});
    return true;
}
