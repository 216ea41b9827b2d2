/*
 * Maps an address to a file lying directly in one folder; the date and content calls both go
 * through that lookup, so an unknown name gives an empty text or false.
 */
#include "ReferenceFileServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wirrel {

QString ReferenceFileServer::Find(const QString& folder, const QString& url)
{
    if (folder.isEmpty())
        return QString();
    // The last path part is taken first, then the query is cut: "files/List.TXT?v=2" becomes
    // "List.TXT".
    QString name = url.section(QLatin1Char('/'), -1);
    name = name.section(QLatin1Char('?'), 0, 0);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    // Matching against the listing ignores case on every file system and skips subfolders.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files)
        if (file.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return file.absoluteFilePath();
    return QString();
}

QString ReferenceFileServer::DateTimeText(const QString& folder, const QString& url)
{
    const QString path = Find(folder, url);
    if (path.isEmpty())
        return QString();
    return QFileInfo(path).lastModified().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

bool ReferenceFileServer::Content(const QString& folder, const QString& url, QByteArray& content)
{
    QFile file(Find(folder, url));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    return true;
}

} // namespace wirrel
