/*
 * Opens one SQLite connection per folder, shares it among the folder's users, and runs statements,
 * transactions, schema changes and counters on it. Statements take one of two paths: through Qt's
 * driver (Execute, Prepare, Run, Exec) or straight through the engine's C interface (Write,
 * ReadRows), each path with its own statement cache. Both work on the same connection and share
 * m_depth and m_engineEnded, which decide whether a busy statement is retried and whether a commit
 * can still succeed. A schema change empties both caches and the remembered layouts, so a
 * reference from Prepare must not be held across one.
 */
#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlDriver>
#include <QScopeGuard>
#include <QThread>
#include <sqlite3.h>
#include <map>

#include <sqlite3.h>

namespace db {

namespace {

// Counted from the first attempt of a statement. With attempts that fail at once and pauses of 20
// ms, it allows about 250 tries.
constexpr int BusyTimeoutMs = 5000;
// Applies to each cache separately: up to 256 driver statements, and 256 raw ones before idle
// entries are swept.
constexpr int MaxCachedStatements = 256;

// Holds weak pointers, so the map keeps no database open: the last user's shared_ptr closes it. A
// static local exists from its first use, whatever the initialisation order of other globals.
std::map<QString, std::weak_ptr<Database>>& Registry()
{
    static std::map<QString, std::weak_ptr<Database>> registry;
    return registry;
}

bool IsBusy(const QSqlError& error)
{
    // Extended codes carry the primary one in the low byte: 261 & 0xFF = 5 and 262 & 0xFF = 6, so
    // both count as busy. A code that is not a number becomes 0, which is not busy.
    const int native = error.nativeErrorCode().toInt() & 0xFF; // primary result code
    return native == 5 || native == 6;
}

QVariant BlankAsNull(const QVariant& value)
{
    // Null and empty strings both become NULL; a string of spaces, a 0 or an empty byte array
    // passes through unchanged.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return value;
}

// " WHERE a IS ? AND b IS ?" (empty without columns) and its values, blanks as NULL.
QString NullSafeWhere(const QStringList& columns, const QVariantList& given, QVariantList& values)
{
    QStringList terms;
    // Placeholders and values grow in step, so their order agrees. The values are appended to what
    // the list already holds. When given is shorter than columns, value(i) yields an invalid
    // QVariant, and that column is compared with NULL.
    for (int i = 0; i < columns.size(); ++i) {
        terms << SqlDialect::NullSafeEquals(SqlDialect::Quote(columns[i]));
        values << BlankAsNull(given.value(i));
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

} // namespace

// Finds the folder's live database or opens a new one. A registered entry whose users are gone
// fails to lock and is replaced.
std::shared_ptr<Database> Database::ForFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EDatabaseError(EDatabaseError::TableNotFound,
                             QStringLiteral("Directory cannot be created: %1").arg(folder));
    // The folder must exist by now, because canonicalFilePath returns an empty string for a
    // missing path. The canonical form makes different spellings of one folder, or a link to it,
    // share a connection.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    auto& registry = Registry();
    if (auto it = registry.find(canonical); it != registry.end()) {
        if (auto existing = it->second.lock())
            return existing;
    }
    // Owned before Open runs, so a throw from Open still destroys the object. It is registered
    // only after Open succeeds, so no later caller finds a half-opened database.
    std::shared_ptr<Database> database(
        new Database(canonical, canonical + QStringLiteral("/tables.sqlite")));
    database->Open();
    registry[canonical] = database;
    return database;
}

Database::Database(const QString& folder, const QString& filePath) : m_folder(folder), m_filePath(filePath)
{
    // Each object needs a connection name of its own: addDatabase with a name already in use would
    // replace the other object's connection.
    static int next = 0;
    m_connectionName = QStringLiteral("zarn-db-%1").arg(++next);
}

// Either leaves an open, readable connection or undoes everything it set up and throws an error
// whose message names the file.
void Database::Open()
{
    m_db = QSqlDatabase::addDatabase(SqlDialect::DriverName(), m_connectionName);
    m_db.setDatabaseName(m_filePath);
    m_db.setConnectOptions(SqlDialect::ConnectOptions());
    try {
        if (!m_db.open())
            throw SqlDialect::Error(m_db.lastError(), QStringLiteral("Cannot open %1").arg(m_filePath));
        // Execute keeps nothing in the caches, so these one-time statements take no room there.
        for (const QString& statement : SqlDialect::ConnectionSetup())
            Execute(statement);
        // The first read of the schema tells a damaged file or one that is not a database.
        CheckSchemaVersion();
        QSqlQuery probe(m_db);
        if (!probe.exec(SqlDialect::TableCountSql()))
            throw SqlDialect::Error(probe.lastError(), QStringLiteral("Cannot read %1").arg(m_filePath));
    } catch (const EDatabaseError& e) {
        // The order counts: statements go first, because SQLite does not close a connection that
        // still has unfinalized ones, then m_db lets go of its reference, because removeDatabase
        // expects no user of the connection to remain.
        FinalizeRawStatements(true);
        m_statements.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        // Whoever reads the error must learn which file it is about.
        const QString message = e.Message().contains(m_filePath)
                                    ? e.Message()
                                    : QStringLiteral("Cannot open %1: %2").arg(m_filePath, e.Message());
        throw EDatabaseError(e.ErrorCode(), message);
    }
}

// Ends an open transaction, then tears down in the same order as the failure path of Open.
Database::~Database()
{
    if (m_depth > 0) {
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
    FinalizeRawStatements(true);
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    // After a failed Open the connection has already been removed, yet this destructor still runs.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    auto& registry = Registry();
    // The entry is erased only when it has expired. If a newer Database has been registered for
    // the folder meanwhile, its entry stays.
    if (auto it = registry.find(m_folder); it != registry.end() && it->second.expired())
        registry.erase(it);
}

// Uses a statement of its own that is dropped afterwards, which suits schema changes and single
// updates; texts that repeat belong in Prepare or Write.
int Database::Execute(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_db);
    if (!query.prepare(sql))
        throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot prepare \"%1\"").arg(sql));
    Run(query, values, sql);
    // Must be read before finish(), after which the query is inactive and reports -1.
    const int rows = query.numRowsAffected();
    query.finish();
    return rows;
}

