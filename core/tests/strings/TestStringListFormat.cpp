/*
 * Checks how the bytes of a string-list resource become lines and how lines become list entries,
 * without opening a library. Splitting is tested with a table of texts, with a size shorter than
 * the buffer and with random bytes; decoding with one text of high bytes. The entry tests start
 * from lines that Lines has already made, so an error in splitting does not reach them. A new case
 * is one more row in a table, and the lambda at the table's end turns the row's name into the test
 * name.
 */
#include "strings/StringListFormat.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Each line is read up to its first zero byte, so an expected line that holds a zero byte cannot
// be written this way.
QList<QByteArray> Lines(std::initializer_list<const char*> lines)
{
    QList<QByteArray> result;
    for (const char* line : lines)
        result.append(QByteArray(line));
    return result;
}

// The entries are read as Latin-1, one character per byte, which is enough for the plain ASCII
// texts and tabs of the tables.
QStringList Strings(std::initializer_list<const char*> entries)
{
    QStringList result;
    for (const char* entry : entries)
        result.append(QString::fromLatin1(entry));
    return result;
}

struct ParseCase {
    // Becomes part of the test name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    QByteArray text;
    QList<QByteArray> lines;
};

class ParseStringListLinesTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseStringListLinesTest, SplitsTheTextIntoLines)
{
    EXPECT_EQ(ParseStringListLines(GetParam().text), GetParam().lines);
}

// These two stand on either side of the limit of 255 bytes: 300 bytes must lose the last 45, while
// exactly 255 must come back whole.
const QByteArray kLong300 = QByteArray(300, 'x');
const QByteArray kExactly255 = QByteArray(255, 'y');

