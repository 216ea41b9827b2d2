#pragma once
// The simulator's file-transfer server: the files of one folder, each served under its
// own name as the last part of the address, with its modification time as the remote
// date-time text. A name that could reach outside the folder is never served.

#include <QByteArray>
#include <QString>

namespace wirrel {

class ReferenceFileServer {
public:
    // The file the address names in the folder (name matched without regard to letter
    // case); empty when there is none.
    static QString Find(const QString& folder, const QString& url);
    // "MM/dd/yyyy HH:mm:ss" of the file's modification time; empty when not served.
    static QString DateTimeText(const QString& folder, const QString& url);
    static bool Content(const QString& folder, const QString& url, QByteArray& content);
};

} // namespace wirrel
