#include "BackupArchive.h"

#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/RecordLocks.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "env/StationCode.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <numeric>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

const QString kEntrySuffix = QStringLiteral(".sqlite");
const QString kPartialSuffix = QStringLiteral(".partial");
constexpr int kCompressionLevel = 6;
constexpr int kDeflated = 8;
// Room a restore leaves free on the scratch folder's file system.
constexpr qint64 kFreeSpaceMargin = 64 * 1024 * 1024;
// The fingerprint entry is a line of hex digits.
constexpr qint64 kFingerprintMaxSize = 256;
// What an entry may unpack to beside what it takes in the archive: the pages of a table
// pack to a small part of their size (a table of rows that are almost all empty columns
// to about a fortieth), never to a two-hundredth; runs of one byte pack to about a
// thousandth. Small entries are not held to it. The whole archive is held to the same
// ratio of its own size.
constexpr qint64 kMaxExpansionRatio = 200;
constexpr qint64 kExpansionFloor = 1024 * 1024;

// The scratch of a run is named by the station and the process that made it, so that a
// later start of this station can tell its own stale scratch from a run that still lives:
// "<machine code>-<process id>".
QString StationTag()
{
    QString code = GetStationMachineCode();
    for (QChar& c : code)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return code;
}

QString ScratchOwner() { return StationTag() + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()); }

// The scratch folders under TEMP and the unfinished archives beside an archive (with the
// archive library's own scratch file of one), with their owner (station, process)
// captured.
const QRegularExpression& ScratchFolderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(?:backup|restore)-(\\w+)-(\\d+)-\\w{6}$"));
    return pattern;
}
const QRegularExpression& PartialArchivePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.(\\w+)-(\\d+)-\\w{6}\\.partial(?:\\.\\w{6})?$"));
    return pattern;
}

// The file in a backup's scratch folder that names the folder its archive is written to:
// the unfinished archive lies there, wherever the clerk chose it (a restore keeps the
// current tables beside the archive it restores), and a later start finds it through this.
const QString kArchiveFolderNote = QStringLiteral("archive-folder.txt");

// True when the name's owner is this station and its process is gone.
bool IsStaleOwnScratch(const QRegularExpression& pattern, const QString& name)
{
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || match.captured(1) != StationTag())
        return false;
    const qint64 pid = match.captured(2).toLongLong();
    return pid != QCoreApplication::applicationPid() && !db::RecordLocks::ProcessAlive(pid);
}

// A status raised out of the middle of a run.
struct StatusFailure {
    int status;
};

// A connection of our own on one scratch database file, closed and removed when it goes.
class ScratchConnection {
public:
    // A scratch file (the default) is written without journal and without waiting for
    // the disk: it is thrown away after a failure.
    explicit ScratchConnection(const QString& filePath, bool scratch = true)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("zarn-backup-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(db::SqlDialect::DriverName(), m_name);
        db.setDatabaseName(filePath);
        db.setConnectOptions(db::SqlDialect::ConnectOptions());
        if (!db.open())
            throw StatusFailure {backupstatus::IoError};
        if (scratch) {
            for (const QString& statement : db::SqlDialect::ScratchSetup())
                Run(statement);
        }
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScratchConnection(const ScratchConnection&) = delete;
    ScratchConnection& operator=(const ScratchConnection&) = delete;

    // Runs one statement with bound values; false when it fails.
    bool Run(const QString& sql, const QVariantList& values = {}, QSqlQuery* result = nullptr)
    {
        errno = 0;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.prepare(sql))
            return false;
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            m_fullDisk = errno == ENOSPC || errno == EFBIG || errno == EDQUOT
                || query.lastError().nativeErrorCode() == QLatin1String("13"); // SQLITE_FULL
            return false;
        }
        if (result)
            *result = std::move(query);
        return true;
    }
    void Require(const QString& sql, const QVariantList& values = {}, int failure = backupstatus::IoError)
    {
        if (!Run(sql, values))
            throw StatusFailure {m_fullDisk ? backupstatus::DiskFull : failure};
    }
    QStringList Column(const QString& sql, const QVariantList& values = {}, int column = 0)
    {
        QSqlQuery query;
        QStringList out;
        if (!Run(sql, values, &query))
            throw StatusFailure {backupstatus::Corrupted};
        while (query.next())
            out << query.value(column).toString();
        return out;
    }

private:
    QString m_name;
    bool m_fullDisk = false; // the last failure was a write the disk had no room for
};

// Table names are our own fixed list; column names come from a database and are used
// only when they are plain words.
QString Quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// The backup table of a name, compared without regard to case; empty when none.
QString BackupTableOf(const QString& name)
{
    for (const QString& table : BackupTableNames())
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return QString();
}

int StatusOfSystemError(int systemError, int otherwise)
{
    if (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT)
        return backupstatus::DiskFull;
    return otherwise;
}

// The status of a libzip error when writing an archive.
int StatusOfWriteError(zip_error_t* error)
{
    const int zipError = zip_error_code_zip(error);
    const int systemError = zip_error_code_system(error);
    switch (zipError) {
    case ZIP_ER_OK:
        return backupstatus::Ok;
    case ZIP_ER_MEMORY:
        return backupstatus::OutOfMemory;
    case ZIP_ER_TMPOPEN:
        return StatusOfSystemError(systemError, backupstatus::NoTempFile);
    case ZIP_ER_INVAL:
        return backupstatus::InvalidParameters;
    default:
        return StatusOfSystemError(systemError, backupstatus::IoError);
    }
}

// The status of a libzip error when reading an archive.
int StatusOfReadError(int zipError, int systemError)
{
    switch (zipError) {
    case ZIP_ER_OK:
        return backupstatus::Ok;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return systemError == ENOENT || zipError == ZIP_ER_NOENT ? backupstatus::ArchiveNotFound : backupstatus::IoError;
    case ZIP_ER_MEMORY:
        return backupstatus::OutOfMemory;
    case ZIP_ER_EOF:
        return backupstatus::UnexpectedEof;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return backupstatus::IoError;
    default: // not a zip, inconsistent, CRC, compressed data
        return backupstatus::Corrupted;
    }
}

struct ZipCloser {
    void operator()(zip_t* archive) const
    {
        if (archive)
            zip_discard(archive);
    }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle OpenForReading(const QString& archivePath, int& status)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    status = archive ? backupstatus::Ok : StatusOfReadError(error, errno);
    if (!archive && !QFileInfo::exists(archivePath))
        status = backupstatus::ArchiveNotFound;
    return ZipHandle(archive);
}

