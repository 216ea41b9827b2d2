/*
 * Builds the environment and field cipher on top of the data root, and reads tables back as plain
 * string lists that tests compare in one step. The helpers reach a table through the database of
 * its folder, so the same code serves the data, base and archive folders.
 */
#include "DataTablesTest.h"

#include "db/Query.h"
#include "db/Table.h"
#include "schema/LayoutTableDef.h"
#include "session/SessionState.h"

void DataTablesTest::SetUp()
{
    DataRootTest::SetUp();
    m_app = &Context().CreateEnvironment(ProgramFolder());
    m_enc = std::make_unique<ScopedInitEnc>(Context());
}

void DataTablesTest::TearDown()
{
    // The handle goes before the context that made its object, and the cipher stays until the
    // context is freed. The base class comes last, as in SetUp reversed.
    m_app.reset();
    FreeContext();
    m_enc.reset();
    DataRootTest::TearDown();
}

void DataTablesTest::ExpectLayout(const QString& folder, const QString& table)
{
    SCOPED_TRACE((folder + table).toStdString());
    const TableLayout* layout = FindTableLayout(table);
    // A fatal check, since the layout is dereferenced next; it leaves this helper but not the
    // calling test.
    ASSERT_NE(layout, nullptr);
    const db::TableDef want = TableDefFromLayout(*layout);
    const db::TableDef have = Db(folder)->ReadTableDef(table);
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
    // Index order does not count, so both lists are sorted; the order of fields inside an index
    // still does.
    wantIndexes.sort();
    haveIndexes.sort();
    EXPECT_EQ(haveIndexes, wantIndexes);
}

QStringList DataTablesTest::Column(const QString& folder, const QString& table, const QString& column,
                                   const QString& order)
{
    db::Table t(Db(folder), table);
    t.SetIndexFieldNames(order);
    t.Open();
    QStringList values;
    for (; !t.Eof(); t.Next())
        values << t.FieldByName(column)->AsString();
    return values;
}

QStringList DataTablesTest::LienRows(const QString& folder, const QString& table)
{
    db::Table t(Db(folder), table);
    t.SetIndexFieldNames(QStringLiteral("LienCode;LienholderId"));
    t.Open();
    QStringList rows;
    for (; !t.Eof(); t.Next()) {
        // FindField allows for tables without this column: "-" means no column, an empty part
        // means no value.
        const db::Field* favourite = t.FindField(QStringLiteral("FAVOURITE"));
        rows << QStringList{t.FieldByName("LienCode")->AsString(), t.FieldByName("LastName")->AsString(),
                            t.FieldByName("LienExtra")->AsString(), favourite ? favourite->AsString() : QStringLiteral("-")}
                    .join('/');
    }
    return rows;
}

void DataTablesTest::AddLien(const QString& folder, const QString& code, const QString& name, const QString& extra,
                             const QString& favourite)
{
    db::Table t(Db(folder), QStringLiteral("MALIENHD"));
    t.Open();
    t.Append();
    t.FieldByName("LienCode")->SetAsString(code);
    t.FieldByName("LastName")->SetAsString(name);
    t.FieldByName("FirstName")->SetAsString(QStringLiteral("First ") + name);
    t.FieldByName("City")->SetAsString(QStringLiteral("Boston"));
    t.FieldByName("LienExtra")->SetAsString(extra);
    // Skipping an empty value lets the helper write to a table that has no FAVOURITE column.
    if (!favourite.isEmpty())
        t.FieldByName("FAVOURITE")->SetAsString(favourite);
    t.Post();
}
