/*
 * Converts money amounts to and from text and doubles, and does the arithmetic that needs
 * rounding. Text is parsed digit by digit into ten-thousandths, and a double takes the same path
 * after being printed with ten decimals. Products and quotients are rounded in 128 bits by one
 * helper, which formatting to fewer decimals shares.
 */
#include "db/Currency.h"

#include "env/ConvertError.h"

#include <cmath>

namespace {

// a / b rounded to the nearest integer, halves away from zero (b > 0).
__int128 RoundedDivide(__int128 a, __int128 b)
{
    // Integer division truncates toward zero, so the half is added to the magnitude: -25 by 10
    // gives -((25 + 5) / 10) = -3.
    const __int128 half = b / 2;
    return a >= 0 ? (a + half) / b : -((-a + half) / b);
}

} // namespace

Currency Currency::FromDouble(double value)
{
    // Going through ten decimals keeps 1.23455 (held as 1.2345499999...) rounding the way
    // it reads.
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(value));
    return FromString(QString::number(value, 'f', 10));
}

Currency Currency::FromString(const QString& text)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    for (; i < s.size() && s[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + (s[i].unicode() - '0');
        // Tested per digit, so whole cannot outgrow its type however long the text is.
        if (whole > __int128(INT64_MAX / Scale))
            throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(text));
    }
    __int128 fraction = 0; // in units of 1e-5 (one guard digit)
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        for (++i; i < s.size() && s[i].isDigit(); ++i, ++digits) {
            const int d = s[i].unicode() - '0';
            // Four decimals are kept and the fifth alone decides the rounding: 1234.56789 gives
            // 5678 and roundUp, so 12345679.
            if (fractionDigits < 4)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 4)
                roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    // Refuses text without a digit ("", "-", ".") and leftovers as in "1,5"; "5." and ".5" pass.
    if (digits == 0 || i != s.size())
        throw EConvertError(QStringLiteral("'%1' is not a valid currency value").arg(text));
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    __int128 scaled = whole * Scale + fraction + (roundUp ? 1 : 0);
    return FromScaled(std::int64_t(negative ? -scaled : scaled));
}

QString Currency::ToString(int decimals) const
{
    std::int64_t scaled = m_scaled;
    int places = 4;
    if (decimals >= 0 && decimals < 4) {
        __int128 factor = 1;
        for (int k = decimals; k < 4; ++k)
            factor *= 10;
        // 12.3456 to two decimals: 123456 becomes 1235 * 100, printed as "12.35".
        scaled = std::int64_t(RoundedDivide(scaled, factor) * factor);
        places = decimals;
    }
    // Taken after rounding, so -0.004 to two decimals prints "0.00" without a minus.
    const bool negative = scaled < 0;
    const unsigned long long magnitude = negative ? 0ULL - (unsigned long long)scaled
                                                  : (unsigned long long)scaled;
    QString fraction = QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QLatin1Char('0'));
    fraction.truncate(places);
    if (decimals < 0) {
        while (!fraction.isEmpty() && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    QString result = QString::number(magnitude / Scale);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + result : result;
}

Currency Currency::operator*(Currency other) const
{
    // The raw product carries Scale twice, so one is divided out: 15000 * 25000 / 10000 = 37500
    // (3.75).
    return FromScaled(std::int64_t(RoundedDivide(__int128(m_scaled) * other.m_scaled, Scale)));
}

Currency Currency::operator/(std::int64_t divisor) const
{
    if (divisor == 0)
        throw EConvertError(QStringLiteral("Division by zero"));
    // RoundedDivide needs a positive divisor; widening before negating covers the smallest 64-bit
    // value.
    const __int128 d = divisor < 0 ? -__int128(divisor) : __int128(divisor);
    const __int128 q = RoundedDivide(m_scaled, d);
    return FromScaled(std::int64_t(divisor < 0 ? -q : q));
}
