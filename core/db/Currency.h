#pragma once
// Fixed-point money: a 64-bit integer counting ten-thousandths, as the original's
// currency type. MONEY columns are stored as REAL and read back through this type, so
// sums and products of amounts do not drift.

#include <QString>
#include <compare>
#include <cstdint>

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units (Currency(12) is 12.0000).
    constexpr explicit Currency(int units) : m_scaled(std::int64_t(units) * Scale) {}

    static constexpr Currency FromScaled(std::int64_t scaled)
    {
        Currency c;
        c.m_scaled = scaled;
        return c;
    }
    // Rounded to four decimals, halves away from zero.
    static Currency FromDouble(double value);
    // "12", "-3.5", "1234.56789" (rounded to four decimals, halves away from zero);
    // surrounding blanks allowed. Throws EConvertError for anything else.
    static Currency FromString(const QString& text);

    constexpr std::int64_t Scaled() const { return m_scaled; }
    double ToDouble() const { return double(m_scaled) / double(Scale); }
    // With decimals < 0: as few decimals as the value needs ("12.5", "3"); otherwise
    // exactly that many (0 to 4), rounded halves away from zero. "." is the separator.
    QString ToString(int decimals = -1) const;

    Currency operator-() const { return FromScaled(-m_scaled); }
    Currency operator+(Currency other) const { return FromScaled(m_scaled + other.m_scaled); }
    Currency operator-(Currency other) const { return FromScaled(m_scaled - other.m_scaled); }
    Currency& operator+=(Currency other) { m_scaled += other.m_scaled; return *this; }
    Currency& operator-=(Currency other) { m_scaled -= other.m_scaled; return *this; }
    Currency operator*(std::int64_t factor) const { return FromScaled(m_scaled * factor); }
    // Product of two amounts, rounded to four decimals (halves away from zero).
    Currency operator*(Currency other) const;
    // Quotient by a whole number, rounded to four decimals (halves away from zero).
    Currency operator/(std::int64_t divisor) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t m_scaled = 0;
};
