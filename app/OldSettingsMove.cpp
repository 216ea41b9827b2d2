/*
 * Joins two settings files of the program folder in memory and writes them as one new file in the
 * data root. The checks that end the move come before any writing, and the old files are deleted
 * only after the new one is committed, so every early return leaves them in place.
 */
#include "OldSettingsMove.h"

#include "env/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool ReadWhole(const QString& path, QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    // readAll has no failure result of its own; a read that broke off shows only in error().
    return file.error() == QFileDevice::NoError;
}

} // namespace

QString OldSettingsMove::FindFileIgnoringCase(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    // The names are listed and compared here because a file system that tells case apart would not
    // open "kelbpellox.ini" under the upper-case name.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return QString();
}

OldSettingsMove::Result OldSettingsMove::Run(const QString& programFolder, const QString& dataRoot)
{
    const QString oldIni = FindFileIgnoringCase(programFolder, QStringLiteral("KELBPELLOX.INI"));
    if (oldIni.isEmpty())
        return Result::NothingToMove;
    // The name is appended without a separator, so dataRoot has to end with one.
    const QString settings = dataRoot + QStringLiteral("MACONFIG.INI");
    if (QFileInfo::exists(settings))
        return Result::SettingsExist;
    const QString oldSys = FindFileIgnoringCase(programFolder, QStringLiteral("KELBPELLOX.SYS"));

    QByteArray content;
    if (!ReadWhole(oldIni, content))
        return Result::Failed;
    if (!oldSys.isEmpty()) {
        QByteArray sysLines;
        if (!ReadWhole(oldSys, sysLines))
            return Result::Failed;
        // Without this break the last line of the first file would run into the first of the
        // second: "A=1" and "B=2" would become "A=1B=2".
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += "\r\n";
        content += sysLines;
    }

    QDir().mkpath(dataRoot);
    QSaveFile file(settings);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result::Failed;
    const qint64 written = file.write(content);
    // A short write counts as a failure before any commit is tried.
    if (written != content.size() || !CommitVerified(file, written)) {
        file.cancelWriting();
        return Result::Failed;
    }
    QFile::remove(oldIni);
    if (!oldSys.isEmpty())
        QFile::remove(oldSys);
    return Result::Moved;
}
