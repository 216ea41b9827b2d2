/*
 * Finds the folders that hold a database, rebuilds their listed tables with memo columns and
 * writes the values back through the cipher. MigrateAll walks the folders and hands each table to
 * MigrateTable, which wraps MigrateTableOnce: a standard exception there is logged, the folder is
 * repaired and the table tried once more, with m_retry carrying the attempt count across the
 * nested call. One table's failure therefore does not stop the next. ValidateAll only reads and
 * logs, so it is meaningful after MigrateAll, and both reach databases through ExistingDatabase,
 * which treats an absent one as nothing to do.
 */
#include "EncDBMigration.h"

#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "env/EAbort.h"
#include "env/TLogFile.h"
#include "services/ITableRepair.h"
#include "session/Clock.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// Appended to a folder as it stands, so each folder handed to this code must end with "/".
const QString kDatabaseFile = QStringLiteral("tables.sqlite");

// Turns a listed name into the name inside the database: "MAREGT.DB" and "maregt.db" lose their
// last three characters, while "MAREGT" comes back unchanged.
QString Stem(const QString& table)
{
    return table.endsWith(QStringLiteral(".DB"), Qt::CaseInsensitive) ? table.chopped(3) : table;
}

// The database of a folder that has one; nothing is made where there is none.
std::shared_ptr<db::Database> ExistingDatabase(const QString& folder)
{
    if (!QFile::exists(folder + kDatabaseFile))
        return nullptr;
    return db::Database::ForFolder(folder);
}

// The size of the memo fields older releases kept the personal fields in, in clear.
constexpr int kOldMemoSize = 240;

// The listed fields that are no memo fields, or memo fields of the old size.
QStringList FieldsToMigrate(const db::TableDef& def, const TEncFieldGroup& group)
{
    // Listed fields the table lacks are passed over here, so an incomplete table is still migrated
    // for the rest; CheckTable is what reports them. The names returned are the table's own
    // spelling, not the list's.
    QStringList fields;
    for (const TEncField& field : group.Fields) {
        const db::ColumnDef* column = def.FindColumn(field.Name);
        if (column && (column->type != db::FieldType::Memo || column->size == kOldMemoSize))
            fields.append(column->name);
    }
    return fields;
}

// The table's columns alone (no key, no index): the layout of a backup copy.
db::TableDef ColumnsOnly(const db::TableDef& def, const QString& name)
{
    db::TableDef result(name);
    for (const db::ColumnDef& column : def.Columns())
        result.AddColumn(column);
    return result;
}

// The name of the copy kept of a table before it is migrated: "Bkp_", the time as
// month, day, year, hour, minutes, seconds and at least two digits of milliseconds,
// "_", the table's name and "TableCopy".
QString BackupName(const QString& name)
{
    // The clock is read once so that the date and the milliseconds belong to the same instant. 10
    // May 2024, 07:30:00.000 gives "05102024073000" and "00"; 123 milliseconds would add three
    // digits.
    const QDateTime now = Clock::Now();
    return QStringLiteral("Bkp_") + now.toString(QStringLiteral("MMddyyyyHHmmss"))
        + QString::number(now.time().msec()).rightJustified(2, QLatin1Char('0')) + QLatin1Char('_') + name
        + QStringLiteral("TableCopy");
}

// Builds the layout of the new table: same name, column order, primary key and indexes, with only
// the given fields retyped.
db::TableDef WithMemoFields(const db::TableDef& def, const QStringList& fields)
{
    db::TableDef result(def.Name());
    // Taken by value, since the column is altered below and def must keep describing the table as
    // it was.
    for (db::ColumnDef column : def.Columns()) {
        if (fields.contains(column.name, Qt::CaseInsensitive)) {
            column.type = db::FieldType::Memo;
            // Size 0 is also what makes a later start skip the column: FieldsToMigrate takes memo
            // fields only when their size is 240.
            column.size = 0;
        }
        result.AddColumn(column);
    }
    result.SetPrimaryKey(def.PrimaryKey());
    for (const db::IndexDef& index : def.Indexes())
        result.AddIndex(index);
    return result;
}

