// Installing the shipped reference tables: a fresh TBLS folder gets every table with its
// rows, a table that exists is never touched, shipped rows that do not fit their layout
// stop the installation of their table and leave nothing of it behind.

#include "DataRootTest.h"
#include "db/Database.h"
#include "db/Query.h"
#include "reference/CsvReader.h"
#include "reference/ReferenceData.h"
#include "schema/LayoutTableDef.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// Every path and count goes through the TBLS folder below the test's own directory. No database is
// kept as a member: Db() asks for it by path at each use, which suits the tests that delete the
// folder and make it again between cases.
class ReferenceDataTest : public DataRootTest {
protected:
    QString Tbls() const { return m_dir->path() + QStringLiteral("/TBLS"); }
    std::shared_ptr<db::Database> Db() const { return db::Database::ForFolder(Tbls()); }
    // The table name is joined to the SQL unquoted, so pass plain identifiers only. COUNT(*)
    // yields one row even for an empty table, which is why the field is read without an Eof check.
    int Count(const QString& table) const
    {
        db::Query q(Db(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.Open();
        return q.FieldAt(0)->AsInteger();
    }
    static int ShippedRowCount(const QString& table)
    {
        // The header is a record too, hence the 1 taken off. Counting parsed records instead of
        // line feeds keeps blank lines and line ends inside quotes out of the number.
        return int(CsvReader::Read(ShippedReferenceRows(table)).size()) - 1;
    }
    static QSet<QString> ShippedNames()
    {
        QSet<QString> names;
        for (const TableLayout* layout : ShippedReferenceLayouts())
            names.insert(layout->Name);
        return names;
    }
};

// Follows one folder through three runs: everything missing, nothing missing, one table missing.
// The return value and the list of created names must agree each time: true with all names, false
// with none, true with the one.
TEST_F(ReferenceDataTest, AFreshFolderGetsEveryShippedTableAndASecondRunChangesNothing)
{
    QStringList created;
    ASSERT_TRUE(EnsureReferenceTables(Tbls(), &created));
    EXPECT_EQ(QSet<QString>(created.begin(), created.end()), ShippedNames());
    // The set comparison above hides duplicates; comparing the sizes catches a table reported
    // twice.
    EXPECT_EQ(created.size(), ShippedNames().size());

    for (const TableLayout* layout : ShippedReferenceLayouts()) {
        SCOPED_TRACE(layout->Name.toStdString());
        EXPECT_EQ(Count(layout->Name), ShippedRowCount(layout->Name));
        const db::TableDef want = TableDefFromLayout(*layout);
        const db::TableDef have = Db()->ReadTableDef(layout->Name);
        // Must stop the test on a mismatch: the loop below indexes both column lists by the size
        // of the wanted one and would read past the end of a shorter one.
        ASSERT_EQ(have.Columns().size(), want.Columns().size());
        for (size_t i = 0; i < want.Columns().size(); ++i) {
            EXPECT_EQ(have.Columns()[i].name, want.Columns()[i].name);
            EXPECT_EQ(have.Columns()[i].TypeText(), want.Columns()[i].TypeText());
        }
        EXPECT_EQ(have.PrimaryKey(), want.PrimaryKey());
        // Indexes are looked up by name alone; their columns are not compared, and an additional
        // index would go unnoticed.
        for (const db::IndexDef& index : want.Indexes())
            EXPECT_NE(have.FindIndex(index.name), nullptr) << index.name.toStdString();
    }
    QFile garages(Tbls() + QStringLiteral("/GAR_TOWN.CSV"));
    ASSERT_TRUE(garages.open(QIODevice::ReadOnly));
    // Compared byte for byte, line ends included: the garage file is put into the folder as it is,
    // not turned into a table by this call.
    EXPECT_EQ(garages.readAll(), ShippedGarageFile());
    garages.close();

    // The clerk's and the updater's changes survive the next start.
    Db()->Execute(QStringLiteral("UPDATE Lookup SET Description = 'MINE' WHERE TableName = 'ODOMETERCODE' AND Code = 'ACT'"));
    Db()->Execute(QStringLiteral("DELETE FROM ZipCodes WHERE ZipCode = '02535'"));
    // Taken after the deletion, so that a second run bringing the deleted zip code back would
    // raise the count and fail below.
    const int zips = Count(QStringLiteral("ZipCodes"));
    // Emptied by hand, so that names left from the first run cannot be mistaken for tables made by
    // the second.
    created.clear();
    EXPECT_FALSE(EnsureReferenceTables(Tbls(), &created));
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("ZipCodes")), zips);
    db::Query odometer(Db(), QStringLiteral("SELECT Description FROM Lookup WHERE TableName = 'ODOMETERCODE' AND Code = 'ACT'"));
    odometer.Open();
    EXPECT_EQ(odometer.FieldAt(0)->AsString(), QStringLiteral("MINE"));

