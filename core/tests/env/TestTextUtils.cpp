/*
 * Pins the text helpers by tables of input and expected result: cutting items out of delimited
 * text, blank and character handling, error texts and date formatting. Most tests loop over their
 * rows and add the input to the failure message, so a failing row can be told apart. The clock
 * tests fix or pass in the moment, so their results do not depend on when they run.
 */
#include "DataRootTest.h"
#include "env/TextUtils.h"

#include <QLocale>

TEST(TextUtils, ExtractDelimitedItemKeepsQuotedDelimiters)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // Items count from 1, and a number outside the text gives an empty string, just as an empty
    // item does. The comma inside the quotes does not split, so item 2 of the first text is
    // beta,gamma and item 3 is delta. A lone quote is both first and last character, and must give
    // an empty item.
    const Case cases[] = {
        {"alpha,\"beta,gamma\",delta", 1, "alpha"},
        {"alpha,\"beta,gamma\",delta", 2, "beta,gamma"},
        {"alpha,\"beta,gamma\",delta", 3, "delta"},
        {"alpha,\"beta,gamma\",delta", 4, ""},
        {"alpha,\"beta,gamma\",delta", 0, ""},
        {"alpha,\"beta,gamma\",delta", -1, ""},
        {"alpha,,delta", 2, ""},
        {"alpha,", 2, ""},
        {"alpha", 1, "alpha"},
        {"", 1, ""},
        {"\"", 1, ""},
        {"\"quoted\"", 1, "quoted"},
        // Only an item that begins with a quote loses its first and last character.
        {"a\"b,c\"d,e", 1, "a\"b,c\"d"},
        {"a\"b,c\"d,e", 2, "e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractDelimitedItem(QString::fromUtf8(c.text), c.n, QLatin1Char(',')), QString::fromUtf8(c.expected))
            << c.text << " n=" << c.n;
}

TEST(TextUtils, ExtractNthFieldIgnoresQuotes)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // Here a quote is an ordinary character: the quoted a|b is cut at its bar, leaving one quote
    // on each half.
    const Case cases[] = {
        {"a|b|c", 1, "a"},
        {"a|b|c", 3, "c"},
        {"a|b|c", 4, ""},
        {"a|b|c", 0, ""},
        {"a||c", 2, ""},
        {"\"a|b\"|c", 1, "\"a"},
        {"\"a|b\"|c", 2, "b\""},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractNthField(QString::fromUtf8(c.text), c.n, QLatin1Char('|')), QString::fromUtf8(c.expected))
            << c.text << " n=" << c.n;
}

TEST(TextUtils, BlanksAndCharacters)
{
    const QChar nul(0);
    struct BlankCase {
        QString text;
        bool blank;
    };
    // Spaces and nul characters count as blank, in any mix, and so does a null string. A tab does
    // not.
    const BlankCase blanks[] = {
        {QString(), true},
        {QStringLiteral("   "), true},
        {QString(3, nul), true},
        {QStringLiteral(" ") + nul + QStringLiteral(" ") + nul, true},
        {QStringLiteral(" x "), false},
        {QStringLiteral("\t"), false},
        {nul + QStringLiteral("0"), false},
    };
    for (const auto& c : blanks)
        EXPECT_EQ(IsBlankText(c.text), c.blank) << c.text.toStdString();

    struct TrimCase {
        const char* text;
        const char* expected;
    };
    // Only spaces at the end go; leading spaces and a closing tab stay.
    const TrimCase trims[] = {
        {"abc   ", "abc"}, {"  abc", "  abc"}, {"a b ", "a b"}, {"    ", ""}, {"abc\t", "abc\t"}, {"", ""},
    };
    for (const auto& c : trims) {
        // The helper changes its argument in place, so each row needs its own modifiable copy.
        QString text = QString::fromUtf8(c.text);
        TrimTrailingBlanks(text);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
    }

    // The second argument is a set of single characters, not a substring, and case matters:
    // removing a from aAa leaves A.
    EXPECT_EQ(StripChars(QStringLiteral("(555) 123-4567"), QStringLiteral("()- ")), QStringLiteral("5551234567"));
    EXPECT_EQ(StripChars(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
    EXPECT_EQ(StripChars(QStringLiteral("aAa"), QStringLiteral("a")), QStringLiteral("A"));

    struct CountCase {
        const char* text;
        char character;
        int count;
    };
    // Counting ignores case, unlike StripChars: Banana holds one b through its capital B.
    const CountCase counts[] = {
        {"Banana", 'a', 3}, {"BANANA", 'a', 3}, {"banana", 'A', 3}, {"Banana", 'b', 1}, {"Banana", 'z', 0},
        {"", 'a', 0},       {"a-b-c", '-', 2},
    };
    for (const auto& c : counts)
        EXPECT_EQ(CountCharOccurrences(QString::fromUtf8(c.text), QLatin1Char(c.character)), c.count)
            << c.text << " " << c.character;
}

TEST(TextUtils, IOErrorTextNamesTheKnownCodes)
{
    struct Case {
        int code;
        const char* text;
    };
    // The last four codes have no text of their own and share the general one.
    const Case cases[] = {
        {2, "No such file or directory."},
        {3, "Path not found."},
        {4, "Too many open files."},
        {5, "Permission denied."},
        {21, "Diskette or CD-ROM is missing or damaged."},
        {0, "An input/output error has occurred."},
        {1, "An input/output error has occurred."},
        {103, "An input/output error has occurred."},
        {1005, "An input/output error has occurred."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IOErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
}

class ClockTextTest : public DataRootTest {};

TEST_F(ClockTextTest, NowAsTextUsesTheTwelveHourClock)
{
    struct Case {
        QDateTime moment;
        const char* text;
    };
    // Midnight and noon are the edges of the twelve-hour clock: hour 0 reads 12 AM, hour 12 stays
    // 12 PM, and 14 becomes 02 PM.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "03/05/2024 02:07:09 PM"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0)), "12/31/2024 12:00:00 AM"},
        {QDateTime(QDate(2025, 1, 9), QTime(12, 30, 59)), "01/09/2025 12:30:59 PM"},
        {QDateTime(QDate(2025, 7, 4), QTime(9, 5, 1)), "07/04/2025 09:05:01 AM"},
    };
    for (const auto& c : cases) {
        Clock::SetFixed(c.moment);
        EXPECT_EQ(NowAsText(), QString::fromUtf8(c.text));
    }
}

TEST_F(ClockTextTest, DateTimeToStrIsTheWorkstationFormatWithoutTimeZone)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The expected date comes from the machine's own locale, so the test holds under any regional
    // date order.
    const QLocale locale = QLocale::system();
    const QString text = DateTimeToStr(moment);
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    // Asserted because the cut below relies on the date and one space standing in front.
    ASSERT_TRUE(text.startsWith(date + QLatin1Char(' '))) << text.toStdString();
    const QString time = text.mid(date.size() + 1);
    // A space left at the end would betray a zone name removed without its separator.
    EXPECT_FALSE(time.endsWith(QLatin1Char(' ')));
    EXPECT_FALSE(time.contains(moment.timeZoneAbbreviation())) << time.toStdString();
    // Only minutes and seconds are compared, as the locale decides whether the hour reads 14 or 2.
    EXPECT_TRUE(time.contains(QStringLiteral("07:09"))) << time.toStdString();
}
