/*
 * Tests a VIN in a fixed order, length, then forbidden letters, then the weighted sum, and the
 * first test that fails decides the message.
 */
#include "ValidationVin.h"

namespace {

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The value of a character; -1 when it has none.
int CharacterValue(QChar c)
{
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    static const QString values = QStringLiteral("12345678123457923456789");
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    // The index in letters picks the digit in values: 'S' is at 15, where values holds 2.
    const int at = letters.indexOf(c);
    return at < 0 ? -1 : values.at(at).unicode() - '0';
}

} // namespace

bool VinCheckDigitValid(const QString& vin, QString* error)
{
    // The ninth weight is 0, so the check digit does not count in the sum it is compared with.
    static constexpr int weights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    if (vin.size() != 17)
        return Fail(error, QStringLiteral("VIN entered is not 17 characters."));

    QString upper = vin;
    for (QChar& c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    // Runs before the sum, since these letters have no value and would otherwise get the check
    // digit message.
    for (const QChar c : upper) {
        if (c == QLatin1Char('I') || c == QLatin1Char('O') || c == QLatin1Char('Q'))
            return Fail(error, QStringLiteral("The VIN may not contain an 'I', 'O', or 'Q'."));
    }

    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const int value = CharacterValue(upper.at(i));
        if (value < 0)
            return Fail(error, QStringLiteral("Invalid VIN entered. Check digit failure."));
        sum += value * weights[i];
    }
    // For 1M8GDM9AXKP042788 the sum is 351 and 351 % 11 is 10, hence X.
    const int check = sum % 11;
    const QChar expected = check == 10 ? QLatin1Char('X') : QChar('0' + check);
    if (upper.at(8) != expected)
        return Fail(error, QStringLiteral("Invalid VIN entered. Check digit failure."));
    return true;
}
