/*
 * Builds table definitions from the program's layouts and checks them in two ways. The first test
 * sends each one through a real database and compares what comes back with the layout; the second
 * looks at the definition alone, where a layout can be narrowed or given another table name.
 */
#include "DataRootTest.h"
#include "db/Database.h"
#include "schema/LayoutTableDef.h"

// Every table the program creates is built from its layout and reads back with the
// same columns in the same order, types and sizes, the same key and the same indexes.
class LayoutTablesTest : public DataRootTest {};

TEST_F(LayoutTablesTest, EveryCreatedTableReadsBackAsItsLayout)
{
    auto database = db::Database::ForFolder(m_dir->path() + "/tables");
    int created = 0;
    for (const TableLayout* layout : AllTableLayouts()) {
        // Shipped layouts and those with a RenamedFrom name are left out, because this test covers
        // just the tables that are created directly from a layout.
        if (layout->Shipped || !layout->RenamedFrom.isEmpty())
            continue;
        SCOPED_TRACE(layout->Name.toStdString());
        const db::TableDef def = TableDefFromLayout(*layout);
        database->CreateTable(def);
        ++created;

        const db::TableDef back = database->ReadTableDef(layout->Name);
        ASSERT_EQ(back.Columns().size(), size_t(layout->Columns.size()));
        for (size_t i = 0; i < back.Columns().size(); ++i) {
            EXPECT_EQ(back.Columns()[i].name, layout->Columns[int(i)].Name);
            EXPECT_EQ(back.Columns()[i].TypeText(), def.Columns()[i].TypeText()) << back.Columns()[i].name.toStdString();
        }
        EXPECT_EQ(back.PrimaryKey(), layout->Key);
        for (const IndexLayout& index : layout->Indexes) {
            const db::IndexDef* found = back.FindIndex(index.Name);
            ASSERT_NE(found, nullptr) << index.Name.toStdString();
            EXPECT_EQ(found->fields, index.Fields);
        }
    }
    // Guards against a filter that skips too much: with nothing created, the loop would pass
    // without checking anything.
    EXPECT_GT(created, 15);
}

TEST_F(LayoutTablesTest, OneLayoutServesSeveralTablesAndAddedColumnsCanBeLeftOut)
{
    const TableLayout* regt = FindTableLayout("MAREGT.DB");
    ASSERT_NE(regt, nullptr);
    // The Created set leaves out the two columns added later, hence 246 against 248 below, and the
    // third argument replaces the layout's own table name.
    const db::TableDef created = TableDefFromLayout(*regt, LayoutColumns::Created, "MAREGTIMPORT");
    EXPECT_EQ(created.Name(), QStringLiteral("MAREGTIMPORT"));
    EXPECT_EQ(created.Columns().size(), 246u);
    EXPECT_EQ(TableDefFromLayout(*regt).Columns().size(), 248u);
    EXPECT_EQ(created.FindColumn("Owner1DL")->TypeText(), QStringLiteral("BLOB(1,1)"));
    EXPECT_EQ(created.FindColumn("Control")->TypeText(), QStringLiteral("CHAR(8)"));
}
