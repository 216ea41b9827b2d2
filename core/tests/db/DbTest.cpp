/*
 * Sets up the people table for the database layer tests and offers helpers to fill it, open it and
 * read its ids in order.
 */
#include "DbTest.h"

#include "db/DatabaseError.h"

// Catches EDatabaseError alone; an exception of another type passes through and fails the test.
int ErrorCodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.ErrorCode();
    }
    return -1;
}

void DbTest::SetUp()
{
    DataRootTest::SetUp();
    m_db = db::Database::ForFolder(DataFolder());
    m_db->CreateTable(PeopleDef());
}

void DbTest::TearDown()
{
    // Lets go of the database before the base class clears up the data root it lies in.
    m_db.reset();
    DataRootTest::TearDown();
}

db::TableDef DbTest::PeopleDef()
{
    // The last flag of byName makes it ignore case; byCity doesn't set it.
    return db::TableDef(QStringLiteral("PEOPLE"))
        .AddColumns(QStringLiteral("Id INTEGER, Name CHAR(10), City CHAR(20), Born DATE, Paid MONEY, "
                                   "Active BOOLEAN, Note BLOB(1,1)"))
        .SetPrimaryKey({QStringLiteral("Id")})
        .AddIndex({QStringLiteral("byName"), {QStringLiteral("Name")}, false, true})
        .AddIndex({QStringLiteral("byCity"), {QStringLiteral("City"), QStringLiteral("Name")}});
}

void DbTest::AddPeople(const std::vector<std::tuple<int, QString, QString>>& rows)
{
    db::Table t(m_db, QStringLiteral("PEOPLE"));
    // One cursor adds all rows. Born, Paid, Active and Note are left unset.
    t.Open();
    for (const auto& [id, name, city] : rows) {
        t.Append();
        t.FieldByName(QStringLiteral("Id"))->SetAsInteger(id);
        t.FieldByName(QStringLiteral("Name"))->SetAsString(name);
        t.FieldByName(QStringLiteral("City"))->SetAsString(city);
        t.Post();
    }
}

std::unique_ptr<db::Table> DbTest::OpenPeople(const QString& indexName)
{
    auto t = std::make_unique<db::Table>(m_db, QStringLiteral("PEOPLE"));
    // The index is chosen before opening, so the first row is already the first in that order.
    t->SetIndexName(indexName);
    t->Open();
    return t;
}

std::vector<int> DbTest::Ids(db::DataSet& table)
{
    std::vector<int> ids;
    // Leaves the cursor at the end, so a second call without moving back returns nothing.
    for (; !table.Eof(); table.Next())
        ids.push_back(table.FieldByName(QStringLiteral("Id"))->AsInteger());
    return ids;
}