// Returns a reference into m_statements. It stays valid while other statements are added, but not
// once the cache is cleared, by a schema change or by reaching the limit. So finish with one
// statement before preparing the next, as ReadTableDef does.
QSqlQuery& Database::Prepare(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second;
    // The whole cache goes at once: the call that would add a 257th text clears the 256 held and
    // starts again with one.
    if (m_statements.size() >= MaxCachedStatements)
        m_statements.clear();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Prepared before it is stored, so a text the engine refuses never enters the cache.
    if (!query.prepare(sql))
        throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot prepare \"%1\"").arg(sql));
    return m_statements.emplace(sql, query).first->second;
}

void Database::Run(QSqlQuery& query, const QVariantList& values, const QString& context)
{
    // Positions start at 0 here, whereas the engine's own interface, used by Write and ReadRows,
    // counts from 1.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    Exec(query, context);
}

// Compares two views of the transaction: m_depth says one is open here, while autocommit being on
// says the engine has none. The two disagree when the engine has rolled back by itself.
bool Database::EngineEndedTransaction()
{
    if (m_depth == 0)
        return false;
    const QVariant handle = m_db.driver()->handle();
    // The type name is checked before the cast below, which is valid only for a handle holding an
    // sqlite3 pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection && sqlite3_get_autocommit(connection) != 0;
}

EDatabaseError Database::EndedTransactionError(const QString& context) const
{
    return EDatabaseError(m_endedBy.ErrorCode(),
                          QStringLiteral("%1: the database engine undid the whole change after this failure, so "
                                         "nothing of it was stored:\n%2")
                              .arg(context, m_endedBy.Message()));
}

