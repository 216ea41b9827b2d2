// The inventory tables: creation at start-up, the one-time layout upgrade of the range
// tables, the start-up steps and the yearly decal series.

#include "InventoryTest.h"

#include "InvTblBuilder.h"

#include "data/TableBuilder.h"
#include "env/TAutoLog.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Puts data folders into known states (empty, an older layout, rows that cannot be copied,
// repeated serials), runs the ensure functions on them and reads the result back from the
// database. The expected layouts are checked in two stages: one test compares the registered
// layouts with literal text, and ExpectLayout then compares real tables with those registered
// layouts. A folder's tests usually call an ensure function twice, because what the second start
// does matters as much as the first. The last steps tested, the start-up callbacks and the decal
// refresh, work on the fixture's own databases and, for the decals, on a fixed clock.
const char* const InventoryTables[] = {"MAIMST", "MAILOCMST", "MAIDET", "MAIOMST",
                                       "MAIODTL", "MAI7COMM", "MASHIP", "MAIHST", "MAIREGSAV"};

// Each function takes the folder with its trailing slash and returns true only when it created the
// table. A table that was already there gives false, even when the call has just rebuilt it or
// changed its index, so the result cannot be used to detect an upgrade.
bool (*const Ensures[])(const QString&) = {InvEnsureMasterTable,      InvEnsureLocMasterTable, InvEnsureDetailTable,
                                           InvEnsureOrderMasterTable, InvEnsureOrderDetailTable, InvEnsureCommTable,
                                           InvEnsureShipTable,        InvEnsureHistoryTable,   InvEnsureRegSaveTable};

// Compares a table as the database reports it with its registered layout. Column order counts,
// because the lists are compared as they stand, while the indexes are sorted first since their
// order carries no meaning. The index text holds only name and fields, so a change of uniqueness
// does not show here; the item table test looks at that separately.
void ExpectLayout(const std::shared_ptr<db::Database>& database, const QString& table)
{
    SCOPED_TRACE(table.toStdString());
    const TableLayout* layout = FindTableLayout(table);
    // ASSERT_NE leaves only this helper when the layout is not registered. It protects the
    // dereference below, and a caller that loops over tables still goes on to the next one.
    ASSERT_NE(layout, nullptr);
    const db::TableDef want = TableDefFromLayout(*layout);
    const db::TableDef have = database->ReadTableDef(table);
    QStringList wantColumns, haveColumns;
    for (const auto& c : want.Columns())
        wantColumns << c.name + ' ' + c.TypeText();
    for (const auto& c : have.Columns())
        haveColumns << c.name + ' ' + c.TypeText();
    EXPECT_EQ(haveColumns, wantColumns);
    EXPECT_EQ(have.PrimaryKey(), want.PrimaryKey());
    QStringList wantIndexes, haveIndexes;
    for (const auto& i : want.Indexes())
        wantIndexes << i.name + ':' + i.fields.join(',');
    for (const auto& i : have.Indexes())
        haveIndexes << i.name + ':' + i.fields.join(',');
    wantIndexes.sort();
    haveIndexes.sort();
    EXPECT_EQ(haveIndexes, wantIndexes);
}

} // namespace

