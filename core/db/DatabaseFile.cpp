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

namespace {

constexpr int kReadOnly = 8;   // SQLITE_READONLY
constexpr int kCorrupt = 11;   // SQLITE_CORRUPT
constexpr int kNotADb = 26;    // SQLITE_NOTADB
constexpr int kBusy = 5;       // SQLITE_BUSY
constexpr int kLocked = 6;     // SQLITE_LOCKED
constexpr int kFull = 13;      // SQLITE_FULL

int PrimaryCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xFF;
}

QString EngineText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// The engine's own check of the whole file: its findings, empty when it finds nothing
// wrong (or cannot run at all).
QStringList IntegrityFindings(QSqlDatabase& db)
{
    QStringList findings;
    QSqlQuery query(db);
    if (!query.exec(SqlDialect::IntegrityCheckSql()))
        return findings;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            findings << line;
    }
    return findings;
}

QString DiskFullAdvice(const QString& engineText)
{
    return QStringLiteral("the disk holding it is full (%1); free space on that disk").arg(engineText);
}

} // namespace

QString RollbackJournalPath(const QString& filePath)
{
    return filePath + QStringLiteral("-journal");
}

DatabaseFileState InspectDatabaseFile(const QString& filePath, QString* finding)
{
    const auto found = [finding](DatabaseFileState state, const QString& what = QString()) {
        if (finding)
            *finding = what;
        return state;
    };
    const QFileInfo info(filePath);
    if (!info.exists())
        return found(DatabaseFileState::Missing);
    if (!info.isFile())
        return found(DatabaseFileState::Unreadable, QStringLiteral("it is not a regular file"));
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return found(DatabaseFileState::Unreadable, file.errorString());
    }
    if (info.size() == 0)
        return found(DatabaseFileState::Empty);
    // A write that was cut short (a killed program, a power cut) leaves its rollback
    // journal beside the file: the first connection that may write puts the old pages
    // back, which a read-only one cannot do. Such a file is whole once that is done.
    const bool journalLeft = QFileInfo::exists(RollbackJournalPath(filePath));
    OwnConnection connection(filePath, !journalLeft);
    if (!connection.IsOpen())
        return found(DatabaseFileState::Unreadable, EngineText(connection.Db().lastError()));
    QSqlQuery query(connection.Db());
    if (query.exec(SqlDialect::TableCountSql()) && query.next()) {
        const int tables = query.value(0).toInt();
        return found(tables == 0 ? DatabaseFileState::NoTables : DatabaseFileState::Usable);
    }
    const QSqlError error = query.lastError();
    query.finish();
    const int code = PrimaryCode(error);
    if (code == kNotADb)
        return found(DatabaseFileState::Damaged,
                     QStringLiteral("its first bytes are not those of an SQLite database (%1)").arg(EngineText(error)));
    if (code == kCorrupt) {
        const QStringList findings = IntegrityFindings(connection.Db());
        return found(DatabaseFileState::Damaged,
                     QStringLiteral("the integrity check found: %1")
                         .arg(findings.isEmpty() ? EngineText(error) : findings.mid(0, 5).join(QStringLiteral("; "))));
    }
    // Not damage: the file could not be read just now, or its journal could not be put back.
    if (journalLeft && (code == kReadOnly || !QFileInfo(filePath).isWritable()))
        return found(DatabaseFileState::Unreadable,
                     QStringLiteral("a write that did not finish left its journal %1, and this user may not write "
                                    "the file to roll it back (%2); make the file and its folder writable for this "
                                    "user")
                         .arg(RollbackJournalPath(filePath), EngineText(error)));
    if (code == kBusy || code == kLocked)
        return found(DatabaseFileState::Unreadable,
                     QStringLiteral("another station kept it locked (%1); try again in a moment").arg(EngineText(error)));
    if (code == kFull)
        return found(DatabaseFileState::Unreadable, DiskFullAdvice(EngineText(error)));
    return found(DatabaseFileState::Unreadable, EngineText(error));
}

QString DatabaseFileProblem(DatabaseFileState state, const QString& finding)
{
    QString problem;
    switch (state) {
    case DatabaseFileState::Missing: problem = QStringLiteral("is missing"); break;
    case DatabaseFileState::Empty: problem = QStringLiteral("is empty (0 bytes)"); break;
    case DatabaseFileState::Unreadable: problem = QStringLiteral("cannot be read"); break;
    case DatabaseFileState::Damaged: problem = QStringLiteral("is not a database or is damaged"); break;
    case DatabaseFileState::NoTables: problem = QStringLiteral("holds no tables"); break;
    case DatabaseFileState::Usable: break;
    }
    if (!problem.isEmpty() && !finding.isEmpty())
        problem += QStringLiteral(": ") + finding;
    return problem;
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
    // back finds a folder that cannot take it, a disk without room for it and a file that
    // cannot be written.
    QString problem;
    if (!query.exec(SqlDialect::BeginWrite())
        || !query.exec(QStringLiteral("CREATE TABLE zarn_write_check (x INTEGER)"))) {
        const QSqlError error = query.lastError();
        const int code = PrimaryCode(error);
        if (code == kFull)
            problem = DiskFullAdvice(EngineText(error));
        else if (code != kBusy && code != kLocked)
            problem = EngineText(error)
                      + QStringLiteral("; make the file and its folder writable for this user");
    }
    query.exec(QStringLiteral("ROLLBACK"));
    return problem;
}

bool AnyValueContains(const QString& filePath, const QString& table, const QStringList& columns, const QString& text)
{
    return !ValuesContaining(filePath, table, columns, text, 1).isEmpty();
}

QStringList ValuesContaining(const QString& filePath, const QString& table, const QStringList& columns,
                             const QString& text, int limit)
{
    if (!QFileInfo(filePath).isFile())
        return {};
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
    QStringList values;
    for (const QString& column : present) {
        QSqlQuery query(connection.Db());
        query.prepare(QStringLiteral("SELECT %2 FROM %1 WHERE %3 LIMIT %4")
                          .arg(SqlDialect::Quote(table), SqlDialect::Quote(column),
                               SqlDialect::Contains(SqlDialect::Quote(column)))
                          .arg(limit - values.size()));
        query.addBindValue(text);
        if (!query.exec())
            throw SqlDialect::Error(query.lastError(), QStringLiteral("Cannot read %1").arg(filePath));
        while (query.next())
            values << query.value(0).toString();
        if (values.size() >= limit)
            break;
    }
    return values;
}

} // namespace db