// Line ends may be CR, LF or both, and a run of them yields no empty line. Byte 26 ends the text
// even when more follows: "AA,ONE", LF, 26, "BB,TWO" gives only "AA,ONE". In that row the literal
// is split after \x1a because B is a hex digit and would otherwise be read as part of the escape.
// After a cut line the rest is dropped and not returned as a line of its own, so 300 x followed by
// BB gives two lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseStringListLinesTest,
    ::testing::Values(
        ParseCase{"CrLf", QByteArray("AA,ONE\r\nBB,TWO\r\n\x1a"), Lines({"AA,ONE", "BB,TWO"})},
        ParseCase{"LfOnly", QByteArray("AA,ONE\nBB,TWO\n\x1a"), Lines({"AA,ONE", "BB,TWO"})},
        ParseCase{"CrOnly", QByteArray("AA,ONE\rBB,TWO\x1a"), Lines({"AA,ONE", "BB,TWO"})},
        ParseCase{"EmptyLinesSkipped", QByteArray("\r\n\r\nAA,ONE\n\n\r\rBB,TWO\r\n\r\n\x1a"),
                  Lines({"AA,ONE", "BB,TWO"})},
        ParseCase{"LastLineWithoutLineEnd", QByteArray("AA,ONE\nBB,TWO\x1a"), Lines({"AA,ONE", "BB,TWO"})},
        ParseCase{"NothingAfterTheEndMark", QByteArray("AA,ONE\n\x1a" "BB,TWO\n\x1a" "CC\n"), Lines({"AA,ONE"})},
        ParseCase{"NoEndMarkReadsToTheEnd", QByteArray("AA,ONE\r\nBB,TWO"), Lines({"AA,ONE", "BB,TWO"})},
        ParseCase{"EndMarkAlone", QByteArray("\x1a"), Lines({})},
        ParseCase{"Empty", QByteArray(), Lines({})},
        ParseCase{"BlanksAreKept", QByteArray(" A , B \n\x1a"), Lines({" A , B "})},
        ParseCase{"LineOf255Kept", kExactly255 + "\n\x1a", QList<QByteArray>{kExactly255}},
        ParseCase{"LongLineCutAt255", kLong300 + "\nBB\n\x1a", QList<QByteArray>{QByteArray(255, 'x'), "BB"}},
        ParseCase{"LongLastLineWithoutEndMark", kLong300, QList<QByteArray>{QByteArray(255, 'x')}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ParseStringListLines, ReadsNoByteBeyondTheSizeGiven)
{
    // The bytes after the size handed in hold a line that must not show up.
    const QByteArray buffer("AA,ONE\nBB,TWO");
    // Six bytes are exactly "AA,ONE", so the parser must stop at the size before it sees the line
    // end. A null pointer gives no lines even with a size of 10.
    EXPECT_EQ(ParseStringListLines(buffer.constData(), 6), Lines({"AA,ONE"}));
    EXPECT_EQ(ParseStringListLines(nullptr, 10), Lines({}));
}

TEST(ParseStringListLines, AnyBytesGiveCleanBoundedLines)
{
    // Random resource texts, line ends and end marks frequent: every line is non-empty,
    // at most 255 bytes, free of CR, LF and the end mark, and taken from before the
    // first end mark.
    std::mt19937 random(20240415);
    // The generator's seed is fixed, so every run tests the same texts and a failing round can be
    // repeated.
    const char alphabet[] = {'A', ',', '-', '\r', '\n', 26, 0, '\x80', '\xff'};
    for (int round = 0; round < 2000; ++round) {
        QByteArray text;
        const int size = static_cast<int>(random() % 700);
        const bool longLines = round % 3 == 0;
        for (int i = 0; i < size; ++i) {
            // The alphabet has 9 entries, so with 12 picks three bytes in four come from it and
            // lines stay short. With 200 picks only 9 in 200 do, which leaves runs of x long
            // enough to pass the limit of 255.
            const unsigned pick = random() % (longLines ? 200 : 12);
            text.append(pick < sizeof alphabet ? alphabet[pick] : 'x');
        }
        const qsizetype endMark = text.indexOf('\x1a');
        const QByteArray before = endMark < 0 ? text : text.left(endMark);
        const QList<QByteArray> lines = ParseStringListLines(text);
        // The search for each line starts behind the one before it, so the lines must appear in
        // the order of the text and without overlap. Bytes that the parser skipped or cut off are
        // simply passed over.
        qsizetype from = 0;
        for (const QByteArray& line : lines) {
            ASSERT_FALSE(line.isEmpty());
            ASSERT_LE(line.size(), kStringListMaxLine);
            ASSERT_FALSE(line.contains('\r') || line.contains('\n') || line.contains('\x1a'));
            const qsizetype at = before.indexOf(line, from);
            ASSERT_GE(at, 0) << "a line that is not in the text before the end mark";
            from = at + line.size();
        }
    }
}

TEST(DecodeWindows1252, MapsTheHighBytesOfTheCodePage)
{
    // 0x80, 0x93 and 0x94 are the euro sign and the curly quotes here, where Latin-1 has control
    // characters. 0xE9 is the same in both, and 0x81, which the code page leaves unassigned,
    // becomes U+0081.
    EXPECT_EQ(DecodeWindows1252(QByteArray("\x80 \x93x\x94 caf\xe9 \x81")),
              QString::fromUtf8("\u20ac \u201cx\u201d caf\u00e9 \u0081"));
}

struct CodeListCase {
    const char* name;
    QList<QByteArray> lines;
    // Counts from 1; 0 means that the lines carry no flags before the code.
    int flagColumn;
    bool codeAndDescription;
    bool descriptionFirst;
    // A null QChar means no separator.
    QChar separator;
    QStringList entries;
};

class CodeListEntriesTest : public ::testing::TestWithParam<CodeListCase> {};

TEST_P(CodeListEntriesTest, FormsTheEntries)
{
    const CodeListCase& c = GetParam();
    // The entry put in beforehand shows that new entries are appended and the list is not cleared;
    // mid(1) leaves it out of the comparison.
    QStringList list{QStringLiteral("kept")};
    AddCodeListEntries(c.lines, c.flagColumn, c.codeAndDescription, c.descriptionFirst, c.separator, list);
    EXPECT_EQ(list.mid(1), c.entries);
    EXPECT_EQ(list.first(), QStringLiteral("kept"));
}

const QList<QByteArray> kCodes = Lines({"MA,MASSACHUSETTS", "NH,NEW HAMPSHIRE, THE GRANITE STATE", "ZZ"});
// The letters before the dash are the flags. Column 2 reads N, Y and Y in the first three lines
// and so picks C and L; column 3 picks only I, since "YY" has no third letter. A small y does not
// count as set, and lines without a dash or without letters before it are passed over.
const QList<QByteArray> kFlagged = Lines({"YNY-I,INDIVIDUAL", "NYN-C,BUSINESS", "YY-L,LEASING-CO", "y-X,LOWER",
                                          "NOFLAGS,NO DASH", "-E,NO LETTERS"});
const QChar kComma(u',');

// Only the first separator splits, so the second comma of the NH line stays in the description. A
// line without one, ZZ, still gets its tab when both parts are asked for: "ZZ\t" or "\tZZ".
// Without a separator the outcome depends on the flag column: with column 0 nothing is added, with
// column 1 the whole text after the dash becomes the entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeListEntriesTest,
    ::testing::Values(
        CodeListCase{"CodeAlone", kCodes, 0, false, false, kComma, Strings({"MA", "NH", "ZZ"})},
        CodeListCase{"CodeAndDescription", kCodes, 0, true, false, kComma,
                     Strings({"MA\tMASSACHUSETTS", "NH\tNEW HAMPSHIRE, THE GRANITE STATE", "ZZ\t"})},
        CodeListCase{"DescriptionFirst", kCodes, 0, false, true, kComma,
                     Strings({"MASSACHUSETTS\tMA", "NEW HAMPSHIRE, THE GRANITE STATE\tNH", "\tZZ"})},
        CodeListCase{"DescriptionFirstWinsOverCodeAndDescription", kCodes, 0, true, true, kComma,
                     Strings({"MASSACHUSETTS\tMA", "NEW HAMPSHIRE, THE GRANITE STATE\tNH", "\tZZ"})},
        CodeListCase{"NoSeparatorNoFlagColumnAddsNothing", kCodes, 0, true, false, QChar(), Strings({})},
        CodeListCase{"FlagColumn1", kFlagged, 1, true, false, kComma,
                     Strings({"I\tINDIVIDUAL", "L\tLEASING-CO"})},
        CodeListCase{"FlagColumn2", kFlagged, 2, false, false, kComma, Strings({"C", "L"})},
        CodeListCase{"FlagColumn3BeyondShortFlags", kFlagged, 3, false, true, kComma,
                     Strings({"INDIVIDUAL\tI"})},
        CodeListCase{"FlagColumnBeyondEveryLine", kFlagged, 9, true, false, kComma, Strings({})},
        CodeListCase{"FlaggedWithoutSeparatorTakesTheRest", kFlagged, 1, true, false, QChar(),
                     Strings({"I,INDIVIDUAL", "L,LEASING-CO"})}),
    [](const ::testing::TestParamInfo<CodeListCase>& info) { return std::string(info.param.name); });

TEST(TextListEntries, SplitAtTheFirstSeparatorOrKeepTheLine)
{
    // The second line looks flagged, but a text list reads no flags: "YNYYY-I" stays whole in
    // front of the tab.
    const QList<QByteArray> lines = Lines({"BK,BLACK", "YNYYY-I,INDIVIDUAL, PERSON", "NO SEPARATOR"});
    QStringList list{QStringLiteral("kept")};
    AddTextListEntries(lines, kComma, list);
    EXPECT_EQ(list, Strings({"kept", "BK\tBLACK", "YNYYY-I\tINDIVIDUAL, PERSON", "NO SEPARATOR"}));

    list.clear();
    AddTextListEntries(lines, QChar(), list);
    EXPECT_EQ(list, Strings({"BK,BLACK", "YNYYY-I,INDIVIDUAL, PERSON", "NO SEPARATOR"}));
}

} // namespace