// Holds the registered layouts to literal text. ExpectLayout takes its expectation from the same
// layouts the tables are compared with, so an accidental edit of a layout would pass there and is
// caught only by this list. A deliberate layout change has to be entered here too.
TEST_F(InventoryTest, TheLayoutsAreThoseOfTheCreatingStatements)
{
    struct Case {
        const char* table;
        const char* columns; // every column "name type", in order
        const char* key;
        const char* indexes;
    };
    const Case cases[] = {
        {"MAIMST",
         "IvMasterID INTEGER,KPEL50A0 CHAR(1),IvCompanyID INTEGER,IvTagType CHAR(4),IvMonth INTEGER,IvSeries CHAR(5),"
         "IvColor CHAR(1),IvSerialBeg CHAR(10),IvSerialEnd CHAR(10),IvCount INTEGER,IvAvailable INTEGER,IvIssued INTEGER,"
         "IvDamaged INTEGER,IvMissing INTEGER,IvStolen INTEGER,IvReserved INTEGER,IvReturned INTEGER,IvRcvdDate DATE,"
         "IvModDate DATE,IvClerk CHAR(8)",
         "IvMasterID",
         "IvSerIdx:IvTagType,IvSeries,IvMonth,IvSerialBeg;IvTypeIdx:IvTagType,IvSeries,IvMonth,IvRcvdDate;"
         "byCompanyTypeSer:IvCompanyID,IvTagType,IvSeries,IvMonth,IvSerialBeg"},
        {"MAILOCMST",
         "IvLocMasterID INTEGER,KPEL50A0 CHAR(1),IvMasterID INTEGER,LocationID INTEGER,IvTagType CHAR(4),IvMonth INTEGER,"
         "IvSeries CHAR(5),IvColor CHAR(1),IvSerialBeg CHAR(10),IvSerialEnd CHAR(10),IvCount INTEGER,IvAvailable INTEGER,"
         "IvIssued INTEGER,IvDamaged INTEGER,IvMissing INTEGER,IvStolen INTEGER,IvReserved INTEGER,IvReturned INTEGER,"
         "IvRcvdDate DATE,IvModDate DATE,IvClerk CHAR(8)",
         "IvLocMasterID", "byLocID:LocationID,IvTagType,IvSeries,IvMonth;byMasterLocSer:IvMasterID,LocationID,IvSerialBeg"},
        {"MAIDET",
         "IvDetailID AUTOINC,IvMasterID INTEGER,IvLocMasterID INTEGER,KPEL50A0 CHAR(1),IvSerial CHAR(10),IvStat CHAR(1),"
         "IvControlID CHAR(8),IvModDate DATE,IvClerk CHAR(8),IvReason CHAR(2)",
         "IvDetailID",
         "byLocMaster:IvLocMasterID,IvDetailID;byLocStatus:IvLocMasterID,IvStat;byMaster:IvMasterID,IvDetailID;"
         "bySerial:IvSerial;byStatus:IvMasterID,IvStat"},
        {"MAIREGSAV", "CompanyId INTEGER,Control CHAR(8),SavedAt TIMESTAMP", "CompanyId,Control", ""},
        {"MAIHST",
         "IvHistoryID AUTOINC,IvDetailID INTEGER,IvDateTime TIMESTAMP,IvAction CHAR(1),IvOldStat CHAR(1),IvNewStat CHAR(1),"
         "LocationID INTEGER,IvClerk CHAR(8)",
         "IvHistoryID", "byDetailID:IvDetailID"},
        {"MAIOMST",
         "CompanyId INTEGER,OrderID AUTOINC,LocationId INTEGER,OrderDate DATE,PoNumber CHAR(7),RMVOrderId CHAR(30),"
         "ReceiveDate DATE,Status CHAR(1)",
         "CompanyId,OrderID", "byOrderIDDesc:OrderID"},
        {"MAIODTL",
         "MasterId INTEGER,DetailId AUTOINC,IvTagType CHAR(4),IvSeries CHAR(5),IvMonth INTEGER,UnitCount INTEGER,"
         "TotalCount INTEGER,Status CHAR(1)",
         "MasterId,DetailId", "byTagType:IvTagType"},
        {"MAI7COMM",
         "RecordId AUTOINC,MachineCode CHAR(8),State CHAR(4),CompanyCode CHAR(8),UserId CHAR(8),TransType CHAR(4),TransStatus CHAR(2),"
         "InvOrdNum CHAR(12),Version CHAR(5),FirstReStatus CHAR(1),InPoNum CHAR(7),PoDate CHAR(8),PoStatus CHAR(1),"
         "OutPoNum CHAR(7),INVPoItems BLOB,LastName CHAR(30),FirstName CHAR(15),AddressStreet1 CHAR(30),"
         "AddressStreet2 CHAR(20),PhoneNumber CHAR(20),City CHAR(30),StateZip CHAR(15),EmailAddress CHAR(30),"
         "EmailAddressO CHAR(20),Msg1 CHAR(80),Msg2 CHAR(80),Msg3 CHAR(80),Msg4 CHAR(80),Msg5 CHAR(80),Msg6 CHAR(80),"
         "Msg7 CHAR(80),Msg8 CHAR(80),Msg9 CHAR(80),Msg10 CHAR(80)",
         "RecordId", ""},
        {"MASHIP",
         "CompanyId INTEGER,KELBCode CHAR(8),DMVCode CHAR(9),LastName CHAR(30),FirstName CHAR(15),Addresstreet1 CHAR(30),"
         "AddressStreet2 CHAR(20),PhoneNumber CHAR(20),City CHAR(20),EmailAddress CHAR(50),State CHAR(20),Zip CHAR(12)",
         "CompanyId", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const TableLayout* layout = FindTableLayout(QString::fromLatin1(c.table));
        ASSERT_NE(layout, nullptr);
        // The list must hold exactly this one folder, so a layout registered for a second folder
        // as well fails here.
        EXPECT_EQ(layout->Folders, QStringList{QStringLiteral("DATA")});
        QStringList columns;
        for (const ColumnLayout& column : layout->Columns)
            columns << column.Name + ' ' + column.TypeText();
        EXPECT_EQ(columns.join(','), QString::fromLatin1(c.columns));
        EXPECT_EQ(layout->Key.join(','), QString::fromLatin1(c.key));
        QStringList indexes;
        for (const IndexLayout& index : layout->Indexes)
            indexes << index.Name + ':' + index.Fields.join(',');
        indexes.sort();
        EXPECT_EQ(indexes.join(';'), QString::fromLatin1(c.indexes));
    }
}

// Covers both halves of a normal life: the first pass must report every table as created, the
// second must report none and leave the layouts as they were.
TEST_F(InventoryTest, AFirstStartCreatesTheNineTablesAndRebuildsNothing)
{
    // The folder is a plain string prefix, so the slash at the end is needed for names such as JQW
    // to be appended to it.
    const QString folder = DataRoot() + QStringLiteral("FRESH/");
    for (auto ensure : Ensures)
        EXPECT_TRUE(ensure(folder));
    const auto database = db::Database::ForFolder(folder);
    for (const char* table : InventoryTables)
        ExpectLayout(database, QString::fromLatin1(table));
    // Only the two range tables have a version row; the other seven tables are created without
    // one. The rows are written on creation as well, which is what keeps the next start from
    // treating a new table as an old one.
    EXPECT_EQ(Rows(database, "SELECT TableName, Version FROM InvLayoutVersion ORDER BY TableName"),
              (QStringList{"MAILOCMST/Ver300", "MAIMST/Ver300"}));

    // The next start finds them all current.
    for (auto ensure : Ensures)
        EXPECT_FALSE(ensure(folder));
    for (const char* table : InventoryTables)
        ExpectLayout(database, QString::fromLatin1(table));
    // JQW is where a rebuild puts the previous table, so its absence shows that neither pass
    // rebuilt anything.
    EXPECT_FALSE(QDir(folder + QStringLiteral("JQW")).exists());
}

// The old table has no version row, and that marks it for the rebuild. The test follows one column
// of each kind: kept (IvCount), added (IvMonth) and dropped (IvOldNote).
TEST_F(InventoryTest, AnOlderRangeTableIsRebuiltOnceKeepingTheColumnsOfTheSameName)
{
    const QString folder = DataRoot() + QStringLiteral("OLD/");
    const auto database = db::Database::ForFolder(folder);
    database->CreateTable(db::TableDef("MAIMST")
                              .AddColumns("IvMasterID INTEGER, IvCompanyID INTEGER, IvTagType CHAR(4), IvSeries CHAR(5), "
                                          "IvSerialBeg CHAR(10), IvCount INTEGER, IvOldNote CHAR(10)")
                              .SetPrimaryKey({"IvMasterID"}));
    // The values go in by position, in the order of the seven columns above. The null serial of
    // the second row is there to show that a null survives the copy: Rows joins fields with a
    // slash and shows null as nothing, hence the double slash in 2/DEC/2024//40/none.
    database->Execute("INSERT INTO MAIMST VALUES (1, 1, 'PAN', 'PAN', '123AA', 5, 'first'), "
                      "(2, 1, 'DEC', '2024', NULL, 40, 'second')");

    // False although the table is rebuilt by this very call, since it existed before.
    EXPECT_FALSE(InvEnsureMasterTable(folder));
    ExpectLayout(database, "MAIMST");
    // Columns of the same name keep their values; IvMonth is new and empty; IvOldNote is gone.
    EXPECT_EQ(Rows(database, "SELECT IvMasterID, IvTagType, IvSeries, IvSerialBeg, IvCount, COALESCE(IvMonth, 'none') "
                             "FROM MAIMST ORDER BY IvMasterID"),
              (QStringList{"1/PAN/PAN/123AA/5/none", "2/DEC/2024//40/none"}));
    // The previous table lies in the archive.
    const auto archive = db::Database::ForFolder(folder + QStringLiteral("JQW/"));
    // The dropped column can still be read here, so the archive holds the old table with its old
    // layout and not a copy of the new one.
    EXPECT_EQ(Rows(archive, "SELECT IvMasterID, IvOldNote FROM MAIMST ORDER BY IvMasterID"),
              (QStringList{"1/first", "2/second"}));

    // It runs once: the next start keeps the rows added since and the archive as it was.
    database->Execute("INSERT INTO MAIMST (IvMasterID, IvTagType) VALUES (3, 'CON')");
    // A second rebuild would archive the table in its new layout, without IvOldNote, and the notes
    // would be lost. Row 3 was added after the upgrade and must still be there as well.
    EXPECT_FALSE(InvEnsureMasterTable(folder));
    EXPECT_EQ(Rows(database, "SELECT IvMasterID FROM MAIMST ORDER BY IvMasterID"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Rows(archive, "SELECT IvMasterID, IvOldNote FROM MAIMST ORDER BY IvMasterID"),
              (QStringList{"1/first", "2/second"}));
}

// Checks that a rebuild is all or nothing. After the exception the source table, the earlier
// archive and the missing version record must all be as before, because the next start decides
// from them whether to try again.
TEST_F(InventoryTest, AFailedRebuildLeavesThePreviousTablesAndRunsAgainNextTime)
{
    const QString folder = DataRoot() + QStringLiteral("BROKEN/");
    const auto database = db::Database::ForFolder(folder);
    // An older location table without a key, holding the same id twice: its rows cannot
    // go into the new table.
    database->CreateTable(db::TableDef("MAILOCMST").AddColumns("IvLocMasterID INTEGER, LocationID INTEGER, IvNote CHAR(5)"));
    // Both rows carry id 7, which the old table allows because it has no key. In the new layout
    // IvLocMasterID is the primary key, so the second row is refused in the middle of the copy.
    database->Execute("INSERT INTO MAILOCMST VALUES (7, 1, 'a'), (7, 2, 'b')");
    const auto archive = db::Database::ForFolder(folder + QStringLiteral("JQW/"));
    // An archive from an earlier time is put in place first. Its single row shows whether the
    // failed attempt has already overwritten it.
    archive->CreateTable(db::TableDef("MAILOCMST").AddColumns("IvLocMasterID INTEGER, IvNote CHAR(5)"));
    archive->Execute("INSERT INTO MAILOCMST VALUES (1, 'older')");

    EXPECT_THROW(InvEnsureLocMasterTable(folder), EDatabaseError);
    EXPECT_EQ(database->ColumnNames("MAILOCMST"), (QStringList{"IvLocMasterID", "LocationID", "IvNote"}));
    // Sorted by LocationID because the two ids are equal and would leave the order open.
    EXPECT_EQ(Rows(database, "SELECT IvLocMasterID, LocationID, IvNote FROM MAILOCMST ORDER BY LocationID"),
              (QStringList{"7/1/a", "7/2/b"}));
    EXPECT_EQ(Rows(archive, "SELECT IvLocMasterID, IvNote FROM MAILOCMST"), QStringList{"1/older"});
    // Had the version been recorded before the copy succeeded, the next start would take the old
    // table for a current one and never upgrade it.
    EXPECT_FALSE(database->TableExists("InvLayoutVersion"));

    // Once the rows can go in, the next start upgrades it.
    database->Execute("UPDATE MAILOCMST SET IvLocMasterID = 8 WHERE LocationID = 2");
    EXPECT_FALSE(InvEnsureLocMasterTable(folder));
    ExpectLayout(database, "MAILOCMST");
    EXPECT_EQ(Rows(database, "SELECT IvLocMasterID, LocationID FROM MAILOCMST ORDER BY IvLocMasterID"),
              (QStringList{"7/1", "8/2"}));
}

// Runs the two callbacks as the start-up code would, through the steps structure, and checks the
// certificate step both without an inventory module and with one already present.
TEST_F(InventoryTest, StartUpStepsEnsureTheTablesAndDropTheCertificateMasters)
{
    TableBuilderSteps steps;
    InstallInventoryTableSteps(steps);
    ASSERT_TRUE(steps.InventoryTables);
    ASSERT_TRUE(steps.DeleteRegCertMasters);

    const auto data = Data();
    // Two of the tables are removed so that the step has something to do; with all of them present
    // it could do nothing and still pass.
    data->DropTable("MAIHST");
    data->DropTable("MASHIP");
    steps.InventoryTables();
    ExpectLayout(data, "MAIHST");
    ExpectLayout(data, "MASHIP");

    // The UR1D rows belong to companies 1 and 2, and both must go: the clean-up is by tag type and
    // does not stop at the selected company. DEC and TMS rows must stay.
    data->Execute("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries) VALUES "
                  "(1, 1, 'UR1D', 'UR1D'), (2, 2, 'UR1D', 'UR1D'), (3, 1, 'DEC', '2024'), (4, 1, 'TMS', 'TMS')");
    // Without the program's module the step makes one of its own.
    m_inv.reset();
    // The fixture lets go of its own reference before the context frees the module, so that it is
    // not left with one to a module that is gone.
    Context().Free<TdmPELLOXInv>();
    steps.DeleteRegCertMasters();
    EXPECT_EQ(Rows(data, "SELECT IvMasterID, IvTagType FROM MAIMST ORDER BY IvMasterID"),
              (QStringList{"3/DEC", "4/TMS"}));
    // The module's query is the decal list again afterwards.
    CreateInventoryModules(Context());
    // The fixture needs the new module's pointer before Inv() is used again below.
    m_inv = dmPELLOXInv.get();
    data->Execute("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType) VALUES (5, 1, 'UR1D')");
    Inv().DeleteRegCertMasters();
    Inv().convMaster()->Open();
    // Rows 3 (DEC) and 4 (TMS) are left in the table, yet one record is expected. Two would mean
    // that the query still held something other than the decal selection after the delete.
    EXPECT_EQ(Inv().convMaster()->RecordCount(), 1);
    EXPECT_EQ(Rows(data, "SELECT COUNT(*) FROM MAIMST WHERE IvTagType = 'UR1D'"), QStringList{"0"});
}

// Each case starts with the same rows and differs in the date and in the decals left for 2025. In
// March 2025 the series run from 2025 to 2030 and the ranges to 2027; from 1 October both reach
// one year further, to 2031 and 2028. Years before the current one are removed, even the 2024
// range with 500 decals left.
TEST_F(InventoryTest, DecalRefreshFollowsTheCalendarAndWarnsWhenDecalsRunLow)
{
    struct Case {
        const char* label;
        QDate today;
        // The warning starts at 20: 21 left gives none, 20 left gives one.
        int left2025; // decals left in the company's 2025 range
        const char* series;  // MaIvSer DEC years afterwards
        const char* masters; // the company's DEC ranges afterwards: year/available/clerk
        const char* warning; // empty: none
    };
    const Case cases[] = {
        {"15 March, plenty", QDate(2025, 3, 15), 21, "2025 2026 2027 2028 2029 2030",
         "2025/21/CLERK0 2026/0/SYSTEM 2027/0/SYSTEM", ""},
        {"15 March, at the interval", QDate(2025, 3, 15), 20, "2025 2026 2027 2028 2029 2030",
         "2025/20/CLERK0 2026/0/SYSTEM 2027/0/SYSTEM",
         "20 decals left for the year 2025.\r\rPlease order decals before the inventory runs out."},
        {"1 October", QDate(2025, 10, 1), 3, "2025 2026 2027 2028 2029 2030 2031",
         "2025/3/CLERK0 2026/0/SYSTEM 2027/0/SYSTEM 2028/0/SYSTEM",
         "3 decals left for the year 2025.\r\rPlease order decals before the inventory runs out."},
    };
    // The refresh works for the selected company, so this has to be set before it runs.
    Global->SetCompanySel(1);
    const auto data = Data();
    const auto tbls = Tbls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Clock::SetFixed(QDateTime(c.today, QTime(8, 0)));
        // Both tables are emptied for every case; otherwise the years added by one case would
        // still be there in the next, and the fixed ids would collide.
        data->Execute("DELETE FROM MAIMST");
        tbls->Execute("DELETE FROM MaIvSer");
        tbls->Execute("INSERT INTO MaIvSer VALUES ('DEC', '2019', '2019'), ('PAS', 'PEV', 'ELECTRIC VEHICLE')");
        // Row 2 is the current year's range and must keep its clerk and count, which shows that
        // existing ranges are not replaced. Row 3 has a past year but belongs to company 2, and
        // row 4 is another type, so neither may be touched.
        data->Execute("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvAvailable, IvClerk) VALUES "
                      "(1, 1, 'DEC', '2024', 500, 'CLERK0'), (2, 1, 'DEC', ?, ?, 'CLERK0'), "
                      "(3, 2, 'DEC', '2023', 5, 'CLERK0'), (4, 1, 'TMS', 'TMS', 7, 'CLERK0')",
                      {QStringLiteral("2025"), c.left2025});
        // Without this the prompt of the second case would be counted in the third.
        m_prompts->Clear();

        InvRefreshDecalSeries();

        EXPECT_EQ(Rows(tbls, "SELECT IvSeries FROM MaIvSer WHERE IvTagType = 'DEC' ORDER BY IvSeries").join(' '),
                  QString::fromLatin1(c.series));
        // The description of a decal year is the year itself, so the same text serves for both
        // columns.
        EXPECT_EQ(Rows(tbls, "SELECT IvDescription FROM MaIvSer WHERE IvTagType = 'DEC' ORDER BY IvSeries").join(' '),
                  QString::fromLatin1(c.series));
        EXPECT_EQ(Rows(tbls, "SELECT IvSeries FROM MaIvSer WHERE IvTagType <> 'DEC'"), QStringList{"PEV"});
        EXPECT_EQ(Rows(data, "SELECT IvSeries, IvAvailable, IvClerk FROM MAIMST WHERE IvCompanyID = 1 AND "
                             "IvTagType = 'DEC' ORDER BY IvSeries")
                      .join(' '),
                  QString::fromLatin1(c.masters));
        // New ranges are dated today; other companies and other types stay as they were.
        EXPECT_EQ(Rows(data, "SELECT IvRcvdDate, IvModDate, IvCount FROM MAIMST WHERE IvClerk = 'SYSTEM'").value(0),
                  c.today.toString("MM/dd/yyyy") + '/' + c.today.toString("MM/dd/yyyy") + "/0");
        EXPECT_EQ(Rows(data, "SELECT IvMasterID FROM MAIMST WHERE IvMasterID IN (3, 4)"), (QStringList{"3", "4"}));
        if (*c.warning) {
            // The checks below read the last and the first prompt, so there must be exactly one.
            // The empty ranges added for later years raise no warning of their own.
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            EXPECT_EQ(m_prompts->LastText(), QString::fromLatin1(c.warning));
            EXPECT_EQ(m_prompts->Asked().first().kind, mtWarning);
        } else {
            EXPECT_TRUE(m_prompts->Asked().isEmpty());
        }
    }
}

// Two starts on the same old table: the first finds repeated serials and must leave the index
// alone, the second finds them corrected and must make it unique. A start may never fail or delete
// items because of repeated serials.
TEST_F(InventoryTest, AnOlderItemTableGetsItsUniqueSerialIndexUnlessASerialIsThereTwice)
{
    const QString folder = DataRoot() + QStringLiteral("OLDER/");
    const auto database = db::Database::ForFolder(folder);
    // The item table as older versions made it: a plain serial index.
    database->Execute("CREATE TABLE MAIDET (IvDetailID INTEGER PRIMARY KEY AUTOINCREMENT, IvMasterID INTEGER, "
                      "IvLocMasterID INTEGER, KPEL50A0 CHAR(1), IvSerial VARCHAR(10), IvStat VARCHAR(1), "
                      "IvControlID VARCHAR(8), IvModDate DATE, IvClerk VARCHAR(8), IvReason VARCHAR(2))");
    database->CreateIndex("MAIDET", db::IndexDef{"bySerial", {"IvSerial"}, false, false});
    // 100AA and 100AB are each there twice, and so is the null serial. The log must speak of 2
    // serials, not 3, because items without a serial do not count as repeated.
    database->Execute("INSERT INTO MAIDET (IvMasterID, IvSerial, IvStat) VALUES (1, '100AA', 'A'), (1, '100AB', 'A'), "
                      "(2, '100AA', 'R'), (2, '100AB', 'A'), (3, NULL, 'A'), (3, NULL, 'A')");
    // Reads the definition afresh on every call, so it sees an index that was replaced in between.
    // A missing index counts as not unique.
    const auto serialIndexUnique = [&] {
        const db::TableDef def = database->ReadTableDef("MAIDET");
        const db::IndexDef* index = def.FindIndex("bySerial");
        return index && index->unique;
    };
    TAutoLog builderLog;
    builderLog.SetLogFilePath(m_app->LogsFolder());
    // The file may hold lines from earlier runs; removing it makes sure that the text found below
    // was written by this call.
    QFile::remove(builderLog.FullFileName());

    // Serials twice: the data root still opens, its rows stay, the log names them.
    EXPECT_NO_THROW(EXPECT_FALSE(InvEnsureDetailTable(folder)));
    EXPECT_FALSE(serialIndexUnique());
    EXPECT_EQ(Rows(database, "SELECT COUNT(*) FROM MAIDET"), QStringList{"6"});
    const QString log = QString::fromUtf8(ReadFile(builderLog.FullFileName()));
    EXPECT_TRUE(log.contains("Creating tables: MAIDET holds 2 serials more than once (100AA, 100AB); its serial index "
                             "stays non-unique until the items are corrected."))
        << qPrintable(log);

    // Once they are corrected, the next start makes the index unique.
    database->Execute("DELETE FROM MAIDET WHERE IvMasterID = 2");
    EXPECT_FALSE(InvEnsureDetailTable(folder));
    // The two null serials are still in the table, and the unique index must accept them.
    EXPECT_TRUE(serialIndexUnique());
    EXPECT_THROW(database->Execute("INSERT INTO MAIDET (IvMasterID, IvSerial) VALUES (4, '100AA')"), std::exception);
}