// Copies the live database file of the data folder while holding a read lock on it:
// no station can commit a change meanwhile, so the copy is one consistent state of all
// tables. Answers the backup tables the copy holds, by their names there.
QStringList TakeSnapshot(const QString& dataFolder, const QString& snapshotPath)
{
    const QString liveFile = QDir(dataFolder).filePath(QStringLiteral("tables.sqlite"));
    if (!QFileInfo::exists(liveFile))
        throw StatusFailure {backupstatus::NothingToBackup};
    {
        ScratchConnection live(liveFile, false);
        live.Require(QStringLiteral("BEGIN"));
        // The first read takes the lock (and rolls back what a broken writer left).
        live.Column(db::SqlDialect::TableCountSql());
        errno = 0;
        const bool copied = QFile::copy(liveFile, snapshotPath);
        const int copyError = errno;
        live.Run(QStringLiteral("COMMIT"));
        if (!copied)
            throw StatusFailure {StatusOfSystemError(copyError, backupstatus::IoError)};
    }
    QStringList tables;
    ScratchConnection snapshot(snapshotPath);
    for (const QString& table : BackupTableNames()) {
        const QStringList found = snapshot.Column(db::SqlDialect::TableExistsSql(), {table});
        if (!found.isEmpty())
            tables << found.first();
    }
    return tables;
}

// A cheap measure of each table's size in the snapshot, to order the work by: its highest
// row id times its number of columns.
QList<qint64> EstimatedTableSizes(const QString& snapshotPath, const QStringList& tables)
{
    QList<qint64> sizes;
    ScratchConnection snapshot(snapshotPath);
    for (const QString& table : tables) {
        QSqlQuery rows;
        QSqlQuery columns;
        const bool read =
            snapshot.Run(QStringLiteral("SELECT MAX(%1) FROM main.%2").arg(db::SqlDialect::RowId(), Quoted(table)), {}, &rows)
            && snapshot.Run(db::SqlDialect::TableColumnsSql(), {table}, &columns);
        qint64 columnCount = 0;
        while (read && columns.next())
            ++columnCount;
        sizes << (read && rows.next() ? rows.value(0).toLongLong() * columnCount : 0);
    }
    return sizes;
}

// One entry database holding one table of the snapshot.
void WriteEntryDatabase(const QString& snapshotPath, const QString& table, const QString& entryPath)
{
    ScratchConnection entry(entryPath);
    entry.Require(db::SqlDialect::AttachSql(QStringLiteral("snap")), {snapshotPath});
    const QStringList createSql = entry.Column(db::SqlDialect::TableSqlSql(QStringLiteral("snap")), {table});
    if (createSql.size() != 1)
        throw StatusFailure {backupstatus::IoError};
    entry.Require(createSql.first());
    entry.Require(QStringLiteral("INSERT INTO main.%1 SELECT * FROM snap.%1").arg(Quoted(table)));
    entry.Require(db::SqlDialect::DetachSql(QStringLiteral("snap")));
}

struct PackProgress {
    const ArchiveEvents* events = nullptr;
    QList<ArchiveEntry> entries;
    qint64 total = 0;
    int current = 0;  // entry whose progress was shown last
    int lastPercent = -1;

    // Shows the files up to the byte count done; a file reaching 100 % is shown once.
    void Advance(qint64 done)
    {
        if (!events || !events->Status)
            return;
        qint64 start = 0;
        for (int i = 0; i < current; ++i)
            start += entries[i].Size;
        while (current < entries.size()) {
            const ArchiveEntry& entry = entries[current];
            const qint64 inFile = qBound<qint64>(0, done - start, entry.Size);
            const int percent = entry.Size > 0 ? int(inFile * 100 / entry.Size) : 100;
            if (percent >= 100) {
                events->Status(entry.Name, entry.Size, 100, kDeflated);
                start += entry.Size;
                ++current;
                lastPercent = -1;
                continue;
            }
            if (percent != lastPercent) {
                events->Status(entry.Name, inFile, percent, kDeflated);
                lastPercent = percent;
            }
            break;
        }
    }
};

// One entry deflated into an archive of its own on a worker thread while the next
// tables are copied; the archive of the backup then takes its compressed data as it is.
struct PackedEntry {
    ArchiveEntry entry;
    QString zipPath;
    std::atomic<double> fraction {0.0};
    std::future<int> status;
};

void EntryProgressCallback(zip_t*, double fraction, void* state)
{
    static_cast<std::atomic<double>*>(state)->store(fraction, std::memory_order_relaxed);
}

int DeflateEntry(const QString& entryPath, PackedEntry& packed)
{
    int error = 0;
    ZipHandle archive(zip_open(QFile::encodeName(packed.zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive)
        return backupstatus::NoTempFile;
    zip_source_t* source = zip_source_file(archive.get(), QFile::encodeName(entryPath).constData(), 0, -1);
    if (!source)
        return backupstatus::IoError;
    const zip_int64_t index = zip_file_add(archive.get(), packed.entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return backupstatus::IoError;
    }
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, kCompressionLevel) != 0)
        return backupstatus::InvalidParameters;
    zip_register_progress_callback_with_state(archive.get(), 0.01, EntryProgressCallback, nullptr, &packed.fraction);
    if (zip_close(archive.get()) != 0) {
        const int status = StatusOfWriteError(zip_get_error(archive.get()));
        return status == backupstatus::Ok ? backupstatus::IoError : status;
    }
    archive.release();
    QFile::remove(entryPath);
    return backupstatus::Ok;
}

