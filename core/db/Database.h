#pragma once
// The database of one folder: <folder>/tables.sqlite, reached through one connection
// per file per process that every dataset of the folder shares, so that a transaction
// spans all of the folder's tables. Rollback journal, busy timeout 5000 ms, foreign keys
// off. Outside a transaction every statement commits at once.

#include "db/DatabaseError.h"
#include "db/TableDef.h"

#include <QHash>
#include <QSet>
#include <map>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Database {
public:
    // The shared database of a folder, opened on first use (the folder and an empty
    // database are created when missing) and closed when its last user lets go. Throws
    // EDatabaseError CorruptFile for a file that is not a database or is damaged, and
    // FileBusy when the file stays locked past the busy timeout.
    static std::shared_ptr<Database> ForFolder(const QString& folder);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString Folder() const { return m_folder; }
    QString FilePath() const { return m_filePath; }

    // One statement with values bound to its "?" or ":name" placeholders in order;
    // returns the rows it changed. The text is the caller's own, never built from data.
    int Execute(const QString& sql, const QVariantList& values = {});
    // A prepared statement, kept for reuse while the schema does not change. The caller
    // binds, executes and calls finish() when done.
    QSqlQuery& Prepare(const QString& sql);
    // Executes a prepared statement with the values bound in order; throws on failure.
    void Run(QSqlQuery& query, const QVariantList& values, const QString& context);
    // Executes a prepared statement whose values are bound; a statement of its own that
    // finds the file busy is tried again until the busy timeout has passed.
    void Exec(QSqlQuery& query, const QString& context);

    // Transactions nest: the outermost one is a real transaction, inner ones are
    // savepoints. Use the Transaction guard rather than these directly.
    // savepointsInMemory: the outermost transaction keeps what its savepoints may have to
    // put back in memory rather than in a scratch file (a job of many small savepoints,
    // each released before the next, such as the deals of an import); no effect on an
    // inner one.
    void BeginTransaction(bool savepointsInMemory = false);
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_depth > 0; }
    // A stamp of the data's state: it differs from one taken earlier when a row was written
    // since, on this connection or committed by another (the engine's data version and this
    // connection's change count). A count or a total kept with its stamp can be reused
    // while the stamp stands. Throws EDatabaseError.
    std::pair<qint64, qint64> ChangeStamp();

    // The current row of a result read by ReadRows, its values as a QSqlQuery of this
    // connection gives them (a number, a text, a blob, a null text).
    class RowValues {
    public:
        explicit RowValues(sqlite3_stmt* statement) : m_statement(statement) {}
        QVariant Value(int column) const;
        qint64 Int64(int column) const;

    private:
        sqlite3_stmt* m_statement;
    };
    // Runs a SELECT (bound as Run binds) and hands each row to the callback, read through
    // the engine's own interface on this connection: for the large reads (whole tables,
    // list pages) that would otherwise pay a QVariant cache per value. Throws
    // EDatabaseError with the context.
    void ReadRows(const QString& sql, const QVariantList& values, const QString& context,
                  const std::function<void(const RowValues&)>& row);

    // Runs an INSERT, UPDATE or DELETE (bound as Run binds) through the engine's own
    // interface on a statement kept for its text, for the writes made row after row (the
    // posts and deletes of a table); failures as Exec reports them. What it did: the rows
    // changed and the identity of the last row inserted.
    struct WriteResult {
        qint64 changes = 0;
        qint64 lastRowId = 0;
    };
    WriteResult Write(const QString& sql, const QVariantList& values, const QString& context);

    bool TableExists(const QString& table);
    // TableExists for a table that is created once and never dropped (the record locks):
    // once seen it is remembered until this connection sees the schema change.
    bool TableStands(const QString& table);
    // Whether the index of that full name (<Table>_<name> as created) exists.
    bool IndexExists(const QString& index);
    // The layout the table actually has: its columns with their types, primary key and
    // created indexes under their logical names. Throws TableNotFound when it is absent.
    TableDef ReadTableDef(const QString& table);
    // The table's column names in order (empty when the table is absent).
    QStringList ColumnNames(const QString& table);
    // Creates the table with its primary key and indexes (index <Table>_<name>).
    void CreateTable(const TableDef& def);
    void CreateIndex(const QString& table, const IndexDef& index);
    void AddColumn(const QString& table, const ColumnDef& column);
    void DropTable(const QString& table);

    // A counter shared by stations: one UPDATE adding step to the integer column of the
    // row(s) matching whereColumns = whereValues, and the new value read back, in one
    // transaction. Throws EDatabaseError when no row matches.
    qint64 IncrementCounter(const QString& table, const QString& column, const QStringList& whereColumns,
                            const QVariantList& whereValues, qint64 step = 1);
    // The next number of a numbering column: one more than the highest in use among the
    // rows matching whereColumns = whereValues (NULL matching NULL, blank as NULL), 1 when
    // there is none. Drawn only inside the caller's transaction, whose write lock (taken at
    // its start) keeps every other station from drawing until the row holding the number
    // is committed; outside one it throws EDatabaseError DataSetError. A number whose
    // transaction rolls back is drawn again by the next caller.
    qint64 NextNumber(const QString& table, const QString& column, const QStringList& whereColumns = {},
                      const QVariantList& whereValues = {});

private:
    Database(const QString& folder, const QString& filePath);
    void Open();
    void CheckSchemaVersion();
    void SchemaChanged();
    // Back to the engine's own scratch for savepoints after the outermost transaction.
    void EndSavepointsInMemory();
    // True when a transaction is open here but the engine has rolled it back itself (as
    // it does after a full disk or an I/O error).
    bool EngineEndedTransaction();
    // The error a commit of such a transaction raises: it names the failure that ended it.
    EDatabaseError EndedTransactionError(const QString& context) const;
    // The last guard of such a transaction has let go of it.
    void EndEngineEndedTransaction();
    // True when the catalogue query with the one bound name answers a row.
    bool CatalogueHas(const QString& sql, const QString& name);

    QString m_folder;
    QString m_filePath;
    QString m_connectionName;
    QSqlDatabase m_db;
    int m_depth = 0;
    bool m_savepointsInMemory = false; // of the open outermost transaction
    bool m_engineEnded = false; // the engine rolled the open transaction back after m_endedBy
    EDatabaseError m_endedBy{EDatabaseError::GeneralSqlError, QString()};
    qint64 m_schemaVersion = -1;
    std::map<QString, QSqlQuery> m_statements; // node-based: references stay valid
    // The statements of ReadRows, finalized before the connection closes (those being read
    // only then).
    struct RawStatement {
        sqlite3_stmt* statement = nullptr;
        bool running = false;
    };
    std::map<QString, RawStatement> m_rawStatements;
    void FinalizeRawStatements(bool running = false);
    sqlite3* RawHandle(const QString& context) const;
    // The kept statement of the text, or one of its own (cached null) while that is being
    // read.
    sqlite3_stmt* RawStatementOf(sqlite3* handle, const QString& sql, RawStatement*& cached);
    QHash<QString, TableDef> m_tableDefs; // keyed by the upper-cased table name
    QSet<QString> m_tablesStanding;       // TableStands, upper-cased
};

} // namespace db