// The deadline is looked at only after a failure, so at least one attempt is made. The error is
// copied before finish() releases the statement for the next attempt.
void Database::Exec(QSqlQuery& query, const QString& context)
{
    QDeadlineTimer deadline(BusyTimeoutMs);
    while (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        // Some failures (a full disk, an I/O error) make the engine roll back the whole
        // transaction, not just the statement: what follows must not hide why.
        if (m_depth > 0 && !m_engineEnded && EngineEndedTransaction()) {
            // Only the first failure is kept. Later statements in the same dead transaction may
            // fail for other reasons, and those must not replace the cause that Commit reports.
            m_engineEnded = true;
            m_endedBy = SqlDialect::Error(error, context + QStringLiteral(" (") + m_filePath + u')');
        }
        // Inside a transaction the engine already waited; a statement of its own can be
        // tried again until the busy timeout has passed.
        if (!IsBusy(error) || m_depth > 0 || deadline.hasExpired())
            throw SqlDialect::Error(error, context);
        QThread::msleep(20);
    }
}

// Two numbers are needed because data_version moves when another connection commits but not for
// writes made here, which total_changes counts. From (7, 120), a row written here gives (7, 121),
// and a commit elsewhere gives (8, 120).
std::pair<qint64, qint64> Database::ChangeStamp()
{
    QSqlQuery& query = Prepare(QStringLiteral("SELECT (SELECT data_version FROM pragma_data_version), total_changes()"));
    Run(query, {}, QStringLiteral("Cannot read the data version"));
    std::pair<qint64, qint64> stamp{-1, -1};
    if (query.next())
        stamp = {query.value(0).toLongLong(), query.value(1).toLongLong()};
    query.finish();
    return stamp;
}

namespace {

// An error of the engine's own interface as the driver would report it.
EDatabaseError RawError(sqlite3* handle, int code, const QString& context)
{
    // The message and extended code belong to the handle's latest failure, so this must be called
    // before other work on the connection. The code travels as text, the form in which the driver
    // reports it; the caller's own code is used when the handle holds none.
    const QSqlError error(QString(), QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(handle) ? sqlite3_extended_errcode(handle) : code));
    return SqlDialect::Error(error, context);
}