// Waits for the entries to be deflated, in their order, showing their progress; the
// status of the first that failed.
int AwaitDeflated(const std::vector<PackedEntry*>& packed, PackProgress& progress)
{
    qint64 before = 0;
    for (PackedEntry* pending : packed) {
        PackedEntry& entry = *pending;
        while (entry.status.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            progress.Advance(before + qint64(entry.fraction.load(std::memory_order_relaxed) * double(entry.entry.Size)));
        const int status = entry.status.get();
        if (status != backupstatus::Ok)
            return status;
        before += entry.entry.Size;
        progress.Advance(before);
    }
    return backupstatus::Ok;
}

int WriteArchive(const QString& archivePath, const QString& comment, const QString& fingerprint,
                 const std::vector<PackedEntry*>& packed, PackProgress& progress)
{
    const QFileInfo target(archivePath);
    if (target.fileName().isEmpty() || !target.absoluteDir().exists())
        return backupstatus::InvalidParameters;
    // The new archive is written beside the old one under a name of its own.
    QTemporaryFile partial(target.absoluteDir().filePath(target.fileName() + QLatin1Char('.') + ScratchOwner()
                                                         + QStringLiteral("-XXXXXX") + kPartialSuffix));
    if (!partial.open())
        return StatusOfSystemError(errno, backupstatus::NoTempFile);
    partial.close();
    const QByteArray partialName = QFile::encodeName(partial.fileName());
    const int deflated = AwaitDeflated(packed, progress);
    if (deflated != backupstatus::Ok)
        return deflated;

    int error = 0;
    ZipHandle archive(zip_open(partialName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive)
        return backupstatus::NoTempFile;
    const QByteArray commentBytes = comment.toUtf8();
    if (zip_set_archive_comment(archive.get(), commentBytes.constData(), zip_uint16_t(commentBytes.size())) != 0)
        return backupstatus::InvalidParameters;
    // The deflated entries are copied over as they are; their archives stay open until
    // this one is written.
    std::vector<ZipHandle> sources;
    for (const PackedEntry* entry : packed) {
        int status = backupstatus::Ok;
        sources.push_back(OpenForReading(entry->zipPath, status));
        if (!sources.back())
            return backupstatus::IoError;
        zip_source_t* source = zip_source_zip(archive.get(), sources.back().get(), 0, 0, 0, -1);
        if (!source)
            return backupstatus::IoError;
        const zip_int64_t index = zip_file_add(archive.get(), entry->entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return backupstatus::DuplicateEntry;
        }
    }
    const QByteArray fingerprintBytes = fingerprint.toLatin1();
    if (!fingerprintBytes.isEmpty()) {
        // The buffer lives until the archive is closed.
        zip_source_t* source =
            zip_source_buffer(archive.get(), fingerprintBytes.constData(), zip_uint64_t(fingerprintBytes.size()), 0);
        if (!source)
            return backupstatus::OutOfMemory;
        if (zip_file_add(archive.get(), kKeyFingerprintEntry, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return backupstatus::DuplicateEntry;
        }
    }
    if (zip_close(archive.get()) != 0) {
        const int status = StatusOfWriteError(zip_get_error(archive.get()));
        return status == backupstatus::Ok ? backupstatus::IoError : status;
    }
    archive.release();

    // Only a complete archive that reads back whole replaces the one of that name.
    int readStatus = backupstatus::Ok;
    {
        ZipHandle written = OpenForReading(partial.fileName(), readStatus);
        if (readStatus != backupstatus::Ok)
            return backupstatus::IoError;
        if (zip_get_num_entries(written.get(), 0) != zip_int64_t(packed.size() + (fingerprintBytes.isEmpty() ? 0 : 1)))
            return backupstatus::IoError;
    }
    if (std::rename(partialName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return StatusOfSystemError(errno, backupstatus::IoError);
    partial.setAutoRemove(false);
    return backupstatus::Ok;
}

// True when the entry name is a plain name without folder, parent or drive parts.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':')) && !name.contains(QChar(0)) && name != QLatin1String(".")
        && !name.contains(QLatin1String(".."));
}

// The extracted entry holds exactly its table with plain column names; answers those
// column names. Whether its pages and indexes are sound is the work of EntrySoundness.
QStringList CheckEntryDatabase(const QString& path, const QString& table)
{
    ScratchConnection entry(path);
    // A table with AUTOINCREMENT brings the engine's own sequence table along.
    QStringList tables = entry.Column(db::SqlDialect::TableNamesSql());
    tables.removeIf([](const QString& name) { return db::SqlDialect::IsCounterTable(name); });
    if (tables.size() != 1 || tables.first().compare(table, Qt::CaseInsensitive) != 0)
        throw StatusFailure {backupstatus::Corrupted};
    const QStringList columns = entry.Column(db::SqlDialect::TableColumnsSql(), {tables.first()});
    for (const QString& column : columns)
        if (!IsPlainIdentifier(column))
            throw StatusFailure {backupstatus::Corrupted};
    return columns;
}

// What the extraction of a restore may still write: each entry and all together are
// held to their ratio of the archive's bytes, and all together to the room on the
// scratch folder's file system (the staging copy takes as much again).
struct ExtractionBudget {
    qint64 packedLeft;
    qint64 roomLeft;
};

qint64 ExpansionBound(qint64 packed)
{
    return std::max(kExpansionFloor, packed > (std::numeric_limits<qint64>::max() / kMaxExpansionRatio)
                                         ? std::numeric_limits<qint64>::max()
                                         : packed * kMaxExpansionRatio);
}

void ExtractEntry(zip_t* archive, zip_uint64_t index, const ArchiveEntry& entry, const QString& target,
                  const ArchiveEvents& events, int method, qint64 packedSize, ExtractionBudget& budget)
{
    // Never more than the entry says it holds, nor than it can have been packed from.
    const qint64 limit = std::min({entry.Size, ExpansionBound(packedSize), budget.packedLeft});
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        zip_error_t* error = zip_get_error(archive);
        throw StatusFailure {StatusOfReadError(zip_error_code_zip(error), zip_error_code_system(error))};
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw StatusFailure {StatusOfSystemError(errno, backupstatus::IoError)};
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 done = 0;
    int shown = -1;
    // Every entry is a database: what does not begin as one is refused at its first bytes,
    // whatever size it claims.
    static const QByteArray magic("SQLite format 3", 16);
    QByteArray head;
    for (;;) {
        const zip_int64_t read = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            zip_error_t* error = zip_file_get_error(file);
            throw StatusFailure {StatusOfReadError(zip_error_code_zip(error), zip_error_code_system(error))};
        }
        if (read == 0)
            break;
        if (head.size() < magic.size()) {
            head += buffer.left(int(qMin<zip_int64_t>(read, magic.size() - head.size())));
            if (!magic.startsWith(head))
                throw StatusFailure {backupstatus::Corrupted};
        }
        // Stopped as soon as it passes, before the bytes are written.
        if (done + read > limit)
            throw StatusFailure {backupstatus::Corrupted};
        if (done + read > budget.roomLeft)
            throw StatusFailure {backupstatus::DiskFull};
        if (out.write(buffer.constData(), read) != read)
            throw StatusFailure {out.error() == QFileDevice::ResourceError ? backupstatus::DiskFull : backupstatus::IoError};
        done += read;
        const int percent = entry.Size > 0 ? int(done * 100 / entry.Size) : 100;
        if (events.Status && percent != shown && percent < 100)
            events.Status(entry.Name, done, percent, method);
        shown = percent;
    }
    if (done != entry.Size)
        throw StatusFailure {backupstatus::UnexpectedEof};
    if (head != magic)
        throw StatusFailure {backupstatus::Corrupted};
    if (!out.flush())
        throw StatusFailure {backupstatus::DiskFull};
    out.close();
    budget.packedLeft -= done;
    budget.roomLeft -= done;
    if (events.Status)
        events.Status(entry.Name, entry.Size, 100, method);
}

// Whether the extracted entries' enciphered values decipher with the cipher: a sample of
// the values of cipher form in each enciphered column. A value enciphered under another
// key never deciphers (its padding and text do not come out), so one that does shows the
// key. Nothing when the entries hold no such values.
std::optional<bool> EnciphersWith(const TEncBase& cipher, const QList<std::pair<QString, QString>>& entries,
                                  const QList<QStringList>& entryColumns)
{
    constexpr int kSample = 20;
    bool found = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TEncFieldGroup* group = IsTableInList(entries[i].first);
        if (!group)
            continue;
        ScratchConnection entry(entries[i].second);
        for (const TEncField& field : group->Fields) {
            const QStringList& columns = entryColumns[i];
            const auto column = std::find_if(columns.begin(), columns.end(), [&field](const QString& name) {
                return name.compare(field.Name, Qt::CaseInsensitive) == 0;
            });
            if (column == columns.end())
                continue;
            // Cipher text always holds "=".
            const QStringList values = entry.Column(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ? LIMIT %3")
                                                        .arg(Quoted(*column), Quoted(entries[i].first))
                                                        .arg(kSample),
                                                    {QStringLiteral("%=%")});
            for (const QString& value : values) {
                if (!TEncBase::HasCipherForm(value))
                    continue;
                if (cipher.IsCipherText(value))
                    return true;
                found = true;
            }
        }
    }
    return found ? std::optional<bool>(false) : std::nullopt;
}

// The restored tables in one staging database, each with the columns it shares with the
// live table, so that the live file needs one attachment for the swap.
void StageEntry(ScratchConnection& staging, const QString& entryPath, const QString& table, const QStringList& columns)
{
    staging.Require(db::SqlDialect::AttachSql(QStringLiteral("entry")), {entryPath});
    QStringList quoted;
    for (const QString& column : columns)
        quoted << Quoted(column);
    const bool ok = staging.Run(QStringLiteral("CREATE TABLE main.%1 AS SELECT %2 FROM entry.%1")
                                    .arg(Quoted(table), quoted.join(QLatin1Char(','))));
    staging.Require(db::SqlDialect::DetachSql(QStringLiteral("entry")));
    if (!ok)
        throw StatusFailure {backupstatus::Corrupted};
}

// Entries a restore attaches to the live file as they are: the engine allows ten
// attachments, one is left for the staging file of the others.
constexpr int kMaxDirectEntries = 8;

// The statements that make the table's own indexes (not those of its primary key), and
// their names.
QStringList IndexStatements(db::Database& live, const QString& table, int column = 0)
{
    QStringList out;
    QSqlQuery& query = live.Prepare(db::SqlDialect::IndexSqlSql(QStringLiteral("main")));
    live.Run(query, {table}, QStringLiteral("Cannot read the catalogue"));
    while (query.next())
        out << query.value(column).toString();
    query.finish();
    return out;
}
QStringList IndexNames(db::Database& live, const QString& table) { return IndexStatements(live, table, 1); }

// The statement that made the live table; empty when there is no such table.
QString TableDefinition(db::Database& live, const QString& table)
{
    QSqlQuery& query = live.Prepare(db::SqlDialect::TableSqlSql(QStringLiteral("main")));
    live.Run(query, {table}, QStringLiteral("Cannot read the catalogue"));
    const QString sql = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return sql;
}

// The name a table being restored is set aside under until the restored one has
// committed; it is dropped in a step of its own right after.
const QString kSetAsidePrefix = QStringLiteral("zarn_restore_replaced_");
QString SetAsideName(const QString& table) { return kSetAsidePrefix + table; }

// A setting of the live connection changed while a restore lasts and put back after it.
class ConnectionSetting {
public:
    using SetSql = std::function<QString(const QString&)>;

    ConnectionSetting(db::Database& live, const QString& readSql, SetSql setSql, const QString& value)
        : m_live(live), m_setSql(std::move(setSql))
    {
        QSqlQuery& query = live.Prepare(readSql);
        live.Run(query, {}, QStringLiteral("Cannot read the setting"));
        m_previous = query.next() ? query.value(0).toString() : QString();
        query.finish();
        live.Execute(m_setSql(value));
    }
    ~ConnectionSetting()
    {
        if (m_previous.isEmpty())
            return;
        try {
            m_live.Execute(m_setSql(m_previous));
        } catch (...) {
            // The connection keeps the restore's setting; nothing is wrong with its data.
        }
    }
    ConnectionSetting(const ConnectionSetting&) = delete;
    ConnectionSetting& operator=(const ConnectionSetting&) = delete;

private:
    db::Database& m_live;
    SetSql m_setSql;
    QString m_previous;
};

// Helper threads an index build sorts with: the engine splits the rows among them.
constexpr int kSortThreads = 4;

// The settings of the live connection while a restore replaces tables: a page cache
// large enough for the rows and the index sorts, index builds that sort on helper
// threads, and pages the replaced tables leave
// free are not overwritten with zeros (the engine's build overwrites every one, which
// also copies each into the journal first). Their rows are the ones a restore keeps in
// its archive of the current tables; the next restore's rows go into those pages.
struct ReplacingSettings {
    explicit ReplacingSettings(db::Database& live)
        : cache(live, db::SqlDialect::PageCacheSql(),
                [](const QString& setting) { return db::SqlDialect::SetPageCacheSql(setting.toLongLong()); },
                QString::number(db::SqlDialect::CacheSettingOfKiB(262144))),
          freedPages(live, db::SqlDialect::FreedPagesSql(), db::SqlDialect::SetFreedPagesSql,
                     db::SqlDialect::FreedPagesLeftAsTheyAre()),
          sortThreads(live, db::SqlDialect::SortThreadsSql(), db::SqlDialect::SetSortThreadsSql,
                      QString::number(kSortThreads))
    {
    }
    ConnectionSetting cache;
    ConnectionSetting freedPages;
    ConnectionSetting sortThreads;
};

// Drops the tables a restore set aside, each committed on its own; answers their names.
// A restore killed after its tables were replaced leaves them behind.
QStringList DropSetAsideTables(db::Database& live)
{
    QStringList names;
    QSqlQuery& query = live.Prepare(db::SqlDialect::TableNamesSql());
    live.Run(query, {}, QStringLiteral("Cannot read the catalogue"));
    while (query.next())
        if (const QString name = query.value(0).toString(); name.startsWith(kSetAsidePrefix))
            names << name;
    query.finish();
    names.sort();
    if (names.isEmpty())
        return names;
    const ReplacingSettings settings(live);
    for (const QString& name : names) {
        db::Transaction drop(live);
        // Another station may have dropped it meanwhile.
        live.Execute(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(Quoted(name)));
        drop.Commit();
    }
    return names;
}

// The thorough check of the extracted entries (every page, every index against its
// rows) on a thread of its own, while the tables are replaced: the replacement commits
// only once it has passed. A check not waited for is stopped between entries and
// waited for when this goes.
class EntrySoundness {
public:
    explicit EntrySoundness(const QStringList& paths)
    {
        m_result = std::async(std::launch::async, [paths, this] {
            for (const QString& path : paths) {
                if (m_stop.load())
                    return backupstatus::Canceled;
                try {
                    ScratchConnection entry(path);
                    if (entry.Column(db::SqlDialect::IntegrityCheckSql()) != QStringList {QStringLiteral("ok")})
                        return backupstatus::Corrupted;
                } catch (const StatusFailure&) {
                    return backupstatus::Corrupted;
                } catch (const std::bad_alloc&) {
                    return backupstatus::OutOfMemory;
                }
            }
            return backupstatus::Ok;
        });
    }
    ~EntrySoundness()
    {
        m_stop.store(true);
        if (m_result.valid())
            m_result.wait();
    }
    EntrySoundness(const EntrySoundness&) = delete;
    EntrySoundness& operator=(const EntrySoundness&) = delete;

    // The verdict, once the check has ended.
    int Verdict()
    {
        if (m_result.valid())
            m_verdict = m_result.get();
        return m_verdict;
    }

private:
    std::atomic<bool> m_stop {false};
    std::future<int> m_result;
    int m_verdict = backupstatus::Ok;
};

// A backup's scratch folder under tempFolder, with the note of the folder its archive is
// written to (written before the unfinished archive exists); NoTempFile when it cannot be
// made.
std::unique_ptr<QTemporaryDir> MakePackScratch(const QString& tempFolder, const QString& archivePath)
{
    auto scratch = std::make_unique<QTemporaryDir>(
        QDir(tempFolder).filePath(QStringLiteral("backup-") + ScratchOwner() + QStringLiteral("-XXXXXX")));
    if (!scratch->isValid())
        throw StatusFailure {backupstatus::NoTempFile};
    QFile note(scratch->filePath(kArchiveFolderNote));
    const QByteArray folder = QFileInfo(archivePath).absolutePath().toUtf8();
    if (!note.open(QIODevice::WriteOnly) || note.write(folder) != folder.size() || !note.flush())
        throw StatusFailure {backupstatus::NoTempFile};
    return scratch;
}

// The archive packed from a snapshot of the tables taken into the scratch folder.
int PackSnapshot(const QTemporaryDir& scratch, const QString& snapshotPath, const QStringList& tables,
                 const QString& archivePath, const QString& comment, const ArchiveEvents& events,
                 const QString& keyFingerprint)
{
    try {
        const QString entryFolder = scratch.filePath(QStringLiteral("entries"));
        if (!QDir().mkpath(entryFolder))
            return backupstatus::NoTempFile;
        // Each table is deflated on a worker while the next is copied; the pool waits for
        // its workers before the scratch folder goes.
        std::deque<PackedEntry> packed;
        QThreadPool workers;
        workers.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 2));
        bool skipped = false;
        // The largest tables are copied first, so that their deflating, the longest,
        // begins soonest; the archive keeps the tables' order.
        std::vector<int> writeOrder(size_t(tables.size()));
        std::iota(writeOrder.begin(), writeOrder.end(), 0);
        {
            const QList<qint64> estimates = EstimatedTableSizes(snapshotPath, tables);
            std::stable_sort(writeOrder.begin(), writeOrder.end(),
                             [&estimates](int a, int b) { return estimates[a] > estimates[b]; });
        }
        std::vector<PackedEntry*> inTableOrder(size_t(tables.size()), nullptr);
        for (const int at : writeOrder) {
            const QString& table = tables[at];
            ArchiveEntry entry {table + kEntrySuffix, 0};
            const QString entryPath = QDir(entryFolder).filePath(entry.Name);
            try {
                WriteEntryDatabase(snapshotPath, table, entryPath);
            } catch (const StatusFailure& failure) {
                // A full disk ends the run; a table that cannot be copied is left out.
                if (failure.status == backupstatus::DiskFull)
                    throw;
                QFile::remove(entryPath);
                skipped = true;
                if (events.Skipping)
                    events.Skipping(entry.Name, 4);
                continue;
            }
            entry.Size = QFileInfo(entryPath).size();
            PackedEntry& added = packed.emplace_back();
            inTableOrder[size_t(at)] = &added;
            added.entry = entry;
            added.zipPath = entryPath + QStringLiteral(".zip");
            auto task = std::make_shared<std::packaged_task<int()>>([entryPath, &added] {
                try {
                    return DeflateEntry(entryPath, added);
                } catch (const std::bad_alloc&) {
                    return backupstatus::OutOfMemory;
                }
            });
            added.status = task->get_future();
            workers.start([task] { (*task)(); });
        }
        // The snapshot goes while the entries are deflated: freeing a file the size of the
        // whole database takes a while of its own.
        const std::future<void> snapshotRemoved =
            std::async(std::launch::async, [snapshotPath] { QFile::remove(snapshotPath); });
        PackProgress progress;
        progress.events = &events;
        std::erase(inTableOrder, nullptr);
        for (const PackedEntry* entry : inTableOrder) {
            progress.total += entry->entry.Size;
            progress.entries << entry->entry;
        }
        if (events.Started)
            events.Started(progress.total);
        if (packed.empty())
            return backupstatus::NothingToBackup;
        const int status = WriteArchive(archivePath, comment, keyFingerprint, inTableOrder, progress);
        return status == backupstatus::Ok && skipped ? backupstatus::FilesSkipped : status;
    } catch (const StatusFailure& failure) {
        return failure.status;
    } catch (const std::bad_alloc&) {
        return backupstatus::OutOfMemory;
    }
}

