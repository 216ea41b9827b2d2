/*
 * Turns database contents into sorted text so that two states can be compared with plain equality.
 * The archive reader unpacks each database entry to a scratch copy, passes it to the single file
 * reader and merges the results. A database or archive that cannot be opened gives an empty map,
 * not an error.
 */
#include "BackupRows.h"

#include "BackupArchive.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <zip.h>

TableRows BackupTableRowsOf(const QString& databaseFile)
{
    static QAtomicInt counter;
    // Qt keeps connections by name for the whole process, so each call takes a new number to avoid
    // replacing a connection in use.
    const QString connection = QStringLiteral("backup-rows-%1").arg(counter.fetchAndAddRelaxed(1));
    TableRows rows;
    {
        // The inner block ends the life of the connection object and its queries before
        // removeDatabase, which expects none of them to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            for (const QString& table : BackupTableNames()) {
                QSqlQuery name(db);
                // The match ignores case, and the name as the database spells it goes into the
                // SELECT below, while the result stays keyed by the name in the backup's list.
                name.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
                name.addBindValue(table);
                if (!name.exec() || !name.next())
                    continue;
                QSqlQuery query(db);
                if (!query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(name.value(0).toString())))
                    continue;
                QStringList lines;
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < query.record().count(); ++i)
                        values << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
                    // A row holding 1, null and A becomes "1|<null>|A".
                    lines << values.join(QLatin1Char('|'));
                }
                // SELECT without ORDER BY promises no order, so sorting is what makes two readings
                // comparable.
                lines.sort();
                rows.insert(table, lines);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

TableRows BackupTableRowsOfArchive(const QString& archivePath, const QString& scratchFolder)
{
    TableRows rows;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return rows;
    QDir().mkpath(scratchFolder);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (!name.endsWith(QStringLiteral(".sqlite")))
            continue;
        const QString copy = QDir(scratchFolder).filePath(name);
        {
            QFile out(copy);
            zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            if (!file || !out.open(QIODevice::WriteOnly))
                continue;
            char buffer[65536];
            zip_int64_t read = 0;
            while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
                out.write(buffer, read);
            zip_fclose(file);
        }
        // The block above has closed the output file by now, so its buffered bytes are on disk
        // before the database engine opens the copy.
        const TableRows entry = BackupTableRowsOf(copy);
        // If two entries hold the same table, the later entry's rows replace the earlier ones.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            rows.insert(it.key(), it.value());
        QFile::remove(copy);
    }
    zip_discard(archive);
    return rows;
}