// Naming the columns in one fixed order lets the INSERT statements pair source and target by name,
// and keeps the extra CopyRowId column of the working copy out of the list.
QString ColumnList(const db::TableDef& def)
{
    QStringList names;
    for (const db::ColumnDef& column : def.Columns())
        names.append(db::SqlDialect::Quote(column.name));
    return names.join(QStringLiteral(", "));
}

} // namespace

EncDBMigration::EncDBMigration(const Folders& folders, const TEncBase& cipher, TLogFile* log)
    : m_folders(folders), m_cipher(cipher), m_log(log)
{
}

const QStringList& EncDBMigration::MigrationTables()
{
    return EncTableList();
}

// A null log is allowed and makes this do nothing. Standard exceptions from writing stop here,
// because a throw in the middle of MigrateTableOnce would otherwise count as a failed migration
// and start a repair.
void EncDBMigration::Log(const QString& text)
{
    if (!m_log)
        return;
    try {
        m_log->Log(text, 3);
    } catch (const std::exception&) {
        // The migration does not depend on its log.
    }
}

// Returns one folder, with its final "/", for each row of the given table. CompanyId 1 gives
// "Company 1", which matches an entry "COMPANY 1", so the result ends in "COMPANY 1/". A company
// without a directory still yields a path; ExistingDatabase then finds nothing there.
QStringList EncDBMigration::CompanyFolders(const QString& companyTable)
{
    QStringList folders;
    const auto data = ExistingDatabase(m_folders.Data);
    if (!data || !data->TableExists(companyTable))
        return folders;
    db::Query companies(data, QStringLiteral("SELECT CompanyId FROM ") + db::SqlDialect::Quote(companyTable)
                                  + QStringLiteral(" ORDER BY CompanyId"));
    companies.Open();
    const QDir dataDir(m_folders.Data);
    for (companies.First(); !companies.Eof(); companies.Next()) {
        const QString name = QStringLiteral("Company ") + companies.FieldAt(0)->AsString();
        // Folder names are matched without regard to letter case, as the program's
        // company folders are written "COMPANY <n>".
        QString folder = m_folders.Data + name + QLatin1Char('/');
        for (const QString& entry : dataDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                folder = m_folders.Data + entry + QLatin1Char('/');
        folders.append(folder);
    }
    companies.Close();
    return folders;
}

void EncDBMigration::MigrateAll()
{
    Log(QStringLiteral("Start DoMigrateTableForEncryption"));
    Log(QStringLiteral("EncDBUpdtVer = ") + QString::number(EncDBUpdtVer));
    try {
        const auto data = ExistingDatabase(m_folders.Data);
        // Without this table nothing at all is migrated, DATA and BASE included.
        if (!data || !data->TableExists(QStringLiteral("MACOMPNY")))
            return;
        // Company folders come before DATA and BASE, so a run cut short in DATA has already dealt
        // with them. The next start goes through the same list again, and finished tables drop out
        // in MigrateTableOnce.
        for (const QString& folder : CompanyFolders(QStringLiteral("MACOMPNY")))
            for (const QString& table : MigrationTables())
                MigrateTable(folder, table);
        for (const QString& folder : {m_folders.Data, m_folders.Base})
            for (const QString& table : MigrationTables())
                MigrateTable(folder, table);
    } catch (const std::exception& error) {
        Log(QString::fromUtf8(error.what()));
    }
    Log(QStringLiteral("End DoMigrateTableForEncryption"));
}

// Calls itself at most once. A first failure makes m_retry 1 and leads to a repair and a second
// call; if that fails too, m_retry becomes 2 and no further call is made.
void EncDBMigration::MigrateTable(const QString& folder, const QString& table)
{
    Log(QStringLiteral("Start MigrateFieldTypeFromStrToMemoForEncryption"));
    Log(QStringLiteral("Table Path = ") + folder);
    Log(QStringLiteral("Table Name = ") + table);
    try {
        MigrateTableOnce(folder, table);
        return;
    } catch (const std::exception& error) {
        Log(QString::fromUtf8(error.what()));
    }
    ++m_retry;
    if (m_retry == 1) {
        Log(QStringLiteral("Trying force table fix and migrating again"));
        ForceTableFix(folder, table);
        MigrateTable(folder, table);
    }
    // Reset in each failing path, also after a second call that succeeded and returned early with
    // m_retry still 1. Without it the next table to fail would get no repair and no second
    // attempt.
    m_retry = 0;
    Log(QStringLiteral("End MigrateFieldTypeFromStrToMemoForEncryption"));
}

void EncDBMigration::MigrateTableOnce(const QString& folder, const QString& table)
{
    const TEncFieldGroup* group = IsTableInList(table);
    // A table outside the encryption list is an error even when its database does not exist, as
    // this check comes before the folder is looked at.
    if (!group)
        throw std::runtime_error(
            (QStringLiteral("Error: Unexpected encryption call for table - ") + table).toStdString());
    const auto database = ExistingDatabase(folder);
    const QString name = Stem(table);
    if (!database || !database->TableExists(name))
        return;
    const db::TableDef def = database->ReadTableDef(name);
    const QStringList fields = FieldsToMigrate(def, *group);
    // This is the usual end on later starts: the columns are memo fields of size 0 by then, so no
    // transaction is opened and no backup is made.
    if (fields.isEmpty()) {
        Log(QStringLiteral("Skiped Migration - No String field found"));
        return;
    }
    Log(QStringLiteral("Migrating the table..."));

    db::Database& db = *database;
    // Everything from here to Commit belongs together: the backup, the rebuilt table and the
    // enciphered values become permanent at the same moment. An exception in between leaves the
    // function before Commit is reached.
    db::Transaction job(db);
    const QString copy = name + QStringLiteral("TableCopy");
    const QString quotedCopy = db::SqlDialect::Quote(copy);
    const QString quotedName = db::SqlDialect::Quote(name);
    const QString rowId = db::SqlDialect::RowId();
    Log(QStringLiteral("Creating Table Copy"));
    // CREATE TABLE fails on an existing name, so a table left under the working name is removed
    // first.
    if (db.TableExists(copy))
        db.DropTable(copy);
    // SQLite numbers the rows of a table made this way afresh, so the original row ids are stored
    // as an ordinary column, CopyRowId. The refill and the final check both depend on it.
    db.Execute(QStringLiteral("CREATE TABLE ") + quotedCopy + QStringLiteral(" AS SELECT ") + rowId
               + QStringLiteral(" AS CopyRowId, * FROM ") + quotedName);
    // The copy kept of the table as it was, with its column types, in case a value turns
    // out wrong later.
    Log(QStringLiteral("Keeping Table Copy as Bkp"));
    const QString backup = BackupName(name);
    // A backup already present under this name is kept as it is and not filled a second time.
    if (!db.TableExists(backup)) {
        db.CreateTable(ColumnsOnly(def, backup));
        db.Execute(QStringLiteral("INSERT INTO ") + db::SqlDialect::Quote(backup) + QStringLiteral(" SELECT ")
                   + ColumnList(def) + QStringLiteral(" FROM ") + quotedName);
    }

    Log(QStringLiteral("Altering Fields"));
    const db::TableDef migrated = WithMemoFields(def, fields);
    // Dropped only now that both copies hold its rows; the new table needs the same name.
    db.DropTable(name);
    db.CreateTable(migrated);
    const QString columns = ColumnList(def);
    // The row ids are written explicitly so that each row keeps the id it had. Had they been
    // assigned anew, gaps left by deleted rows would shift them and the check below would pair the
    // wrong rows.
    db.Execute(QStringLiteral("INSERT INTO ") + quotedName + QStringLiteral(" (") + rowId + QStringLiteral(", ") + columns
               + QStringLiteral(") SELECT CopyRowId, ") + columns + QStringLiteral(" FROM ") + quotedCopy);
    if (OnStage)
        OnStage(folder, table, QStringLiteral("altered"));

    Log(QStringLiteral("Updating Table data"));
    Log(QStringLiteral("Start UpdateTableData"));
    int written = 0;
    for (const QString& field : fields) {
        const QString quotedField = db::SqlDialect::Quote(field);
        // Null values are left out and so stay null; empty strings are selected and pass through
        // Encrypt like the others.
        db::Query values(database, QStringLiteral("SELECT ") + rowId + QStringLiteral(", ") + quotedField + QStringLiteral(" FROM ")
                                       + quotedName + QStringLiteral(" WHERE ") + quotedField
                                       + QStringLiteral(" IS NOT NULL"));
        values.Open();
        db::Query update(database, QStringLiteral("UPDATE ") + quotedName + QStringLiteral(" SET ") + quotedField
                                       + QStringLiteral(" = ? WHERE ") + rowId + QStringLiteral(" = ?"));
        for (values.First(); !values.Eof(); values.Next()) {
            // Parameter 0 is the new value and 1 the row id, in the order of the question marks,
            // the reverse of the order in which the SELECT delivers them.
            update.SetParam(0, m_cipher.Encrypt(values.FieldAt(1)->AsString()));
            update.SetParam(1, values.FieldAt(0)->Value());
            update.ExecSQL();
            ++written;
        }
        values.Close();
    }
    Log(QStringLiteral("End UpdateTableData"));

    // Every value must read back from the new table as it stood in the copy before the
    // copy, the only other holder of the values, goes.
    for (const QString& field : fields) {
        const QString quotedField = db::SqlDialect::Quote(field);
        // The LEFT JOIN starts from the copy, so a row missing from the new table still appears in
        // the result, with null as its stored value.
        db::Query check(database, QStringLiteral("SELECT c.") + quotedField + QStringLiteral(", t.") + quotedField
                                      + QStringLiteral(" FROM ") + quotedCopy + QStringLiteral(" c LEFT JOIN ")
                                      + quotedName + QStringLiteral(" t ON t.") + rowId + QStringLiteral(" = c.CopyRowId"));
        check.Open();
        for (check.First(); !check.Eof(); check.Next()) {
            const QString plain = m_cipher.Decrypt(check.FieldAt(0)->AsString()).toString().trimmed();
            const QString stored = check.FieldAt(1)->AsString();
            // Both sides go through Decrypt and are trimmed, so they are compared in clear and
            // spaces at the ends do not count. The second condition catches a value that matches
            // only because it was never enciphered; an empty one is exempt from it.
            if (m_cipher.Decrypt(stored).toString().trimmed() != plain || (!plain.isEmpty() && !m_cipher.IsCipherText(stored)))
                throw std::runtime_error(
                    (QStringLiteral("Error: the migrated values of ") + table + QStringLiteral(" do not match"))
                        .toStdString());
        }
        check.Close();
    }
    Log(QStringLiteral("Deleting Table Copy"));
    // Dropped inside the transaction, so that a committed database does not keep the working copy.
    db.DropTable(copy);
    job.Commit();
    if (OnStage)
        OnStage(folder, table, QStringLiteral("done"));
    Log(QStringLiteral("End MigrateFieldTypeFromStrToMemoForEncryption"));
}

// Repairs the whole folder, whichever table failed. MigrateTableOnce has already been left by
// then, with its transaction object and queries gone. A failure caught here is only logged, and
// the second attempt follows regardless.
void EncDBMigration::ForceTableFix(const QString& folder, const QString& table)
{
    Q_UNUSED(table);
    try {
        std::unique_ptr<ITableRepair> repair = CreateInstalledTableRepair();
        repair->SetAltSourceDirectory(m_folders.Base);
        repair->SetSourceDirectory(folder);
        repair->SetRepairTempPath(folder + QStringLiteral("Repair"));
        repair->FixAll();
    } catch (const EAbort& abort) {
        Log(QStringLiteral("Error: Unable to Rebuild table -") + abort.Message());
    } catch (const std::exception& error) {
        Log(QStringLiteral("Error: Unable to Rebuild table -") + QString::fromUtf8(error.what()));
    }
}

// An absent database or table passes, as there is nothing in it to be wrong. A listed field that
// is missing fails just as one of another type does.
bool EncDBMigration::CheckTable(const QString& folder, const QString& table)
{
    Log(QStringLiteral("Table Path = ") + folder);
    Log(QStringLiteral("Table Name = ") + table);
    const auto database = ExistingDatabase(folder);
    const QString name = Stem(table);
    if (!database || !database->TableExists(name))
        return true;
    db::TableDef def;
    try {
        def = database->ReadTableDef(name);
    } catch (const std::exception& error) {
        // Reading goes no further, but the check does: def is still empty, so each listed field is
        // reported as missing and the table fails.
        Log(QString::fromUtf8(error.what()));
    }
    bool passed = true;
    const TEncFieldGroup* group = IsTableInList(table);
    if (!group)
        return true;
    for (const TEncField& field : group->Fields) {
        Log(QStringLiteral("Field Name = ") + field.Name);
        const db::ColumnDef* column = def.FindColumn(field.Name);
        if (!column)
            Log(QStringLiteral("Error: Field is Nil"));
        if (!column || column->type != db::FieldType::Memo) {
            Log(QStringLiteral("Error: Field is not Memo field"));
            passed = false;
        }
    }
    return passed;
}

// Base and Data are checked and logged in any case, but their outcome counts only if a verdict is
// reached. Without a "Company" table the result is true and verdictReached stays false, whatever
// the log says.
bool EncDBMigration::ValidateAll(bool* verdictReached)
{
    if (verdictReached)
        *verdictReached = false;
    Log(QStringLiteral("Start ValidateMigrateTableForEncryption"));
    bool failed = false;
    for (const QString& folder : {m_folders.Base, m_folders.Data})
        for (const QString& table : MigrationTables())
            failed = !CheckTable(folder, table) || failed;
    const auto data = ExistingDatabase(m_folders.Data);
    if (!data || !data->TableExists(QStringLiteral("Company")))
        return true;
    for (const QString& folder : CompanyFolders(QStringLiteral("Company")))
        for (const QString& table : MigrationTables())
            failed = !CheckTable(folder, table) || failed;
    if (verdictReached)
        *verdictReached = true;
    Log(failed ? QStringLiteral("Validation failed") : QStringLiteral("Validation passed"));
    return !failed;
}

// Expects the count after it was raised for the current attempt: a setting of 1 before the run
// arrives as 2. Values other than 2 and 3, including 0 and 1, get the support message.
QString EncDBMigration::FailureMessage(int encDbUpdtVer)
{
    const QString close = QStringLiteral("\n\nPlease click OK to close the application.");
    if (encDbUpdtVer == 2)
        return QStringLiteral("Release upgrade failed. Please relaunch the application to retry.") + close;
    if (encDbUpdtVer == 3)
        return QStringLiteral("Release upgrade failed again. The application could not access the necessary files.")
            + QStringLiteral("\n") + QStringLiteral("Please close application, restart your computer, and launch ZARN again.")
            + close;
    return QStringLiteral("Please Contact the KELB Support. The application could not upgrade the DB for current "
                          "client version, our support team will be able to assist.")
        + close;
}
