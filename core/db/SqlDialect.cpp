/*
 * Builds the SQLite text the data layer runs, and turns SQLite's answers back into the layer's own
 * types. The functions keep no state: they take names or settings, return SQL or driver strings,
 * and leave preparing, binding and running to the caller. Names that go through Quote are checked
 * before they enter a statement, while values are left as "?" for binding. ColumnSql and
 * ColumnFromDeclared are two halves of one mapping, so a type written by the first has to stay
 * readable by the second. Error and BindableValue work at the other edge, on result codes coming
 * out and parameter values going in.
 */
#include "db/SqlDialect.h"

#include "db/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

QString SqlDialect::Quote(const QString& identifier)
{
    // An empty name is refused from the start; the loop can only turn the result to false. The
    // test below 128 is needed because isLetterOrNumber also accepts letters such as "é".
    bool valid = !identifier.isEmpty();
    for (const QChar c : identifier)
        valid = valid && c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (!valid)
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Invalid table or column name: '%1'").arg(identifier));
    // A double quote inside the name has been refused above, so none has to be doubled here.
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString SqlDialect::ColumnSql(const ColumnDef& column, bool soleKey)
{
    QString type;
    // REAL and DOUBLE PRECISION are both floating point to SQLite; the two spellings exist so that
    // ColumnFromDeclared can tell Float from Currency. Unknown is written as TEXT and therefore
    // comes back as Memo.
    switch (column.type) {
    case FieldType::String: type = QStringLiteral("VARCHAR(%1)").arg(column.size); break;
    case FieldType::Integer: type = QStringLiteral("INTEGER"); break;
    case FieldType::AutoInc:
        // A composite key cannot hold the engine's counter: the layer allocates max+1.
        type = soleKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("SERIAL");
        break;
    case FieldType::Float: type = QStringLiteral("REAL"); break;
    case FieldType::Currency: type = QStringLiteral("DOUBLE PRECISION"); break;
    case FieldType::Boolean: type = QStringLiteral("BOOLEAN"); break;
    case FieldType::Date: type = QStringLiteral("DATE"); break;
    case FieldType::Time: type = QStringLiteral("TIME"); break;
    case FieldType::DateTime: type = QStringLiteral("TIMESTAMP"); break;
    case FieldType::Memo: type = QStringLiteral("TEXT"); break;
    case FieldType::Blob: type = QStringLiteral("BLOB"); break;
    case FieldType::Unknown: type = QStringLiteral("TEXT"); break;
    }
    return Quote(column.name) + QLatin1Char(' ') + type;
}

ColumnDef SqlDialect::ColumnFromDeclared(const QString& name, const QString& declared,
                                         bool autoIncrementKey)
{
    ColumnDef c;
    c.name = name;
    // Trimming and upper-casing here lets the comparisons below be exact, so " varchar(30) " is
    // read like "VARCHAR(30)".
    const QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))) {
        c.type = FieldType::String;
        const int open = t.indexOf(QLatin1Char('('));
        // For "VARCHAR(30)" the brackets are at 7 and 10, so mid(8, 2) gives "30". Text that is no
        // number makes toInt return 0, which the next step raises to 1.
        c.size = open < 0 ? 1 : t.mid(open + 1, t.indexOf(QLatin1Char(')')) - open - 1).toInt();
        if (c.size <= 0)
            c.size = 1;
    } else if (t == QLatin1String("INTEGER")) {
        // SQLite makes a column its row id only when the declared type is exactly INTEGER, so this
        // spelling alone depends on autoIncrementKey. It has to be tested before the looser INT
        // prefix further down.
        c.type = autoIncrementKey ? FieldType::AutoInc : FieldType::Integer;
    } else if (t == QLatin1String("SERIAL") || t == QLatin1String("AUTOINC")) {
        c.type = FieldType::AutoInc;
    } else if (t == QLatin1String("DOUBLE PRECISION") || t == QLatin1String("MONEY")) {
        c.type = FieldType::Currency;
    } else if (t == QLatin1String("REAL") || t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE")) {
        c.type = FieldType::Float;
    } else if (t == QLatin1String("BOOLEAN")) {
        c.type = FieldType::Boolean;
    } else if (t == QLatin1String("DATE")) {
        c.type = FieldType::Date;
    } else if (t == QLatin1String("TIME")) {
        c.type = FieldType::Time;
    } else if (t == QLatin1String("TIMESTAMP")) {
        c.type = FieldType::DateTime;
    } else if (t == QLatin1String("TEXT")) {
        c.type = FieldType::Memo;
    } else if (t.startsWith(QLatin1String("TEXT(")) && t.endsWith(QLatin1Char(')'))) {
        c.type = FieldType::Memo;
        // For "TEXT(240)", nine characters long, mid(5, 3) gives "240". An unreadable or negative
        // size becomes 0.
        c.size = qMax(0, t.mid(5, t.size() - 6).trimmed().toInt());
    } else if (t == QLatin1String("BLOB")) {
        c.type = FieldType::Blob;
    } else if (t.startsWith(QLatin1String("INT"))) {
        // Catches the remaining spellings, such as INT or INT(11), which become plain integers
        // whatever autoIncrementKey says.
        c.type = FieldType::Integer;
    } else {
        c.type = FieldType::Unknown;
    }
    return c;
}