// The bytes the entries unpack to.
qint64 TotalSize(const QList<ArchiveEntry>& entries)
{
    qint64 total = 0;
    for (const ArchiveEntry& entry : entries)
        total += entry.Size;
    return total;
}

// What the extraction may write: the entries and the staging copy of them must fit on the
// scratch folder's file system, with room to spare (DiskFull when they do not).
ExtractionBudget RestoreBudget(const QList<ArchiveEntry>& entries, const QString& tempFolder, const QString& archivePath)
{
    const qint64 total = TotalSize(entries);
    const QStorageInfo storage(tempFolder);
    const bool roomKnown = storage.isValid() && storage.bytesAvailable() >= 0;
    if (roomKnown && 2 * total + kFreeSpaceMargin > storage.bytesAvailable())
        throw StatusFailure {backupstatus::DiskFull};
    return ExtractionBudget {ExpansionBound(QFileInfo(archivePath).size()),
                             roomKnown ? (storage.bytesAvailable() - kFreeSpaceMargin) / 2
                                       : std::numeric_limits<qint64>::max()};
}

// An entry out of the archive that holds its table with plain column names.
struct ExtractedEntry {
    QString table;
    QString path;
    QStringList columns;
    qint64 size = 0;
};

// Every entry out of the archive into the scratch folder and looked at, before anything
// of the data folder changes.
QList<ExtractedEntry> ExtractEntries(const QString& archivePath, const QList<ArchiveEntry>& entries,
                                     const QTemporaryDir& scratch, const ArchiveEvents& events, ExtractionBudget& budget)
{
    int status = backupstatus::Ok;
    ZipHandle archive = OpenForReading(archivePath, status);
    if (!archive)
        throw StatusFailure {status};
    if (events.Started)
        events.Started(TotalSize(entries));
    QList<ExtractedEntry> extracted;
    for (int i = 0; i < entries.size(); ++i) {
        const zip_int64_t index = zip_name_locate(archive.get(), entries[i].Name.toUtf8().constData(), 0);
        if (index < 0)
            throw StatusFailure {backupstatus::Corrupted};
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat);
        const int method = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE ? 0 : kDeflated;
        // An entry whose packed size is not told is held to the floor.
        const qint64 packed =
            (stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size < (zip_uint64_t(1) << 50) ? qint64(stat.comp_size) : 0;
        const QString path = scratch.filePath(QStringLiteral("entry-%1.db").arg(i));
        ExtractEntry(archive.get(), zip_uint64_t(index), entries[i], path, events, method, packed, budget);
        const QString stem = entries[i].Name.chopped(kEntrySuffix.size());
        extracted << ExtractedEntry {stem, path, CheckEntryDatabase(path, stem), entries[i].Size};
    }
    return extracted;
}

