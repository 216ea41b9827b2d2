#pragma once
// The engine-dependent SQL text of the data layer's own classes (SQLite's): quoting,
// column and index clauses, the row identity, connection set-up and the catalogue. It is
// a class of static functions, not an interface, and it is not the only place such text
// stands: other modules still write SQLite-only SQL (rowid, sqlite_master, PRAGMA,
// NOCASE, instr, IS ?), and a few draw numbers as MAX + 1, which is safe only because
// SQLite lets one writer at a time hold the database. Another engine would need all of
// those found and moved here first.

#include "db/ColumnDef.h"
#include "db/DatabaseError.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

class SqlDialect {
public:
    // A table or column name in double quotes. Names come from the catalogue or from the
    // table itself, never from data: anything but letters, digits and "_" is refused.
    static QString Quote(const QString& identifier);

    // The column clause of CREATE TABLE / ALTER TABLE ADD. soleKey: the column is the
    // whole primary key (an AUTOINC column then becomes the engine's own counter).
    static QString ColumnSql(const ColumnDef& column, bool soleKey);
    // The field type of a declared column type as this class writes it. autoIncrementKey:
    // the column is the table's own auto-increment key. TEXT(n), which tables of older
    // releases declare, is a memo field of size n (the bytes it kept in the record).
    static ColumnDef ColumnFromDeclared(const QString& name, const QString& declared,
                                        bool autoIncrementKey);
    // An index column clause ("Name" or "Name" COLLATE NOCASE).
    static QString IndexColumn(const QString& column, bool caseInsensitive);
    // An ordering or comparison term with the index's collation.
    static QString Collated(const QString& term, bool caseInsensitive);
    // "term IS ?": equality where NULL equals NULL.
    static QString NullSafeEquals(const QString& term);

    // The hidden row identity of a table.
    static QString RowId();
    // A parameter value in the form the tables store it: dates, times and time stamps as
    // their texts, booleans as 0/1, currency as a number; anything else unchanged.
    static QVariant BindableValue(const QVariant& value);
    // Statements run once on every new connection.
    static QStringList ConnectionSetup();
    // Starts a write transaction (takes the write lock at once, waiting up to the busy
    // timeout, so that two stations never dead-lock upgrading read locks).
    static QString BeginWrite();
    // The connection option that sets the busy timeout.
    static QString ConnectOptions();

    // Catalogue queries, each with the table name as its one bound value.
    static QString TableExistsSql();   // one row when the table exists
    static QString TableSqlSql();      // the CREATE statement text
    static QString TableColumnsSql();  // name, declared type, key position (0 = none)
    static QString IndexListSql();     // name, unique, origin ('c' = created)
    static QString IndexColumnsSql();  // column name, collation (index name bound)
    static QString SchemaVersionSql(); // a number that changes with every schema change
    // True when an index of the list came from CREATE INDEX (not from a key constraint).
    static bool IsCreatedIndex(const QString& origin);
    // True when a collation name is the case-insensitive one.
    static bool IsCaseInsensitive(const QString& collation);
    // True when the CREATE statement text shows a table-owned auto-increment key.
    static bool HasAutoIncrementKey(const QString& createSql);

    // The layer's exception for an engine error; context says what was being done.
    static EDatabaseError Error(const QSqlError& error, const QString& context);
};

} // namespace db
