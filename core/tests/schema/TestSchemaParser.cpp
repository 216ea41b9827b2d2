/*
 * Runs ParseSchemaText over schema text held in string literals and checks both sides of its
 * contract: the tables it returns, and the SchemaError it throws. One sample uses the statements
 * together, and a second pins down how each column type is stored and written back. Two tables of
 * bad input then check the reported line and a fragment of the message. The tests share nothing
 * but the read-only Sample, so their order does not matter.
 */
#include "schema/SchemaLayouts.h"

#include <gtest/gtest.h>

namespace {

// People and OldPeople both use Person, so one text shows what a layout shares and what stays with
// a table. The indented TABLE line and the extra spaces after FOLDER are deliberate: leading and
// repeated blanks must not change the result. The comment line and blank lines must produce
// nothing.
const char* const Sample = R"(# comment line
LAYOUT Person
COLUMN Id INTEGER
COLUMN Flag CHAR
COLUMN Name CHAR(20)
COLUMN Notes BLOB(1,1)

TABLE People
FOLDER DATA, DATA/BASE
USES Person
ADD COLUMN Email CHAR(50)
MARKER Flag
KEY Id
INDEX byName ON Name, Id
INDEX byNameNoCase UNIQUE CASEINSENSITIVE ON Name

  TABLE OldPeople
FOLDER   DATA
RENAMED FROM People
USES Person
MARKER Flag UNTESTED

TABLE Codes
FOLDER TBLS
SHIPPED
COLUMN Code CHAR(4)
COLUMN Picture BLOB
COLUMN Raw BLOB(150)
COLUMN Bin BLOB(10,2)
COLUMN Amount MONEY
COLUMN At TIMESTAMP
COLUMN Seq AUTOINC
COLUMN Day DATE
COLUMN Clock TIME
COLUMN Ok BOOLEAN
)";