// An archive without a fingerprint is taken only when its enciphered values decipher with
// this installation's key (or it holds none).
void CheckEncipheredValues(const QList<ExtractedEntry>& extracted, const RestoreOptions& options)
{
    std::optional<bool> ours;
    if (options.Cipher) {
        QList<std::pair<QString, QString>> tables;
        QList<QStringList> columns;
        for (const ExtractedEntry& entry : extracted) {
            tables.append({entry.table, entry.path});
            columns.append(entry.columns);
        }
        ours = EnciphersWith(*options.Cipher, tables, columns);
    }
    if (ours && !*ours)
        throw StatusFailure {backupstatus::OtherInstallationValues};
    if (options.Checked)
        *options.Checked = ours ? InstallationCheck::Deciphered : InstallationCheck::NotChecked;
}

// The entries in the order of their size, the largest first.
QList<ExtractedEntry> LargestFirst(QList<ExtractedEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ExtractedEntry& a, const ExtractedEntry& b) { return a.size > b.size; });
    return entries;
}

QStringList PathsOf(const QList<ExtractedEntry>& entries)
{
    QStringList paths;
    for (const ExtractedEntry& entry : entries)
        paths << entry.path;
    return paths;
}

// The entries whose tables are replaced: a table that exists is asked about (no handler
// replaces every one); Canceled when the clerk stops the restore.
QList<ExtractedEntry> TablesToReplace(db::Database& live, const QList<ExtractedEntry>& extracted,
                                      const ArchiveEvents& events)
{
    bool replaceAll = !events.Replace;
    QList<ExtractedEntry> kept;
    for (const ExtractedEntry& entry : extracted) {
        if (!replaceAll && live.TableExists(entry.table)) {
            switch (events.Replace(entry.table + kEntrySuffix)) {
            case ReplaceAnswer::ReplaceAll:
                replaceAll = true;
                break;
            case ReplaceAnswer::Replace:
                break;
            case ReplaceAnswer::Keep:
                continue;
            case ReplaceAnswer::Abort:
                throw StatusFailure {backupstatus::Canceled};
            }
        }
        kept << entry;
    }
    return kept;
}

