/*
 * Verifies, salvages, rebuilds and reindexes tables kept in a folder's tables.sqlite, while
 * callers name them by paths such as DATA/MAINSURE.DB. A path becomes a TablePath, and
 * OpenExisting then gives the folder's database or throws if the table is not there. VerifyTable
 * and RebuildTable both rest on ReadRows, which collects what can still be read, and on
 * CheckIntegrity, whose findings also steer the index functions. Where the catalogue has a layout
 * for a table, that layout says which indexes it should have. RebuildTable reads all rows into
 * memory before it replaces the table in a transaction, and compacts the file only afterwards.
 */
#include "TableUtil.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DatabaseFile.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <map>
#include <memory>
#include <vector>

namespace tutil {

namespace {

// Matches the CHAR(150) message columns of the error table and the problem table written below; a
// longer limit needs wider columns there.
constexpr int MessageLength = 150;
const QString kTableType = QStringLiteral("SQLITE");

// One row that an index names but that could not be read. RebuildTable writes these to the problem
// table in the order rowId, text, known.
struct Problem {
    // The row's identity in the old table. The rebuilt table is filled without it, so it need not
    // match a row there.
    qint64 rowId = 0;
    QString text;
    // What the indexes hold of the row, as field=value pairs joined by "; ", for example
    // "InsNumber=7; InsName=INSURER 7".
    QString known;
};

// The rows of a table that could be read, by row identity, and those that could not.
struct RowSet {
    QStringList columns;
    // Keyed by row identity, so a row met by several scans is kept once, and walking the map gives
    // the rows in ascending order.
    std::map<qint64, QVariantList> rows;
    QList<Problem> problems;
    bool damaged = false; // a read broke off somewhere
    // Set by the first scan that breaks off and not overwritten by later ones, so messages show
    // the original cause.
    QString firstError;
};

// The integrity check of one table and its indexes.
struct Integrity {
    bool broken = false; // the check itself could not finish
    QString failure;
    QStringList lines;   // its findings ("ok" left out)
    QSet<QString> indexes; // physical index names the findings mention, upper-cased
};

QString Cut(const QString& text, int length)
{
    return text.left(length);
}

// Any state other than Usable gives false. TableExists and TableFileNames therefore answer "none"
// for a missing or unusable file, where OpenExisting throws or goes on to the connection.
bool IsTableFile(const TablePath& path)
{
    return db::InspectDatabaseFile(path.DatabaseFile()) == db::DatabaseFileState::Usable;
}

// The folder's database, never created here: a missing or damaged file is reported.
std::shared_ptr<db::Database> OpenExisting(const TablePath& path)
{
    if (!path.ValidName())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Invalid table name: '%1'").arg(path.table));
    // A file that cannot be read is opened all the same: the connection tells a file
    // another station holds (busy) from one that is not a database.
    const db::DatabaseFileState state = db::InspectDatabaseFile(path.DatabaseFile());
    // These three states are settled before ForFolder is called, so asking for a missing table
    // does not get as far as opening a database for it.
    if (state == db::DatabaseFileState::Missing || state == db::DatabaseFileState::Empty
        || state == db::DatabaseFileState::NoTables)
        throw EDatabaseError(EDatabaseError::TableNotFound,
                             QStringLiteral("Table does not exist.\nTable: %1\nFile: %2").arg(path.table, path.DatabaseFile()));
    std::shared_ptr<db::Database> database = db::Database::ForFolder(path.folder);
    if (!database->TableExists(path.table))
        throw EDatabaseError(EDatabaseError::TableNotFound,
                             QStringLiteral("Table does not exist.\nTable: %1\nFile: %2").arg(path.table, path.DatabaseFile()));
    return database;
}

// A work table's database: its folder must exist already.
std::shared_ptr<db::Database> OpenWorkFolder(const TablePath& path)
{
    // Unlike OpenExisting, this does not ask for the table or the database file, since the caller
    // is about to write the table. Only the name and the folder have to be right.
    if (!path.ValidName())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Invalid table name: '%1'").arg(path.table));
    if (!QFileInfo(path.folder).isDir())
        throw EDatabaseError(EDatabaseError::TableNotFound, QStringLiteral("Invalid directory path: %1").arg(path.folder));
    return db::Database::ForFolder(path.folder);
}

QString QuotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << db::SqlDialect::Quote(name);
    return quoted.join(QStringLiteral(", "));
}

// SQLite keeps index names unique in the whole database and not per table, so the table's name
// goes in front: byName of MAINSURE is MAINSURE_byName. Findings of the integrity check use this
// longer name.
QString PhysicalIndexName(const QString& table, const QString& index)
{
    return table + QLatin1Char('_') + index;
}

// Does not throw when the check's execution fails: a database error or a check that stops halfway
// ends up in broken and failure. Lines found before that point are kept, so callers must look at
// both broken and lines.
Integrity CheckIntegrity(db::Database& database, const QString& table)
{
    Integrity result;
    QSqlQuery& query = database.Prepare(db::SqlDialect::IntegrityCheckSql(table));
    try {
        database.Exec(query, QStringLiteral("Checking %1").arg(table));
        while (query.next()) {
            // One result value may hold several findings separated by line breaks. Empty lines,
            // "ok" and the "***" heading lines are no findings.
            for (const QString& line : query.value(0).toString().split(QLatin1Char('\n'))) {
                if (line.isEmpty() || line == QLatin1String("ok") || line.startsWith(QLatin1String("***")))
                    continue;
                result.lines << line;
                // The index name is the word after " index ", which is 7 characters long. From
                // "row 5 missing from index MAINSURE_byName" the set gets MAINSURE_BYNAME; callers
                // must upper-case a name before looking it up.
                const int at = line.indexOf(QLatin1String(" index "));
                if (at >= 0)
                    result.indexes.insert(line.mid(at + 7).section(QLatin1Char(' '), 0, 0).toUpper());
            }
        }
        // next() returns false both at the end of the findings and on an error, so only
        // lastError() tells a finished check from a broken one.
        if (query.lastError().isValid()) {
            result.broken = true;
            result.failure = query.lastError().databaseText();
        }
    } catch (const EDatabaseError& error) {
        result.broken = true;
        result.failure = error.Message();
    }
    query.finish();
    return result;
}

// Reads what a statement gives, row by row, into the set; false when it broke off.
bool ReadInto(db::Database& database, const QString& sql, int columnCount, RowSet& set)
{
    QSqlQuery& query = database.Prepare(sql);
    bool complete = true;
    try {
        database.Exec(query, sql);
        while (query.next()) {
            QVariantList values;
            values.reserve(columnCount);
            // Value 0 is the row identity, so column i of the layout is at i + 1.
            for (int i = 0; i < columnCount; ++i)
                values << query.value(i + 1);
            // Assigning by identity replaces a row an earlier scan already stored, so overlapping
            // scans add no duplicates.
            set.rows[query.value(0).toLongLong()] = values;
        }
        // A scan that ends on a damaged page looks like a normal end to next(); without this test
        // the missing rows would go unnoticed.
        if (query.lastError().isValid()) {
            complete = false;
            if (set.firstError.isEmpty())
                set.firstError = query.lastError().databaseText();
        }
    } catch (const EDatabaseError& error) {
        complete = false;
        if (set.firstError.isEmpty())
            set.firstError = error.Message();
    }
    query.finish();
    return complete;
}

// Every row that can be read. When a scan breaks off on a damaged page, the rows are
// looked for from the other end and through every index (which hold the row identities
// and their own fields apart from the table's pages); each row an index names is read
// alone, and one that cannot be read is a problem, with what its indexes know of it.
RowSet ReadRows(db::Database& database, const QString& table, const db::TableDef& layout)
{
    RowSet set;
    for (const db::ColumnDef& column : layout.Columns())
        set.columns << column.name;
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3")
                               .arg(db::SqlDialect::RowId(), QuotedList(set.columns), db::SqlDialect::Quote(table));
    // A full scan that ends without an error is the whole answer; everything below runs only for a
    // damaged table.
    if (ReadInto(database, select, int(set.columns.size()), set))
        return set;
    set.damaged = true;
    // If rows 41 to 60 of 100 sit on one bad page, the first scan can give 1 to 40 and this one
    // 100 down to 61. The indexes are then asked for the twenty in between.
    ReadInto(database, select + QStringLiteral(" ORDER BY %1 DESC").arg(db::SqlDialect::RowId()), int(set.columns.size()), set);

    std::map<qint64, QStringList> known;
    QStringList indexNames;
    if (!layout.PrimaryKey().isEmpty())
        indexNames << db::SqlDialect::KeyIndexName(table);
    // indexNames and indexFields run in step. The key's fields are put in here in any case, so
    // they are taken out again below when the table has no key and indexNames got no entry for it.
    QList<QStringList> indexFields{layout.PrimaryKey()};
    for (const db::IndexDef& index : layout.Indexes()) {
        indexNames << PhysicalIndexName(table, index.name);
        indexFields << index.fields;
    }
    if (layout.PrimaryKey().isEmpty())
        indexFields.removeFirst();
    for (int i = 0; i < indexNames.size(); ++i) {
        const QStringList& fields = indexFields[i];
        const QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                                .arg(db::SqlDialect::RowId(), QuotedList(fields),
                                     db::SqlDialect::ThroughIndex(table, indexNames[i]));
        try {
            QSqlQuery& query = database.Prepare(sql);
            database.Exec(query, sql);
            while (query.next()) {
                // Facts from several indexes gather under one row. For a MAINSURE row the key
                // index gives InsNumber=7; byName adds InsName=INSURER 7, and its second
                // InsNumber=7 is left out as a duplicate.
                QStringList& facts = known[query.value(0).toLongLong()];
                for (int f = 0; f < fields.size(); ++f) {
                    const QString fact = fields[f] + QLatin1Char('=') + query.value(f + 1).toString();
                    if (!facts.contains(fact))
                        facts << fact;
                }
            }
            query.finish();
        } catch (const EDatabaseError&) {
            // An index that cannot be used tells nothing; the others still may.
        }
    }
    const QString one = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                            .arg(db::SqlDialect::RowId(), QuotedList(set.columns), db::SqlDialect::Quote(table));
    // Only rows named by an index get here. A row that neither scan reached and no index names
    // appears in neither rows nor problems, so the problem count is a lower bound.
    for (const auto& [rowId, facts] : known) {
        if (set.rows.count(rowId))
            continue;
        RowSet single;
        QSqlQuery& query = database.Prepare(one);
        query.bindValue(0, rowId);
        // Stays false when the statement gives no row or ends in an error; the two cases are told
        // apart below.
        bool read = false;
        try {
            database.Exec(query, one);
            while (query.next()) {
                QVariantList values;
                for (int c = 0; c < set.columns.size(); ++c)
                    values << query.value(c + 1);
                set.rows[rowId] = values;
                read = true;
            }
            // A row followed by an error does not count as read, because its values may be
            // incomplete.
            read = read && !query.lastError().isValid();
            if (query.lastError().isValid())
                single.firstError = query.lastError().databaseText();
            else if (!read)
                single.firstError = QStringLiteral("gone"); // a stale index entry: no row
        } catch (const EDatabaseError& error) {
            single.firstError = error.Message();
        }
        query.finish();
        // An index entry whose row no longer exists is not a lost row, so "gone" is left out of
        // the problems.
        if (!read && single.firstError != QLatin1String("gone")) {
            // The loop above may have stored the values before the error showed; such a row must
            // not be in rows and problems at once.
            set.rows.erase(rowId);
            set.problems << Problem{rowId, Cut(QStringLiteral("Row %1 cannot be read: %2").arg(rowId).arg(single.firstError), MessageLength),
                                    facts.join(QStringLiteral("; "))};
        }
    }
    return set;
}

// Replaces a work table (its rows) with the rows given under the layout; with
// onlyWhenRows, a table without rows is only removed.
void ReplaceWorkTable(const QString& path, const db::TableDef& layout, const std::vector<QVariantList>& rows,
                      bool onlyWhenRows)
{
    // Each row must have its values in the column order of layout, because the INSERT below takes
    // its names from there. The name inside layout is not used; the table is called what path
    // says.
    const TablePath where = TablePath::FromPath(path);
    std::shared_ptr<db::Database> database = OpenWorkFolder(where);
    // The drop, the new table and its rows are committed together, so a failure halfway does not
    // leave a partly filled work table.
    db::Transaction job(*database);
    if (database->TableExists(where.table))
        database->DropTable(where.table);
    if (!rows.empty() || !onlyWhenRows) {
        // Only the columns are copied, without the primary key and the indexes. Rows refused for a
        // key violation could otherwise be refused here a second time.
        db::TableDef plain(where.table);
        QStringList names;
        for (const db::ColumnDef& column : layout.Columns()) {
            db::ColumnDef copy = column;
            // A work table records the numbers the rows already have, so an AutoInc column becomes
            // a plain Integer.
            if (copy.type == db::FieldType::AutoInc)
                copy.type = db::FieldType::Integer;
            plain.AddColumn(copy);
            names << column.name;
        }
        database->CreateTable(plain);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery& insert = database->Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(db::SqlDialect::Quote(where.table), QuotedList(names),
                                                       marks.join(QStringLiteral(", "))));
        for (const QVariantList& row : rows)
            database->Run(insert, row, QStringLiteral("Writing %1").arg(path));
        insert.finish();
    }
    job.Commit();
}

