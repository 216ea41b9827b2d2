/*
 * Carries kept lienholder rows and favourites across a replacement of MALIENHD. The backup step
 * renames the table to MALIENHD_BACKUP and creates an empty one; the merge step, run after the new
 * list is loaded, copies back what that list lacks. A marker file links the two: its content tells
 * the merge which rows to take, and its presence tells the next backup that a merge is still owed.
 * Database changes are transactional but the marker is not, so its writes and removal are ordered
 * around the commits.
 */
#include "data/LienholderRefresh.h"

#include "data/SharedTables.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/EInOutError.h"
#include "schema/LayoutTableDef.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <optional>

namespace {

const QString LienTable = QStringLiteral("MALIENHD");
const QString BackupTable = QStringLiteral("MALIENHD_BACKUP");
const QString Favourite = QStringLiteral("FAVOURITE");
const QByteArray FirstMark = "FIRST";
const QByteArray LaterMark = "LATER";

QString MarkerPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("MALIENHD_BACKUP.unmerged"));
}

// The marker's content: whether the backup awaiting its merge was a first backup.
std::optional<QByteArray> ReadMarker(const QString& path)
{
    // No file means no merge is owed, which differs from a file with empty content: that still
    // counts as a marker, though not as a first backup.
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(5, QStringLiteral("Cannot open file %1").arg(path));
    return file.readAll().trimmed();
}

void WriteMarker(const QString& path, const QByteArray& content)
{
    // QSaveFile puts the new content in place only on commit, so a failed write leaves the earlier
    // marker intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw EInOutError(5, QStringLiteral("Cannot create file %1").arg(path));
}

void RemoveMarker(const QString& path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        throw EInOutError(5, QStringLiteral("Cannot delete file %1").arg(path));
}

// The merge itself, inside the caller's transaction.
void MergeRows(const std::shared_ptr<db::Database>& database, bool firstBackup)
{
    // Blank lien codes are stored as NULL; compared as blanks, as the user sees them.
    db::Query kept(database);
    // COALESCE also keeps NULL out of the NOT IN list: a single NULL there would stop the
    // condition from ever being true, and no row would be kept. After a first backup no row is
    // filtered by LienExtra; later only those marked U qualify, so entries the updater has dropped
    // from its list do not return.
    if (firstBackup) {
        kept.SetSQL(QStringLiteral("SELECT * FROM MALIENHD_BACKUP WHERE COALESCE(LienCode, '') NOT IN "
                                   "(SELECT COALESCE(LienCode, '') FROM MALIENHD)"));
    } else {
        kept.SetSQL(QStringLiteral("SELECT * FROM MALIENHD_BACKUP WHERE COALESCE(LienCode, '') NOT IN "
                                   "(SELECT COALESCE(LienCode, '') FROM MALIENHD) AND LienExtra = :LienExtra"));
        kept.SetParam(QStringLiteral("LienExtra"), QStringLiteral("U"));
    }
    kept.Open();

    db::Table lien(database, LienTable);
    lien.Open();
    for (; !kept.Eof(); kept.Next()) {
        lien.Append();
        for (const char* name : {"LastName", "Address", "City", "State", "Zip", "LienCode"}) {
            const QString field = QString::fromLatin1(name);
            lien.FieldByName(field)->SetAsString(kept.FieldByName(field)->AsString());
        }
        // Marking the rows of a first backup U is what lets them pass the LienExtra filter of
        // later merges.
        lien.FieldByName(QStringLiteral("LienExtra"))
            ->SetAsString(firstBackup ? QStringLiteral("U") : kept.FieldByName(QStringLiteral("LienExtra"))->AsString());
        lien.Post();
    }
    lien.Close();
    kept.Close();

    // A backup made from a table older than FAVOURITE has no favourites to carry.
    if (!database->ReadTableDef(BackupTable).FindColumn(Favourite))
        return;
    // The loop above does not copy FAVOURITE, so this update sets it both on rows just appended
    // and on rows of the new list with the same code.
    db::Query favourites(database, QStringLiteral("UPDATE MALIENHD SET FAVOURITE = :Mark WHERE LienCode IN "
                                                  "(SELECT LienCode FROM MALIENHD_BACKUP WHERE FAVOURITE = :BackupMark)"));
    favourites.SetParam(QStringLiteral("Mark"), QStringLiteral("Z"));
    favourites.SetParam(QStringLiteral("BackupMark"), QStringLiteral("Z"));
    favourites.ExecSQL();
}

} // namespace

void SchemaAddLienholderFavourite(const QString& folder, const QString& tableName)
{
    auto database = db::Database::ForFolder(folder);
    if (database->ReadTableDef(tableName).FindColumn(Favourite))
        return;
    // The definition comes from the full MALIENHD layout, whatever table is being altered, because
    // the columns used to create the table do not include FAVOURITE.
    const db::TableDef all = TableDefFromLayout(*FindTableLayout(LienTable), LayoutColumns::All);
    database->AddColumn(tableName, *all.FindColumn(Favourite));
}

void SchemaBackupLienholderTable(const QString& folder)
{
    auto database = db::Database::ForFolder(folder);
    const QString marker = MarkerPath(folder);
    const std::optional<QByteArray> earlierMarker = ReadMarker(marker);
    const bool hadBackup = database->TableExists(BackupTable);
    // Taken before the old backup is dropped; afterwards every refresh would look like the first.
    const bool firstBackup = !hadBackup;

    db::Transaction job(*database);
    if (hadBackup) {
        // An earlier refresh whose merge never succeeded: its rows go back first.
        if (earlierMarker)
            MergeRows(database, *earlierMarker == FirstMark);
        // The rename below needs this name free. Rows merged just before are now in MALIENHD and
        // move with it into the new backup.
        database->DropTable(BackupTable);
    }
    database->Execute(QStringLiteral("ALTER TABLE MALIENHD RENAME TO MALIENHD_BACKUP"));
    // The renamed table keeps its index names; they move to the backup's own names so
    // that the new table can have them.
    const TableLayout* layout = FindTableLayout(BackupTable);
    for (const IndexLayout& index : layout->Indexes) {
        database->Execute(QStringLiteral("DROP INDEX IF EXISTS MALIENHD_%1").arg(index.Name));
        database->CreateIndex(BackupTable, db::IndexDef{index.Name, index.Fields, index.Unique, index.CaseInsensitive});
    }
    SchemaCreateLienholderTable(folder);
    SchemaAddLienholderFavourite(folder, LienTable);

    // Written before the commit: the other way round, a stop between the two would leave a new
    // backup without a marker, and the next refresh would drop it unmerged.
    WriteMarker(marker, firstBackup ? FirstMark : LaterMark);
    try {
        job.Commit();
    } catch (...) {
        // The marker tells of the backup that is still there.
        if (earlierMarker)
            WriteMarker(marker, *earlierMarker);
        else
            QFile::remove(marker);
        throw;
    }
}

void SchemaMergeLienholderBackup(const QString& folder)
{
    const QString target = SchemaFolderOrData(folder);
    auto database = db::Database::ForFolder(target);
    // Without a marker the backup is treated as a later one, so only its U rows are appended.
    const std::optional<QByteArray> marker = ReadMarker(MarkerPath(target));
    db::Transaction job(*database);
    MergeRows(database, marker && *marker == FirstMark);
    job.Commit();
    // Removed only once the rows are committed. If the removal fails, a repeated merge appends
    // nothing for codes already in the table.
    RemoveMarker(MarkerPath(target));
}
