#pragma once
// Fixture of the database layer tests: a fresh data root with the database of its DATA
// folder and a small people table (key Id, secondary indexes on names).

#include "DataRootTest.h"
#include "db/Database.h"
#include "db/Table.h"

#include <functional>
#include <memory>

// The error code of the EDatabaseError the action throws; -1 when it throws none.
int ErrorCodeOf(const std::function<void()>& action);

class DbTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const { return DataRoot() + QStringLiteral("DATA"); }
    // PEOPLE: Id INTEGER key, Name CHAR(10), City CHAR(20), Born DATE, Paid MONEY,
    // Active BOOLEAN, Note BLOB(1,1); indexes byName (Name, case-insensitive) and
    // byCity (City, Name).
    static db::TableDef PeopleDef();
    // Adds rows (id, name, city) through a table.
    void AddPeople(const std::vector<std::tuple<int, QString, QString>>& rows);
    std::unique_ptr<db::Table> OpenPeople(const QString& indexName = QString());
    // The Id column of every row from the current one to the end, in order.
    static std::vector<int> Ids(db::DataSet& table);

    std::shared_ptr<db::Database> m_db;
};