// Removes a table (or index) whose pages are too damaged for the engine to drop it, by
// taking its entries out of the schema. Its pages stay behind unused until the file is
// compacted.
void RemoveSchemaEntries(db::Database& database, bool wholeTable, const QString& name)
{
    // SQLite refuses writes to its own schema table until they are switched on, so the removal has
    // to stand between the two switches. The flag wholeTable selects between the statement for a
    // table and the one for a single index.
    database.Execute(db::SqlDialect::SchemaWritableSql(true));
    database.Execute(db::SqlDialect::RemoveCatalogueEntrySql(wholeTable), {name});
    database.Execute(db::SqlDialect::SchemaWritableSql(false));
}

// Drops the table inside the running transaction. A table whose pages are damaged
// cannot be dropped (and a failed attempt spoils the transaction), so its schema entries
// are taken out instead; true then: the file wants compacting afterwards.
bool DropTableOrEntries(db::Database& database, const QString& table, bool damaged)
{
    if (!damaged) {
        database.DropTable(table);
        return false;
    }
    RemoveSchemaEntries(database, true, table);
    return true;
}

// Gives the unused pages of a removed damaged table back; the table work is done, so a
// failure here only leaves the file larger.
void Compact(db::Database& database)
{
    try {
        database.Execute(db::SqlDialect::CompactSql());
    } catch (const EDatabaseError&) {
    }
}

