/*
 * Creates and remakes tables from their definitions, and runs SQL through short-lived db::Query
 * objects that last for one call.
 */
#include "TestTables.h"

#include "crypto/TInitEnc.h"
#include "db/Field.h"
#include "db/Query.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"

#include <stdexcept>

void CreateLayoutTables(db::Database& database, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        database.CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(name))));
}

void ExecSql(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariantList& values)
{
    db::Query q(database, sql);
    // Parameters are numbered from 0, so the first value binds to the first one.
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(i, values[i]);
    q.ExecSQL();
}

QStringList QueryRows(const std::shared_ptr<db::Database>& database, const QString& sql, QChar separator)
{
    db::Query q(database, sql);
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        // Values are joined unescaped: 12 and AB give 12/AB with a slash as separator, and a value
        // holding the separator cannot be told apart.
        for (int i = 0; i < q.FieldCount(); ++i)
            values << q.FieldAt(i)->AsString();
        rows << values.join(separator);
    }
    return rows;
}

void RemakeAsPlainTextTable(db::Database& database, const QString& table)
{
    const db::TableDef current = database.ReadTableDef(table);
    const TEncFieldGroup* group = IsTableInList(table);
    // Thrown before anything is dropped, so a table outside the cipher's list stays as it was.
    if (!group)
        throw std::invalid_argument("no enciphered fields in " + table.toStdString());
    db::TableDef old(table);
    // A copy, so that an enciphered column can be swapped for its plain form while keeping its
    // name and its place in the column order.
    for (db::ColumnDef column : current.Columns()) {
        for (const TEncField& field : group->Fields)
            if (field.Name.compare(column.name, Qt::CaseInsensitive) == 0)
                column = {column.name, db::FieldType::String, 20};
        old.AddColumn(column);
    }
    old.SetPrimaryKey(current.PrimaryKey());
    for (const db::IndexDef& index : current.Indexes())
        old.AddIndex(index);
    // The new definition must be complete by now, since the current layout was read from the table
    // being dropped.
    database.DropTable(table);
    database.CreateTable(old);
}
