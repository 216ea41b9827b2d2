/*
 * Turns an errno into the program's own error codes and carries the code together with the
 * message.
 */
#include "EInOutError.h"

#include <QFileInfo>
#include <cerrno>

EInOutError::EInOutError(int errorCode, const QString& message)
    : std::runtime_error(message.toStdString()), m_errorCode(errorCode), m_message(message)
{
}

int EInOutError::CodeFromErrno(int errnoValue, const QString& path)
{
    switch (errnoValue) {
    case ENOENT:
        // ENOENT alone does not tell which part is missing: for "/a/b.txt" the result is 2 when
        // "/a" is a folder, otherwise 3.
        return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? 2 : 3;
    case ENOTDIR:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return 21;
    case ENOSPC:
        return 112;
    default:
        return 1000 + errnoValue;
    }
}