    // Only a table that went missing is made again.
    Db()->DropTable(QStringLiteral("MaTwnMap"));
    EXPECT_TRUE(EnsureReferenceTables(Tbls(), &created));
    EXPECT_EQ(created, QStringList{QStringLiteral("MaTwnMap")});
    EXPECT_EQ(Count(QStringLiteral("MaTwnMap")), ShippedRowCount(QStringLiteral("MaTwnMap")));
}

// The existing table has the shipped layout but a single row of its own. Were the shipped rows
// added or the table replaced, the final count of 1 would no longer hold.
TEST_F(ReferenceDataTest, ATableThatExistsIsLeftAsItIs)
{
    Db()->CreateTable(TableDefFromLayout(*FindTableLayout(QStringLiteral("Lookup"))));
    Db()->Execute(QStringLiteral("INSERT INTO Lookup (TableName, Code, Description) VALUES ('REASON', 'OWN', 'CLERK')"));
    QStringList created;
    EnsureReferenceTables(Tbls(), &created);
    EXPECT_FALSE(created.contains(QStringLiteral("Lookup")));
    // One table already present must not keep the others from being made, so exactly one name is
    // missing from the list.
    EXPECT_EQ(created.size(), ShippedNames().size() - 1);
    EXPECT_EQ(Count(QStringLiteral("Lookup")), 1);
}

