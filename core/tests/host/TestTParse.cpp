/*
 * Runs TParse against two real tables in both directions: building a record from the columns a map
 * names, and storing a record's fields back into them. In a record "$" separates fields, "^"
 * separates sections and "%" ends the whole; a map entry gives the section, field, kind and column
 * of one value. The fixture opens HDR and ROWS with a new row each, and Build and Parse wrap the
 * two walks. Trouble with a single value shows up as a text in m_prompts, so several tests check
 * that list as well as the data. SetDateMode has to come before the build it is meant for.
 */
#include "DataRootTest.h"
#include "db/Database.h"
#include "db/Table.h"
#include "host/HostRecord.h"
#include "host/TParse.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using Map = std::vector<TFieldMapEntry>;

// BuildRecord fills a buffer of fixed size and reports how much of it counts; cutting at that
// length drops the filler after the "%".
QByteArray Record(const QByteArray& buffer, quint16 length)
{
    return buffer.left(length);
}

// HDR and ROWS both have a KELBRef column, so a test can tell which table a value came from. ROWS
// mixes text, money, integer, date, time and blob columns because the codec treats their values
// differently.
class TParseTest : public DataRootTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the database folder is found through DataRoot().
        DataRootTest::SetUp();
        m_db = db::Database::ForFolder(DataRoot() + QStringLiteral("DATA"));
        m_db->CreateTable(db::TableDef(QStringLiteral("HDR"))
                              .AddColumns(QStringLiteral("CompanyId INTEGER, StateCode CHAR(4), Status CHAR(2), "
                                                         "ProcDate DATE, KELBRef CHAR(15), MiscProcDate TIME"))
                              .SetPrimaryKey({QStringLiteral("CompanyId")}));
        m_db->CreateTable(db::TableDef(QStringLiteral("ROWS"))
                              .AddColumns(QStringLiteral("Id INTEGER, A CHAR(10), B CHAR(10), C CHAR(10), "
                                                         "E CHAR(10), Amount MONEY, Count INTEGER, Born DATE, "
                                                         "At TIME, Note BLOB(1,1), Raw BLOB, Raw2 BLOB, "
                                                         "KELBRef CHAR(15)"))
                              .SetPrimaryKey({QStringLiteral("Id")}));
        m_header = OpenInEdit(QStringLiteral("HDR"));
        m_data = OpenInEdit(QStringLiteral("ROWS"));
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the tables go before the database they were opened on, and the
        // base class comes last.
        m_header.reset();
        m_data.reset();
        m_db.reset();
        DataRootTest::TearDown();
    }

    // A table whose new row is in insert state, as the exchanges hand their rows over.
    std::unique_ptr<db::Table> OpenInEdit(const QString& name)
    {
        auto table = std::make_unique<db::Table>(m_db, name);
        table->Open();
        table->Append();
        return table;
    }

    // Goes through the field's text form, so a test writes a date as 03/15/2024 and money as
    // 123.45.
    void Set(const char* column, const QString& text) { m_data->FieldByName(QLatin1String(column))->SetAsString(text); }
    QString Get(const char* column) const { return m_data->FieldByName(QLatin1String(column))->AsString(); }

    // A refused build fails the test here, so a test that expects a refusal must call BuildRecord
    // itself.
    QByteArray Build(const Map& map)
    {
        QByteArray buffer(HostRecordBufferSize, '\0');
        quint16 length = 0;
        EXPECT_TRUE(m_parse.BuildRecord(m_header.get(), m_data.get(), buffer, map.data(), int(map.size()), length));
        return Record(buffer, length);
    }

    // Passes the record's own size as the length, which must fit in 16 bits. The empty default
    // handler serves maps without message entries.
    void Parse(const Map& map, const QByteArray& record, const TParse::MessageHandler& handler = {})
    {
        m_parse.ParseRecord(m_header.get(), m_data.get(), record, handler, map.data(), int(map.size()),
                            quint16(record.size()));
    }

    std::shared_ptr<db::Database> m_db;
    std::unique_ptr<db::Table> m_header;
    std::unique_ptr<db::Table> m_data;
    // Each test gets a new fixture and with it a new TParse, so a date mode set in one test does
    // not reach the next.
    TParse m_parse;
};

// ---------------------------------------------------------------------------------------
// Building

