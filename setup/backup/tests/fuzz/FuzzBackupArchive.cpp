// Fuzz target: any bytes as a backup archive chosen in the Restore window: its comment
// read, its entries listed, and the archive restored into a data folder. Whatever the
// bytes:
// - every routine answers with a status, never another way;
// - a restore that fails leaves the data folder's tables as they were (all or nothing).
// The scratch folders lie on the disk, not in memory: an archive may unpack to far more
// than its own size.

#include "FuzzSupport.h"

#include "BackupArchive.h"
#include "db/Database.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Harness {
    QTemporaryDir folder;
    QString dataFolder;
    std::shared_ptr<db::Database> data;

    Harness()
    {
        Check(folder.isValid());
        dataFolder = folder.filePath(QStringLiteral("DATA"));
        data = db::Database::ForFolder(dataFolder);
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
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    hash.addData(query.value(i).toString().toUtf8().append('\x1f'));
                hash.addData(QByteArrayView("\x1e"));
            }
            query.finish();
        }
        return hash.result();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static Harness harness;
    const QString archive = harness.folder.filePath(QStringLiteral("BACKUP.ZIP"));
    Check(WriteFuzzFile(archive, FuzzBytes(bytes, size)));

    IsBackupComment(ReadArchiveComment(archive));
    QList<ArchiveEntry> entries;
    ListBackupArchive(archive, entries);

    const QByteArray before = harness.State();
    const int status = RestoreBackupArchive(harness.dataFolder, harness.folder.path(), archive);
    if (status != backupstatus::Ok)
        Check(harness.State() == before);
    return 0;
}
