/*
 * Checks the helpers that turn registration codes, dates, cents and field values into display text
 * or dates, and the writing of the application error log. The helpers are plain functions run over
 * tables of input and expected output, where bad input gives an empty, zero or unchecked result
 * rather than an error. The log test needs a folder to write in and a global log pointer that must
 * not outlive the test.
 */
#include "DataRootTest.h"
#include "env/TAutoLog.h"
#include "records/RegtTexts.h"
#include "records/WriteErrorLog.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(RegtTexts, TransactionTypeTexts)
{
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"CP", "Reg Cancellation"},  {"NA", "New Issue"},     {"S", "Renewal"},
        {"TA", "Transfer"},          {"NR", "Transfer Reassign"}, {"LR", "Duplicate Title"},
        {"DR", "Duplicate Registration"}, {"RI", "Reinstatement"}, {"L", "Title Only"},
        {"LS", "Salvage title"},
        // Any other code, a lower-case one and a longer one included, has no text.
        {"", ""}, {"XX", ""}, {"na", ""}, {"NAX", ""}, {"SA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TransTypeText(QString::fromLatin1(c.code)), QString::fromLatin1(c.text));
    }
}

TEST(RegtTexts, StatusTextsByFirstCharacter)
{
    // There is no trimming and no change of case: z and a Z after a blank both give an empty text.
    const struct {
        const char* status;
        const char* text;
    } cases[] = {
        {"A", "Incomplete"}, {"B", "Transmit"}, {"H", "Hold"}, {"P", "Pending"},
        {"R", "Reserved"},   {"V", "Validated"}, {"Z", "Complete"},
        {"Z9", "Complete"},  // only the first character counts
        {"Q", ""}, {"", ""}, {"z", ""}, {" Z", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(RegtStatusText(QString::fromLatin1(c.status)), QString::fromLatin1(c.text));
    }
}

TEST(RegtTexts, YyyymmddToDateGivesTheZeroDateForEveryBadInput)
{
    // The zero date is a valid QDate, day 0 of Delphi's TDateTime, so a caller cannot find bad
    // input with isValid() and has to compare with this date.
    const QDate zero(1899, 12, 30);
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"20240315", QDate(2024, 3, 15)},
        {"20240229", QDate(2024, 2, 29)},
        {"00010101", QDate(1, 1, 1)},
        {"20230229", zero},   // no such day
        {"2023031", zero},    // 7 characters
        {"202303150", zero},  // 9 characters
        {"", zero},
        {"00000315", zero},   // year 0
        {"20230015", zero},   // month 0
        {"20230300", zero},   // day 0
        {"2023AB15", zero},   // month not a number
        {"YYYY0315", zero},
        {"20231315", zero},   // month 13
        {"20230431", zero},   // April 31st
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(YyyymmddToDate(QString::fromLatin1(c.text)), c.date);
    }
}

TEST(RegtTexts, YyyymmddToMdyRearrangesTheCharacters)
{
    // Characters 5-6, 7-8 and 1-4 are joined with slashes. With 2024 the first two groups are
    // empty and only their slashes remain, while an empty text stays empty without slashes.
    const struct {
        const char* text;
        const char* mdy;
    } cases[] = {
        {"20240315", "03/15/2024"},
        {"", ""},
        {"2024", "//2024"},  // no check: the characters as they stand
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(YyyymmddToMdy(QString::fromLatin1(c.text)), QString::fromLatin1(c.mdy));
    }
}

TEST(RegtTexts, FormatCentsAmount)
{
    // The last two digits are the cents. Fixed pads the whole part to at least six digits, so 4567
    // gives 45 and then 000,045; a longer amount is not cut. Only one separator is set, before the
    // last three whole digits: 123456789 gives 1234,567.89.
    const struct {
        const char* cents;
        bool dollar;
        bool separator;
        bool fixed;
        const char* text;
    } cases[] = {
        {"1234567", true, true, true, "$012,345.67"},
        {"1234567", true, true, false, "$12,345.67"},
        {"4567", true, true, false, "$45.67"},
        {"4567", true, true, true, "$000,045.67"},
        {"100005", true, true, false, "$1,000.05"},    // hundreds keep three digits after thousands
        {"1234567", false, false, false, "12345.67"},
        {"1234567", false, false, true, "012345.67"},
        {"123456789", true, true, true, "$1234,567.89"},
        {"5", true, false, false, "$0.05"},
        {"0", false, true, false, "0.00"},
        {"  4567  ", true, true, false, "$45.67"},     // blanks trimmed
        {"abc", true, true, false, "$0.00"},           // does not read: 0
        {"", false, false, true, "000000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cents) + (c.fixed ? " fixed" : ""));
        EXPECT_EQ(FormatCentsAmount(QString::fromLatin1(c.cents), c.dollar, c.separator, c.fixed),
                  QString::fromLatin1(c.text));
    }
}

TEST(RegtTexts, PadTextToWidth)
{
    // A fill of several characters is repeated and cut to fit: A at width 4 needs three more
    // characters, taken from xyxy as xyx. Text longer than the width is cut on the side where the
    // fill would go.
    const struct {
        const char* fill;
        const char* text;
        int width;
        bool right;
        const char* padded;
    } cases[] = {
        {"0", "7", 2, true, "07"},
        {"0", "12", 2, true, "12"},
        {"0", "", 2, true, "00"},
        {"0", "123", 2, true, "23"},     // right-aligned: the last characters stay
        {" ", "AB", 5, false, "AB   "},
        {" ", "ABCDEF", 4, false, "ABCD"},  // left-aligned: the first characters stay
        {"xy", "A", 4, false, "Axyx"},
        {"0", "7", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.width));
        EXPECT_EQ(PadTextToWidth(QString::fromLatin1(c.fill), QString::fromLatin1(c.text), c.width, c.right),
                  QString::fromLatin1(c.padded));
    }
}

class WriteErrorLogTest : public DataRootTest {
protected:
    void TearDown() override
    {
        // The log pointer is global, so it is cleared here to keep a log from one test out of the
        // next.
        SetApplicationErrorLog(nullptr);
        DataRootTest::TearDown();
    }
};

TEST_F(WriteErrorLogTest, WritesToTheApplicationLogOnlyWhileItExists)
{
    WriteErrorLog(QStringLiteral("nowhere"));  // no log: nothing, no failure

    auto log = std::make_unique<TAutoLog>();
    log->SetLogFilePath(ProgramFolder());
    log->SetLogFileName(QStringLiteral("Error.log"));
    // Time stamps are turned off so that the written line can be compared exactly.
    log->SetTimeStamp(false);
    SetApplicationErrorLog(log.get());
    WriteErrorLog(QStringLiteral("first line"));
    EXPECT_EQ(ReadFile(ProgramFolder() + QStringLiteral("Error.log")).trimmed(), QByteArray("first line"));

    // Nothing unregisters the log first: destroying it must itself clear the registered pointer,
    // or the next write would go through a dangling one.
    log.reset();
    EXPECT_EQ(ApplicationErrorLog(), nullptr);
    WriteErrorLog(QStringLiteral("after the log is gone"));
    EXPECT_EQ(ReadFile(ProgramFolder() + QStringLiteral("Error.log")).trimmed(), QByteArray("first line"));
}