QString SqlDialect::IndexColumn(const QString& column, bool caseInsensitive)
{
    return Collated(Quote(column), caseInsensitive);
}

QString SqlDialect::Collated(const QString& term, bool caseInsensitive)
{
    return caseInsensitive ? term + QStringLiteral(" COLLATE NOCASE") : term;
}

QString SqlDialect::NullSafeEquals(const QString& term)
{
    // With "=" a NULL on either side gives NULL, which a WHERE clause treats as no match; SQLite's
    // IS answers true for two NULLs.
    return term + QStringLiteral(" IS ?");
}

QString SqlDialect::Contains(const QString& term)
{
    // LIKE would ignore the case of ASCII letters and read "%" and "_" in the bound text as
    // wildcards; instr does neither.
    return QStringLiteral("instr(%1, ?) > 0").arg(term);
}

QString SqlDialect::RowId()
{
    return QStringLiteral("rowid");
}

QString SqlDialect::ThroughIndex(const QString& table, const QString& index)
{
    // INDEXED BY makes SQLite fail the statement when the index is missing or unusable, instead of
    // quietly scanning the table.
    return QStringLiteral("%1 INDEXED BY %2").arg(Quote(table), Quote(index));
}

QString SqlDialect::FirstRowCondition(const QString& quotedTable)
{
    // Unlike its neighbours this takes a name that has been through Quote already. In an empty
    // table min(rowid) is NULL, so the condition matches nothing.
    return QStringLiteral("rowid = (SELECT min(rowid) FROM %1)").arg(quotedTable);
}

