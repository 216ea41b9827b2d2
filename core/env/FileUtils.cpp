/*
 * Copies, reads, deletes and opens files, turning failures into EInOutError where the caller has
 * to know of them. CopyFileToFolder writes through a QSaveFile and leaves the final size check and
 * rename to CommitVerified. errno is cleared before each step of the copy, so that FileError
 * cannot pick up a value left by an earlier call. The desktop opener reports by result code
 * instead of raising.
 */
#include "FileUtils.h"

#include "env/ConvertError.h"
#include "EInOutError.h"
#include "TKELBApplication.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QUrl>
#include <cerrno>

namespace {

constexpr qint64 CopyChunkSize = 8192;

EInOutError FileError(const QFileDevice& file, int errnoValue, const QString& message)
{
    // If Qt failed without setting errno, the value is still 0 and the code becomes 1000.
    return EInOutError(EInOutError::CodeFromErrno(errnoValue, file.fileName()), message);
}

} // namespace

bool IsDriveReady(QChar drive)
{
    const QChar letter = drive.toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        throw EConvertError(QStringLiteral("Not a valid drive letter"));
    QCoreApplication::processEvents();
    bool ready = false;
    // Letters other than C return false without touching a disk, so "D" is simply not ready.
    if (letter == QLatin1Char('C')) {
        const QStorageInfo root = QStorageInfo::root();
        ready = root.isValid() && root.isReady() && root.bytesTotal() > 0;
    }
    QCoreApplication::processEvents();
    return ready;
}

void CopyFileToFolder(const QString& sourceFile, const QString& destination)
{
    QString target = destination;
    // Only an existing folder gets the file name added; any other destination is taken as the full
    // target name.
    if (QFileInfo(destination).isDir())
        target = IncludeTrailingSlash(destination) + QFileInfo(sourceFile).fileName();

    QFile source(sourceFile);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(source, errno, QStringLiteral("Cannot open file %1").arg(sourceFile));
    // Leaving this function by an exception destroys the uncommitted QSaveFile, which discards its
    // temporary file and keeps the old target.
    QSaveFile copy(target);
    errno = 0;
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(copy, errno, QStringLiteral("Cannot create file %1").arg(target));

    char buffer[CopyChunkSize];
    qint64 written = 0;
    for (;;) {
        errno = 0;
        const qint64 got = source.read(buffer, CopyChunkSize);
        if (got < 0)
            throw FileError(source, errno, source.errorString());
        errno = 0;
        // A short count is a failure too, since a full disk may take only part of the chunk.
        if (got > 0 && copy.write(buffer, got) != got)
            throw FileError(copy, errno, copy.errorString());
        written += got;
        // A chunk that is not full marks the end: 10000 bytes come as 8192 and 1808, while exactly
        // 8192 bytes need a second read that returns 0.
        if (got < CopyChunkSize)
            break;
        QCoreApplication::processEvents();
    }
    errno = 0;
    // A size mismatch sets no error on the file, hence the separate text for that case.
    if (!CommitVerified(copy, written))
        throw FileError(copy, errno, copy.error() != QFileDevice::NoError ? copy.errorString()
                                                                          : QStringLiteral("Only part of the file could be written."));
}

bool CommitVerified(QSaveFile& file, qint64 bytesWritten)
{
    // The size must be compared first: commit() renames the file, and a truncated copy would then
    // already have replaced the good one.
    return file.size() == bytesWritten && file.commit();
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(file.exists() ? 5 : 2, QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray content = file.readAll();
    // readAll() returns whatever it got, even after a failure, so only error() tells an empty file
    // from a broken read.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(1000, QStringLiteral("Cannot read file %1: %2").arg(path, file.errorString()));
    return content;
}

void DeleteFolderFiles(const QString& folder)
{
    QDir dir(folder);
    // Hidden and System are needed to include dot files and special entries; the names are
    // collected before the first removal.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
        dir.remove(name);
}

int ShellExecuteDocument(const QString& verb, const QString& file, int showCommand)
{
    Q_UNUSED(showCommand);
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return ShellNoAssociation;

    QUrl url;
    const QUrl asUrl(file);
    const QString scheme = asUrl.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!asUrl.isValid() || asUrl.host().isEmpty())
            return ShellNoAssociation;
        url = asUrl;
    } else {
        const QString path = scheme == QLatin1String("file") ? asUrl.toLocalFile() : file;
        if (path.isEmpty() || path.contains(QChar(0)))
            return ShellNoAssociation;
        const QFileInfo info(path);
        // A missing "mailto:x" has a scheme that is not handled here and gives ShellNoAssociation,
        // while a missing plain path gives ShellFileNotFound.
        if (!info.exists())
            return scheme.isEmpty() || scheme == QLatin1String("file") ? ShellFileNotFound : ShellNoAssociation;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url) ? ShellOk : ShellNoAssociation;
}

bool IsSafePathPart(const QString& part)
{
    if (part.isEmpty() || part == QLatin1String("."))
        return false;
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    return !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\'))
        && !part.contains(QLatin1String("..")) && !part.contains(QChar(0));
}