// Binds a value as the driver binds it.
int BindRaw(sqlite3_stmt* statement, int at, const QVariant& value)
{
    // Comes before the type switch, so a null of whatever type, such as a null QString, is stored
    // as NULL.
    if (value.isNull())
        return sqlite3_bind_null(statement, at);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return sqlite3_bind_int64(statement, at, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, at, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine take its own copy; bytes is gone when this function
        // returns, before the statement is stepped.
        return sqlite3_bind_blob(statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        // The length is in bytes, not characters: "abc" is 3 UTF-16 units and is passed as 6.
        // Types without a case above, dates among them, are bound as the text QVariant makes of
        // them.
        return sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// Goes by the type stored in this row, not the declared type of the column, since SQLite may hold
// different types in one column.
QVariant Database::RowValues::Value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_NULL:
        // A null that still has the type QString, so callers can tell it from an empty text with
        // isNull().
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    default: {
        // The text is fetched before its length, because fetching may convert the value and the
        // byte count must be that of the converted UTF-8. Passing the length keeps text after an
        // embedded zero character.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    }
}

// Skips the QVariant. NULL reads as 0, so use Value where the two must be told apart.
qint64 Database::RowValues::Int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// Statements being read are spared unless running is true, since a ReadRows further up the call
// stack still steps them and its cleanup writes to their map entry. Passing true is for closing
// the connection.
void Database::FinalizeRawStatements(bool running)
{
    for (auto it = m_rawStatements.begin(); it != m_rawStatements.end();) {
        if (it->second.running && !running) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.statement);
        it = m_rawStatements.erase(it);
    }
}

sqlite3* Database::RawHandle(const QString& context) const
{
    const QVariant driverHandle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    // The variant holds the pointer itself, so constData() is the address of an sqlite3* and needs
    // one more dereference.
    sqlite3* handle = driverHandle.isValid() ? *static_cast<sqlite3* const*>(driverHandle.constData()) : nullptr;
    if (!handle)
        throw EDatabaseError(EDatabaseError::GeneralSqlError, context + QStringLiteral(": the database is not open"));
    return handle;
}

// Tells the caller who owns the result: with cached set, the map does and the caller only resets
// it; with cached null, the caller must finalize it. Only the first statement of the text is
// prepared.
sqlite3_stmt* Database::RawStatementOf(sqlite3* handle, const QString& sql, RawStatement*& cached)
{
    cached = nullptr;
    sqlite3_stmt* statement = nullptr;
    auto it = m_rawStatements.find(sql);
    if (it != m_rawStatements.end() && !it->second.running) {
        cached = &it->second;
        return cached->statement;
    }
    // Removes idle entries only, so the map can stay above the limit while many reads are nested.
    if (m_rawStatements.size() >= MaxCachedStatements)
        FinalizeRawStatements();
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw RawError(handle, rc, QStringLiteral("Cannot prepare \"%1\"").arg(sql));
    }
    // If the text is still in the map here, its statement is being read. The new one is then not
    // stored and belongs to the caller, as when a row callback runs the same SELECT again.
    if (m_rawStatements.find(sql) == m_rawStatements.end())
        cached = &m_rawStatements.emplace(sql, RawStatement{statement, false}).first->second;
    return statement;
}

// Steps the statement once to completion. It is not marked as running, because no callback gets
// control in between that could ask for the same text.
Database::WriteResult Database::Write(const QString& sql, const QVariantList& values, const QString& context)
{
    sqlite3* handle = RawHandle(context);
    RawStatement* cached = nullptr;
    sqlite3_stmt* statement = RawStatementOf(handle, sql, cached);
    // Runs on return and on every throw. Reset makes the kept statement usable again, and clearing
    // the bindings drops the engine's copies of large values and keeps them out of the next run.
    const auto done = qScopeGuard([statement, cached] {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (!cached)
            sqlite3_finalize(statement);
    });
    for (int i = 0; i < values.size(); ++i) {
        const int rc = BindRaw(statement, i + 1, values[i]);
        if (rc != SQLITE_OK)
            throw RawError(handle, rc, context);
    }
    QDeadlineTimer deadline(BusyTimeoutMs);
    for (;;) {
        const int rc = sqlite3_step(statement);
        // Both figures belong to the connection, not the statement, so they are read at once. They
        // mean something only after a row change: a SAVEPOINT leaves the figures of an earlier
        // write in place.
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return {sqlite3_changes64(handle), sqlite3_last_insert_rowid(handle)};
        const EDatabaseError error = RawError(handle, rc, context);
        sqlite3_reset(statement);
        // As Exec: a failure that ended the whole transaction is kept for what follows; a
        // statement of its own is tried again while the file is busy, until the timeout.
        if (m_depth > 0 && !m_engineEnded && sqlite3_get_autocommit(handle) != 0) {
            m_engineEnded = true;
            m_endedBy = RawError(handle, rc, context + QStringLiteral(" (") + m_filePath + u')');
        }
        // The mask turns extended codes into primary ones, as in IsBusy.
        if (((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) || m_depth > 0 || deadline.hasExpired())
            throw error;
        QThread::msleep(20);
    }
}

// Streams rows one at a time, without collecting them. The RowValues passed to the callback looks
// at the statement's current row, so its values must be taken before the callback returns.
void Database::ReadRows(const QString& sql, const QVariantList& values, const QString& context,
                        const std::function<void(const RowValues&)>& row)
{
    sqlite3* handle = RawHandle(context);
    // A statement of its own while the cached one is being read (a nested read).
    RawStatement* cached = nullptr;
    sqlite3_stmt* statement = RawStatementOf(handle, sql, cached);
    // Cleans up even when the callback throws. The pointer to the cache entry stays good while
    // other entries come and go, since std::map does not move its nodes and FinalizeRawStatements
    // skips running ones.
    struct Done {
        sqlite3_stmt* statement;
        RawStatement* cached;
        ~Done()
        {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            if (cached)
                cached->running = false;
            else
                sqlite3_finalize(statement);
        }
    } done{statement, cached};
    if (cached)
        cached->running = true;
    for (int i = 0; i < values.size(); ++i) {
        const int rc = BindRaw(statement, i + 1, values[i]);
        if (rc != SQLITE_OK)
            throw RawError(handle, rc, context);
    }
    QDeadlineTimer deadline(BusyTimeoutMs);
    bool read = false;
    const RowValues current(statement);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            // From the first row on there is no retry: starting again would hand the callback rows
            // it has already seen.
            read = true;
            row(current);
            continue;
        }
        if (rc == SQLITE_DONE)
            return;
        // As Exec: a statement of its own, before any row, is tried again until the busy
        // timeout has passed.
        if ((rc & 0xFF) == SQLITE_BUSY && !read && m_depth == 0 && !deadline.hasExpired()) {
            sqlite3_reset(statement);
            QThread::msleep(20);
            continue;
        }
        throw RawError(handle, rc, context);
    }
}

