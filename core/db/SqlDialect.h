#pragma once
// The engine-dependent SQL text of the program (SQLite's): quoting, column and index
// clauses, the row identity, the comparisons whose spelling differs between engines,
// connection set-up, the catalogue and the checks and upkeep of a database file. Modules
// outside the data layer ask here instead of writing such text themselves, and numbers
// are drawn only through Database::NextNumber, under the write lock.
//
// It is a class of static functions, not an interface: another engine would mean another
// body of these functions, and the few places that read SQLite's own output, files or
// result codes besides SQL would have to follow (the integrity check's lines in the table
// utilities, a backup entry's file header and full-disk code, the codes Error reads).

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
    // True when the term's text holds the bound text anywhere (case matters).
    static QString Contains(const QString& term);

    // The hidden row identity of a table.
    static QString RowId();
    // The table in a FROM clause, read through the named index only.
    static QString ThroughIndex(const QString& table, const QString& index);
    // The condition that picks the row stored first in the (quoted) table.
    static QString FirstRowCondition(const QString& quotedTable);
    // One row in by its key: a row of the same key is replaced. One "?" per column.
    static QString InsertOrReplaceSql(const QString& table, const QStringList& columns);
    // A parameter value in the form the tables store it: dates, times and time stamps as
    // their texts, booleans as 0/1, currency as a number; anything else unchanged.
    static QVariant BindableValue(const QVariant& value);
    // Statements run once on every new connection.
    static QStringList ConnectionSetup();
    // Starts a write transaction (takes the write lock at once, waiting up to the busy
    // timeout, so that two stations never dead-lock upgrading read locks).
    static QString BeginWrite();
    // Where the engine keeps what a savepoint may have to put back: always in memory, or
    // its default again (a scratch file once it grows). Set outside a transaction.
    static QString SavepointScratchSql(bool inMemory);
    // The Qt driver of the engine.
    static QString DriverName();
    // The connection option that sets the busy timeout; the same opening the file read only.
    static QString ConnectOptions();
    static QString ReadOnlyConnectOptions();
    // The database name of a database held in memory only.
    static QString InMemoryName();
    // Statements for a scratch file that is thrown away after a failure: no journal, no
    // waiting for the disk.
    static QStringList ScratchSetup();
    // Another database file joined to the connection under a schema name (the file's path
    // is the one bound value), and let go again.
    static QString AttachSql(const QString& schema);
    static QString DetachSql(const QString& schema);
    // The connection's page cache: reading it gives one setting, which the second statement
    // takes back; CacheSettingOfKiB is the setting of a cache of that many KiB.
    static QString PageCacheSql();
    static QString SetPageCacheSql(qint64 setting);
    static qint64 CacheSettingOfKiB(qint64 kib);
    // Whether pages a drop frees are overwritten with zeros (and so first journalled): the
    // setting, the text that changes it, and the setting that leaves them as they are.
    static QString FreedPagesSql();
    static QString SetFreedPagesSql(const QString& setting);
    static QString FreedPagesLeftAsTheyAre();
    // The helper threads the engine may sort with (index builds, large sorts): the
    // setting and the text that changes it.
    static QString SortThreadsSql();
    static QString SetSortThreadsSql(const QString& setting);
    // The engine's version text (one row, one value).
    static QString EngineVersionSql();

    // Catalogue queries, each with the table name as its one bound value. Names compare
    // ignoring case; schema is an attached database's name (the main one when empty).
    static QString TableExistsSql();   // one row when the table exists
    static QString TableSqlSql(const QString& schema = QString()); // the CREATE statement text
    static QString IndexSqlSql(const QString& schema = QString()); // CREATE INDEX text, index name
    static QString TableColumnsSql();  // name, declared type, key position (0 = none)
    static QString IndexListSql();     // name, unique, origin ('c' = created)
    static QString IndexColumnsSql();  // column name, collation (index name bound)
    static QString SchemaVersionSql(); // a number that changes with every schema change
    static QString IndexExistsSql();   // one row when the index (its full name bound) exists
    static QString TableCountSql();    // the number of tables; no value bound
    static QString TableNamesSql();    // every table's name in the order made; no value bound
    // True for a table the engine keeps for itself, and for the one holding the counters of
    // its auto-increment keys in particular.
    static bool IsEngineTable(const QString& name);
    static bool IsCounterTable(const QString& name);
    // The name the engine gives the index of a table's primary key.
    static QString KeyIndexName(const QString& table);

    // Checks of a database file: the whole file, or one table and its indexes, answering
    // lines of findings; the rows breaking the table's foreign keys.
    static QString IntegrityCheckSql(const QString& table = QString());
    static QString ForeignKeyCheckSql(const QString& table);
    // Upkeep: the index or the table's indexes built again; the file compacted.
    static QString ReindexSql(const QString& name);
    static QString CompactSql();
    // A table (wholeTable: with its indexes) or an index taken out of the catalogue without
    // reading its pages, the name bound; only between SchemaWritableSql(true) and (false).
    static QString RemoveCatalogueEntrySql(bool wholeTable);
    static QString SchemaWritableSql(bool writable);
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