TEST(SchemaParser, ReadsTablesLayoutsAndEveryStatement)
{
    // The list is held by value because the references taken below point into it and need it to
    // stay alive and unmodified.
    const QList<TableLayout> tables = ParseSchemaText(QString::fromUtf8(Sample), QStringLiteral("sample"));
    // A fatal check, since the code below indexes tables 0 to 2. They come back in the order the
    // text declares them.
    ASSERT_EQ(tables.size(), 3);

    const TableLayout& people = tables[0];
    EXPECT_EQ(people.Name, QStringLiteral("People"));
    // Folder repeats the first entry of Folders, so the order written after FOLDER matters.
    EXPECT_EQ(people.Folder, QStringLiteral("DATA"));
    EXPECT_EQ(people.Folders, QStringList({QStringLiteral("DATA"), QStringLiteral("DATA/BASE")}));
    EXPECT_EQ(people.LayoutName, QStringLiteral("Person"));
    ASSERT_EQ(people.Columns.size(), 5);
    // Person supplies four columns and ADD COLUMN a fifth, so Columns has 5 entries while
    // CreatedColumns leaves out Email and has 4.
    EXPECT_EQ(people.CreatedColumns().size(), 4);
    EXPECT_EQ(people.Columns[4].Name, QStringLiteral("Email"));
    EXPECT_TRUE(people.Columns[4].AddedLater);
    EXPECT_FALSE(people.Columns[3].AddedLater);
    EXPECT_EQ(people.Marker, QStringLiteral("Flag"));
    // A marker counts as tested unless the statement ends in UNTESTED, as it does for OldPeople.
    EXPECT_TRUE(people.MarkerTested);
    EXPECT_EQ(people.Key, QStringList{QStringLiteral("Id")});
    ASSERT_EQ(people.Indexes.size(), 2);
    EXPECT_EQ(people.Indexes[0].Name, QStringLiteral("byName"));
    // Index fields keep the order written after ON. It is significant and need not follow the
    // column order: Id is declared before Name but comes second here.
    EXPECT_EQ(people.Indexes[0].Fields, QStringList({QStringLiteral("Name"), QStringLiteral("Id")}));
    EXPECT_FALSE(people.Indexes[0].Unique);
    EXPECT_FALSE(people.Indexes[0].CaseInsensitive);
    EXPECT_TRUE(people.Indexes[1].Unique);
    EXPECT_TRUE(people.Indexes[1].CaseInsensitive);
    // The physical name is the table name, an underscore and the logical index name.
    EXPECT_EQ(people.PhysicalIndexName(people.Indexes[0]), QStringLiteral("People_byName"));
    // Comparing addresses proves that FindIndex returns a pointer into Indexes and not to a copy,
    // and that it ignores case.
    EXPECT_EQ(people.FindIndex(QStringLiteral("BYNAME")), &people.Indexes[0]);
    // ColumnIndex counts from 0 and ignores case: Id is 0, Flag 1 and Name 2.
    EXPECT_EQ(people.ColumnIndex(QStringLiteral("name")), 2);
    EXPECT_EQ(people.FindColumn(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(people.Shipped);
    EXPECT_TRUE(people.RenamedFrom.isEmpty());

    const TableLayout& old = tables[1];
    EXPECT_EQ(old.RenamedFrom, QStringLiteral("People"));
    EXPECT_EQ(old.Columns.size(), 4) << "a layout's columns never carry another table's additions";
    EXPECT_FALSE(old.MarkerTested);
    // KEY belongs to the table, not the layout, so OldPeople has no key although People, built on
    // the same layout, has one.
    EXPECT_TRUE(old.Key.isEmpty());

    const TableLayout& codes = tables[2];
    EXPECT_TRUE(codes.Shipped);
    EXPECT_TRUE(codes.Marker.isEmpty());
}

TEST(SchemaParser, ReadsEveryTypeWithItsSize)
{
    const char* const text = R"(TABLE T
FOLDER TEMP
COLUMN A CHAR
COLUMN B CHAR(255)
COLUMN C BLOB(1,1)
COLUMN D BLOB
COLUMN E BLOB(150)
COLUMN F BLOB(10,2)
COLUMN G INTEGER
COLUMN H AUTOINC
COLUMN I DATE
COLUMN J TIME
COLUMN K TIMESTAMP
COLUMN L MONEY
COLUMN M BOOLEAN
)";
    struct Case {
        const char* name;
        const char* declaredType;
        // Zero stands for a type written without a size, except CHAR, where a missing size means
        // 1.
        int size;
        bool memo;
        // TypeText gives a normalised form, not the source text: CHAR comes back as CHAR(1), and
        // BLOB(10,2) as BLOB(10) because subtype 2 is what a BLOB without a subtype already is.
        const char* typeText;
    };
    const Case cases[] = {
        {"A", "CHAR", 1, false, "CHAR(1)"},       {"B", "CHAR", 255, false, "CHAR(255)"},
        {"C", "BLOB", 1, true, "BLOB(1,1)"},      {"D", "BLOB", 0, false, "BLOB"},
        {"E", "BLOB", 150, false, "BLOB(150)"},   {"F", "BLOB", 10, false, "BLOB(10)"},
        {"G", "INTEGER", 0, false, "INTEGER"},    {"H", "AUTOINC", 0, false, "AUTOINC"},
        {"I", "DATE", 0, false, "DATE"},          {"J", "TIME", 0, false, "TIME"},
        {"K", "TIMESTAMP", 0, false, "TIMESTAMP"}, {"L", "MONEY", 0, false, "MONEY"},
        {"M", "BOOLEAN", 0, false, "BOOLEAN"},
    };
    const QList<TableLayout> tables = ParseSchemaText(QString::fromUtf8(text), QStringLiteral("types"));
    ASSERT_EQ(tables.size(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnLayout* column = tables[0].FindColumn(QString::fromLatin1(c.name));
        // Fatal because the column is dereferenced next; a missing column ends the whole test, not
        // just this case.
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->DeclaredType, QString::fromLatin1(c.declaredType));
        EXPECT_EQ(column->Size, c.size);
        EXPECT_EQ(column->IsMemo(), c.memo);
        // Memo and binary exclude each other, and only a BLOB can be binary. C is therefore a
        // memo, D, E and F are binary, and the other types are neither.
        EXPECT_EQ(column->IsBinary(), column->DeclaredType == QLatin1String("BLOB") && !c.memo);
        EXPECT_EQ(column->TypeText(), QString::fromLatin1(c.typeText));
    }
}

TEST(SchemaParser, RejectsMalformedTextNamingTheLineAndTheProblem)
{
    // Each text is prefixed with a valid head so the failing line is line 4 or later.
    const QString head = QStringLiteral("TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\n");
    struct Case {
        const char* body;
        int line;
        // Only a fragment of the message, matched with contains, so the wording around it may
        // change freely.
        const char* problem;
    };
    // Keywords and type names are case-sensitive, so "column" and "char(8)" are unknown, while
    // declared names are compared without case, so ID collides with the head's Id and t with T. A
    // trailing comma is not forgiven: "KEY Id," yields an empty second field, which is rejected as
    // a name.
    const Case cases[] = {
        {"COLUMN Name", 4, "a column needs a name and a type"},
        {"COLUMN Name CHAR(8) extra", 4, "a column needs a name and a type"},
        {"COLUMN Name VARCHAR(8)", 4, "unknown type VARCHAR(8)"},
        {"COLUMN Name char(8)", 4, "unknown type char(8)"},
        {"COLUMN Name CHAR(0)", 4, "CHAR takes a size from 1 to 255"},
        {"COLUMN Name CHAR(256)", 4, "CHAR takes a size from 1 to 255"},
        {"COLUMN Name CHAR(8,1)", 4, "CHAR takes a size"},
        {"COLUMN Name INTEGER(4)", 4, "INTEGER takes no size"},
        {"COLUMN Name BLOB(1,3)", 4, "BLOB subtype is 1 (memo) or 2 (binary)"},
        {"COLUMN Name BLOB(241,1)", 4, "BLOB keeps 1 to 240 bytes"},
        {"COLUMN Name CHAR(8", 4, "unknown type CHAR(8"},
        {"COLUMN 9Name CHAR(8)", 4, "column \"9Name\" is not a valid name"},
        {"COLUMN ID CHAR(8)", 4, "column ID declared twice"},
        {"ADD COLUMN id CHAR(8)", 4, "column id declared twice"},
        {"ADD Name CHAR(8)", 4, "ADD must be followed by COLUMN"},
        {"ADD COLUMN Extra CHAR(8)\nCOLUMN Name CHAR(8)", 5, "COLUMN after ADD COLUMN"},
        {"FOLDER TBLS", 4, "FOLDER given twice"},
        {"KEY Id\nKEY Id", 5, "KEY given twice"},
        {"KEY Id, id", 4, "key field \"id\" listed twice"},
        {"KEY Id,", 4, "key field \"\" is not a valid name"},
        {"KEY", 4, "KEY needs at least one field"},
        {"INDEX byId Id", 4, "INDEX needs a name, ON and at least one field"},
        {"INDEX byId ON", 4, "INDEX needs a name, ON and at least one field"},
        {"INDEX ON Id", 4, "INDEX needs a name, ON and at least one field"},
        {"INDEX byId SORTED ON Id", 4, "unknown index option SORTED"},
        {"INDEX byId UNIQUE UNIQUE ON Id", 4, "unknown index option UNIQUE"},
        {"INDEX byId ON Id\nINDEX BYID ON Id", 5, "index BYID declared twice"},
        {"MARKER Id UNCHECKED", 4, "MARKER takes a column and optionally UNTESTED"},
        {"MARKER", 4, "MARKER takes a column and optionally UNTESTED"},
        {"MARKER Id\nMARKER Id", 5, "MARKER given twice"},
        {"SHIPPED yes", 4, "SHIPPED takes nothing"},
        {"RENAMED OldT", 4, "RENAMED FROM takes one table name"},
        {"SELECT * FROM T", 4, "unknown statement SELECT"},
        {"column Name CHAR(8)", 4, "unknown statement column"},
        {"TABLE T", 4, "table T declared twice"},
        {"TABLE t", 4, "table t declared twice"},
        {"TABLE Two Words", 4, "TABLE takes one name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            ParseSchemaText(head + QString::fromUtf8(c.body) + QLatin1Char('\n'), QStringLiteral("bad.schema"));
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SchemaError& e) {
            EXPECT_EQ(e.Source, QStringLiteral("bad.schema"));
            EXPECT_EQ(e.Line, c.line);
            EXPECT_TRUE(e.Problem.contains(QString::fromUtf8(c.problem))) << qPrintable(e.Problem);
            // The text of what() begins with source, line and a colon, for example "bad.schema:4:
            // ", while Problem holds the message separately.
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("bad.schema:%1: ").arg(c.line)))
                << e.what();
        }
    }
}