namespace {

// The statement on savepoint sp<depth>: the same few texts again and again, each kept
// prepared by Write.
QString SavepointSql(const char* verb, int depth)
{
    // Depth 2 with the verb RELEASE gives "RELEASE sp2".
    return QLatin1String(verb) + QStringLiteral(" sp") + QString::number(depth);
}

} // namespace

// Depth and savepoint names move together: the first call begins the transaction and sets m_depth
// to 1, the second sets sp1 and makes it 2, the third sets sp2 and makes it 3. So the innermost
// savepoint is sp<m_depth - 1>. The depth rises only after success, so a failed call leaves
// nothing to commit or roll back.
void Database::BeginTransaction(bool savepointsInMemory)
{
    // A savepoint after the engine has ended the transaction would begin a new one of its
    // own, committed piece by piece.
    if (m_engineEnded)
        throw EndedTransactionError(QStringLiteral("Cannot start a transaction"));
    if (m_depth > 0) {
        // Savepoints come and go with every row a job posts: their statements are kept.
        Write(SavepointSql("SAVEPOINT", m_depth), {}, QStringLiteral("Cannot start a transaction"));
        ++m_depth;
        return;
    }
    QSqlQuery query(m_db);
    // The engine decides at the start of a transaction where its savepoints' scratch
    // goes. Only speed depends on it: a setting refused leaves the scratch file.
    if (savepointsInMemory)
        m_savepointsInMemory = query.exec(SqlDialect::SavepointScratchSql(true));
    if (!query.exec(SqlDialect::BeginWrite())) {
        const QSqlError error = query.lastError();
        EndSavepointsInMemory();
        throw SqlDialect::Error(error, QStringLiteral("Cannot start a transaction"));
    }
    ++m_depth;
}

// Called when the last level is closed. m_endedBy is left filled, because Commit still builds its
// error from it afterwards. The schema is checked because the engine may have undone a schema
// change along with the rows.
void Database::EndEngineEndedTransaction()
{
    m_engineEnded = false;
    EndSavepointsInMemory();
    CheckSchemaVersion();
}

void Database::EndSavepointsInMemory()
{
    if (!m_savepointsInMemory)
        return;
    m_savepointsInMemory = false;
    QSqlQuery query(m_db);
    // The outcome is ignored: as at the start, only speed depends on this setting.
    query.exec(SqlDialect::SavepointScratchSql(false));
}

// Closes the innermost level. A failed RELEASE leaves the depth as it was, so that level can still
// be rolled back.
void Database::Commit()
{
    if (m_depth == 0)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No transaction is active"));
    if (m_engineEnded) {
        // The engine has rolled the transaction back: nothing is left to commit.
        if (--m_depth == 0)
            EndEngineEndedTransaction();
        throw EndedTransactionError(QStringLiteral("Cannot commit"));
    }
    if (m_depth > 1) {
        Write(SavepointSql("RELEASE", m_depth - 1), {}, QStringLiteral("Cannot commit"));
        --m_depth;
        return;
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = query.lastError();
        // A commit that could not get the file leaves the transaction open: end it.
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        // The transaction is over even though the commit failed, so calling Rollback after this
        // error throws "No transaction is active".
        m_depth = 0;
        EndSavepointsInMemory();
        throw SqlDialect::Error(error, QStringLiteral("Cannot commit"));
    }
    m_depth = 0;
    EndSavepointsInMemory();
}