// Every shipped file loads into its own layout, and every file compiled in belongs to a
// shipped table (the garage file aside).
TEST_F(ReferenceDataTest, EveryShippedFileMatchesItsLayout)
{
    for (const TableLayout* layout : ShippedReferenceLayouts()) {
        SCOPED_TRACE(layout->Name.toStdString());
        const QByteArray rows = ShippedReferenceRows(layout->Name);
        ASSERT_FALSE(rows.isEmpty());
        try {
            // EnsureReferenceTables has not run in this test, so each table is still missing and
            // true is expected. Catching inside the loop lets one run name every file that does
            // not load.
            EXPECT_TRUE(CreateReferenceTable(*Db(), *layout, rows));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // The ":/" path lists the files compiled into the program, so this loop checks the opposite
    // direction: from each file to a layout, where the loop above went from each layout to its
    // rows.
    const QStringList files = QDir(QStringLiteral(":/reference")).entryList(QDir::Files);
    for (const QString& file : files) {
        // The garage file, the deal import's map and the posting template elements are
        // files, not tables.
        if (file == QLatin1String(GarageTownFileName) || file == QLatin1String(ImportMapFileName)
            || file == QLatin1String(PostingElementsFileName))
            continue;
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.endsWith(QLatin1String(".csv")));
        // Cuts off the four characters of ".csv": "Lookup.csv" asks for the layout "Lookup".
        const TableLayout* layout = FindTableLayout(file.chopped(4));
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(ShippedNames().contains(layout->Name));
        // Compares letter for letter, so a file name differing from its table only in case fails
        // here, whatever the look-up accepts.
        EXPECT_EQ(layout->Name + QStringLiteral(".csv"), file) << "the file is named as its table";
    }
}

TEST_F(ReferenceDataTest, RowsThatDoNotFitTheLayoutStopTheTableAndLeaveNothingOfIt)
{
    // A small layout with one column of each kind the rows are checked for: a text of limited
    // length, a whole number and a flag, plus a key that must be unique.
    const QList<TableLayout> layouts = ParseSchemaText(QStringLiteral("TABLE Codes\nFOLDER TBLS\nSHIPPED\n"
                                                                      "COLUMN Code CHAR(3)\nCOLUMN Rank INTEGER\n"
                                                                      "COLUMN Offered BOOLEAN\nKEY Code\n"),
                                                       QStringLiteral("test"));
    // Refers into the list above, which therefore has to stay alive and unchanged for the whole
    // test.
    const TableLayout& codes = layouts.first();
    struct Case {
        const char* name;
        QByteArray csv;
        int line; // 0: the file as a whole
        const char* mentions;
    };
    const Case cases[] = {
        {"no header", "", 0, "header"},
        {"a header of other columns", "Code,Rank\nA,1\n", 1, "Code,Rank,Offered"},
        {"a header in another order", "Rank,Code,Offered\n1,A,True\n", 1, "Code,Rank,Offered"},
        {"a line with a field too few", "Code,Rank,Offered\nA,1,True\nB,2\n", 3, "2 fields"},
        {"a line with a field too many", "Code,Rank,Offered\nA,1,True,x\n", 2, "4 fields"},
        {"a text longer than its column", "Code,Rank,Offered\nABCD,1,True\n", 2, "Code"},
        {"a rank that is no whole number", "Code,Rank,Offered\nA,1.5,True\n", 2, "Rank"},
        {"a rank with blanks", "Code,Rank,Offered\nA, 1,True\n", 2, "Rank"},
        {"a flag that is neither True nor False", "Code,Rank,Offered\nA,1,Yes\n", 2, "Offered"},
        {"a key given twice", "Code,Rank,Offered\nA,1,True\nB,2,False\nA,3,True\n", 4, ""},
        {"a quote left open", "Code,Rank,Offered\n\"A,1,True\n", 2, "quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CreateReferenceTable(*Db(), codes, c.csv);
            ADD_FAILURE() << "no error";
        } catch (const ReferenceDataError& e) {
            // An open quote is a fault of the CSV text rather than of the layout, yet it too must
            // arrive as ReferenceDataError, naming the table as well as the line.
            EXPECT_EQ(e.Table, QStringLiteral("Codes"));
            EXPECT_EQ(e.Line, c.line);
            EXPECT_TRUE(e.Problem.contains(QLatin1String(c.mentions))) << e.what();
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("Codes, line %1: ").arg(c.line)));
        }
        // The next case depends on this as well: for a table that exists CreateReferenceTable
        // returns false instead of throwing, so a leftover Codes would turn the following cases
        // into "no error".
        EXPECT_FALSE(Db()->TableExists(QStringLiteral("Codes")));
        EXPECT_FALSE(Db()->InTransaction());
    }

    // The same table with good rows: blank values are stored as nothing.
    ASSERT_TRUE(CreateReferenceTable(*Db(), codes, "Code,Rank,Offered\nA,1,True\nB,,false\n\"C\",3,\n"));
    db::Query q(Db(), QStringLiteral("SELECT Code, Rank, Offered FROM Codes ORDER BY Code"));
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        // The null check comes before AsString, so that a value never stored shows as "-" and
        // cannot pass for a stored one.
        rows << QStringLiteral("%1/%2/%3").arg(q.FieldAt(0)->AsString(), q.FieldAt(1)->IsNull() ? "-" : q.FieldAt(1)->AsString(),
                                              q.FieldAt(2)->IsNull() ? "-" : q.FieldAt(2)->AsString());
    }
    // B has a blank rank and C a blank flag, both read back as null. B's flag also shows that a
    // lower-case "false" is accepted, and C's quotes are not part of its code.
    EXPECT_EQ(rows, (QStringList{"A/1/True", "B/-/False", "C/3/-"}));
    EXPECT_FALSE(CreateReferenceTable(*Db(), codes, "Code,Rank,Offered\nD,4,True\n")) << "it exists now";
    // Had row D been added to the existing table, this would be 4.
    EXPECT_EQ(Count(QStringLiteral("Codes")), 3);
}