QString SqlDialect::InsertOrReplaceSql(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    QStringList marks;
    // Names and marks grow together, so columns A and B give ("A", "B") VALUES (?, ?), and the
    // caller binds in the order of the list. REPLACE deletes the old row first: a column left out
    // of the list gets its default, not its former value.
    for (const QString& column : columns) {
        quoted << Quote(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
        .arg(Quote(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QStringList SqlDialect::ConnectionSetup()
{
    // With foreign_keys off SQLite does not enforce the references while writing; rows that break
    // them show up through ForeignKeyCheckSql.
    return {QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA busy_timeout=5000"),
            QStringLiteral("PRAGMA foreign_keys=OFF")};
}

QString SqlDialect::BeginWrite()
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqlDialect::SavepointScratchSql(bool inMemory)
{
    // SQLite deletes the connection's existing temporary tables when this setting changes.
    return inMemory ? QStringLiteral("PRAGMA temp_store = MEMORY") : QStringLiteral("PRAGMA temp_store = DEFAULT");
}

QString SqlDialect::DriverName()
{
    return QStringLiteral("QSQLITE");
}

QString SqlDialect::ConnectOptions()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
}

QString SqlDialect::ReadOnlyConnectOptions()
{
    // Qt separates connect options with semicolons, hence the one at the end of the first part.
    // The busy timeout is kept because a reader can also meet a locked file.
    return QStringLiteral("QSQLITE_OPEN_READONLY;") + ConnectOptions();
}

QString SqlDialect::InMemoryName()
{
    return QStringLiteral(":memory:");
}

QStringList SqlDialect::ScratchSetup()
{
    // With the journal off SQLite has nothing to roll back from. The "main." prefix leaves
    // attached databases with their own settings.
    return {QStringLiteral("PRAGMA main.journal_mode = OFF"), QStringLiteral("PRAGMA main.synchronous = OFF")};
}

QString SqlDialect::AttachSql(const QString& schema)
{
    return QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema);
}

QString SqlDialect::DetachSql(const QString& schema)
{
    return QStringLiteral("DETACH DATABASE %1").arg(schema);
}

QString SqlDialect::PageCacheSql()
{
    return QStringLiteral("PRAGMA main.cache_size");
}

QString SqlDialect::SetPageCacheSql(qint64 setting)
{
    return QStringLiteral("PRAGMA main.cache_size = %1").arg(setting);
}

QString SqlDialect::FreedPagesSql()
{
    return QStringLiteral("PRAGMA main.secure_delete");
}

QString SqlDialect::SetFreedPagesSql(const QString& setting)
{
    return QStringLiteral("PRAGMA main.secure_delete = %1").arg(setting);
}

QString SqlDialect::FreedPagesLeftAsTheyAre()
{
    // With FAST, SQLite zeroes deleted content only where that costs no extra writing, so whole
    // freed pages keep their old bytes.
    return QStringLiteral("FAST");
}

QString SqlDialect::SortThreadsSql()
{
    return QStringLiteral("PRAGMA threads");
}

QString SqlDialect::SetSortThreadsSql(const QString& setting)
{
    // The text passes through toInt, so anything that is not a number becomes 0, which means no
    // helper threads.
    return QStringLiteral("PRAGMA threads = %1").arg(setting.toInt());
}

qint64 SqlDialect::CacheSettingOfKiB(qint64 kib)
{
    return -kib; // a negative setting counts KiB, a positive one pages
}

QString SqlDialect::EngineVersionSql()
{
    return QStringLiteral("SELECT sqlite_version()");
}

QString SqlDialect::TableExistsSql()
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
}

namespace {

QString CatalogueOf(const QString& schema)
{
    // The catalogue queries for the main and for attached databases share this, so schema "old"
    // reads from old.sqlite_master.
    return schema.isEmpty() ? QStringLiteral("sqlite_master") : schema + QStringLiteral(".sqlite_master");
}

} // namespace

QString SqlDialect::TableSqlSql(const QString& schema)
{
    return QStringLiteral("SELECT sql FROM %1 WHERE type = 'table' AND name = ? COLLATE NOCASE AND sql IS NOT NULL")
        .arg(CatalogueOf(schema));
}

QString SqlDialect::IndexSqlSql(const QString& schema)
{
    // SQLite stores no CREATE text for the indexes it makes itself for key and UNIQUE constraints,
    // so the NULL test leaves those out.
    return QStringLiteral("SELECT sql, name FROM %1 WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE "
                          "AND sql IS NOT NULL")
        .arg(CatalogueOf(schema));
}

QString SqlDialect::TableColumnsSql()
{
    return QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
}

QString SqlDialect::IndexListSql()
{
    // The word unique is an SQL keyword and has to be quoted to be read as a column name.
    return QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)");
}

QString SqlDialect::IndexColumnsSql()
{
    // index_xinfo reports collations, which index_info does not, but it also lists the row id
    // stored at the end of an index entry; key = 1 drops that.
    return QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
}

QString SqlDialect::SchemaVersionSql()
{
    return QStringLiteral("PRAGMA schema_version");
}

QString SqlDialect::IndexExistsSql()
{
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE");
}

QString SqlDialect::TableCountSql()
{
    // The count takes in tables of the engine such as sqlite_sequence, which IsEngineTable
    // recognises by name.
    return QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
}

QString SqlDialect::TableNamesSql()
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
}

