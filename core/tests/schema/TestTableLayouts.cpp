/*
 * Compares the table layouts the program carries with expectations written out by hand: columns,
 * keys, markers, folders, indexes, types and where the data comes from. Layouts are reached by
 * name through FindTableLayout or walked through AllTableLayouts, and small helpers turn the
 * compact strings of the expectation tables into lists. The first test also walks the layouts in
 * reverse, so a table without an expectation row fails. A deliberate schema change therefore has
 * to be made here as well.
 */
#include "schema/SchemaLayouts.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Empty parts are dropped, so an empty string gives an empty list, which is how a row says "no
// key" or "no memos". Dropping happens before trimming, so a part made only of blanks would
// survive as an empty item.
QStringList Split(const char* text)
{
    QStringList items;
    for (const QString& item : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

// Keeps column order, so a caller can cut the result by position.
QStringList Names(const QList<ColumnLayout>& columns)
{
    QStringList names;
    for (const ColumnLayout& c : columns)
        names << c.Name;
    return names;
}

// For tests that need the table to exist. Throwing on an unknown name makes the test fail with
// that name, and callers can use the reference without a null check.
const TableLayout& Layout(const char* name)
{
    const TableLayout* table = FindTableLayout(QString::fromLatin1(name));
    if (!table)
        throw std::runtime_error(std::string("no layout for ") + name);
    return *table;
}

TEST(TableLayouts, EveryTableHasItsColumnsKeyMarkerAndFolders)
{
    const char* const dataAndBase = "DATA, DATA/BASE";
    struct Case {
        const char* table;
        const char* folders;
        int created;     // columns of the creating statement
        int added;       // columns appended later
        const char* first;
        const char* last; // last column once the added ones are there
        // Field order is part of the expectation, as the lists are compared item by item.
        const char* key;
        const char* marker;
        // False has two meanings: the table has no marker, as with MALIENHD, or it has one that is
        // declared untested, as with MAREGTLST, MAOWNER and MARECOVR.
        bool markerTested;
    };
    // For a table with additions, the last column is an added one. MAREGT has 246 created and 2
    // added columns, 248 in all, and ends in SalvageBrand2; MALIENHD has 10 and 1 and ends in
    // FAVOURITE.
    const Case cases[] = {
        {"MAREGT", dataAndBase, 246, 2, "CompanyId", "SalvageBrand2", "CompanyId, Control", "KPEL51A0", true},
        {"MAREGTIMPORT", dataAndBase, 246, 2, "CompanyId", "SalvageBrand2", "CompanyId, Control", "KPEL51A0", true},
        {"MAREGTLST", dataAndBase, 246, 2, "CompanyId", "SalvageBrand2", "CompanyId, Control", "KPEL51A0", false},
        {"MAREGTPT", dataAndBase, 64, 0, "CompanyId", "DealerSale", "CompanyId, Name", "KPEL50A0", true},
        {"MAIMPEXP", dataAndBase, 241, 0, "Control", "DateField2", "Control, DlrNo", "KPEL51A0", true},
        {"MALIENHD", dataAndBase, 10, 1, "LienholderId", "FAVOURITE", "LienholderId", "", false},
        {"MALIENHD_BACKUP", dataAndBase, 10, 1, "LienholderId", "FAVOURITE", "LienholderId", "", false},
        {"MAINSURE", dataAndBase, 2, 0, "InsNumber", "InsName", "InsNumber", "", false},
        {"MAOWNER", dataAndBase, 18, 0, "OwnerId", "License", "OwnerId", "KPEL50A0", false},
        {"MAREGMSG", dataAndBase, 12, 0, "CompanyId", "Msg10", "CompanyId, Control", "", false},
        {"MAREGCRT", dataAndBase, 41, 0, "CompanyId", "DisableCode", "CompanyId, Control", "KPEL50A0", true},
        {"MARECOVR", dataAndBase, 5, 0, "CompanyId", "Msg1", "CompanyId, Control", "KPEL50A0", false},
        {"MARLST", dataAndBase, 33, 0, "StateCode", "Msg10", "", "", false},
        {"COMMHDR", "DATA", 20, 0, "CompanyId", "CreateDate", "CompanyId, MachineCode, StateCode", "", false},
        {"COMM", "DATA", 8, 0, "RecordID", "DataRec", "RecordID, MachineCode, Control, InquiryID, Instance", "",
         false},
        {"COMMREGT", "DATA", 9, 0, "RecordID", "DataRec",
         "RecordID, MachineCode, SortData, Control, RecType, Instance", "", false},
        {"MACOMPNY", dataAndBase, 27, 2, "CompanyId", "PhoneType", "CompanyId", "KPEL50A0", true},
        {"MALOCATN", dataAndBase, 5, 0, "LocationID", "DefaultLoc", "LocationID", "", false},
        {"GarTown", "TBLS", 6, 0, "GarageId", "Source", "GarageId", "", false},
        {"Maivcode", "TBLS", 3, 0, "IvTagType", "IvDescShort", "", "", false},
        {"Maivstat", "TBLS", 2, 0, "IvStatCd", "IvStatDesc", "", "", false},
        {"MaIvSer", "TBLS", 3, 0, "IvTagType", "IvDescription", "", "", false},
        {"MaIvMask", "TBLS", 4, 0, "IvTagType", "IvIncOrder", "", "", false},
        {"MaIvType", "TBLS", 8, 0, "Code", "KELBCancel", "Code", "", false},
        {"MaUnitTypes", "TBLS", 3, 0, "Type", "UnitType", "Type", "", false},
        {"Mabodtyp", "TBLS", 6, 0, "RegType", "MaBodyCode", "", "", false},
        {"Mamaktyp", "TBLS", 3, 0, "UserMakeCode", "DMVDesc", "UserMakeCode", "", false},
        {"Mamakmap", "TBLS", 2, 0, "MakeCode", "UserMakeCode", "MakeCode", "", false},
        {"ZipCodes", "TBLS", 5, 0, "ZipCode", "County", "ZipCode, ZipSeq", "", false},
        {"MaTwnMap", "TBLS", 2, 0, "City", "Abbr", "City", "", false},
        {"Madoctyp", "TBLS", 4, 0, "Code", "SortOrder", "Code", "", false},
        {"Lookup", "TBLS", 5, 0, "TableName", "SortOrder", "TableName, Code", "", false},
        {"MarValid", "TBLS", 24, 0, "FieldName", "SalFunc", "FieldName", "", false},
    };
    // Collects the names the rows have checked, for the completeness check after the loop.
    QSet<QString> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const TableLayout* t = FindTableLayout(QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr);
        covered.insert(t->Name);
        // The lookup ignores case, so this separate comparison is what holds the stored spelling,
        // such as GarTown against MAREGT.
        EXPECT_EQ(t->Name, QString::fromLatin1(c.table));
        EXPECT_EQ(t->Folders, Split(c.folders));
        // Calling value(0) gives an empty string for an empty list, where indexing would be out of
        // range, so a table without folders fails the check instead of stopping the run.
        EXPECT_EQ(t->Folder, t->Folders.value(0));
        EXPECT_EQ(t->CreatedColumns().size(), c.created);
        EXPECT_EQ(t->Columns.size(), c.created + c.added);
        // Added columns must form one block at the end. For MAREGT, AddedLater is false for
        // indexes 0 to 245 and true for 246 and 247. An added column placed among the created ones
        // would fail here even if both counts were right.
        for (int i = 0; i < t->Columns.size(); ++i)
            EXPECT_EQ(t->Columns[i].AddedLater, i >= c.created) << qPrintable(t->Columns[i].Name);
        EXPECT_EQ(t->Columns.first().Name, QString::fromLatin1(c.first));
        EXPECT_EQ(t->Columns.last().Name, QString::fromLatin1(c.last));
        EXPECT_EQ(t->Key, Split(c.key));
        EXPECT_EQ(t->Marker, QString::fromLatin1(c.marker));
        EXPECT_EQ(t->MarkerTested, c.markerTested);
    }
    // The rows above prove that each expected table exists; this proves the reverse, that no table
    // exists without a row. A new table needs a row here first.
    for (const TableLayout* t : AllTableLayouts())
        EXPECT_TRUE(covered.contains(t->Name)) << "no expectations for " << qPrintable(t->Name);
}

TEST(TableLayouts, SecondaryIndexesKeepTheirLogicalNamesAndFields)
{
    struct Case {
        const char* table;
        // An empty string means the table has no secondary index; the key is not listed here.
        const char* indexes; // "name: field field; name: field"
    };
    const Case cases[] = {
        {"MAREGT", "byVIN: VehVIN; byStatusControl: CompanyId Status Control; byStatusName: CompanyId Status "
                   "FullName; byStatusPlate: CompanyId Status PlateNo; byStatusDate: CompanyId Status ProcDate; "
                   "byStatDate: CompanyId Status StatDate; bySelected: CompanyId Selected Status"},
        {"MAREGTIMPORT", "byVIN: VehVIN; byLastName: Owner1LastName"},
        {"MAREGTLST", ""},
        {"MAREGTPT", "byName: Name"},
        {"MAIMPEXP", "byLastName: Owner1LastName"},
        {"MALIENHD", "LienLastNameKey: LastName"},
        {"MALIENHD_BACKUP", "LienLastNameKey: LastName"},
        {"MAINSURE", "byName: InsName InsNumber"},
        {"MAOWNER", "byOwnerName: LastName FirstName"},
        {"MAREGMSG", ""},
        {"MAREGCRT", ""},
        {"MARECOVR", "byCompany: CompanyId"},
        {"MARLST", ""},
        {"COMMHDR", ""},
        {"COMM", ""},
        {"COMMREGT", ""},
        {"MACOMPNY", "byName: Name1; byKELBCode: KELBCode; byDMVCode: DMVCode"},
        {"MALOCATN", "byCompany: CompanyID Name; byName: Name"},
        {"GarTown", "UniqueGarage: City ZipCode"},
        {"Maivcode", "byTagType: IvTagType; byDesc: IvDescription"},
        {"Maivstat", ""},
        {"MaIvSer", ""},
        {"MaIvMask", "byTypeSeries: IvTagType IvSeries IvEditMask"},
        {"MaIvType", ""},
        {"MaUnitTypes", ""},
        {"Mabodtyp", "byBody: UserBodyCode"},
        {"Mamaktyp", ""},
        {"Mamakmap", ""},
        {"ZipCodes", ""},
        {"MaTwnMap", ""},
        {"Madoctyp", ""},
        {"Lookup", ""},
        {"MarValid", "bySectionField: Section FieldNum"},
    };
    // Unlike the first test, this one has no completeness check, so a new table left out of the
    // rows above is not noticed here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const TableLayout& t = Layout(c.table);
        QStringList written;
        for (const IndexLayout& index : t.Indexes) {
            // Rebuilds the notation of the expectation, so MAOWNER's index becomes "byOwnerName:
            // LastName FirstName". Keep the separators in step with the strings above.
            written << index.Name + QStringLiteral(": ") + index.Fields.join(QLatin1Char(' '));
            // Every index the tables declare is a plain one: neither unique nor case-insensitive.
            EXPECT_FALSE(index.Unique) << qPrintable(index.Name);
            EXPECT_FALSE(index.CaseInsensitive) << qPrintable(index.Name);
        }
        // One comparison of the joined text covers names, fields and the order of both, and a
        // failure shows the whole list. With no indexes the joined text is empty and matches an
        // empty expectation.
        EXPECT_EQ(written.join(QStringLiteral("; ")), QString::fromLatin1(c.indexes));
    }
    const TableLayout& regt = Layout("MAREGT");
    // The rows hold logical names; the table name is put in front only for the physical one, which
    // keeps byVIN of MAREGT and byVIN of MAREGTIMPORT apart.
    EXPECT_EQ(regt.PhysicalIndexName(regt.Indexes.first()), QStringLiteral("MAREGT_byVIN"));
}