TEST_F(ReferenceDataTest, TheGarageFileIsPutBesideGarTownOnlyWhileTheTableIsMissing)
{
    struct Case {
        const char* name;
        const char* ownFile;   // a garage file already in the folder, or nullptr
        bool garTownExists;
        bool shippedFileWritten;
    };
    const Case cases[] = {
        {"a fresh folder", nullptr, false, true},
        {"a garage file of its own, in other letters", "gar_town.csv", false, false},
        {"a garage file waiting under its own name", "GAR_TOWN.CSV", false, false},
        {"GarTown made already", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the tables and files of the previous case; a GarTown or garage file left over
        // would decide the next one.
        QDir(Tbls()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Tbls()));
        if (c.ownFile)
            WriteFile(Tbls() + QLatin1Char('/') + QLatin1String(c.ownFile), "CITY,GARAGE,CODE,ZIPCODE,ACTION\n");
        if (c.garTownExists)
            Db()->CreateTable(TableDefFromLayout(*FindTableLayout(QStringLiteral("GarTown"))));
        EnsureReferenceTables(Tbls());

        const QString shipped = Tbls() + QStringLiteral("/GAR_TOWN.CSV");
        // Existence alone proves nothing: one case puts its own file under this very name, and
        // where file names ignore case "gar_town.csv" answers to it as well. The content decides.
        const bool written = QFile::exists(shipped) && ReadFile(shipped) == ShippedGarageFile();
        EXPECT_EQ(written, c.shippedFileWritten);
        if (c.ownFile) {
            EXPECT_EQ(ReadFile(Tbls() + QLatin1Char('/') + QLatin1String(c.ownFile)),
                      QByteArray("CITY,GARAGE,CODE,ZIPCODE,ACTION\n"));
            QStringList garageFiles = QDir(Tbls()).entryList({QStringLiteral("*.csv"), QStringLiteral("*.CSV")}, QDir::Files);
            // The same call ships the import map into this folder, so it is left out before
            // counting. One remaining file means no second garage file was put beside the folder's
            // own, even where upper and lower case make two names.
            garageFiles.removeAll(QLatin1String(ImportMapFileName));
            EXPECT_EQ(garageFiles.size(), 1);
        }
    }
}

// The deal import's map and the posting template elements are the dealership's to edit:
// put into the tables folder when they are not there, never over its own.
TEST_F(ReferenceDataTest, TheEditableFilesAreShippedOnceAndADealershipsOwnAreKept)
{
    const struct {
        const char* name;
        const char* shippedStart;
    } files[] = {
        {ImportMapFileName, "Description,Registration column,Import column\r\nControl,Control,Control\r\n"},
        {PostingElementsFileName, "SeqNo,ElementType,DisplayDescription,"},
    };
    // Each file goes through three runs: missing, replaced by the dealership's own text, and
    // deleted again. The last shows that only the file's presence counts, not whether it was
    // shipped before.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        QDir(Tbls()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Tbls()));
        const QString path = Tbls() + QLatin1Char('/') + QLatin1String(f.name);
        EnsureReferenceTables(Tbls());
        EXPECT_TRUE(ReadFile(path).startsWith(f.shippedStart));
        WriteFile(path, "own,file\n");
        EnsureReferenceTables(Tbls());
        EXPECT_EQ(ReadFile(path), QByteArray("own,file\n"));
        QFile::remove(path);
        EnsureReferenceTables(Tbls());
        EXPECT_TRUE(ReadFile(path).startsWith(f.shippedStart));
    }
}

} // namespace