// Where a replaced table's rows come from: an attached database and the columns the entry
// shares with the live layout.
struct RestoreSource {
    QString table;
    QString schema;
    QStringList columns;
    // The entry's columns are the live table's, in its order: its rows go over as they
    // are stored.
    bool whole = false;
};

struct RestorePlan {
    QList<RestoreSource> sources;
    // The databases attached to the live file for the swap: schema name and file.
    QList<std::pair<QString, QString>> attachments;
};

// The live table's columns (the layout's for a table the data folder lacks) that the entry
// has as well, named as the live table names them; Corrupted when there are none.
QStringList SharedColumns(db::Database& live, const ExtractedEntry& entry, QStringList& liveColumns)
{
    liveColumns = live.ColumnNames(entry.table);
    if (liveColumns.isEmpty()) {
        if (const TableLayout* layout = FindTableLayout(entry.table))
            for (const ColumnLayout& column : layout->Columns)
                liveColumns << column.Name;
    }
    QStringList shared;
    for (const QString& column : entry.columns)
        for (const QString& liveColumn : liveColumns)
            if (liveColumn.compare(column, Qt::CaseInsensitive) == 0)
                shared << liveColumn;
    if (shared.isEmpty())
        throw StatusFailure {backupstatus::Corrupted};
    return shared;
}

// The largest entries are attached as they are; the others are staged in one file, so
// that the live file never needs more attachments than the engine allows.
RestorePlan PlanSources(db::Database& live, const QList<ExtractedEntry>& kept, const QString& stagingPath)
{
    const QList<ExtractedEntry> bySize = LargestFirst(kept);
    const int direct = bySize.size() <= kMaxDirectEntries + 1 ? int(bySize.size()) : kMaxDirectEntries;
    RestorePlan plan;
    std::optional<ScratchConnection> staging;
    for (int i = 0; i < bySize.size(); ++i) {
        const ExtractedEntry& entry = bySize[i];
        QStringList liveColumns;
        const QStringList shared = SharedColumns(live, entry, liveColumns);
        if (i < direct) {
            const QString schema = QStringLiteral("entry%1").arg(i);
            plan.sources << RestoreSource {entry.table, schema, shared, shared == liveColumns};
            plan.attachments.append({schema, entry.path});
            continue;
        }
        if (!staging) {
            staging.emplace(stagingPath);
            plan.attachments.append({QStringLiteral("restored"), stagingPath});
        }
        StageEntry(*staging, entry.path, entry.table, shared);
        plan.sources << RestoreSource {entry.table, QStringLiteral("restored"), shared};
    }
    return plan;
}

// The databases of a plan attached to the live file while they are wanted.
class Attachments {
public:
    Attachments(db::Database& live, const QList<std::pair<QString, QString>>& attachments) : m_live(live)
    {
        for (const auto& [schema, path] : attachments) {
            m_live.Execute(db::SqlDialect::AttachSql(schema), {path});
            m_attached << schema;
        }
    }
    ~Attachments()
    {
        for (const QString& schema : m_attached) {
            try {
                m_live.Execute(db::SqlDialect::DetachSql(schema));
            } catch (const EDatabaseError&) {
                // The attachment goes with the connection.
            }
        }
    }
    Attachments(const Attachments&) = delete;
    Attachments& operator=(const Attachments&) = delete;

private:
    db::Database& m_live;
    QStringList m_attached;
};

// The current tables kept as an archive of their own before anything is replaced: their
// snapshot is taken at once, while the restore's transaction keeps every other station
// from committing, so that it holds all that the restore replaces; the archive is packed
// from it on a thread of its own while the tables are replaced, and the restore commits
// only once it is written.
class CurrentTablesKeeper {
public:
    CurrentTablesKeeper(const QString& dataFolder, const QString& tempFolder, const RestoreOptions& options)
        : m_options(options)
    {
        if (options.KeepCurrentPath.isEmpty())
            return;
        QStringList tables;
        try {
            m_scratch = MakePackScratch(tempFolder, options.KeepCurrentPath);
            m_snapshotPath = m_scratch->filePath(QStringLiteral("snapshot.db"));
            tables = TakeSnapshot(dataFolder, m_snapshotPath);
        } catch (const StatusFailure& failure) {
            Settle(failure.status);
        }
        if (tables.isEmpty())
            Settle(backupstatus::NothingToBackup);
        m_packed = std::async(std::launch::async, [this, tables] {
            try {
                return PackSnapshot(*m_scratch, m_snapshotPath, tables, m_options.KeepCurrentPath,
                                    m_options.KeepCurrentComment, {}, m_options.KeyFingerprint);
            } catch (...) {
                return backupstatus::IoError;
            }
        });
    }
    ~CurrentTablesKeeper()
    {
        if (m_packed.valid())
            Record(m_packed.get());
    }
    CurrentTablesKeeper(const CurrentTablesKeeper&) = delete;
    CurrentTablesKeeper& operator=(const CurrentTablesKeeper&) = delete;