void Database::Rollback()
{
    if (m_depth == 0)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No transaction is active"));
    if (m_engineEnded) {
        // Already rolled back by the engine, the savepoints with it.
        if (--m_depth == 0)
            EndEngineEndedTransaction();
        return;
    }
    if (m_depth > 1) {
        const int savepoint = m_depth - 1;
        // Lowered before the statements run, so an error from them leaves the count at the
        // enclosing level. ROLLBACK TO undoes the changes but keeps the savepoint open; the
        // RELEASE after it removes it.
        --m_depth;
        Write(SavepointSql("ROLLBACK TO", savepoint), {}, QStringLiteral("Cannot roll back"));
        Write(SavepointSql("RELEASE", savepoint), {}, QStringLiteral("Cannot roll back"));
        return;
    }
    QSqlQuery query(m_db);
    // Set to 0 first, so the count says no transaction is open whether or not the ROLLBACK
    // succeeds.
    m_depth = 0;
    const bool rolledBack = query.exec(QStringLiteral("ROLLBACK"));
    EndSavepointsInMemory();
    if (!rolledBack)
        throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot roll back"));
    // A rolled-back schema change leaves stale layouts behind.
    CheckSchemaVersion();
}

// Compares the file's schema version with the one last seen and empties the caches when they
// differ. It uses a query of its own, not one from Prepare, which SchemaChanged would destroy.
void Database::CheckSchemaVersion()
{
    QSqlQuery query(m_db);
    if (!query.exec(SqlDialect::SchemaVersionSql()) || !query.next())
        throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot read %1").arg(m_filePath));
    const qint64 version = query.value(0).toLongLong();
    // An unfinished SELECT keeps its read lock on the file, so reads here are finished as soon as
    // their values are taken.
    query.finish();
    if (version != m_schemaVersion) {
        m_schemaVersion = version;
        SchemaChanged();
    }
}

// Call after each change to the schema made here. It drops whatever was derived from the old one,
// including every QSqlQuery handed out by Prepare.
void Database::SchemaChanged()
{
    FinalizeRawStatements();
    m_statements.clear();
    m_tableDefs.clear();
    m_tablesStanding.clear();
}

bool Database::CatalogueHas(const QString& sql, const QString& name)
{
    QSqlQuery& query = Prepare(sql);
    Run(query, {name}, QStringLiteral("Cannot read the catalogue"));
    const bool exists = query.next();
    query.finish();
    return exists;
}

bool Database::TableExists(const QString& table)
{
    return CatalogueHas(SqlDialect::TableExistsSql(), table);
}

bool Database::TableStands(const QString& table)
{
    const QString key = table.toUpper();
    // Only a positive answer is remembered. A missing table is looked up again on each call, so it
    // is noticed once created.
    if (m_tablesStanding.contains(key))
        return true;
    if (!TableExists(table))
        return false;
    m_tablesStanding.insert(key);
    return true;
}

bool Database::IndexExists(const QString& index)
{
    return CatalogueHas(SqlDialect::IndexExistsSql(), index);
}

