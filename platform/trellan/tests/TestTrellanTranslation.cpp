// The translator: a translation file read, deal lines turned into the XML document, and
// the deal files and translations it refuses with their reason.

#include "TrellanTranslation.h"

#include "Trellan.h"

#include <gtest/gtest.h>

namespace {

// Gives the other tests a translation with the fields NO, NAME and CITY. The text also covers both
// comment signs, a key in lower case and blanks around "=".
trellan::Translation ThreeFields()
{
    trellan::Translation translation;
    QString problem;
    EXPECT_TRUE(trellan::ReadTranslation(QStringLiteral("; deals\nDocument=DEALS\nRecord=DEAL\nField=NO\n"
                                                         "field = NAME\n# city next\nField=CITY\n"),
                                         translation, problem))
        << problem.toStdString();
    return translation;
}

// The empty second line yields no record but still counts, so the second deal carries line="3".
// Its empty NAME gets no element, and the "\r" of the first line must not end up in CITY.
TEST(TrellanTranslation, TurnsEachDealLineIntoARecordWithEscapedValuesLeavingEmptyOnesOut)
{
    QString xml;
    QString problem;
    ASSERT_TRUE(trellan::Translate(ThreeFields(), QStringLiteral("1001,SMITH & SONS <LLC>,SALEM\r\n\n1002,,\"LYNN\"\n"),
                                   0, xml, problem))
        << problem.toStdString();
    EXPECT_EQ(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DEALS>\n"
                                  "<DEAL line=\"1\"><NO>1001</NO><NAME>SMITH &amp; SONS &lt;LLC&gt;</NAME>"
                                  "<CITY>SALEM</CITY></DEAL>\n"
                                  "<DEAL line=\"3\"><NO>1002</NO><CITY>&quot;LYNN&quot;</CITY></DEAL>\n</DEALS>\n"));
}

// Translates twice with the same tab-separated translation: " 7 " loses its blanks under the
// option and keeps them with option 0. In the trimmed run the NAME of two blanks disappears
// altogether.
TEST(TrellanTranslation, OptionOneTrimsValuesAndHeadingLinesAreSkipped)
{
    trellan::Translation translation = ThreeFields();
    translation.headingLines = 1;
    translation.separator = u'\t';
    QString xml;
    QString problem;
    ASSERT_TRUE(trellan::Translate(translation, QStringLiteral("NO\tNAME\tCITY\n 7 \t  \tBOSTON \n"), TrellanOptionTrim,
                                   xml, problem));
    EXPECT_TRUE(xml.contains(QStringLiteral("<DEAL line=\"2\"><NO>7</NO><CITY>BOSTON</CITY></DEAL>")))
        << xml.toStdString();
    ASSERT_TRUE(trellan::Translate(translation, QStringLiteral("h\n 7 \tA\tB\n"), 0, xml, problem));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NO> 7 </NO>"))) << xml.toStdString();
}

// Each case gives the exact problem text, including the line number and the counts. The lines with
// a NUL or control character do split into three values, so only the character check can refuse
// them.
TEST(TrellanTranslation, RefusesDealFilesThatAreNotOfTheTranslation)
{
    const struct {
        const char* name;
        QString text;
        const char* problem;
    } cases[] = {
        {"empty", QString(), "The deal file holds no deals."},
        {"blank lines only", QStringLiteral("\n  \r\n"), "The deal file holds no deals."},
        {"truncated", QStringLiteral("1,A,B\n2,A"), "Line 2 is truncated: 2 of 3 values."},
        {"too many values", QStringLiteral("1,A,B,C\n"), "Line 1 holds 4 values; the translation names 3 fields."},
        {"NUL byte", QStringLiteral("1,A,B\n2,A") + QChar(0) + QStringLiteral(",B\n"),
         "Line 2 holds characters that are not text."},
        {"control character", QStringLiteral("1,\x01,B"), "Line 1 holds characters that are not text."},
        {"lone surrogate", QStringLiteral("1,A,") + QChar(0xD800), "Line 1 holds characters that are not text."},
    };
    // The trace names the case in a failure message, since all cases share the same assertions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = QStringLiteral("old");
        QString problem;
        EXPECT_FALSE(trellan::Translate(ThreeFields(), c.text, 0, xml, problem));
        EXPECT_EQ(problem, QLatin1String(c.problem));
    }
}

// Each text breaks one rule, and the number in the problem is the line that breaks it: "1ST"
// starts with a digit, and "x><y" would end its tag early. The first case has no line number
// because the missing field shows only after the whole text is read.
TEST(TrellanTranslation, RefusesTranslationsThatWouldMakeNoOrBrokenMarkup)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"Document=DEALS\n", "the translation names no field."},
        {"Field=NO\nField=1ST\n", "line 2: \"1ST\" is not an element name."},
        {"Field=A B\n", "line 1: \"A B\" is not an element name."},
        {"Record=x><y\nField=A\n", "line 1: \"x><y\" is not an element name."},
        {"Field=xmlName\n", "line 1: \"xmlName\" is not an element name."},
        {"Field=A\nColumns=3\n", "line 2: unknown key \"Columns\"."},
        {"Field=A\njust text\n", "line 2: not a \"key=value\" line."},
        {"Field=A\nSeparator=;;\n", "line 2: the separator is one character or TAB."},
        {"Field=A\nHeading=-1\n", "line 2: the heading is a number of lines."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new object for each case, so that no case depends on what an earlier refused text left
        // behind.
        trellan::Translation translation;
        QString problem;
        EXPECT_FALSE(trellan::ReadTranslation(QLatin1String(c.text), translation, problem));
        EXPECT_EQ(problem, QLatin1String(c.problem));
    }
}

} // namespace