    // Waits for the archive of the current tables; the restore goes no further when it
    // could not be written.
    void Wait()
    {
        if (m_packed.valid())
            Settle(m_packed.get());
    }

private:
    int Record(int status)
    {
        if (m_options.KeepStatus)
            *m_options.KeepStatus = status;
        return status;
    }
    // A table that cannot be copied (damaged) does not stand in the way of the restore
    // that is to mend it; the others are kept.
    void Settle(int status)
    {
        if (Record(status) != backupstatus::Ok && status != backupstatus::FilesSkipped)
            throw StatusFailure {status};
    }

    const RestoreOptions& m_options;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_snapshotPath;
    std::future<int> m_packed;
};

// The live table made anew, empty, with the definition it had (the layout's when the data
// folder lacks it). The current table is set aside and dropped only once the new one has
// committed: the new rows never go into pages the current rows still hold, so the engine's
// journal need not copy those pages first (a failure rolls the rename back with the rest).
// One of another station's restore may still wait for its drop.
void RemakeEmptyTable(db::Database& live, const QString& table)
{
    const QString definition = TableDefinition(live, table);
    if (definition.isEmpty()) {
        const TableLayout* layout = FindTableLayout(table);
        if (!layout)
            throw StatusFailure {backupstatus::Corrupted};
        live.CreateTable(TableDefFromLayout(*layout));
        return;
    }
    live.Execute(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(Quoted(SetAsideName(table))));
    live.Execute(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(Quoted(table), Quoted(SetAsideName(table))));
    live.Execute(definition);
}

// One table's rows replaced by the source's, inside the restore's transaction.
void ReplaceTable(db::Database& live, const RestoreSource& source)
{
    // The table's indexes are built again once its rows are in: one sort each instead of
    // a search for every row.
    const QStringList indexes = IndexStatements(live, source.table);
    const QStringList indexNames = IndexNames(live, source.table);
    RemakeEmptyTable(live, source.table);
    QStringList quoted;
    for (const QString& column : source.columns)
        quoted << Quoted(column);
    const QString columns = quoted.join(QLatin1Char(','));
    // A plain "SELECT *" from a table of the same make lets the engine copy the stored
    // rows without taking them apart.
    live.Execute(source.whole
                     ? QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(Quoted(source.table), source.schema)
                     : QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1")
                           .arg(Quoted(source.table), columns, source.schema));
    for (const QString& index : indexNames)
        live.Execute(QStringLiteral("DROP INDEX main.%1").arg(Quoted(index)));
    for (const QString& index : indexes)
        live.Execute(index);
}

// All tables or none: the current tables are kept, the tables' rows replaced, and the one
// transaction commits only once the thorough check of the entries has passed.
void ReplaceTables(db::Database& live, const RestorePlan& plan, EntrySoundness& soundness, const QString& dataFolder,
                   const QString& tempFolder, const RestoreOptions& options)
{
    try {
        const Attachments attached(live, plan.attachments);
        db::Transaction swap(live);
        CurrentTablesKeeper keeper(dataFolder, tempFolder, options);
        const ReplacingSettings settings(live);
        for (const RestoreSource& source : plan.sources)
            ReplaceTable(live, source);
        keeper.Wait();
        const int verdict = soundness.Verdict();
        if (verdict != backupstatus::Ok)
            throw StatusFailure {verdict};
        swap.Commit();
    } catch (const EDatabaseError&) {
        // A damaged entry may fail the copy before its check has said so.
        const int verdict = soundness.Verdict();
        throw StatusFailure {verdict != backupstatus::Ok ? verdict : backupstatus::IoError};
    }
}

} // namespace

const QStringList& BackupTableNames()
{
    static const QStringList names {
        QStringLiteral("Macompny"),  QStringLiteral("Maidet"),   QStringLiteral("Maihst"),
        QStringLiteral("Mailocmst"), QStringLiteral("Maimst"),   QStringLiteral("Mainsure"),
        QStringLiteral("Malienhd"),  QStringLiteral("Malocatn"), QStringLiteral("Maowner"),
        QStringLiteral("Maregmsg"),  QStringLiteral("Maregt"),   QStringLiteral("Maregtpt"),
        QStringLiteral("MaImpExp"),  QStringLiteral("MAIOMST"),  QStringLiteral("MAIODTL"),
        QStringLiteral("Maship"),
    };
    return names;
}

QString BackupStatusText(int status)
{
    static const QHash<int, QString> texts {
        {0, QString()},
        {10, QStringLiteral("Backup file may be corrupted.")},
        {30, QStringLiteral("Required backup file not found")},
        {40, QStringLiteral("Unable to backup all files.")},
        {100, QStringLiteral("Required backup file not found.")},
        {110, QStringLiteral("Backup file is corrupted.")},
        {120, QStringLiteral("Insufficient memory.")},
        {130, QStringLiteral("Invalid backup parameters.")},
        {140, QStringLiteral("There are no files to backup.")},
        {150, QStringLiteral("Insufficient disk space.")},
        {160, QStringLiteral("Unexpected end-of-file.")},
        {180, QStringLiteral("Compression libraries in use.")},
        {190, QStringLiteral("User canceled backup.")},
        {200, QStringLiteral("Backup integrity test failed.")},
        {210, QStringLiteral("Backup integrity test did not execute.")},
        {240, QStringLiteral("Could not locate commpresson libraries.")},
        {250, QStringLiteral("Internal compression library error.")},
        {280, QStringLiteral("Could not create temporary file.")},
        {350, QStringLiteral("Parent directory not allowed.")},
        {370, QStringLiteral("File already exists in backup.")},
        {380, QStringLiteral("Could not update backup attributes.")},
        {400, QStringLiteral("File I/O error ocurred during backup.")},
        {410, QStringLiteral("File is multi disk but not in multi disk mode.")},
        {backupstatus::OtherInstallation,
         QStringLiteral("Backup was made by another installation: its key fingerprint differs from this one's, "
                        "so its enciphered values could not be read here.")},
        {backupstatus::OtherInstallationValues,
         QStringLiteral("Backup was made by another installation: it carries no key fingerprint, and its enciphered "
                        "values do not decipher with this installation's key.")},
    };
    return texts.value(status, QStringLiteral("An unknown error has occurred."));
}

