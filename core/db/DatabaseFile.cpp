#include "db/DatabaseFile.h"

#include "db/DatabaseError.h"
#include "db/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

// A connection of its own to one file, read-only unless asked otherwise, removed again
// when the scope ends. A read-only one never creates the file.
class OwnConnection {
public:
    explicit OwnConnection(const QString& filePath, bool readOnly = true)
    {
        static int next = 0;
        m_name = QStringLiteral("zarn-inspect-%1").arg(++next);
        m_db = QSqlDatabase::addDatabase(SqlDialect::DriverName(), m_name);
        m_db.setDatabaseName(filePath);
        m_db.setConnectOptions(readOnly ? SqlDialect::ReadOnlyConnectOptions() : SqlDialect::ConnectOptions());
        m_open = m_db.open();
    }
    ~OwnConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    bool IsOpen() const { return m_open; }
    QSqlDatabase& Db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace

DatabaseFileState InspectDatabaseFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return DatabaseFileState::Missing;
    if (!info.isFile())
        return DatabaseFileState::Unreadable;
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return DatabaseFileState::Unreadable;
    }
    if (info.size() == 0)
        return DatabaseFileState::Empty;
    OwnConnection connection(filePath);
    if (!connection.IsOpen())
        return DatabaseFileState::Damaged;
    int tables = 0;
    {
        QSqlQuery query(connection.Db());
        if (!query.exec(SqlDialect::TableCountSql()) || !query.next())
            return DatabaseFileState::Damaged;
        tables = query.value(0).toInt();
    }
    return tables == 0 ? DatabaseFileState::NoTables : DatabaseFileState::Usable;
}

QString DatabaseFileProblem(DatabaseFileState state)
{
    switch (state) {
    case DatabaseFileState::Missing: return QStringLiteral("is missing");
    case DatabaseFileState::Empty: return QStringLiteral("is empty (0 bytes)");
    case DatabaseFileState::Unreadable: return QStringLiteral("cannot be read");
    case DatabaseFileState::Damaged: return QStringLiteral("is not a database or is damaged");
    case DatabaseFileState::NoTables: return QStringLiteral("holds no tables");
    case DatabaseFileState::Usable: break;
    }
    return QString();
}

QString DatabaseWriteProblem(const QString& filePath)
{
    if (!QFileInfo(filePath).isFile())
        return QString();
    OwnConnection connection(filePath, false);
    if (!connection.IsOpen())
        return connection.Db().lastError().text();
    QSqlQuery query(connection.Db());
    // The journal file is made with the first page written: a table made and rolled
    // back finds a folder that cannot take it as well as a file that cannot be written.
    QString problem;
    if (!query.exec(SqlDialect::BeginWrite())
        || !query.exec(QStringLiteral("CREATE TABLE zarn_write_check (x INTEGER)"))) {
        const QSqlError error = query.lastError();
        constexpr int kBusy = 5;
        constexpr int kLocked = 6;
        const int native = error.nativeErrorCode().toInt() & 0xFF;
        if (native != kBusy && native != kLocked)
            problem = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    }
    query.exec(QStringLiteral("ROLLBACK"));
    return problem;
}

bool AnyValueContains(const QString& filePath, const QString& table, const QStringList& columns, const QString& text)
{
    if (!QFileInfo(filePath).isFile())
        return false;
    OwnConnection connection(filePath);
    if (!connection.IsOpen())
        throw SqlDialect::Error(connection.Db().lastError(), QStringLiteral("Cannot open %1").arg(filePath));

    // The table's columns as the file holds them; the names asked for are compared to
    // them, so only names read from the file reach the statement.
    QStringList present;
    {
        QSqlQuery query(connection.Db());
        query.prepare(SqlDialect::TableColumnsSql());
        query.addBindValue(table);
        if (!query.exec())
            throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot read %1").arg(filePath));
        while (query.next()) {
            const QString name = query.value(0).toString();
            for (const QString& wanted : columns) {
                if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                    present << name;
            }
        }
    }
    if (present.isEmpty())
        return false;
    QStringList terms;
    for (const QString& column : present)
        terms << SqlDialect::Contains(SqlDialect::Quote(column));
    QSqlQuery query(connection.Db());
    query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(SqlDialect::Quote(table), terms.join(QStringLiteral(" OR "))));
    for (qsizetype i = 0; i < present.size(); ++i)
        query.addBindValue(text);
    if (!query.exec())
        throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot read %1").arg(filePath));
    return query.next();
}

} // namespace db