// Gives the size a column adds to TableFacts::recordSize. It is a nominal figure and not what
// SQLite stores: String columns of 8 and 30 and an Integer make 8 + 30 + 4 = 42. An Unknown type
// adds 0.
int RowBytes(const db::ColumnDef& column)
{
    switch (column.type) {
    case db::FieldType::String: return column.size;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
    case db::FieldType::Date:
    case db::FieldType::Time: return 4;
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::DateTime: return 8;
    case db::FieldType::Boolean: return 1;
    case db::FieldType::Memo:
    case db::FieldType::Blob: return 11;
    case db::FieldType::Unknown: break;
    }
    return 0;
}

// Order counts but letter case does not: (InsName, InsNumber) equals (INSNAME, INSNUMBER) and
// differs from (InsNumber, InsName).
bool SameFields(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// The size is compared for String columns only; for the other types a differing size is not a
// difference.
bool SameColumnType(const db::ColumnDef& a, const db::ColumnDef& b)
{
    return a.type == b.type && (a.type != db::FieldType::String || a.size == b.size);
}

// The indexes a table should have: those of its catalogue layout, else its own.
std::vector<db::IndexDef> WantedIndexes(const QString& table, const db::TableDef& actual)
{
    db::TableDef layout;
    if (CatalogueStructure(table, layout))
        return layout.Indexes();
    return actual.Indexes();
}

// An index is up to date only if it exists, has the wanted fields and uniqueness, and is not named
// by a finding. A broken check says nothing reliable about any index, so every one then counts as
// out of date.
bool IndexUpToDate(const QString& table, const db::TableDef& actual, const db::IndexDef& wanted, const Integrity& integrity)
{
    const db::IndexDef* present = actual.FindIndex(wanted.name);
    return present && SameFields(present->fields, wanted.fields) && present->unique == wanted.unique
           && !integrity.broken && !integrity.indexes.contains(PhysicalIndexName(table, wanted.name).toUpper());
}

} // namespace

