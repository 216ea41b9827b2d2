/*
 * Passes definition text straight to ParseDefinition, so none of these tests needs a file on disk.
 * The first two pin how the comma-separated format line and the field lines after it become a
 * TDefinition. The last two pin refusal: unusable text and a missing file both raise
 * EDefinitionError, and the wording is compared because it has to lead the user to the fault.
 */
#include "DefinitionFile.h"

#include <gtest/gtest.h>

using kelbplugin::EDefinitionError;
using kelbplugin::ParseDefinition;

TEST(DefinitionFile, FormatLineAndFieldLines)
{
    const kelbplugin::TDefinition def = ParseDefinition(
        "Title,encrypted,DOUBLE,\",\",#13,2,1,TXT\r\nDeal,s,Control\r\nName,S,Owner1LastName\r\nSpare,s,\r\n", "MA_T.CSV");
    EXPECT_TRUE(def.encrypted);
    EXPECT_TRUE(def.quoting);
    EXPECT_EQ(def.quote, QLatin1Char('"'));
    EXPECT_TRUE(def.hasDelimiter);
    EXPECT_EQ(def.delimiter, ',');
    EXPECT_EQ(def.terminator, '\r');
    EXPECT_EQ(def.skipCount, 2);
    EXPECT_EQ(def.extension, QStringLiteral("TXT"));
    ASSERT_EQ(def.fields.size(), 3u);
    EXPECT_EQ(def.fields[1].line, 3);
    EXPECT_EQ(def.fields[1].typeLetter, QLatin1Char('S'));
    EXPECT_EQ(def.fields[1].target, QStringLiteral("Owner1LastName"));
    // A field line with no target still makes a field, so its place in the record stays taken.
    EXPECT_TRUE(def.fields[2].target.isEmpty());
}

TEST(DefinitionFile, FixedMeansNoDelimiterAndNoQuoting)
{
    const kelbplugin::TDefinition def = ParseDefinition("T,PLAIN,SINGLE,fixed,#10,x\nAll,s,StrField1\n", "MA_T.CSV");
    EXPECT_FALSE(def.encrypted);
    EXPECT_FALSE(def.hasDelimiter);
    // "fixed" wins over the SINGLE before it: quotes in such a record are plain data.
    EXPECT_FALSE(def.quoting);
    EXPECT_EQ(def.terminator, '\n');
    EXPECT_EQ(def.skipCount, 0); // not a number
}

// A definition file that cannot be used names itself and the line that is wrong.
TEST(DefinitionFile, RefusedWithFileAndLine)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* expected;
    };
    // A terminator is # and a number that is not negative, so LF and #-1 both fail. A skip count
    // of -3 is refused too, while text such as x is read as 0.
    const Case cases[] = {
        {"empty file", "", "Line 1: the format line is missing."},
        {"blank format line", "\r\nDeal,s,Control\r\n", "Line 1: the format line is missing."},
        {"no field lines", "T,,NONE,|,#10,0,1,\r\n", "Line 2: no field lines follow the format line."},
        {"terminator not a number", "T,,NONE,|,LF,0,1,\nDeal,s,Control\n", "Line 1: the record terminator \"LF\""},
        {"negative terminator", "T,,NONE,|,#-1,0,1,\nDeal,s,Control\n", "Line 1: the record terminator \"#-1\""},
        {"negative skip count", "T,,NONE,|,#10,-3,1,\nDeal,s,Control\n", "Line 1: the number of records to skip (-3) is negative."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseDefinition(c.content, QStringLiteral("/prog/IMPORT/MA_T.CSV"));
            // Reached only when nothing was thrown; without it an accepted definition would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const EDefinitionError& e) {
            const QString text = QString::fromStdString(e.what());
            EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to open definition file\r/prog/IMPORT/MA_T.CSV.\r")))
                << e.what();
            EXPECT_TRUE(text.contains(QLatin1String(c.expected))) << e.what();
        }
    }
}

TEST(DefinitionFile, MissingFileIsNamed)
{
    try {
        kelbplugin::ReadDefinitionFile(QStringLiteral("/nowhere/IMPORT/MA_ZZZ.CSV"));
        ADD_FAILURE() << "accepted";
    } catch (const EDefinitionError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("Data definition file not found."));
    }
}
