/*
 * Fixes the conversions between stored date texts and Qt dates, mostly through tables of a text
 * and its expected value, in which an invalid QDate or QDateTime means that no date is read. The
 * strict eight-digit form comes first, then the wider reading that also takes month/day/year with
 * an optional time, and last the writing, checked by reading its result back.
 */
#include "crypto/EncDateText.h"

#include <gtest/gtest.h>

TEST(EncDateText, DateFromDigitsTakesEightDigitsOfARealDate)
{
    struct Case {
        const char* text;
        QDate date;
    };
    // 2024 is a leap year and 2023 is not, so 0229 is a date only in the first; QDate has no year
    // 0, which rules out 00000102. Seven or nine digits, a leading space and hyphens are refused
    // too, even where the text is eight characters long.
    const Case cases[] = {
        {"19800102", QDate(1980, 1, 2)},
        {"20241231", QDate(2024, 12, 31)},
        {"20240229", QDate(2024, 2, 29)},
        {"20230229", QDate()},
        {"19800002", QDate()},
        {"19800100", QDate()},
        {"00000102", QDate()},
        {"19801302", QDate()},
        {"ABCDEFGH", QDate()},
        {"1980010", QDate()},
        {"198001020", QDate()},
        {" 9800102", QDate()},
        {"1980-1-2", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateFromDigits(QString::fromLatin1(c.text)), c.date);
    }
}

TEST(EncDateText, StoredTextsReadAsTheCompanionsDate)
{
    const QDate day(1980, 1, 2);
    struct Case {
        const char* text;
        QDateTime value;
    };
    // The month comes first: 01/02/1980 is 2 January, and 13/02/1980 fails on month 13. Outer
    // blanks, single digits and missing seconds are accepted, but a bad hour or trailing text
    // voids the whole value instead of leaving the date alone.
    const Case cases[] = {
        {"19800102", QDateTime(day, QTime(0, 0))},
        {"01/02/1980", QDateTime(day, QTime(0, 0))},
        {"1/2/1980", QDateTime(day, QTime(0, 0))},
        {"  01/02/1980 ", QDateTime(day, QTime(0, 0))},
        {"01/02/1980 13:45:10", QDateTime(day, QTime(13, 45, 10))},
        {"01/02/1980 7:05", QDateTime(day, QTime(7, 5))},
        {"19800002", QDateTime()},
        {"ABCDEFGH", QDateTime()},
        {"13/02/1980", QDateTime()},
        {"01/02/1980 25:00", QDateTime()},
        {"01/02/1980 13:45 x", QDateTime()},
        {"/", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncDateTimeFromText(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(EncDateText, WrittenTextShowsTheTimeOnlyWhenNotMidnightAndReadsBack)
{
    const QDateTime midnight(QDate(1980, 1, 2), QTime(0, 0));
    const QDateTime afternoon(QDate(2024, 11, 30), QTime(13, 45, 10));
    EXPECT_EQ(EncDateTimeText(midnight), QStringLiteral("01/02/1980"));
    EXPECT_EQ(EncDateTimeText(afternoon), QStringLiteral("11/30/2024 13:45:10"));
    EXPECT_EQ(EncDateTimeText(QDateTime()), QString());
    // The date alone is enough for midnight, because a text without a time reads as 00:00.
    EXPECT_EQ(EncDateTimeFromText(EncDateTimeText(midnight)), midnight);
    EXPECT_EQ(EncDateTimeFromText(EncDateTimeText(afternoon)), afternoon);
}