// Asks an in-memory database, so no file is touched; the result is empty when the driver cannot
// open it or answer.
QString EngineVersion()
{
    const QString name = QStringLiteral("tutil-engine-version");
    QString version;
    {
        // The inner block ends the life of probe and query before removeDatabase is called,
        // because Qt warns about a connection that is still in use when it is removed.
        QSqlDatabase probe = QSqlDatabase::addDatabase(db::SqlDialect::DriverName(), name);
        probe.setDatabaseName(db::SqlDialect::InMemoryName());
        if (probe.open()) {
            QSqlQuery query(probe);
            if (query.exec(db::SqlDialect::EngineVersionSql()) && query.next())
                version = query.value(0).toString();
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

TablePath TablePath::FromPath(const QString& path)
{
    QString normal = path;
    // Paths may come with backslashes; Qt splits on forward slashes, so they are turned first.
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(normal);
    TablePath result;
    result.folder = info.absolutePath();
    const QString name = info.fileName();
    // The name is cut at the first dot and the extension is dropped: MAINSURE.DB and MAINSURE.PX
    // both mean the table MAINSURE, and so does MAINSURE.OLD.DB.
    const int dot = name.indexOf(QLatin1Char('.'));
    result.table = dot < 0 ? name : name.left(dot);
    return result;
}

QString TablePath::DatabaseFile() const
{
    return folder + QStringLiteral("/tables.sqlite");
}

// Allows ASCII letters, digits and the underscore. The name reaches statements and index names, so
// blanks, quotes, dots and slashes are kept out here.
bool TablePath::ValidName() const
{
    if (table.isEmpty())
        return false;
    for (const QChar c : table) {
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool TableExists(const QString& path)
{
    const TablePath where = TablePath::FromPath(path);
    // The tests come before ForFolder, so asking about a table in a folder without a usable
    // database opens nothing.
    if (!where.ValidName() || !IsTableFile(where))
        return false;
    try {
        return db::Database::ForFolder(where.folder)->TableExists(where.table);
    } catch (const EDatabaseError&) {
        return false;
    }
}

QStringList TableFileNames(const QString& folder)
{
    QStringList names;
    TablePath where;
    where.folder = QFileInfo(folder).absoluteFilePath();
    // Only the folder of where is filled in, which is all DatabaseFile() needs. A folder without a
    // usable database gives an empty list, while a query that fails later throws.
    if (!IsTableFile(where))
        return names;
    std::shared_ptr<db::Database> database = db::Database::ForFolder(where.folder);
    const QString sql = db::SqlDialect::TableNamesSql();
    QSqlQuery& query = database->Prepare(sql);
    database->Exec(query, sql);
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (!db::SqlDialect::IsEngineTable(name))
            names << name + QStringLiteral(".DB");
    }
    query.finish();
    return names;
}

TableFacts FillCurProps(const QString& path)
{
    TableFacts facts;
    const QString suffix = QFileInfo(path).suffix().toUpper();
    // A DBF file, and below it any extension other than DB and PX, is answered from the name
    // alone; the file is not opened and may not even exist. A path without an extension counts as
    // a table.
    if (suffix == QLatin1String("DBF")) {
        facts.tableType = QStringLiteral("DBASE");
        return facts;
    }
    if (!suffix.isEmpty() && suffix != QLatin1String("DB") && suffix != QLatin1String("PX")) {
        facts.tableType = QStringLiteral("ASCIIDRV");
        return facts;
    }
    const TablePath where = TablePath::FromPath(path);
    // Stands outside the try block: a missing table throws, whereas one whose layout cannot be
    // read comes back with valid set to false.
    std::shared_ptr<db::Database> database = OpenExisting(where);
    facts.tableType = kTableType;
    try {
        const db::TableDef def = database->ReadTableDef(where.table);
        facts.fieldCount = int(def.Columns().size());
        for (const db::ColumnDef& column : def.Columns())
            facts.recordSize += RowBytes(column);
        facts.keySize = int(def.PrimaryKey().size());
        facts.indexCount = int(def.Indexes().size());
        facts.valid = true;
    } catch (const EDatabaseError&) {
        facts.valid = false;
    }
    return facts;
}

qint64 RecordCount(const QString& path)
{
    const TablePath where = TablePath::FromPath(path);
    std::shared_ptr<db::Database> database = OpenExisting(where);
    const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(db::SqlDialect::Quote(where.table));
    // Only a failure to count gives -1. A missing table or an invalid name has already thrown in
    // OpenExisting, so callers have to handle both.
    try {
        QSqlQuery& query = database->Prepare(sql);
        database->Exec(query, sql);
        const qint64 count = query.next() ? query.value(0).toLongLong() : -1;
        const bool failed = query.lastError().isValid();
        query.finish();
        return failed ? -1 : count;
    } catch (const EDatabaseError&) {
        return -1;
    }
}

bool CatalogueStructure(const QString& table, db::TableDef& structure)
{
    // Without a layout the function returns false and leaves structure as the caller passed it.
    const TableLayout* layout = FindTableLayout(table);
    if (!layout)
        return false;
    structure = TableDefFromLayout(*layout, LayoutColumns::All, table);
    return true;
}

db::TableDef ReadStructure(const QString& path)
{
    const TablePath where = TablePath::FromPath(path);
    return OpenExisting(where)->ReadTableDef(where.table);
}

// The direction matters: the result names the columns of table that structure lacks, not the
// reverse. With Code and Note in structure and Code, Note and Added in table it is Added, the
// column a rebuild would lose.
QStringList MissingColumns(const db::TableDef& structure, const db::TableDef& table)
{
    QStringList missing;
    for (const db::ColumnDef& column : table.Columns()) {
        if (!structure.FindColumn(column.name))
            missing << column.name;
    }
    return missing;
}

// Collects findings from the layout, the pages, the rows, the indexes and the foreign keys, and
// returns the highest level among them, or LevelOk. Damage to the table becomes a finding and not
// an exception, but a missing table throws. Nothing is repaired; the only thing written is the
// error table, if a path for it is given.
int VerifyTable(const QString& path, const QString& errorTablePath, int optionBits, const VerifyCallback& progress,
                QList<VerifyError>* errors)
{
    const TablePath where = TablePath::FromPath(path);
    std::shared_ptr<db::Database> database = OpenExisting(where);
    QList<VerifyError> found;
    const auto add = [&found](int code, int level, const QString& message) {
        found << VerifyError{code, level, Cut(message, MessageLength)};
    };
    const auto report = [&progress](int phase, int value, const QString& message = QString(), int current = 0,
                                    int total = 0) {
        if (progress)
            progress(VerifyProgress{quint16(value), Cut(message, 81), phase, quint16(current), quint16(total)});
    };

    report(7, 0, QStringLiteral("Verifying %1").arg(where.table));
    db::TableDef actual;
    // When the layout cannot be read, the remaining checks have nothing to compare with and are
    // skipped, so that one finding stands alone.
    bool layoutRead = true;
    try {
        actual = database->ReadTableDef(where.table);
    } catch (const EDatabaseError& error) {
        layoutRead = false;
        add(ErrLayoutUnreadable, LevelUnreadable, QStringLiteral("The layout of the table cannot be read: %1").arg(error.Message()));
    }
    db::TableDef layout;
    const bool hasLayout = CatalogueStructure(where.table, layout);
    // A table unknown to the catalogue gets no column or key findings, since nothing says what it
    // should look like.
    if (layoutRead && hasLayout) {
        for (const db::ColumnDef& wanted : layout.Columns()) {
            const db::ColumnDef* present = actual.FindColumn(wanted.name);
            if (!present)
                add(ErrColumnMissing, LevelHeader, QStringLiteral("Column %1 is missing").arg(wanted.name));
            else if (!SameColumnType(*present, wanted))
                add(ErrColumnType, LevelHeader, QStringLiteral("Column %1 is %2; its layout says %3")
                                                    .arg(wanted.name, present->TypeText(), wanted.TypeText()));
        }
        for (const db::ColumnDef& column : actual.Columns()) {
            // An extra column is rated only LevelIndex, while a missing or differing one is
            // LevelHeader. OptionNoWarnings therefore hides the extra column and keeps the others.
            if (!layout.FindColumn(column.name))
                add(ErrColumnExtra, LevelIndex, QStringLiteral("Column %1 is not in the table's layout").arg(column.name));
        }
        if (!SameFields(actual.PrimaryKey(), layout.PrimaryKey()))
            add(ErrKeyDiffers, LevelHeader, QStringLiteral("The primary key (%1) differs from the layout's (%2)")
                                                .arg(actual.PrimaryKey().join(QLatin1Char(',')), layout.PrimaryKey().join(QLatin1Char(','))));
    }
    report(0, 100);

    if (layoutRead && !(optionBits & OptionHeaderOnly)) {
        const Integrity integrity = CheckIntegrity(*database, where.table);
        report(1, 100);
        RowSet rows = ReadRows(*database, where.table, actual);
        // Damage with no row left is LevelUnreadable; if even one row can be saved it is LevelData
        // and the message gives the number of problem rows.
        if (rows.damaged && rows.rows.empty())
            add(ErrTableUnreadable, LevelUnreadable, QStringLiteral("No row of the table can be read: %1").arg(rows.firstError));
        else if (rows.damaged)
            add(ErrRowsUnreadable, LevelData, QStringLiteral("Rows cannot be read in order (%1 problem rows): %2")
                                                  .arg(rows.problems.size()).arg(rows.firstError));
        report(2, 100);
        if (integrity.broken)
            add(ErrPagesDamaged, LevelData, QStringLiteral("Pages of the table are damaged: %1").arg(integrity.failure));
        // A finding that mentions one of the damaged indexes concerns something that can be made
        // again from the table, so it gets LevelIndex. Any other line counts as damage to the
        // table itself.
        for (const QString& line : integrity.lines) {
            bool aboutIndex = false;
            for (const QString& index : integrity.indexes)
                aboutIndex = aboutIndex || line.contains(index, Qt::CaseInsensitive);
            if (aboutIndex)
                add(ErrIndexEntries, LevelIndex, line);
            else
                add(ErrPagesDamaged, LevelData, line);
        }
        // The option skips only this comparison of definitions. Index findings of the integrity
        // check have been added above in any case.
        if (!(optionBits & OptionNoSecondary)) {
            const std::vector<db::IndexDef> wanted = WantedIndexes(where.table, actual);
            const int total = int(wanted.size());
            for (int i = 0; i < total; ++i) {
                const db::IndexDef& index = wanted[size_t(i)];
                const db::IndexDef* present = actual.FindIndex(index.name);
                if (!present)
                    add(ErrIndexMissing, LevelIndex, QStringLiteral("Index %1 is missing").arg(index.name));
                else if (!SameFields(present->fields, index.fields) || present->unique != index.unique)
                    add(ErrIndexDiffers, LevelIndex, QStringLiteral("Index %1 differs from its layout").arg(index.name));
                // The phase cycles through 3, 4 and 5. With four indexes the calls give phases 3,
                // 4, 5, 3 at 25, 50, 75 and 100 percent. With no index the loop does not run, so
                // there is no division by zero.
                report(3 + (i % 3), (i + 1) * 100 / total, QString(), i + 1, total);
            }
        }
        const QString fkSql = db::SqlDialect::ForeignKeyCheckSql(where.table);
        try {
            QSqlQuery& fk = database->Prepare(fkSql);
            database->Exec(fk, fkSql);
            // Each result row is one broken reference: value 1 is the row that refers and value 2
            // the table it refers to.
            while (fk.next())
                add(ErrForeignKey, LevelData, QStringLiteral("Row %1 refers to a missing row of %2")
                                                  .arg(fk.value(1).toLongLong()).arg(fk.value(2).toString()));
            fk.finish();
        } catch (const EDatabaseError&) {
            // Damaged pages are reported above.
        }
        report(6, 100);
    }

    // Filtering comes before the level is worked out, so the return value, the error table and the
    // errors list agree. A table with index findings alone then returns LevelOk.
    if (optionBits & OptionNoWarnings) {
        QList<VerifyError> kept;
        for (const VerifyError& e : found) {
            if (e.level > LevelIndex)
                kept << e;
        }
        found = kept;
    }
    int level = LevelOk;
    for (const VerifyError& e : found)
        level = std::max(level, e.level);
    report(7, 100, level == LevelOk ? QStringLiteral("No errors") : QStringLiteral("Errors found"));

    // The error table is written even when nothing was found, so an empty one stands for a good
    // check and not for one that did not run.
    if (!errorTablePath.isEmpty()) {
        const TablePath errorTable = TablePath::FromPath(errorTablePath);
        std::shared_ptr<db::Database> errorDb = OpenWorkFolder(errorTable);
        db::Transaction job(*errorDb);
        const bool exists = errorDb->TableExists(errorTable.table);
        if (exists && !(optionBits & OptionAppendErrors))
            errorDb->DropTable(errorTable.table);
        // The table is made when it is absent or has just been dropped; only an existing table
        // with OptionAppendErrors keeps its rows and gets the new ones after them.
        if (!exists || !(optionBits & OptionAppendErrors))
            errorDb->CreateTable(db::TableDef(errorTable.table)
                                     .AddColumns(QStringLiteral("ErrorCode INTEGER, ErrorLevel INTEGER, ErrorMessage CHAR(150)")));
        QSqlQuery& insert = errorDb->Prepare(QStringLiteral("INSERT INTO %1 (ErrorCode, ErrorLevel, ErrorMessage) VALUES (?, ?, ?)")
                                                 .arg(db::SqlDialect::Quote(errorTable.table)));
        for (const VerifyError& e : found)
            errorDb->Run(insert, {e.code, e.level, e.message}, QStringLiteral("Writing %1").arg(errorTablePath));
        insert.finish();
        job.Commit();
    }
    if (errors)
        *errors = found;
    return level;
}

QList<VerifyError> ReadErrorTable(const QString& errorTablePath)
{
    QList<VerifyError> found;
    // No error table means no errors to show, so the result is an empty list and not an exception.
    if (!TableExists(errorTablePath))
        return found;
    const TablePath where = TablePath::FromPath(errorTablePath);
    std::shared_ptr<db::Database> database = OpenExisting(where);
    // Ordering by row identity gives the findings back in the order VerifyTable wrote them.
    const QString sql = QStringLiteral("SELECT ErrorCode, ErrorLevel, ErrorMessage FROM %1 ORDER BY %2")
                            .arg(db::SqlDialect::Quote(where.table), db::SqlDialect::RowId());
    QSqlQuery& query = database->Prepare(sql);
    database->Exec(query, sql);
    while (query.next())
        found << VerifyError{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()};
    query.finish();
    return found;
}

void DeleteTable(const QString& path)
{
    // Deleting a table that is not there is no error. TableExists is also false for a database it
    // cannot use, so this returns quietly then as well.
    if (!TableExists(path))
        return;
    const TablePath where = TablePath::FromPath(path);
    OpenExisting(where)->DropTable(where.table);
}

// Replaces the table by one with the given structure and puts back every row that could be read.
// Rows refused for their key go to keyViolPath and unreadable ones to problemPath; an empty path
// skips that work table. Every refusal based on the arguments comes before the first write.
RebuildResult RebuildTable(const QString& path, const db::TableDef& structure, const QString& backupPath,
                           const QString& keyViolPath, const QString& problemPath, const RebuildCallback& progress)
{
    const TablePath where = TablePath::FromPath(path);
    std::shared_ptr<db::Database> database = OpenExisting(where);
    const auto report = [&progress](int value, const QString& message = QString()) {
        if (progress)
            progress(RebuildProgress{value, Cut(message, 127)});
    };
    if (structure.Columns().empty())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Invalid table description: no columns"));
    const db::TableDef old = database->ReadTableDef(where.table);
    // A column that exists only in the new structure is fine and stays unfilled; one that exists
    // only in the old table stops the rebuild before anything is changed.
    const QStringList missing = MissingColumns(structure, old);
    if (!missing.isEmpty())
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("The structure lacks the columns %1 that the table %2 holds; rebuilding from it would lose their data.")
                                 .arg(missing.join(QStringLiteral(", ")), where.table));
    const TablePath backup = TablePath::FromPath(backupPath);
    // ReplaceWorkTable drops its target first, so a backup path naming the table itself would
    // destroy what is being rebuilt.
    if (!backupPath.isEmpty() && backup.folder == where.folder && backup.table.compare(where.table, Qt::CaseInsensitive) == 0)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The backup table cannot be the table itself."));

    report(0);
    // The rows have to be in memory before the table is dropped, because they are the only source
    // for the new one.
    const RowSet rows = ReadRows(*database, where.table, old);
    const Integrity integrity = CheckIntegrity(*database, where.table);
    // A finding about an index alone also counts as damage, so the table is then removed through
    // the schema and not by an ordinary drop.
    const bool damaged = rows.damaged || integrity.broken || !integrity.lines.isEmpty();
    std::vector<QVariantList> all;
    all.reserve(rows.rows.size());
    for (const auto& [rowId, values] : rows.rows)
        all.push_back(values);
    // The backup is committed before the transaction below starts, so it remains even if the
    // rebuild fails. It has the old layout and holds only the rows that could be read.
    if (!backupPath.isEmpty())
        ReplaceWorkTable(backupPath, old, all, false);

    // The fresh table takes the columns it shares with the old one, by name.
    const db::TableDef fresh = structure.WithName(where.table);
    QStringList names;
    QList<int> sources;
    for (const db::ColumnDef& column : fresh.Columns()) {
        // names and sources run in step: sources[k] is the place in the old row of the value for
        // names[k]. Old columns (A, B, C) and new columns (C, a) give sources 2, 0.
        for (int i = 0; i < rows.columns.size(); ++i) {
            if (rows.columns[i].compare(column.name, Qt::CaseInsensitive) == 0) {
                names << column.name;
                sources << i;
            }
        }
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");

    RebuildResult result;
    std::vector<QVariantList> violations;
    bool compact = false;
    {
        // Leaving this block by an exception skips the commit, so the drop of the old table and
        // the partly filled new one do not become final.
        db::Transaction job(*database);
        compact = DropTableOrEntries(*database, where.table, damaged);
        database->CreateTable(fresh);
        if (!names.isEmpty()) {
            QSqlQuery& insert = database->Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(db::SqlDialect::Quote(where.table), QuotedList(names),
                                                           marks.join(QStringLiteral(", "))));
            int done = 0;
            // Rows arrive in ascending order of their old identity, so of two rows with the same
            // key the earlier one wins: with rows 3 and 7 equal, 3 is copied and 7 goes to the
            // violations.
            for (const QVariantList& row : all) {
                QVariantList values;
                for (int source : sources)
                    values << row[source];
                try {
                    database->Run(insert, values, QStringLiteral("Rebuilding %1").arg(where.table));
                    ++result.rowsCopied;
                } catch (const EDatabaseError& error) {
                    // Only a key violation is a matter of the single row. Any other error ends the
                    // whole rebuild, because going on would lose rows without a trace.
                    if (error.ErrorCode() != EDatabaseError::KeyViolation)
                        throw;
                    // The whole old row is kept and not the reduced values, because the violation
                    // table has the old layout.
                    violations.push_back(row);
                }
                insert.finish();
                ++done;
                // Reports on every hundredth row: with 250 rows that is 40 after 100 and 80 after
                // 200. The final 100 comes only after the commit.
                if (done % 100 == 0)
                    report(int(qint64(done) * 100 / qint64(all.size())));
            }
        }
        result.keyViolations = int(violations.size());
        result.problems = int(rows.problems.size());
        // Called even when there is no violation: the table left by an earlier run is removed
        // then, so it cannot be taken for the result of this one.
        if (!keyViolPath.isEmpty())
            ReplaceWorkTable(keyViolPath, old, violations, true);
        if (!problemPath.isEmpty()) {
            std::vector<QVariantList> problemRows;
            for (const Problem& p : rows.problems)
                problemRows.push_back({p.rowId, p.text, p.known});
            ReplaceWorkTable(problemPath,
                             db::TableDef(QStringLiteral("PROBLEMS"))
                                 .AddColumns(QStringLiteral("RowNumber INTEGER, Problem CHAR(150), KnownValues BLOB(1,1)")),
                             problemRows, true);
        }
        job.Commit();
    }
    // Comes after the transaction has ended, so a failed compaction cannot undo the finished
    // rebuild.
    if (compact)
        Compact(*database);
    report(100);
    // The value -1 marks a call that carries a message and no percentage.
    report(-1, QStringLiteral("%1 records packed").arg(result.rowsCopied));
    return result;
}

QList<IndexState> ReadIndexList(const QString& path)
{
    const TablePath where = TablePath::FromPath(path);
    std::shared_ptr<db::Database> database = OpenExisting(where);
    const db::TableDef actual = database->ReadTableDef(where.table);
    const Integrity integrity = CheckIntegrity(*database, where.table);
    QList<IndexState> list;
    int number = 0;
    // The key comes first, under an empty name, which is also how RegenerateIndex is asked for it.
    // MAINSURE gives the key as number 1 and byName as 2; in a table without a key the first index
    // has number 1.
    if (!actual.PrimaryKey().isEmpty())
        list << IndexState{QString(), !integrity.broken && !integrity.indexes.contains(db::SqlDialect::KeyIndexName(where.table).toUpper()), ++number};
    // Indexes the layout wants but the table lacks are listed too, as not up to date, so a caller
    // going through the list can have them made.
    for (const db::IndexDef& index : WantedIndexes(where.table, actual))
        list << IndexState{index.name, IndexUpToDate(where.table, actual, index, integrity), ++number};
    return list;
}

void RegenerateIndex(const QString& path, const QString& indexName)
{
    const TablePath where = TablePath::FromPath(path);
    std::shared_ptr<db::Database> database = OpenExisting(where);
    const db::TableDef actual = database->ReadTableDef(where.table);
    bool compact = false;
    // An empty name means the primary key. In a table without one there is nothing to do, and the
    // call returns without an error.
    if (indexName.isEmpty()) {
        if (!actual.PrimaryKey().isEmpty())
            database->Execute(db::SqlDialect::ReindexSql(where.table));
        return;
    }
    const db::IndexDef* wanted = nullptr;
    // wanted points into this vector and present into actual, so both must live until the end of
    // the function.
    const std::vector<db::IndexDef> indexes = WantedIndexes(where.table, actual);
    for (const db::IndexDef& index : indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            wanted = &index;
    }
    if (!wanted)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("Index %1 does not exist").arg(indexName));
    const QString physical = PhysicalIndexName(where.table, wanted->name);
    const db::IndexDef* present = actual.FindIndex(wanted->name);
    // The check runs before the transaction starts, and its result decides how the old index may
    // be removed.
    const Integrity integrity = CheckIntegrity(*database, where.table);
    {
        db::Transaction job(*database);
        // A missing or differently defined index has to be created from the wanted definition;
        // reindexing would only refill the old definition.
        bool recreate = !present || !SameFields(present->fields, wanted->fields) || present->unique != wanted->unique;
        if (!recreate) {
            // A damaged index cannot be rebuilt in place (a failed attempt spoils the
            // transaction): its schema entry goes and it is made anew.
            if (integrity.broken || integrity.indexes.contains(physical.toUpper())) {
                RemoveSchemaEntries(*database, false, physical);
                // The file is compacted only when the check itself broke off. An index that is
                // merely named in a finding leaves its unused pages in the file.
                compact = integrity.broken;
                // The entry is already out of the schema, so the DROP INDEX below must be passed
                // over; it would fail on a name that no longer exists.
                present = nullptr;
                recreate = true;
            } else {
                database->Execute(db::SqlDialect::ReindexSql(physical));
            }
        }
        if (recreate) {
            if (present)
                database->Execute(QStringLiteral("DROP INDEX %1").arg(db::SqlDialect::Quote(physical)));
            database->CreateIndex(where.table, *wanted);
        }
        job.Commit();
    }
    if (compact)
        Compact(*database);
}

} // namespace tutil