int PackBackupArchive(const QString& dataFolder, const QString& tempFolder, const QString& archivePath,
                      const QString& comment, const ArchiveEvents& events, const QString& keyFingerprint)
{
    try {
        const std::unique_ptr<QTemporaryDir> scratch = MakePackScratch(tempFolder, archivePath);
        const QString snapshotPath = scratch->filePath(QStringLiteral("snapshot.db"));
        const QStringList tables = TakeSnapshot(dataFolder, snapshotPath);
        if (tables.isEmpty())
            return backupstatus::NothingToBackup;
        return PackSnapshot(*scratch, snapshotPath, tables, archivePath, comment, events, keyFingerprint);
    } catch (const StatusFailure& failure) {
        return failure.status;
    } catch (const std::bad_alloc&) {
        return backupstatus::OutOfMemory;
    }
}

QString ReadArchiveComment(const QString& archivePath)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return QStringLiteral("Error #%1").arg(error);
    int length = 0;
    const char* comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    const QString text = comment ? QString::fromUtf8(comment, length) : QString();
    zip_discard(archive);
    return text;
}

bool IsBackupComment(const QString& comment) { return comment.contains(QLatin1String(kBackupCommentMarker)); }

QString ReadArchiveFingerprint(const QString& archivePath)
{
    int status = backupstatus::Ok;
    ZipHandle archive = OpenForReading(archivePath, status);
    if (!archive)
        return QString();
    zip_file_t* file = zip_fopen(archive.get(), kKeyFingerprintEntry, 0);
    if (!file)
        return QString();
    QByteArray text(kFingerprintMaxSize, Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, text.data(), zip_uint64_t(text.size()));
    zip_fclose(file);
    if (read <= 0)
        return QString();
    text.truncate(int(read));
    return QString::fromLatin1(text).trimmed();
}

int ListBackupArchive(const QString& archivePath, QList<ArchiveEntry>& entries)
{
    entries.clear();
    int status = backupstatus::Ok;
    ZipHandle archive = OpenForReading(archivePath, status);
    if (!archive)
        return status;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE))
            return backupstatus::Corrupted;
        const QString name = QString::fromUtf8(stat.name);
        if (!IsPlainName(name))
            return backupstatus::ParentDirectory;
        if (name == QLatin1String(kKeyFingerprintEntry))
            continue;
        // No table of a dealership comes near this; larger sizes are not taken at all.
        if (stat.size > (zip_uint64_t(1) << 50))
            return backupstatus::Corrupted;
        if (!name.endsWith(kEntrySuffix) || BackupTableOf(name.chopped(kEntrySuffix.size())).isEmpty())
            return backupstatus::Corrupted;
        if (seen.contains(name.toUpper()))
            return backupstatus::DuplicateEntry;
        seen.insert(name.toUpper());
        entries << ArchiveEntry {name, qint64(stat.size)};
    }
    if (entries.isEmpty())
        return backupstatus::Corrupted;
    return backupstatus::Ok;
}

int RestoreBackupArchive(const QString& dataFolder, const QString& tempFolder, const QString& archivePath,
                         const ArchiveEvents& events, const RestoreOptions& options)
{
    QList<ArchiveEntry> entries;
    const int listed = ListBackupArchive(archivePath, entries);
    if (listed != backupstatus::Ok)
        return listed;
    const QString fingerprint = ReadArchiveFingerprint(archivePath);
    if (!fingerprint.isEmpty() && fingerprint.compare(options.KeyFingerprint, Qt::CaseInsensitive) != 0)
        return backupstatus::OtherInstallation;
    if (!fingerprint.isEmpty() && options.Checked)
        *options.Checked = InstallationCheck::Fingerprint;
    try {
        ExtractionBudget budget = RestoreBudget(entries, tempFolder, archivePath);
        QTemporaryDir scratch(QDir(tempFolder).filePath(QStringLiteral("restore-") + ScratchOwner() + QStringLiteral("-XXXXXX")));
        if (!scratch.isValid())
            return backupstatus::NoTempFile;
        const QList<ExtractedEntry> extracted = ExtractEntries(archivePath, entries, scratch, events, budget);
        if (fingerprint.isEmpty())
            CheckEncipheredValues(extracted, options);
        // The thorough check runs while the questions are asked and the tables replaced,
        // the largest entry first.
        EntrySoundness soundness(PathsOf(LargestFirst(extracted)));
        std::shared_ptr<db::Database> live = db::Database::ForFolder(dataFolder);
        const RestorePlan plan =
            PlanSources(*live, TablesToReplace(*live, extracted, events), scratch.filePath(QStringLiteral("staging.db")));
        // What a restore killed after its tables were replaced left behind goes first, in
        // steps of its own, so that its pages take the new rows without the journal.
        DropSetAsideTables(*live);
        ReplaceTables(*live, plan, soundness, dataFolder, tempFolder, options);
        try {
            DropSetAsideTables(*live);
        } catch (const EDatabaseError&) {
            // The restore has committed; what is left is dropped by the next one or at the
            // next start.
        }
        return backupstatus::Ok;
    } catch (const StatusFailure& failure) {
        return failure.status;
    } catch (const EDatabaseError&) {
        return backupstatus::IoError;
    } catch (const std::bad_alloc&) {
        return backupstatus::OutOfMemory;
    }
}

QStringList RemoveStaleBackupScratch(const QString& tempFolder, const QStringList& knownArchiveFolders)
{
    QStringList removed;
    QStringList archiveFolders = knownArchiveFolders;
    const QDir temp(tempFolder);
    for (const QString& name : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!IsStaleOwnScratch(ScratchFolderPattern(), name))
            continue;
        QDir folder(temp.filePath(name));
        // The folder the killed run wrote its archive to: its unfinished archive is
        // removed with the rest.
        QFile note(folder.filePath(kArchiveFolderNote));
        if (note.open(QIODevice::ReadOnly)) {
            const QString archiveFolder = QString::fromUtf8(note.read(4096)).trimmed();
            if (!archiveFolder.isEmpty() && QDir::isAbsolutePath(archiveFolder))
                archiveFolders << archiveFolder;
            note.close();
        }
        if (folder.removeRecursively())
            removed << folder.absolutePath();
    }
    archiveFolders.removeDuplicates();
    for (const QString& archiveFolder : archiveFolders) {
        if (archiveFolder.isEmpty())
            continue;
        const QDir folder(archiveFolder);
        for (const QString& name : folder.entryList({QLatin1Char('*') + kPartialSuffix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
            if (IsStaleOwnScratch(PartialArchivePattern(), name) && QFile::remove(folder.filePath(name)))
                removed << folder.absoluteFilePath(name);
        }
    }
    return removed;
}

QStringList RemoveSetAsideTables(const QString& dataFolder)
{
    if (!QFileInfo::exists(QDir(dataFolder).filePath(QStringLiteral("tables.sqlite"))))
        return {};
    try {
        return DropSetAsideTables(*db::Database::ForFolder(dataFolder));
    } catch (const EDatabaseError&) {
        return {};
    }
}