bool SqlDialect::IsEngineTable(const QString& name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool SqlDialect::IsCounterTable(const QString& name)
{
    return name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0;
}

QString SqlDialect::KeyIndexName(const QString& table)
{
    // SQLite numbers the automatic indexes of a table from 1. A key that is the row id itself
    // (INTEGER PRIMARY KEY) has no such index.
    return QStringLiteral("sqlite_autoindex_%1_1").arg(table);
}

QString SqlDialect::IntegrityCheckSql(const QString& table)
{
    // A file or table without findings answers with the single line "ok".
    return table.isEmpty() ? QStringLiteral("PRAGMA integrity_check")
                           : QStringLiteral("PRAGMA integrity_check(%1)").arg(Quote(table));
}

QString SqlDialect::ForeignKeyCheckSql(const QString& table)
{
    return QStringLiteral("PRAGMA foreign_key_check(%1)").arg(Quote(table));
}

QString SqlDialect::ReindexSql(const QString& name)
{
    return QStringLiteral("REINDEX %1").arg(Quote(name));
}

QString SqlDialect::CompactSql()
{
    // SQLite refuses VACUUM while a transaction is open on the connection.
    return QStringLiteral("VACUUM");
}

QString SqlDialect::RemoveCatalogueEntrySql(bool wholeTable)
{
    // A table's own entry carries its name in tbl_name too, so matching that column takes the
    // table and its indexes together; matching name takes one entry.
    return QStringLiteral("DELETE FROM sqlite_master WHERE %1 = ? COLLATE NOCASE")
        .arg(wholeTable ? QStringLiteral("tbl_name") : QStringLiteral("name"));
}

QString SqlDialect::SchemaWritableSql(bool writable)
{
    // RESET does more than OFF: it also makes the connection read the schema again, so it stops
    // using entries that have been deleted.
    return writable ? QStringLiteral("PRAGMA writable_schema=ON") : QStringLiteral("PRAGMA writable_schema=RESET");
}

bool SqlDialect::IsCreatedIndex(const QString& origin)
{
    // The other origins SQLite reports are "u" for a UNIQUE constraint and "pk" for a primary key.
    return origin == QLatin1String("c");
}

bool SqlDialect::IsCaseInsensitive(const QString& collation)
{
    return collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
}

bool SqlDialect::HasAutoIncrementKey(const QString& createSql)
{
    // The SERIAL columns ColumnSql writes inside composite keys lack this word, so they do not
    // count as engine counters.
    return createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
}

EDatabaseError SqlDialect::Error(const QSqlError& error, const QString& context)
{
    // Qt's SQLite driver reports the engine's extended result code; the low byte is the
    // primary one.
    const int native = error.nativeErrorCode().toInt() & 0xFF;
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    int code = EDatabaseError::GeneralSqlError;
    QString message = context + QStringLiteral(": ") + text;
    // A broken UNIQUE constraint arrives as 2067, which is 8 * 256 + 19, so the mask leads it to
    // case 19 with the other constraint errors.
    switch (native) {
    case 19: // SQLITE_CONSTRAINT
        // Only duplicate keys become KeyViolation. Other constraints, NOT NULL or CHECK for
        // instance, share code 19 and stay general errors.
        if (text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)) {
            code = EDatabaseError::KeyViolation;
            message = QStringLiteral("Key violation.\n") + message;
        }
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        code = EDatabaseError::FileBusy;
        break;
    // The error code stays the general one; only the message tells the user what to do.
    case 13: // SQLITE_FULL
        message += QStringLiteral("\nThe disk holding the database is full: free space on it and try again.");
        break;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        code = EDatabaseError::CorruptFile;
        break;
    case 1: // SQLITE_ERROR
        // SQLITE_ERROR covers many kinds of failure, so a missing table can be recognised by the
        // message text alone.
        if (text.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
            code = EDatabaseError::TableNotFound;
        break;
    default:
        break;
    }
    return EDatabaseError(code, message);
}

QVariant SqlDialect::BindableValue(const QVariant& value)
{
    // Nulls that still carry a type, such as a null QString or an invalid QDate, all become the
    // same untyped null.
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate:
        // Fixed width with the largest unit first makes the text sort in time order, so
        // comparisons and indexes in SQL work on it directly.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Bool:
        return qint64(value.toBool() ? 1 : 0);
    default:
        break;
    }
    // The type id of Currency is given at run time and cannot be a case label, so it is tested
    // after the switch.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToDouble();
    return value;
}

} // namespace db