// Spot checks, not a full listing: a column inserted or removed ahead of a listed one shifts its
// position and fails here.
TEST(TableLayouts, ColumnsSitAtTheirPositionWithTheirTypes)
{
    struct Case {
        const char* table;
        int position; // from 1
        const char* column;
        const char* type;
    };
    // The same name may have a different type in another table, so a type must not be carried over
    // by name. VehStockNbr is CHAR(20) in MAREGT but CHAR(12) in MAIMPEXP, and VehColors is
    // CHAR(2) in MAREGTPT but CHAR(13) in MAREGCRT.
    const Case cases[] = {
        {"MAREGT", 3, "KPEL51A0", "CHAR(1)"},
        {"MAREGT", 12, "ProcTime", "TIME"},
        {"MAREGT", 21, "ManufacturerExcise", "MONEY"},
        {"MAREGT", 35, "Owner1DL", "BLOB(1,1)"},
        {"MAREGT", 42, "Owner1Add", "CHAR(1)"},
        {"MAREGT", 72, "Owner2DOBHost", "BLOB(1,1)"},
        {"MAREGT", 100, "LiensVerified", "BOOLEAN"},
        {"MAREGT", 157, "VehStockNbr", "CHAR(20)"},
        {"MAREGT", 159, "VehMake", "CHAR(21)"},
        {"MAREGT", 162, "VehVIN", "CHAR(30)"},
        {"MAREGT", 181, "VehPassenger", "INTEGER"},
        {"MAREGT", 210, "PlateTypeKELB", "CHAR(6)"},
        {"MAREGT", 225, "SellerName", "CHAR(80)"},
        {"MAREGT", 244, "FullName", "CHAR(50)"},
        {"MAREGT", 245, "DocBundleID", "CHAR(30)"},
        {"MAREGT", 246, "Section9", "BLOB"},
        {"MAREGT", 247, "SalvageBrand1", "CHAR(15)"},
        {"MAREGTPT", 3, "KPEL50A0", "CHAR(1)"},
        {"MAREGTPT", 12, "Owner1DL", "BLOB(1,1)"},
        {"MAREGTPT", 56, "VehPrimColor", "CHAR(1)"},
        {"MAREGTPT", 58, "VehColors", "CHAR(2)"},
        {"MAIMPEXP", 4, "HardwareID", "CHAR(8)"},
        {"MAIMPEXP", 17, "BatchSeq", "INTEGER"},
        {"MAIMPEXP", 32, "Owner1DOB", "BLOB(1,1)"},
        {"MAIMPEXP", 125, "ControlNbr", "CHAR(8)"},
        {"MAIMPEXP", 165, "VehStockNbr", "CHAR(12)"},
        {"MAIMPEXP", 181, "VehPrimColor", "CHAR(5)"},
        {"MAIMPEXP", 194, "RegtType", "CHAR(2)"},
        {"MAIMPEXP", 240, "DateField1", "DATE"},
        {"MALIENHD", 1, "LienholderId", "AUTOINC"},
        {"MALIENHD", 11, "FAVOURITE", "CHAR(1)"},
        {"MAOWNER", 2, "KPEL50A0", "CHAR(1)"},
        {"MAREGCRT", 5, "RegtType", "CHAR(1)"},
        {"MAREGCRT", 21, "NameLine1", "CHAR(50)"},
        {"MAREGCRT", 22, "NameLine2", "CHAR(50)"},
        {"MAREGCRT", 38, "VehColors", "CHAR(13)"},
        {"MAREGCRT", 39, "VehGrsWgt", "CHAR(5)"},
        {"MARECOVR", 4, "KPEL50A0", "CHAR(1)"},
        {"MARLST", 14, "EFTAmount", "CHAR(15)"},
        {"MARLST", 15, "MultiDate", "CHAR(15)"},
        {"MARLST", 23, "ControlBlob", "BLOB"},
        {"MARLST", 28, "Msg5", "CHAR(80)"},
        {"MAREGMSG", 3, "Msg1", "CHAR(80)"},
        {"COMMHDR", 15, "EFTDate", "CHAR(10)"},
        {"COMMHDR", 17, "MiscProcDate", "TIME"},
        {"COMM", 7, "MoreData", "BOOLEAN"},
        {"COMM", 8, "DataRec", "BLOB(150)"},
        {"COMMREGT", 9, "DataRec", "BLOB(150)"},
        {"MACOMPNY", 3, "KPEL50A0", "CHAR(1)"},
        {"MACOMPNY", 5, "KELBCode", "CHAR(8)"},
        {"MACOMPNY", 20, "UseAutoControl", "BOOLEAN"},
        {"MACOMPNY", 28, "Email", "CHAR(50)"},
        {"MALOCATN", 3, "CompanyID", "INTEGER"},
        {"GarTown", 1, "GarageId", "AUTOINC"},
        {"GarTown", 4, "Code", "INTEGER"},
        {"GarTown", 6, "Source", "CHAR(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const TableLayout& t = Layout(c.table);
        // Positions in the rows count from 1 and ColumnIndex from 0, so VehVIN at position 162
        // must be found at index 161.
        EXPECT_EQ(t.ColumnIndex(QString::fromLatin1(c.column)), c.position - 1);
        const ColumnLayout* column = t.FindColumn(QString::fromLatin1(c.column));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->Name, QString::fromLatin1(c.column)) << "spelling and case are kept";
        EXPECT_EQ(column->TypeText(), QString::fromLatin1(c.type));
    }
}

