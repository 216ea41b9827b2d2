#pragma once
// The small routines every data module uses around its datasets.

#include <QString>

#include <memory>

namespace db {
class Database;
class DataSet;
class Table;
}

// The folder where stations sharing the data root meet (start-up passes the data root).
// Record locks live in each folder's own database, so the folder is only kept in the
// session (std::logic_error without an application context).
void SetSessionNetDir(const QString& folder);
QString SessionNetDir();

// Opens the dataset, once more when it is still not open, and then raises
// EDatabaseError "Error opening table: " followed by the database's folder and the table
// name (nothing between them). An error raised by the open itself passes unchanged.
void OpenTableOrRaise(db::DataSet& dataSet);
// The same for closing: "Error closing table: ".
void CloseTableOrRaise(db::DataSet& dataSet);

// Puts the table into append (mode 0), edit (1) or insert (2) state; any other mode does
// nothing. Errors pass to the caller.
void StartTableEdit(db::Table& table, int mode);

// Points a data module's database at the folder's database. Nothing without a database.
void SetDatabasePath(std::shared_ptr<db::Database>* database, const QString& folder);
