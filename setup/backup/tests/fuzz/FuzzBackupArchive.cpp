// Fuzz target: any bytes as a backup archive chosen in the Restore window: its comment
// read, its entries listed, and the archive restored into a data folder. Whatever the
// bytes:
// - every routine answers with a status, never another way;
// - a restore that fails leaves the data folder's tables as they were (all or nothing).
// The data folder and its database are made once (LLVMFuzzerInitialize) and held open,
// writing without waiting for the disk; a restore that succeeds is followed by putting the
// harness's two rows back, so that the state compared stays small. The digest of the
// tables (a wide registration row read column by column) cost far more than most restores
// it checked: it is taken only when the data's change stamp or the schema's version moved
// since the state was last known, and a restore that wrote nothing is known by them alone.
// The scratch lies in memory when there is room: an entry unpacks to at most two hundred
// times its packed size.

#include "FuzzSupport.h"

#include "BackupArchive.h"
#include "db/Database.h"
#include "db/SqlDialect.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>

namespace {

struct Harness {
    QTemporaryDir folder{FuzzScratchTemplate(QStringLiteral("fuzz_backup_archive"))};
    QString dataFolder;
    std::shared_ptr<db::Database> data;
    QByteArray initial;
    // The stamp at which the tables were last found as the harness made them.
    std::tuple<qint64, qint64, qint64> known;

    Harness()
    {
        Check(folder.isValid());
        dataFolder = folder.filePath(QStringLiteral("DATA"));
        data = db::Database::ForFolder(dataFolder);
        data->Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        Reset();
        initial = State();
        known = Stamp();
    }

    // Moves with every row written on this connection or committed by another, and with
    // every table created or dropped.
    std::tuple<qint64, qint64, qint64> Stamp()
    {
        const auto [version, changes] = data->ChangeStamp();
        QSqlQuery& query = data->Prepare(db::SqlDialect::SchemaVersionSql());
        data->Exec(query, QStringLiteral("schema version"));
        const qint64 schema = query.next() ? query.value(0).toLongLong() : -1;
        query.finish();
        return {version, changes, schema};
    }

    // Whether the tables are as the harness made them: by the stamp when nothing was
    // written since they last were, else by their digest.
    bool AsMade()
    {
        const auto now = Stamp();
        if (now == known)
            return true;
        if (State() != initial)
            return false;
        known = now;
        return true;
    }

    // The tables as the harness made them: the company and one registration.
    void Reset()
    {
        for (const QString& table : BackupTableNames())
            if (data->TableExists(table))
                data->Execute(QStringLiteral("DROP TABLE \"%1\"").arg(table));
        for (const char* name : {"MACOMPNY", "MAREGT"})
            data->CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(name))));
        data->Execute(QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, Name1) VALUES (1, 'KC000001', 'Dealer')"));
        data->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status) VALUES (1, 'C0000001', 'Z')"));
    }

    // A digest of every backup table there is and its rows.
    QByteArray State()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& table : BackupTableNames()) {
            if (!data->TableExists(table))
                continue;
            hash.addData(table.toUtf8());
            QSqlQuery& query = data->Prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            data->Exec(query, QStringLiteral("state"));
            // The record is built once: each record() makes every column's field anew.
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    hash.addData(query.value(i).toString().toUtf8().append('\x1f'));
                hash.addData(QByteArrayView("\x1e"));
            }
            query.finish();
        }
        return hash.result();
    }
};

Harness& TheHarness()
{
    static Harness harness;
    return harness;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzApplication();
    TheHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Harness& harness = TheHarness();
    const QString archive = harness.folder.filePath(QStringLiteral("BACKUP.ZIP"));
    Check(WriteFuzzFile(archive, FuzzBytes(bytes, size)));

    IsBackupComment(ReadArchiveComment(archive));
    QList<ArchiveEntry> entries;
    ListBackupArchive(archive, entries);

    // Every input starts from the harness's own tables (a restore that succeeded was
    // undone after it).
    const int status = RestoreBackupArchive(harness.dataFolder, harness.folder.path(), archive);
    if (status == backupstatus::Ok)
        harness.Reset();
    Check(harness.AsMade());
    return 0;
}
