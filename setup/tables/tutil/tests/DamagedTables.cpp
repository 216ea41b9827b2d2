/*
 * Builds SQLite tables in a folder's tables.sqlite, harms them and reads back what is left. The
 * helpers that run SQL each open a short-lived Connection for one call, so no lock or cached page
 * of theirs outlives it. OverwritePage instead changes raw bytes of the file, at a page number
 * that LeafPages has found. Building and damaging report a failure to the running test, while
 * Column, Columns and Integrity hand back whatever they could read.
 */
#include "DamagedTables.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace damage {

namespace {

// A connection of the test's own to the folder's database, removed when it ends.
class Connection {
public:
    explicit Connection(const QString& folder)
    {
        // Qt replaces a connection when its name is added again, so a running number gives each
        // instance a name of its own.
        static int next = 0;
        m_name = QStringLiteral("damage-%1").arg(++next);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(folder + QStringLiteral("/tables.sqlite"));
        EXPECT_TRUE(m_db.open());
    }
    ~Connection()
    {
        m_db.close();
        // The handle must be let go before removeDatabase, which otherwise warns that the
        // connection is still in use. For the same reason the helpers declare their queries after
        // the Connection, so that these are destroyed first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Run(const QString& sql)
    {
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }
    QSqlDatabase& Db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// An INTEGER PRIMARY KEY is SQLite's rowid itself, so the key has no index of its own, and reading
// by rowid gives the rows by LienholderId.
const char* const kCreate =
    "CREATE TABLE \"MALIENHD\" (\"LienholderId\" INTEGER PRIMARY KEY AUTOINCREMENT, \"LastName\" VARCHAR(45), "
    "\"MiddleName\" VARCHAR(10), \"FirstName\" VARCHAR(20), \"Address\" VARCHAR(30), \"City\" VARCHAR(20), "
    "\"State\" VARCHAR(2), \"Zip\" VARCHAR(12), \"LienCode\" VARCHAR(8), \"LienExtra\" VARCHAR(8), \"FAVOURITE\" VARCHAR(1))";

} // namespace

void MakeLienholders(const QString& folder, int count)
{
    Connection c(folder);
    c.Run(QStringLiteral("DROP TABLE IF EXISTS MALIENHD"));
    c.Run(QString::fromLatin1(kCreate));
    c.Run(QStringLiteral("CREATE INDEX \"MALIENHD_LienLastNameKey\" ON \"MALIENHD\" (\"LastName\")"));
    // One transaction for all rows; otherwise each insert would be a commit with its own disk
    // writes.
    c.Run(QStringLiteral("BEGIN"));
    QSqlQuery insert(c.Db());
    insert.prepare(QStringLiteral("INSERT INTO MALIENHD (LienholderId, LastName, FirstName, Address, City, State, Zip) "
                                  "VALUES (?, ?, 'FIRST', '1 MAIN STREET', ?, 'MA', '01234')"));
    for (int i = 1; i <= count; ++i) {
        insert.bindValue(0, i);
        // Row 7 gets "LAST00007" and "CITY7"; the padding makes names sort like their ids.
        insert.bindValue(1, QStringLiteral("LAST%1").arg(i, 5, 10, QLatin1Char('0')));
        insert.bindValue(2, QStringLiteral("CITY%1").arg(i));
        EXPECT_TRUE(insert.exec());
    }
    c.Run(QStringLiteral("COMMIT"));
}

void MakeEmptyLienholders(const QString& folder)
{
    MakeLienholders(folder, 0);
}

QList<int> LeafPages(const QString& folder, const QString& object)
{
    Connection c(folder);
    QSqlQuery query(c.Db());
    // A table that fits on one page is listed too, as its root is then a leaf.
    query.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"));
    query.addBindValue(object);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    QList<int> pages;
    while (query.next())
        pages << query.value(0).toInt();
    return pages;
}

void OverwritePage(const QString& folder, int page)
{
    QFile file(folder + QStringLiteral("/tables.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 pageSize = 4096;
    // SQLite numbers pages from 1, so page 3 starts at byte 8192.
    ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(int(pageSize), char(0xAB))), pageSize);
    // The file's change counter moves on, as after any write, so that a connection of the
    // program that is open on the file reads the page anew.
    ASSERT_TRUE(file.seek(24));
    QByteArray counter = file.read(4);
    ASSERT_EQ(counter.size(), 4);
    // The counter is big-endian, so its last byte is the lowest. 0xFF wraps to 0 without a carry,
    // which still differs from the old value.
    counter[3] = char(quint8(counter[3]) + 1);
    ASSERT_TRUE(file.seek(24));
    ASSERT_EQ(file.write(counter), 4);
}

void Execute(const QString& folder, const QString& sql)
{
    Connection c(folder);
    c.Run(sql);
}

QStringList Column(const QString& folder, const QString& table, const QString& column)
{
    Connection c(folder);
    QSqlQuery query(c.Db());
    QStringList values;
    if (!query.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid").arg(column, table)))
        return values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QStringList Columns(const QString& folder, const QString& table)
{
    Connection c(folder);
    QSqlQuery query(c.Db());
    QStringList names;
    query.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QString Integrity(const QString& folder)
{
    Connection c(folder);
    QSqlQuery query(c.Db());
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return query.lastError().text();
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    // next() also ends on an error, so the error is added here; "ok" alone therefore means the
    // check ran to its end.
    if (query.lastError().isValid())
        lines << query.lastError().text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace damage