// Builds the layout from the catalogue in three reads (CREATE text, columns, indexes) and keeps it
// under the upper-cased name. The version check comes first, so a layout from before a schema
// change is not returned.
TableDef Database::ReadTableDef(const QString& table)
{
    CheckSchemaVersion();
    if (auto it = m_tableDefs.constFind(table.toUpper()); it != m_tableDefs.constEnd())
        return it.value();

    QSqlQuery& createSql = Prepare(SqlDialect::TableSqlSql());
    Run(createSql, {table}, QStringLiteral("Cannot read the catalogue"));
    if (!createSql.next()) {
        createSql.finish();
        throw EDatabaseError(EDatabaseError::TableNotFound,
                             QStringLiteral("Table does not exist.\nTable: %1\nFile: %2").arg(table, m_filePath));
    }
    const bool autoIncrement = SqlDialect::HasAutoIncrementKey(createSql.value(0).toString());
    createSql.finish();

    struct Raw {
        QString name;
        QString type;
        int keyPosition;
    };
    // Columns are gathered before they are converted, because the number of key columns must be
    // known first: a column counts as auto-increment only when it is the sole key.
    std::vector<Raw> raw;
    QSqlQuery& columns = Prepare(SqlDialect::TableColumnsSql());
    Run(columns, {table}, QStringLiteral("Cannot read the columns of %1").arg(table));
    while (columns.next())
        raw.push_back({columns.value(0).toString(), columns.value(1).toString(), columns.value(2).toInt()});
    columns.finish();

    int keyCount = 0;
    for (const Raw& r : raw)
        keyCount += r.keyPosition > 0 ? 1 : 0;
    TableDef def(table);
    QStringList key(keyCount);
    for (const Raw& r : raw) {
        def.AddColumn(SqlDialect::ColumnFromDeclared(r.name, r.type, autoIncrement && keyCount == 1 && r.keyPosition == 1));
        // Key positions start at 1 and follow the key's order, not the table's. With the key (B,
        // A) on columns A, B, A has position 2 and B position 1, giving the list B, A.
        if (r.keyPosition > 0 && r.keyPosition <= keyCount)
            key[r.keyPosition - 1] = r.name;
    }
    def.SetPrimaryKey(key);

    struct RawIndex {
        QString name;
        bool unique;
    };
    // The list is read to its end and finished before the loop below prepares another statement,
    // which might clear the cache that owns it.
    std::vector<RawIndex> indexes;
    QSqlQuery& list = Prepare(SqlDialect::IndexListSql());
    Run(list, {table}, QStringLiteral("Cannot read the indexes of %1").arg(table));
    while (list.next()) {
        if (SqlDialect::IsCreatedIndex(list.value(2).toString()))
            indexes.push_back({list.value(0).toString(), list.value(1).toInt() != 0});
    }
    list.finish();
    const QString prefix = table + QLatin1Char('_');
    for (const RawIndex& r : indexes) {
        IndexDef index;
        // Undoes the naming of CreateIndex: for the table Orders, "Orders_ByDate" becomes
        // "ByDate". A name without that prefix is kept whole.
        index.name = r.name.startsWith(prefix, Qt::CaseInsensitive) ? r.name.mid(prefix.size()) : r.name;
        index.unique = r.unique;
        QSqlQuery& fields = Prepare(SqlDialect::IndexColumnsSql());
        Run(fields, {r.name}, QStringLiteral("Cannot read the index %1").arg(r.name));
        while (fields.next()) {
            index.fields << fields.value(0).toString();
            // IndexDef has one flag for the whole index, so a single case-insensitive column sets
            // it.
            index.caseInsensitive = index.caseInsensitive || SqlDialect::IsCaseInsensitive(fields.value(1).toString());
        }
        fields.finish();
        if (!index.fields.isEmpty())
            def.AddIndex(index);
    }
    m_tableDefs.insert(table.toUpper(), def);
    return def;
}

QStringList Database::ColumnNames(const QString& table)
{
    QStringList names;
    // Asked first so that a missing table gives an empty list where ReadTableDef would throw.
    if (!TableExists(table))
        return names;
    const TableDef def = ReadTableDef(table);
    for (const ColumnDef& c : def.Columns())
        names << c.name;
    return names;
}

