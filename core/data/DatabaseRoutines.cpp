/*
 * Wraps dataset opening, closing and editing, the session's network folder and the choice of a
 * module's database. Opening and closing judge success by Active() after the call, so a call that
 * returns quietly without taking effect still ends in an exception.
 */
#include "data/DatabaseRoutines.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "session/SessionState.h"

namespace {

QString DataSetName(const db::DataSet& dataSet)
{
    // Only a db::Table has a name to report; for another dataset the cast gives null and the error
    // text ends with the folder.
    const auto* table = dynamic_cast<const db::Table*>(&dataSet);
    return dataSet.GetDatabase().Folder() + (table ? table->TableName() : QString());
}

} // namespace

void SetSessionNetDir(const QString& folder)
{
    Session().netDir = folder;
}

QString SessionNetDir()
{
    return Session().netDir;
}

void OpenTableOrRaise(db::DataSet& dataSet)
{
    dataSet.Open();
    if (!dataSet.Active())
        dataSet.Open();
    // Reached with the dataset inactive only after two attempts that raised nothing themselves.
    if (!dataSet.Active())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Error opening table: ") + DataSetName(dataSet));
}

void CloseTableOrRaise(db::DataSet& dataSet)
{
    dataSet.Close();
    if (dataSet.Active())
        dataSet.Close();
    if (dataSet.Active())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Error closing table: ") + DataSetName(dataSet));
}

void StartTableEdit(db::Table& table, int mode)
{
    switch (mode) {
    case 0:
        table.Append();
        break;
    case 1:
        table.Edit();
        break;
    case 2:
        table.Insert();
        break;
    default:
        break;
    }
}

void SetDatabasePath(std::shared_ptr<db::Database>* database, const QString& folder)
{
    if (!database)
        return;
    *database = db::Database::ForFolder(folder);
}
