#include "Descramblers.h"
#include "ValueConversions.h"

#include <gtest/gtest.h>

using namespace kelbplugin;

TEST(ValueConversions, ByTypeLetter)
{
    struct Case {
        const char* value;
        char letter;
        const char* shared; // ConvertValue
    };
    const Case cases[] = {
        {"7", 'A', "0.07"},       {"99", 'A', "0.99"},       {"1999", 'A', "19.99"},  {"12345", 'A', "123.45"},
        {"12.5", 'A', "12.50"},   {"", 'A', ""},             {"o'brien-smith, jr.", 'S', "OBRIENSMITH JR"},
        {"a!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\z", 'S', "AZ"}, {"Mixed Case", 's', "Mixed Case"},
        {"Mixed Case", 'X', "Mixed Case"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertValue(QString::fromLatin1(c.value), QLatin1Char(c.letter)), QString::fromLatin1(c.shared))
            << c.value << " " << c.letter;
    EXPECT_EQ(StrippedPunctuation().size(), 32);
}

TEST(ValueConversions, QjvAmountsAndPjqDates)
{
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("99")), QStringLiteral("0.99"));
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("1999")), QStringLiteral("19.99"));
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("12.50")), QStringLiteral("12..50"));
    EXPECT_EQ(ConvertDashedDate(QStringLiteral("2023-11-07")), QStringLiteral("11/07/2023"));
    EXPECT_EQ(ConvertDashedDate(QStringLiteral("0000-00-00")), QString());
}

TEST(ValueConversions, DmsCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LZQ", "LZQC"}, {"ojx", "OJXC"}, {"Gnx", "GNXC"}, {"Pjq", "PJQC"}, {"XPJ", "XPJD"},
        {"QJV", "QJVC"}, {"ABC", "OTRC"}, {"", ""},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(DMSCodeFor(QString::fromLatin1(code)), QString::fromLatin1(expected)) << code;
}

TEST(Descramblers, HeaderKeyAndFixedKeyRoundTrip)
{
    const QByteArray plain("L26001,ST4471,,B,MA\r\nL26002,ST4502,L,C,MA\r\n");
    const QByteArray scrambled = ScrambleHeaderKey(plain, QByteArray("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC"));
    EXPECT_EQ(scrambled.size(), plain.size() + HeaderKeySize);
    EXPECT_NE(scrambled.mid(HeaderKeySize), plain);
    EXPECT_EQ(DescrambleHeaderKey(scrambled), plain);
    EXPECT_EQ(DescrambleHeaderKey(QByteArray("short")), QByteArray("short")); // under 12 bytes: plain
    EXPECT_NE(XorFixedKey(plain), plain);
    EXPECT_EQ(XorFixedKey(XorFixedKey(plain)), plain);
}
