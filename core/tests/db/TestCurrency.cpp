/*
 * Checks reading, writing, rounding and arithmetic of a money type that keeps a whole number of
 * ten-thousandths, so 12 is held as 120000.
 */
#include "env/ConvertError.h"
#include "db/Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ReadsTextRoundingHalvesAwayFromZero)
{
    // 1.23455 is 12345.5 ten-thousandths and rounds up to 12346; the negative one goes to -12346,
    // away from zero. Blanks around the number, a plus sign and a bare point are accepted.
    const struct {
        const char* text;
        std::int64_t scaled;
    } cases[] = {
        {"12", 120000},       {"-3.5", -35000},      {" 0.0001 ", 1},      {"1.23455", 12346},
        {"1.23454", 12345},   {"-1.23455", -12346},  {"+7.", 70000},       {".5", 5000},
        {"0.00005", 1},       {"-0.00004", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::FromString(QString::fromLatin1(c.text)).Scaled(), c.scaled) << c.text;
}

TEST(Currency, RefusesTextThatIsNotANumber)
{
    // The whole text must be a number: "12a" is refused and not read as 12.
    for (const char* text : {"", "abc", "1,5", "1.2.3", "--1", "12a"})
        EXPECT_THROW(Currency::FromString(QString::fromLatin1(text)), EConvertError) << text;
}

TEST(Currency, FromDoubleRoundsTheWayTheNumberReads)
{
    // Rounding the exact binary value would give 12345.
    EXPECT_EQ(Currency::FromDouble(1.23455).Scaled(), 12346); // held as 1.2345499999...
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Scaled(), 3000);
    EXPECT_EQ(Currency::FromDouble(-2.5).Scaled(), -25000);
}

TEST(Currency, WritesText)
{
    EXPECT_EQ(Currency::FromScaled(125000).ToString(), QStringLiteral("12.5"));
    EXPECT_EQ(Currency::FromScaled(30000).ToString(), QStringLiteral("3"));
    EXPECT_EQ(Currency::FromScaled(-5).ToString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Currency::FromScaled(125000).ToString(2), QStringLiteral("12.50"));
    EXPECT_EQ(Currency::FromScaled(12345).ToString(2), QStringLiteral("1.23"));
    // 1.2350 is a half at two decimals and goes up, while 1.2345 above goes down.
    EXPECT_EQ(Currency::FromScaled(12350).ToString(2), QStringLiteral("1.24"));
    EXPECT_EQ(Currency::FromScaled(-12350).ToString(2), QStringLiteral("-1.24"));
    // A small negative amount that rounds to nothing loses its minus sign.
    EXPECT_EQ(Currency::FromScaled(-40).ToString(2), QStringLiteral("0.00"));
}

TEST(Currency, ArithmeticStaysExact)
{
    Currency total;
    for (int i = 0; i < 10; ++i)
        total += Currency::FromString(QStringLiteral("0.1"));
    // Ten times 0.1 added as doubles misses 1; here the sum is exactly 10 * 1000 = 10000.
    EXPECT_EQ(total, Currency(1));
    EXPECT_EQ((Currency::FromString(QStringLiteral("19.99")) * 3).ToString(), QStringLiteral("59.97"));
    // 1.0625 * 0.0625 = 0.06640625 -> 0.0664
    EXPECT_EQ((Currency::FromString(QStringLiteral("1.0625")) * Currency::FromString(QStringLiteral("0.0625"))).Scaled(), 664);
    EXPECT_EQ((Currency(10) / 3).Scaled(), 33333);
    EXPECT_EQ((Currency(-10) / 3).Scaled(), -33333);
    // 20000 / 3 = 6666.67, so division rounds to the nearest unit and doesn't cut off.
    EXPECT_EQ((Currency(2) / 3).Scaled(), 6667);
    EXPECT_THROW(Currency(1) / 0, EConvertError);
}