TEST_F(TParseTest, BuildsSectionsAndDropsTrailingSeparators)
{
    struct Case {
        const char* name;
        Map map;
        QByteArray expected;
    };
    Set("A", QStringLiteral("a"));
    Set("E", QStringLiteral("e"));
    // Section 1 keeps the "$" after its last field when a later section follows: A set and B empty
    // give A$$ and then ^. As the last section it loses them and gives A%. Trailing empty sections
    // vanish, so in the second case the unset C of section 3 leaves nothing after E. Positions
    // missing from the map still count: field 5 after field 1 takes four "$", and section 3 after
    // section 1 takes two "^".
    const std::vector<Case> cases = {
        {"first entry in section 3", {{3, 1, 'D', "A"}}, "^^A%"},
        {"section 2 fields 1 and 5, empty section 3",
         {{1, 1, 'D', "A"}, {1, 2, 'D', "B"}, {1, 3, 'D', "C"}, {2, 1, 'D', "A"}, {2, 5, 'D', "E"}, {3, 1, 'D', "C"}},
         "A$$$^A$$$$E%"},
        {"first section keeps its separators before a later one",
         {{1, 1, 'D', "A"}, {1, 2, 'D', "B"}, {2, 1, 'D', "E"}},
         "A$$^E%"},
        {"trailing empty fields of the last section", {{1, 1, 'D', "A"}, {1, 2, 'D', "B"}, {1, 3, 'D', "C"}}, "A%"},
        {"a section missing from the map stays empty", {{1, 1, 'D', "A"}, {3, 2, 'D', "E"}}, "A$^^$E%"},
        {"nothing set: the first section's separator stays", {{1, 1, 'D', "B"}, {2, 1, 'D', "C"}}, "$%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.map), c.expected);
    }
}

TEST_F(TParseTest, EncodesColumnValues)
{
    struct Case {
        const char* column;
        QString input;  // set as text; null leaves the column empty
        char mode;
        QByteArray expected;
    };
    // Money goes out with two implied decimals and seven significant digits: 123456.78 is rounded
    // to 123456.8 and sent as 12345680. Zero money is 000, but a zero integer is an empty field.
    // Mode L gives a four-digit year, then month and day; a blank or a lower-case l gives month,
    // day and a two-digit year. KELBRef and the memo keep their case.
    const std::vector<Case> cases = {
        {"A", QStringLiteral("abc"), ' ', "ABC"},
        {"A", QString::fromUtf8("caf\u00e9"), ' ', "CAF\xE9"},  // ASCII upper-casing only
        {"KELBRef", QStringLiteral("abC12"), ' ', "abC12"},
        {"A", QString(), ' ', ""},
        {"Amount", QStringLiteral("123.45"), ' ', "12345"},
        {"Amount", QStringLiteral("0.5"), ' ', "050"},
        {"Amount", QStringLiteral("123456.78"), ' ', "12345680"},
        {"Amount", QStringLiteral("0"), ' ', "000"},
        {"Amount", QStringLiteral("-1.5"), ' ', "-150"},
        {"Amount", QStringLiteral("12345678.9"), ' ', "1234568000"},
        {"Count", QStringLiteral("42"), ' ', "42"},
        {"Count", QStringLiteral("0"), ' ', ""},
        {"Born", QStringLiteral("03/15/2024"), 'L', "20240315"},
        {"Born", QStringLiteral("03/15/2024"), ' ', "031524"},
        {"Born", QStringLiteral("03/15/2024"), 'l', "031524"},
        {"Note", QStringLiteral("memo text"), ' ', "memo text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.input.toStdString() + " " + c.mode);
        // Starts a new row; without it the case that leaves A unset would still find the text of
        // the case before.
        m_data->Cancel();
        m_data->Append();
        if (!c.input.isNull())
            Set(c.column, c.input);
        m_parse.SetDateMode(c.mode);
        EXPECT_EQ(Build({{1, 1, 'D', c.column}}), c.expected + "%");
    }
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(TParseTest, DelimitersInsideValuesCannotShiftLaterFields)
{
    // The three delimiters become blanks in the record, since a "$" left in place would move E to
    // a later field on parsing. The @ stays.
    Set("A", QStringLiteral("a$b^c%d@e"));
    Set("E", QStringLiteral("last"));
    // A section entry takes the whole text between two "^", so its "$" can stay, while "^" and "%"
    // would end the section or the record and become blanks.
    m_data->FieldByName(QStringLiteral("Raw"))->SetAsBytes("x$y^z%|@");
    const Map map = {{1, 1, 'D', "A"}, {1, 2, 'D', "E"}, {2, 1, 'D', "A"}, {2, 2, 'D', "E"}, {3, 1, 'S', "Raw"},
                     {4, 1, 'D', "E"}};
    const QByteArray record = Build(map);
    EXPECT_EQ(record, "A B C D@E$LAST$^A B C D@E$LAST^x$y z |@^LAST%");

    // A new row, so the values read below can only come from the record.
    m_data->Cancel();
    m_data->Append();
    Parse(map, record);
    EXPECT_EQ(Get("A"), QStringLiteral("A B C D@E"));
    EXPECT_EQ(Get("E"), QStringLiteral("LAST"));
    EXPECT_EQ(m_data->FieldByName(QStringLiteral("Raw"))->AsBytes(), QByteArray("x$y z |@"));
}

TEST_F(TParseTest, SectionBlobContributesAtMost1201Bytes)
{
    m_data->FieldByName(QStringLiteral("Raw"))->SetAsBytes(QByteArray(1500, 'r'));
    Set("E", QStringLiteral("e"));
    EXPECT_EQ(Build({{1, 1, 'D', "E"}, {2, 1, 'S', "Raw"}, {3, 1, 'D', "E"}}),
              "E$^" + QByteArray(1201, 'r') + "^E%");
}

// A record of exactly the buffer size is built; one byte more is refused, leaving the
// buffer and the length as they were.
TEST_F(TParseTest, RecordLongerThanTheBufferIsRefused)
{
    m_data->FieldByName(QStringLiteral("Raw"))->SetAsBytes(QByteArray(1201, 'r'));
    // Raw fills three sections to the 1201-byte limit and Raw2 supplies the rest, since one blob
    // alone would be cut. 3603 + 488 = 4091, and the five delimiters make 4096, the buffer size
    // this test expects.
    const Map map = {{1, 1, 'S', "Raw"}, {2, 1, 'S', "Raw"}, {3, 1, 'S', "Raw"}, {4, 1, 'S', "Raw2"}};
    // 3 x 1201 + 488 bytes of blobs, "$" after section 1, three "^" and the "%".
    m_data->FieldByName(QStringLiteral("Raw2"))->SetAsBytes(QByteArray(488, 's'));
    QByteArray buffer(HostRecordBufferSize, '\0');
    quint16 length = 0;
    ASSERT_TRUE(m_parse.BuildRecord(m_header.get(), m_data.get(), buffer, map.data(), int(map.size()), length));
    EXPECT_EQ(length, HostRecordBufferSize);
    EXPECT_EQ(buffer.size(), HostRecordBufferSize);
    EXPECT_EQ(buffer.back(), '%');

    m_data->FieldByName(QStringLiteral("Raw2"))->SetAsBytes(QByteArray(489, 's'));
    QByteArray untouched(HostRecordBufferSize, '\0');
    // The marker byte and the length of 7 would expose a refusal that clears the buffer or zeroes
    // the length; 489 bytes bring the record to 4097.
    untouched[0] = 'k';
    buffer = untouched;
    length = 7;
    EXPECT_FALSE(m_parse.BuildRecord(m_header.get(), m_data.get(), buffer, map.data(), int(map.size()), length));
    EXPECT_EQ(buffer, untouched);
    EXPECT_EQ(length, 7);
}

TEST_F(TParseTest, MissingColumnIsReportedAndLeftEmpty)
{
    Set("E", QStringLiteral("e"));
    // The unknown column still takes its place: without the "$", E would parse back as field 1.
    // The build succeeds all the same.
    EXPECT_EQ(Build({{1, 1, 'D', "NoSuchColumn"}, {1, 2, 'D', "E"}}), "$E%");
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{QStringLiteral("Outgoing parsing error - field name = [NoSuchColumn], field data = [].")});
}

TEST_F(TParseTest, HeaderEntriesReadTheHeaderTable)
{
    m_header->FieldByName(QStringLiteral("StateCode"))->SetAsString(QStringLiteral("ma"));
    m_header->FieldByName(QStringLiteral("KELBRef"))->SetAsString(QStringLiteral("ref-x"));
    Set("A", QStringLiteral("data"));
    // KELBRef of ROWS is empty here, so reading the wrong table would lose ref-x.
    EXPECT_EQ(Build({{1, 1, 'H', "StateCode"}, {1, 2, 'H', "KELBRef"}, {1, 3, 'D', "A"}}), "MA$ref-x$DATA%");
}

// ---------------------------------------------------------------------------------------
// Parsing

TEST_F(TParseTest, ParsesFieldsSectionsAndMissingTrailingFields)
{
    const Map map = {{1, 1, 'D', "A"}, {1, 2, 'D', "B"}, {2, 1, 'D', "C"}, {2, 5, 'D', "E"}, {3, 2, 'H', "StateCode"}};
    // Field 5 of section 2 is found by counting "$": C, three empty fields, then E. B lies between
    // two "$" and is stored as null, not as an empty string.
    Parse(map, "A$$$^C$$$$E%");
    EXPECT_EQ(Get("A"), QStringLiteral("A"));
    EXPECT_TRUE(m_data->FieldByName(QStringLiteral("B"))->IsNull());
    EXPECT_EQ(Get("C"), QStringLiteral("C"));
    EXPECT_EQ(Get("E"), QStringLiteral("E"));

    // A field beyond the last "$" of its section and a section beyond the last "^" clear
    // their columns.
    for (const char* column : {"A", "B", "C", "E"})
        Set(column, QStringLiteral("old"));
    m_header->FieldByName(QStringLiteral("StateCode"))->SetAsString(QStringLiteral("old"));
    // Z is field 2 of section 2, which the map does not list, so it is ignored; E at field 5 lies
    // beyond it and is cleared.
    Parse(map, "X^Y$Z%");
    EXPECT_EQ(Get("A"), QStringLiteral("X"));
    EXPECT_TRUE(m_data->FieldByName(QStringLiteral("B"))->IsNull());
    EXPECT_EQ(Get("C"), QStringLiteral("Y"));
    EXPECT_TRUE(m_data->FieldByName(QStringLiteral("E"))->IsNull());
    EXPECT_TRUE(m_header->FieldByName(QStringLiteral("StateCode"))->IsNull());
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(TParseTest, StoresIncomingValuesByColumnType)
{
    struct Case {
        const char* column;
        QByteArray text;
        QString expected;  // the column's text afterwards
    };
    // The last two digits of a money text are cents, and short text is filled from the left: 5
    // reads as 0.05. Two-digit years split at 50: 49 is 2049, 50 is 1950. Eight-digit dates are
    // read year first or month first with no mode set, and a blank inside a date or time counts as
    // zero. Text too long for its CHAR column is cut without a prompt, and "$" ends a data field
    // even when the column is a blob.
    const std::vector<Case> cases = {
        {"Amount", "5", QStringLiteral("0.05")},
        {"Amount", "50", QStringLiteral("0.5")},
        {"Amount", "12345", QStringLiteral("123.45")},
        {"Amount", "000", QStringLiteral("0")},
        {"Count", "42", QStringLiteral("42")},
        {"Born", "010120", QStringLiteral("01/01/2020")},
        {"Born", "010150", QStringLiteral("01/01/1950")},
        {"Born", "123149", QStringLiteral("12/31/2049")},
        {"Born", "20240315", QStringLiteral("03/15/2024")},
        {"Born", "03152024", QStringLiteral("03/15/2024")},
        {"Born", "03/ 5/2024", QStringLiteral("03/05/2024")},
        {"At", "134501", QStringLiteral("13:45:01")},
        {"At", "13: 5:00", QStringLiteral("13:05:00")},
        {"A", "longer than ten", QStringLiteral("longer tha")},
        {"A", "caf\xE9", QString::fromUtf8("caf\u00e9")},
        {"Note", "memo$text", QStringLiteral("memo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text.toStdString());
        Parse({{1, 1, 'D', c.column}}, c.text + "%");
        EXPECT_EQ(Get(c.column), c.expected);
    }
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(TParseTest, ValueThatDoesNotReadIsReportedAndKeepsTheColumn)
{
    // Old values are set first, to tell a kept column from a cleared one: an empty field clears
    // its column, an unreadable one leaves it alone.
    Set("Born", QStringLiteral("07/04/1999"));
    Set("Count", QStringLiteral("7"));
    Set("Amount", QStringLiteral("1.25"));
    // 99 is no month, and x1 and 1z9 are no numbers. The walk goes on after each of them, so A is
    // still stored.
    Parse({{1, 1, 'D', "Born"}, {1, 2, 'D', "Count"}, {1, 3, 'D', "Amount"}, {1, 4, 'D', "A"}}, "991399$x1$1z9$ok%");
    EXPECT_EQ(Get("Born"), QStringLiteral("07/04/1999"));
    EXPECT_EQ(Get("Count"), QStringLiteral("7"));
    EXPECT_EQ(Get("Amount"), QStringLiteral("1.25"));
    EXPECT_EQ(Get("A"), QStringLiteral("ok"));
    EXPECT_EQ(m_prompts->Texts(),
              (QStringList{QStringLiteral("Incoming parsing error - field name = [Born], field data = [991399]."),
                           QStringLiteral("Incoming parsing error - field name = [Count], field data = [x1]."),
                           QStringLiteral("Incoming parsing error - field name = [Amount], field data = [1z9].")}));
}

TEST_F(TParseTest, MessageFieldsGoToTheHandlerAndSectionsToTheirBlob)
{
    std::vector<std::pair<QByteArray, int>> messages;
    const auto handler = [&](const QByteArray& text, int length) { messages.emplace_back(text, length); };
    // The handler is called for the empty Msg2 too, with a null array and length 0, so its calls
    // match the message entries one for one. Section entries receive everything between two "^",
    // with the "$" inside.
    Parse({{1, 1, 'M', "Msg1"}, {1, 2, 'M', "Msg2"}, {1, 3, 'M', "Msg3"}, {2, 1, 'S', "Raw"}, {3, 1, 'S', "Note"}},
          "first$$third^a$b$$c^x$y%", handler);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], std::make_pair(QByteArray("first"), 5));
    EXPECT_TRUE(messages[1].first.isNull());
    EXPECT_EQ(messages[1].second, 0);
    EXPECT_EQ(messages[2], std::make_pair(QByteArray("third"), 5));
    EXPECT_EQ(m_data->FieldByName(QStringLiteral("Raw"))->AsBytes(), QByteArray("a$b$$c"));
    EXPECT_EQ(Get("Note"), QStringLiteral("x$y"));
}

TEST_F(TParseTest, EncipheredColumnsTravelAsTheirPlainText)
{
    m_db->CreateTable(db::TableDef(QStringLiteral("MAREGT"))
                          .AddColumns(QStringLiteral("Id INTEGER, Owner1DOB CHAR(20), Owner1DL CHAR(20)"))
                          .SetPrimaryKey({QStringLiteral("Id")}));
    db::Table regt(m_db, QStringLiteral("MAREGT"));
    regt.AddCalcField(QStringLiteral("Owner1DOBCalc"), db::FieldType::Date);
    // Reads MM/dd/yyyy alone, so the text 20240315 would give an invalid date.
    regt.SetOnCalcFields([](db::DataSet& ds) {
        const QDate date = QDate::fromString(ds.FieldByName(QStringLiteral("Owner1DOB"))->AsString(), QStringLiteral("MM/dd/yyyy"));
        ds.FieldByName(QStringLiteral("Owner1DOBCalc"))->SetAsDate(date);
    });
    regt.Open();
    regt.Append();
    const Map map = {{1, 1, 'D', "Owner1DOB"}, {1, 2, 'D', "Owner1DL"}};

    // The header table may be null here because the map has no header entries. The length 14 is 8
    // + 1 + 4 + 1, with the "%" included.
    m_parse.ParseRecord(nullptr, &regt, "20240315$s123%", {}, map.data(), int(map.size()), 14);
    EXPECT_EQ(regt.FieldByName(QStringLiteral("Owner1DOB"))->AsString(), QStringLiteral("20240315"));
    EXPECT_EQ(regt.FieldByName(QStringLiteral("Owner1DL"))->AsString(), QStringLiteral("s123"));

    // Parsing left the date text as received; it is rewritten in the form the calc handler reads,
    // so the companion column has a date when the record is built.
    regt.FieldByName(QStringLiteral("Owner1DOB"))->SetAsString(QStringLiteral("03/15/2024"));
    regt.Post();  // the companion date is calculated for the stored row
    m_parse.SetDateMode('L');
    QByteArray buffer(HostRecordBufferSize, '\0');
    quint16 length = 0;
    ASSERT_TRUE(m_parse.BuildRecord(nullptr, &regt, buffer, map.data(), int(map.size()), length));
    EXPECT_EQ(Record(buffer, length), "20240315$S123%");
}

// ---------------------------------------------------------------------------------------
// Round trips

TEST_F(TParseTest, TypedValuesSurviveARoundTripInBothDateModes)
{
    const Map map = {{1, 1, 'D', "Amount"}, {1, 2, 'D', "Count"}, {1, 3, 'D', "Born"},
                     {2, 1, 'D', "At"},     {2, 2, 'H', "ProcDate"}, {2, 3, 'D', "A"}};
    // The chosen dates survive the short mode as well: 1960 goes out as 60, above the split at 50,
    // and 2049 as 49, just below it. A year such as 1949 would come back as 2049.
    for (char mode : {'L', ' '}) {
        SCOPED_TRACE(mode);
        m_data->Cancel();
        m_data->Append();
        m_parse.SetDateMode(mode);
        Set("Amount", QStringLiteral("1234.56"));
        Set("Count", QStringLiteral("-17"));
        Set("Born", QStringLiteral("02/29/1960"));
        Set("At", QStringLiteral("08:09:10"));
        Set("A", QStringLiteral("x y"));
        m_header->FieldByName(QStringLiteral("ProcDate"))->SetAsString(QStringLiteral("12/31/2049"));
        const QByteArray record = Build(map);
        // Both rows are dropped after the build, so what is read below comes from the record.
        m_data->Cancel();
        m_data->Append();
        m_header->Cancel();
        m_header->Append();
        Parse(map, record);
        EXPECT_EQ(Get("Amount"), QStringLiteral("1234.56"));
        EXPECT_EQ(Get("Count"), QStringLiteral("-17"));
        EXPECT_EQ(Get("Born"), QStringLiteral("02/29/1960"));
        EXPECT_EQ(Get("At"), QStringLiteral("08:09:10"));
        // Text comes back in upper case, so a text column returns unchanged just when it held no
        // lower-case letters.
        EXPECT_EQ(Get("A"), QStringLiteral("X Y"));
        EXPECT_EQ(m_header->FieldByName(QStringLiteral("ProcDate"))->AsString(), QStringLiteral("12/31/2049"));
    }
}

// Every layout: a row whose every column holds its own value, built and parsed back with
// the same map. Maps 3 and 8 go through BuildHostRecord and ParseHostRecord (they work in
// both directions), the others through the walks with the map itself.
TEST_F(TParseTest, EveryLayoutSurvivesARoundTrip)
{
    for (int mapNumber = 0; mapNumber < HostLayoutCount; ++mapNumber) {
        SCOPED_TRACE(mapNumber);
        const std::span<const TFieldMapEntry> layout = HostLayout(mapNumber);
        const QString suffix = QString::number(mapNumber);

        // Each map gets its own pair of tables, because the column sets differ and all pairs live
        // in one database.
        db::TableDef headerDef(QStringLiteral("LAYHDR") + suffix);
        db::TableDef dataDef(QStringLiteral("LAYDATA") + suffix);
        headerDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
        dataDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
        for (const TFieldMapEntry& e : layout) {
            db::TableDef& def = e.Kind == FieldKindHeader ? headerDef : dataDef;
            // A layout may name a column twice, as map 2 does with Control at (1, 11) and (5, 3);
            // it is created once. Apart from section blobs the columns are CHAR(20), so this test
            // covers positions and names, not type conversion.
            if (def.FindColumn(QLatin1String(e.ColumnName)) == nullptr)
                def.AddColumns(QLatin1String(e.ColumnName)
                               + (e.Kind == FieldKindSection ? QStringLiteral(" BLOB") : QStringLiteral(" CHAR(20)")));
        }
        m_db->CreateTable(headerDef);
        m_db->CreateTable(dataDef);
        auto header = OpenInEdit(headerDef.Name());
        auto data = OpenInEdit(dataDef.Name());

        int n = 0;
        std::set<QString> filled;
        for (const TFieldMapEntry& e : layout) {
            db::DataSet& table = e.Kind == FieldKindHeader ? *header : *data;
            db::Field* field = table.FieldByName(QLatin1String(e.ColumnName));
            // The prefix keeps a header column apart from a data column of the same name.
            // Upper-casing the field's own name gives one key for two spellings of a column.
            const QString key = (e.Kind == FieldKindHeader ? QStringLiteral("H") : QStringLiteral("D"))
                                + field->FieldName().toUpper();
            if (!filled.insert(key).second)
                continue;
            // Distinct numbers expose a value stored in the wrong column. V is a capital because
            // plain text is upper-cased on the way out, and the "$" in a section's text shows that
            // sections are not split.
            ++n;
            if (e.Kind == FieldKindSection)
                field->SetAsBytes("S" + QByteArray::number(n) + "$inner");
            else
                field->SetAsString(QStringLiteral("V%1").arg(n));
        }

        QByteArray buffer(HostRecordBufferSize, '\0');
        quint16 length = 0;
        if (mapNumber == HostMapTransactionList || mapNumber == HostMapOrder)
            ASSERT_TRUE(BuildHostRecord(header.get(), data.get(), buffer, m_parse, mapNumber, length));
        else
            ASSERT_TRUE(m_parse.BuildRecord(header.get(), data.get(), buffer, layout.data(), int(layout.size()), length));
        const QByteArray record = Record(buffer, length);
        // The "%" is cut off first, so index Section - 1 gives exactly that section's bytes. With
        // each column filled, no section at the end is dropped and the index exists.
        const QList<QByteArray> sections = record.left(record.size() - 1).split('^');

        // The sent rows stay open in header and data, to be compared with these.
        auto parsedHeader = OpenInEdit(headerDef.Name());
        auto parsedData = OpenInEdit(dataDef.Name());
        std::vector<QByteArray> messages;
        const TParse::MessageHandler handler = [&](const QByteArray& text, int) { messages.push_back(text); };
        if (mapNumber == HostMapTransactionList || mapNumber == HostMapOrder)
            ParseHostRecord(parsedHeader.get(), parsedData.get(), buffer, handler, m_parse, mapNumber, length);
        else
            m_parse.ParseRecord(parsedHeader.get(), parsedData.get(), buffer, handler, layout.data(),
                                int(layout.size()), length);

        std::size_t message = 0;
        for (const TFieldMapEntry& e : layout) {
            SCOPED_TRACE(e.ColumnName);
            const bool inHeader = e.Kind == FieldKindHeader;
            db::Field* sent = (inHeader ? *header : *data).FieldByName(QLatin1String(e.ColumnName));
            db::Field* got = (inHeader ? *parsedHeader : *parsedData).FieldByName(QLatin1String(e.ColumnName));
            if (e.Kind == FieldKindMessage) {
                // Messages arrive in map order, so a running counter pairs them with their
                // entries; this check guards the index below.
                ASSERT_LT(message, messages.size());
                EXPECT_EQ(messages[message++], sent->AsString().toLatin1());
            } else if (e.Kind == FieldKindSection) {
                // A section blob can share its section with data fields, as in map 8, where
                // section 3 has OutPoNum at field 2 and INVPoItems at field 5. The blob's own
                // bytes are then just a part of the section, but parsing stores the whole section
                // in it, so more can come back than was sent.
                EXPECT_TRUE(sections.at(e.Section - 1).contains(sent->AsBytes()));
                EXPECT_EQ(got->AsBytes(), sections.at(e.Section - 1));
            } else {
                EXPECT_EQ(got->AsString(), sent->AsString());
            }
        }
        EXPECT_EQ(message, messages.size());
        header->Cancel();
        data->Cancel();
    }
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(TParseTest, MapNumbersOutsideTheirDirectionDoNothing)
{
    Set("A", QStringLiteral("a"));
    QByteArray buffer(HostRecordBufferSize, 'z');
    quint16 length = 9;
    // Maps 3 and 8 are in neither list, as they work in both directions; 9 and -1 are in both, as
    // they name no map.
    for (int mapNumber : {1, 4, 6, 9, -1}) {
        SCOPED_TRACE(mapNumber);
        EXPECT_FALSE(BuildHostRecord(m_header.get(), m_data.get(), buffer, m_parse, mapNumber, length));
        EXPECT_EQ(buffer, QByteArray(HostRecordBufferSize, 'z'));
        EXPECT_EQ(length, 9);
    }
    for (int mapNumber : {2, 5, 7, 9, -1}) {
        SCOPED_TRACE(mapNumber);
        // Maps 2, 5 and 7 begin with the header's StateCode at (1, 1), so a walk would store B
        // there. The length 18 is nine letters, eight "$" and the "%".
        ParseHostRecord(m_header.get(), m_data.get(), "B$B$B$B$B$B$B$B$B%", {}, m_parse, mapNumber, 18);
        EXPECT_EQ(Get("A"), QStringLiteral("a"));
        EXPECT_TRUE(m_header->FieldByName(QStringLiteral("StateCode"))->IsNull());
    }
}

} // namespace
