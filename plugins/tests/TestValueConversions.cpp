/*
 * Checks the plug-ins' small conversions by value, with no database or import folder: typed
 * fields, amounts, dates, DMS codes, descramblers, names and header files. Many cases pin input
 * that must come through unchanged, since a value already in its final form has to survive the
 * conversion.
 */
#include "Descramblers.h"
#include "OwnMappings.h"
#include "ValueConversions.h"

#include <gtest/gtest.h>

using namespace kelbplugin;

// Letter A reads digits without a point as cents, so 7 becomes 0.07, and pads 12.5 to 12.50.
// Letter S uppercases and strips punctuation but keeps spaces and the ampersand. Lowercase s and
// the unknown X change nothing.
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
        {"a!@#$%^*()[]{}'\";:<>,.?`~-_+=|/\\z", 'S', "AZ"}, {"Mixed Case", 's', "Mixed Case"},
        // The demo's company buyer keeps its ampersand.
        {"Cape Ann Plumbing & Heating, LLC", 'S', "CAPE ANN PLUMBING & HEATING LLC"},
        {"Mixed Case", 'X', "Mixed Case"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertValue(QString::fromLatin1(c.value), QLatin1Char(c.letter)), QString::fromLatin1(c.shared))
            << c.value << " " << c.letter;
    // The punctuation case above holds exactly these 31 characters, so adding one to the set fails
    // here until that case covers it.
    EXPECT_EQ(StrippedPunctuation().size(), 31);
}

TEST(ValueConversions, QjvAmountsAndPjqDates)
{
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("99")), QStringLiteral("0.99"));
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("1999")), QStringLiteral("19.99"));
    // Already pointed: kept as it stands, never "12..50".
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("12.50")), QStringLiteral("12.50"));
    // Unlike letter A, this conversion does not pad a pointed amount.
    EXPECT_EQ(ConvertAmountNoPoint(QStringLiteral("1.5")), QStringLiteral("1.5"));
    EXPECT_EQ(ConvertDashedDate(QStringLiteral("2023-11-07")), QStringLiteral("11/07/2023"));
    EXPECT_EQ(ConvertDashedDate(QStringLiteral("0000-00-00")), QString());
}

TEST(ValueConversions, DmsCodes)
{
    // Case is ignored and an unknown code falls back to OTRC, but an empty code stays empty. XPJ
    // is the one that ends in D.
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
    // The key travels in front of the data, which is why the result is longer by HeaderKeySize and
    // descrambling needs no key argument.
    const QByteArray scrambled = ScrambleHeaderKey(plain, QByteArray("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC"));
    EXPECT_EQ(scrambled.size(), plain.size() + HeaderKeySize);
    EXPECT_NE(scrambled.mid(HeaderKeySize), plain);
    EXPECT_EQ(DescrambleHeaderKey(scrambled), plain);
    EXPECT_EQ(DescrambleHeaderKey(QByteArray("short")), QByteArray("short")); // under 12 bytes: plain
    // Without this check a function that did nothing would pass the round trip below.
    EXPECT_NE(XorFixedKey(plain), plain);
    EXPECT_EQ(XorFixedKey(XorFixedKey(plain)), plain);
}

TEST(OwnMappings, PersonNamesSixDigitDatesAndHeaderFiles)
{
    struct NameCase {
        const char* text;
        const char* last;
        const char* first;
        const char* middle;
    };
    // The comma ends the last name; the next word is the first name and whatever remains is the
    // middle name. Without a comma the whole trimmed text is the last name.
    for (const NameCase& c : {NameCase{"DOE, JOHN Q", "DOE", "JOHN", "Q"}, NameCase{" ACME LEASING ", "ACME LEASING", "", ""},
                              NameCase{"DOE,JOHN", "DOE", "JOHN", ""}, NameCase{"VAN DYKE, MARY ANN LEE", "VAN DYKE", "MARY", "ANN LEE"}}) {
        const TPersonName name = SplitPersonName(QLatin1String(c.text));
        EXPECT_EQ(name.last, QLatin1String(c.last)) << c.text;
        EXPECT_EQ(name.first, QLatin1String(c.first)) << c.text;
        EXPECT_EQ(name.middle, QLatin1String(c.middle)) << c.text;
    }
    // Years up to the pivot fall in the 2000s and later ones in the 1900s: with 30, year 30 gives
    // 2030 and 31 gives 1931. Text that is not six digits is kept.
    EXPECT_EQ(SixDigitDate(QStringLiteral("010230"), 30), QStringLiteral("01/02/2030"));
    EXPECT_EQ(SixDigitDate(QStringLiteral("010231"), 30), QStringLiteral("01/02/1931"));
    EXPECT_EQ(SixDigitDate(QStringLiteral("01/02/30"), 30), QStringLiteral("01/02/30"));
    EXPECT_EQ(SixDigitDate(QStringLiteral("031585"), PastDatePivot(QDate(2026, 3, 2))), QStringLiteral("03/15/1985"));
    EXPECT_EQ(SixDigitDate(QStringLiteral("030226"), PastDatePivot(QDate(2026, 3, 2))), QStringLiteral("03/02/2026"));

    const QByteArray plain("\"D1\",\"DOE\"\r\n");
    EXPECT_EQ(RewriteHeaderDealFile(plain), plain) << "no HEADER: first line, left alone";
    // Each deal line gets the quoted store of the latest HEADER: line in front; other lines are
    // dropped, and the output ends its lines with CR LF whatever the input used.
    EXPECT_EQ(RewriteHeaderDealFile("HEADER:,\"STORE 1\",x\r\nDEAL DATA:\"D1\"\r\nnoise\nHEADER:,STORE 2\n"
                                    "DEAL DATA:\"D2\",\"A, B\"\r\n"),
              QByteArray("\"STORE 1\",\"D1\"\r\n\"STORE 2\",\"D2\",\"A, B\"\r\n"));
}
