/*
 * Builds a data root with known tables and rows for a test and offers ways to change, read and
 * compare them. SetUp creates the environment, the settings, the folders and the database in that
 * order, and the Add helpers then write into that database. DataState turns rows into text for a
 * before-and-after comparison, while the zip helpers work on archive files through libzip and need
 * no database.
 */
#include "BackupTest.h"

#include "TestTables.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <zip.h>

void BackupTest::SetUp()
{
    DataRootTest::SetUp();
    Context().CreateEnvironment(ProgramFolder());
    Context().CreateSettings();
    // mkpath also creates DATA when it is missing, before the database in it is opened.
    QDir().mkpath(BackupFolder());
    m_data = db::Database::ForFolder(DataFolder());
    CreateLayoutTables(*m_data, {"MACOMPNY", "MAREGT", "MAREGMSG", "MAREGTIMPORT"});
    ExecSql(m_data, QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, Name1) VALUES (1, 'KC000001', 'Dealer')"));
    ExecSql(m_data, QStringLiteral("INSERT INTO MAREGTIMPORT (CompanyId, Control, Status) VALUES (1, 'IMP00001', 'A')"));
    AddRegistrations(5);
}

void BackupTest::TearDown()
{
    m_data.reset();
    DataRootTest::TearDown();
}

QString BackupTest::DataFolder() const { return DataRoot() + QStringLiteral("DATA/"); }
QString BackupTest::BackupFolder() const { return DataRoot() + QStringLiteral("DATA/BACKUP"); }

void BackupTest::AddRegistrations(int count, int first)
{
    db::Transaction batch(*m_data);
    for (int i = first; i < first + count; ++i) {
        // The number is padded with zeros to seven digits: i = 6 gives C0000006 and a VIN ending
        // in 000006. AddRegistrations(3, 6) adds 6 to 8; a lower start would repeat controls that
        // SetUp has added (1 to 5).
        const QString control = QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'));
        ExecSql(m_data,
                QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, ProcDate, VehVIN, Owner1LastName) "
                               "VALUES (1, ?, 'Z', '2024-03-01', ?, ?)"),
                {control, QStringLiteral("1HGCM82633A%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("OWNER %1").arg(i)});
        ExecSql(m_data, QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, ?, 'done')"), {control});
    }
    batch.Commit();
}

void BackupTest::AddTableThatCannotBeCopied()
{
    ExecSql(m_data, QStringLiteral("CREATE TABLE Maship (Code VARCHAR(8))"));
    // Inserted before the definition is changed, since SQLite could not evaluate the CHECK for a
    // new row afterwards.
    ExecSql(m_data, QStringLiteral("INSERT INTO Maship (Code) VALUES ('x')"));
    {
        // A second connection edits the stored CREATE TABLE text, which SQLite allows only with
        // writable_schema on. The inner block destroys raw and query before removeDatabase, which
        // expects the connection to be no longer in use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema-breaker"));
        raw.setDatabaseName(DataFolder() + QStringLiteral("tables.sqlite"));
        ASSERT_TRUE(raw.open());
        QSqlQuery query(raw);
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA writable_schema = ON")));
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE sqlite_master SET sql = "
                                              "'CREATE TABLE Maship (Code VARCHAR(8) CHECK (zarnunknown(Code)))' "
                                              "WHERE name = 'Maship'")));
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA writable_schema = OFF")));
        query.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema-breaker"));
}

QStringList BackupTest::DataState()
{
    QStringList state;
    // ORDER BY fixes the row order, so equal states give equal lists. MAREGTIMPORT is not read, so
    // a change there does not show.
    state << QueryRows(m_data, QStringLiteral("SELECT CompanyId, KELBCode, Name1 FROM MACOMPNY ORDER BY CompanyId"));
    state << QueryRows(m_data, QStringLiteral("SELECT CompanyId, Control, Status, ProcDate, VehVIN, Owner1LastName "
                                              "FROM MAREGT ORDER BY Control"));
    state << QueryRows(m_data, QStringLiteral("SELECT Control, Msg1 FROM MAREGMSG ORDER BY Control"));
    return state;
}

QStringList BackupTest::EntryNames(const QString& archivePath)
{
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_discard(archive);
    return names;
}

QByteArray BackupTest::EntryContent(const QString& archivePath, const QString& name)
{
    QByteArray content;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return content;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size counts only when its valid bit is set. A missing entry, an unknown size and a short
    // read all end in empty content, just like an entry of no bytes.
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(archive, name.toUtf8().constData(), 0)) {
            content.resize(qsizetype(stat.size));
            if (zip_fread(file, content.data(), stat.size) != zip_int64_t(stat.size))
                content.clear();
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return content;
}

void BackupTest::WriteZip(const QString& path, const QString& comment, const QList<QPair<QString, QByteArray>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    if (!comment.isEmpty()) {
        const QByteArray bytes = comment.toUtf8();
        zip_set_archive_comment(archive, bytes.constData(), zip_uint16_t(bytes.size()));
    }
    QList<QByteArray> kept; // the buffers live until the archive is written
    for (const auto& [name, content] : entries) {
        kept << content;
        // The final 0 leaves ownership here: libzip neither copies nor frees the bytes and reads
        // them in zip_close. When kept grows, the QByteArray objects move but their data does not,
        // so earlier pointers stay valid.
        zip_source_t* source = zip_source_buffer(archive, kept.last().constData(), zip_uint64_t(kept.last().size()), 0);
        // Without ZIP_FL_OVERWRITE libzip refuses a name it already has, so a duplicate entry
        // fails here.
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0) << name.toStdString();
    }
    ASSERT_EQ(zip_close(archive), 0);
}
