#pragma once
// A failed file operation: the operating system's error, carried as the classic
// input/output error code (see IOErrorText) and the system's message.
//
// Codes: 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 21 drive or medium not ready, 103 file not open, 112 disk full. Any other failure
// carries 1000 + the system's errno.

#include <QString>
#include <stdexcept>

class EInOutError : public std::runtime_error {
public:
    EInOutError(int errorCode, const QString& message);

    int ErrorCode() const { return m_errorCode; }
    const QString& Message() const { return m_message; }

    // The code for an errno left by a failed operation on the given path (the path
    // tells a missing file, 2, from a missing folder, 3).
    static int CodeFromErrno(int errnoValue, const QString& path);

private:
    int m_errorCode;
    QString m_message;
};