// Collects the column clauses, adds a separate key clause where needed, then creates the table and
// its indexes in one transaction, or in a savepoint when the caller already has one open.
void Database::CreateTable(const TableDef& def)
{
    const QStringList& key = def.PrimaryKey();
    QStringList clauses;
    bool keyInline = false;
    for (const ColumnDef& column : def.Columns()) {
        const bool soleKey = key.size() == 1 && key[0].compare(column.name, Qt::CaseInsensitive) == 0;
        clauses << SqlDialect::ColumnSql(column, soleKey);
        keyInline = keyInline || (soleKey && column.type == FieldType::AutoInc);
    }
    // A sole AutoInc key is left to its column's own clause, since SQLite refuses a table with two
    // primary keys. A key of A and B gets a clause listing both names, quoted.
    if (!key.isEmpty() && !keyInline) {
        QStringList quoted;
        for (const QString& k : key)
            quoted << SqlDialect::Quote(k);
        clauses << QStringLiteral("PRIMARY KEY (%1)").arg(quoted.join(QStringLiteral(", ")));
    }
    Transaction job(*this);
    Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(SqlDialect::Quote(def.Name()), clauses.join(QStringLiteral(", "))));
    for (const IndexDef& index : def.Indexes())
        CreateIndex(def.Name(), index);
    job.Commit();
    SchemaChanged();
}

// The table name is put in front because SQLite index names are unique across the whole database,
// so two tables could not both have an index called ByDate.
void Database::CreateIndex(const QString& table, const IndexDef& index)
{
    QStringList columns;
    for (const QString& f : index.fields)
        columns << SqlDialect::IndexColumn(f, index.caseInsensitive);
    Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                     SqlDialect::Quote(table + QLatin1Char('_') + index.name), SqlDialect::Quote(table),
                     columns.join(QStringLiteral(", "))));
    SchemaChanged();
}

void Database::AddColumn(const QString& table, const ColumnDef& column)
{
    // The column is never passed as the key, because SQLite cannot add a primary key column to an
    // existing table.
    Execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(SqlDialect::Quote(table), SqlDialect::ColumnSql(column, false)));
    SchemaChanged();
}

void Database::DropTable(const QString& table)
{
    Execute(QStringLiteral("DROP TABLE %1").arg(SqlDialect::Quote(table)));
    SchemaChanged();
}

// The UPDATE and the read share a transaction, so no other station can change the counter between
// them. COALESCE lets a NULL counter start from 0: with step 1, NULL becomes 1 and 41 becomes 42.
qint64 Database::IncrementCounter(const QString& table, const QString& column, const QStringList& whereColumns,
                                  const QVariantList& whereValues, qint64 step)
{
    QVariantList values;
    const QString where = NullSafeWhere(whereColumns, whereValues, values);
    const QString quotedColumn = SqlDialect::Quote(column);
    Transaction job(*this);
    // step is bound first because its placeholder stands before those of the WHERE clause.
    const int rows = Execute(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ?%3")
                                 .arg(SqlDialect::Quote(table), quotedColumn, where),
                             QVariantList{step} + values);
    if (rows == 0)
        throw EDatabaseError(EDatabaseError::RecordDeleted,
                             QStringLiteral("Counter %1.%2: no row matches").arg(table, column));
    QSqlQuery& read = Prepare(QStringLiteral("SELECT %1 FROM %2%3").arg(quotedColumn, SqlDialect::Quote(table), where));
    Run(read, values, QStringLiteral("Counter %1.%2").arg(table, column));
    read.next();
    const qint64 value = read.value(0).toLongLong();
    read.finish();
    job.Commit();
    return value;
}

// Nothing is reserved by the call itself: two draws without writing the row between them return
// the same number.
qint64 Database::NextNumber(const QString& table, const QString& column, const QStringList& whereColumns,
                            const QVariantList& whereValues)
{
    // Outside a transaction the number would be free again the moment it is read: another
    // station could draw it before the row holding it is written.
    if (!InTransaction())
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Numbering %1.%2: a number is drawn only inside a write transaction")
                                 .arg(table, column));
    QVariantList values;
    const QString where = NullSafeWhere(whereColumns, whereValues, values);
    // MAX over no rows is NULL, which COALESCE turns into 0, giving 1. With 3 and 7 in use the
    // result is 8; gaps are not filled.
    QSqlQuery& read = Prepare(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2%3")
                                  .arg(SqlDialect::Quote(column), SqlDialect::Quote(table), where));
    Run(read, values, QStringLiteral("Cannot number a row of %1").arg(table));
    read.next();
    const qint64 next = read.value(0).toLongLong();
    read.finish();
    return next;
}

} // namespace db
