/*
 * Builds and takes down the registration fixture and fills table rows by field name. SetUp creates
 * the tables from their layouts before MAREGT is opened, and the row helpers work on the data set
 * they are handed, leaving the post to the test.
 */
#include "RegtRowTest.h"

#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QDate>

void RegtRowTest::SetUp()
{
    DataRootTest::SetUp();
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    m_db = db::Database::ForFolder(DataFolder());
    for (const char* name : {"MAREGT", "MAREGTLST", "COMMHDR"})
        m_db->CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(name))));
    m_regt = OpenTable(QStringLiteral("MAREGT"));
}

void RegtRowTest::TearDown()
{
    // The reverse of SetUp: the open table is released before the fixture lets go of the database
    // and the cipher it was opened under.
    m_regt.reset();
    m_db.reset();
    m_enc.reset();
    DataRootTest::TearDown();
}

std::unique_ptr<TEncTable> RegtRowTest::OpenTable(const QString& name)
{
    auto table = std::make_unique<TEncTable>(m_db, name);
    table->Open();
    return table;
}

void RegtRowTest::AppendRow(db::DataSet& table, const Values& values)
{
    table.Append();
    SetValues(table, values);
}

void RegtRowTest::SetValues(db::DataSet& table, const Values& values)
{
    for (const auto& [name, value] : values) {
        if (value.typeId() == QMetaType::QDate)
            table.FieldByName(name)->SetAsDate(value.toDate());
        else if (value.typeId() == QMetaType::QByteArray)
            table.FieldByName(name)->SetAsBytes(value.toByteArray());
        else
            table.FieldByName(name)->SetAsString(value.toString());
    }
}

QString RegtRowTest::Text(const db::DataSet& table, const QString& column)
{
    return table.FieldByName(column)->AsString();
}