// Faults that show only once a table or layout is complete, such as a missing folder or a key
// naming no column, are reported at its TABLE or LAYOUT line. Faults visible in a single statement
// keep that statement's own line.
TEST(SchemaParser, RejectsInconsistentTablesAtTheirFirstLine)
{
    struct Case {
        const char* text;
        int line;
        const char* problem;
    };
    // Comments and blank lines count towards the line number, hence 3 for the table after "#
    // head". Key fields must be the leading columns in the same order, so with Id then Code, "KEY
    // Code, Id" fails at Code. A marker must be among the created columns; one brought by ADD
    // COLUMN is treated as absent. USES and a table's own COLUMN statements exclude each other in
    // either order, and a layout must be declared before it is used.
    const Case cases[] = {
        {"COLUMN Id INTEGER", 1, "COLUMN before the first TABLE or LAYOUT"},
        {"# head\n\nTABLE T\nCOLUMN Id INTEGER", 3, "table T has no FOLDER"},
        {"TABLE T\nFOLDER DATA", 1, "T has no columns"},
        {"LAYOUT L\nTABLE T\nFOLDER DATA\nCOLUMN Id INTEGER", 1, "L has no columns"},
        {"TABLE T\nFOLDER DATA/COMPANY\nCOLUMN Id INTEGER", 2, "unknown folder \"DATA/COMPANY\""},
        {"TABLE T\nFOLDER data\nCOLUMN Id INTEGER", 2, "unknown folder \"data\""},
        {"TABLE T\nFOLDER DATA, DATA\nCOLUMN Id INTEGER", 2, "folder DATA listed twice"},
        {"TABLE T\nFOLDER\nCOLUMN Id INTEGER", 2, "FOLDER needs a folder"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nKEY Code", 1, "key field Code is not a column of T"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nCOLUMN Code CHAR(4)\nKEY Code", 1,
         "key field Code must be column 1 of T"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nCOLUMN Code CHAR(4)\nKEY Code, Id", 1,
         "key field Code must be column 1 of T"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nINDEX byName ON Name", 1,
         "index byName: Name is not a column of T"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nMARKER KPEL50A0", 1, "marker KPEL50A0 is not a column of T"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nADD COLUMN KPEL50A0 CHAR\nMARKER KPEL50A0", 1,
         "marker KPEL50A0 is not a column of T"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nCOLUMN KPEL50A0 CHAR(2)\nMARKER KPEL50A0", 1,
         "marker KPEL50A0 must be a one-character CHAR column"},
        {"TABLE T\nFOLDER DATA\nCOLUMN Id INTEGER\nMARKER Id", 1, "marker Id must be a one-character CHAR column"},
        {"LAYOUT L\nCOLUMN Id INTEGER\nLAYOUT L\nCOLUMN Id INTEGER", 3, "layout L declared twice"},
        {"LAYOUT L\nCOLUMN Id INTEGER\nFOLDER DATA", 3, "FOLDER outside a TABLE"},
        {"LAYOUT L\nCOLUMN Id INTEGER\nTABLE T\nFOLDER DATA\nCOLUMN Code CHAR(4)\nUSES L", 6,
         "USES after the table's columns"},
        {"LAYOUT L\nCOLUMN Id INTEGER\nTABLE T\nFOLDER DATA\nUSES L\nCOLUMN Code CHAR(4)", 6,
         "COLUMN in a table that USES a layout"},
        {"TABLE T\nFOLDER DATA\nUSES L\nLAYOUT L\nCOLUMN Id INTEGER", 3, "unknown layout L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseSchemaText(QString::fromUtf8(c.text), QStringLiteral("bad.schema"));
            ADD_FAILURE() << "accepted";
        } catch (const SchemaError& e) {
            EXPECT_EQ(e.Line, c.line) << e.what();
            EXPECT_TRUE(e.Problem.contains(QString::fromUtf8(c.problem))) << qPrintable(e.Problem);
        }
    }
}

} // namespace