// The enciphered identifiers are memo columns; these lists are exactly a table's memos.
TEST(TableLayouts, MemoColumnsAreTheEncipheredIdentifiers)
{
    struct Case {
        const char* table;
        // Listed in column order, because the names are collected by walking the columns and
        // compared as an ordered list.
        const char* memos;
    };
    // The rows with an empty list state that the table has no memo column at all, so turning one
    // of its columns into a memo fails the test.
    const Case cases[] = {
        {"MAREGT", "Owner1ID, Owner1DL, Owner1FID, Owner1DLStSSNHost, Owner1DOB, Owner2ID, Owner2DL, Owner2FID, "
                   "Owner2DLStSSNHost, Owner2DOB, Owner2DOBHost, Lessee1DL, Lessee1FID, Lessee1ID, Lessee1DOB, "
                   "Lessee2DL, Lessee2FID, Lessee2DOB"},
        {"MAREGTPT", "Owner1DL, Owner1FID, Owner1ID, Owner1DOB, LesseeDL, LesseeFID, LesseeDOB"},
        {"MAIMPEXP", "Owner1DOB, Owner2DOB, Owner1DL, Owner2DL, Owner1FID, Lessee1DL, Lessee1FID, Lessee1DOB, "
                     "Lessee2DL"},
        {"MAREGCRT", ""},
        {"MAOWNER", ""},
        {"COMMREGT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList memos;
        for (const ColumnLayout& column : Layout(c.table).Columns) {
            if (column.IsMemo()) {
                memos << column.Name;
                // Together with IsMemo this fixes the declaration as BLOB(1,1); a memo that kept
                // more bytes in the record would be reported by name.
                EXPECT_EQ(column.Size, 1) << qPrintable(column.Name);
            }
        }
        EXPECT_EQ(memos, Split(c.memos));
    }
    // Counterexamples: both are BLOB columns, Section9 without a size and DataRec with 150, yet
    // they count as binary, so being a BLOB does not make a column a memo.
    EXPECT_TRUE(Layout("MAREGT").FindColumn(QStringLiteral("Section9"))->IsBinary());
    EXPECT_TRUE(Layout("COMM").FindColumn(QStringLiteral("DataRec"))->IsBinary());
}

TEST(TableLayouts, TheRegistrationRecordIsOneLayoutUnderThreeNames)
{
    const TableLayout& regt = Layout("MAREGT");
    EXPECT_EQ(regt.LayoutName, QStringLiteral("Registration"));
    // Both tables are compared with MAREGT, which also makes them equal to each other.
    for (const char* other : {"MAREGTIMPORT", "MAREGTLST"}) {
        SCOPED_TRACE(other);
        const TableLayout& t = Layout(other);
        EXPECT_EQ(t.LayoutName, regt.LayoutName);
        // Fatal because the loop uses one index for both lists and would run past the shorter one.
        ASSERT_EQ(t.Columns.size(), regt.Columns.size());
        for (int i = 0; i < t.Columns.size(); ++i) {
            EXPECT_EQ(t.Columns[i].Name, regt.Columns[i].Name);
            EXPECT_EQ(t.Columns[i].TypeText(), regt.Columns[i].TypeText());
            // The additions need their own check: a layout does not pass one table's ADD COLUMN on
            // to another, so sharing the layout name alone would not make the three tables equal.
            EXPECT_EQ(t.Columns[i].AddedLater, regt.Columns[i].AddedLater);
        }
    }
    // Skips the 246 created columns, leaving just the two added ones in order. The number has to
    // follow the created count of MAREGT in the first test.
    EXPECT_EQ(Names(regt.Columns).mid(246), QStringList({QStringLiteral("SalvageBrand1"), QStringLiteral("SalvageBrand2")}));
}

TEST(TableLayouts, OnlyTheRefreshMakesTheLienholderBackupAndOnlyTheInstallationBringsReferenceData)
{
    EXPECT_EQ(Layout("MALIENHD_BACKUP").RenamedFrom, QStringLiteral("MALIENHD"));
    for (const TableLayout* t : AllTableLayouts()) {
        SCOPED_TRACE(qPrintable(t->Name));
        // The backup is the one table allowed a RenamedFrom; its value is checked above.
        if (t->Name != QLatin1String("MALIENHD_BACKUP")) {
            EXPECT_TRUE(t->RenamedFrom.isEmpty());
        }
        // The folder cannot stand in for this list: GarTown is also in TBLS but is not shipped.
        const QSet<QString> shippedTables{"Maivcode", "Maivstat",  "MaIvSer",  "MaIvMask", "MaIvType", "MaUnitTypes",
                                          "Mabodtyp", "Mamaktyp",  "Mamakmap", "ZipCodes", "MaTwnMap", "Madoctyp",
                                          "Lookup",   "MarValid"};
        // Equality checks both directions, so a listed table that lost its SHIPPED statement
        // fails, and so does an unlisted one that gained it.
        EXPECT_EQ(t->Shipped, shippedTables.contains(t->Name));
    }
}

TEST(TableLayouts, LookupIgnoresCaseAndATrailingDbExtension)
{
    struct Case {
        const char* asked;
        const char* found; // nullptr: no such table
    };
    // Surrounding blanks are ignored and a single .DB ending is removed in either case.
    // "MAREGT.DB.DB" therefore still asks for "MAREGT.DB" and finds nothing, ".DB" leaves an empty
    // name, and another extension such as .PX is kept as part of the name and does not match.
    const Case cases[] = {
        {"MAREGT", "MAREGT"},          {"maregt", "MAREGT"},         {"MAREGT.DB", "MAREGT"},
        {"Maregt.db", "MAREGT"},       {" MAREGT.DB ", "MAREGT"},    {"GARTOWN", "GarTown"},
        {"GarTown.DB", "GarTown"},     {"maivcode.DB", "Maivcode"},  {"MAREGTIMPORT.DB", "MAREGTIMPORT"},
        {"MAREGT.DB.DB", nullptr},     {"MAREGT.PX", nullptr},       {"MAREGTX", nullptr},
        {"MAREGSEL", nullptr},         {"", nullptr},                {".DB", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Calls the lookup directly, since Layout would throw on the names that are expected to be
        // missing.
        const TableLayout* t = FindTableLayout(QString::fromLatin1(c.asked));
        if (!c.found) {
            EXPECT_EQ(t, nullptr);
            // Nothing further can be checked without a table, and going on would hit the fatal
            // check below and end the remaining cases.
            continue;
        }
        ASSERT_NE(t, nullptr);
        // The result carries the declared spelling, not the one asked for: GARTOWN finds GarTown.
        EXPECT_EQ(t->Name, QString::fromLatin1(c.found));
    }
}

// Field names longer than 25 characters do not fit a stored table or a host field map.
TEST(TableLayouts, EveryFieldNameFitsTwentyFiveCharacters)
{
    for (const TableLayout* t : AllTableLayouts())
        for (const ColumnLayout& c : t->Columns)
            EXPECT_LE(c.Name.size(), 25) << qPrintable(t->Name) << "." << qPrintable(c.Name);
}

} // namespace
