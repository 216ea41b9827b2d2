/*
 * Writes a log file that stays open between lines. MakeFileName only chooses and remembers a name;
 * Open must succeed before WriteLine may be called. A failed open is told to the clerk and
 * returned as false, while failures in WriteLine and Close are raised as EInOutError.
 */
#include "TLog.h"

#include "EInOutError.h"
#include "EnvFailures.h"
#include "TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QFileInfo>
#include <cerrno>

namespace {

EInOutError LogFileError(const QFile& file, int errnoValue)
{
    return EInOutError(EInOutError::CodeFromErrno(errnoValue, file.fileName()), file.errorString());
}

} // namespace

TLog::~TLog()
{
    // Closes the file directly because Close() can throw, which a destructor must not let out.
    m_file.close();
}

QString TLog::MakeFileName(const QString& baseName, bool withDate, bool appendMode)
{
    QString base = (KELBApplication ? KELBApplication->LogsFolder() : QString()) + baseName;
    if (withDate)
        base += Clock::Today().toString(QStringLiteral("yyyyMMdd"));
    if (appendMode) {
        m_fileName = base + QStringLiteral(".LOG");
        return m_fileName;
    }
    // Takes the first free letter: if the A and B files exist, the result is C. When all 26 exist,
    // Z is used again.
    QChar letter = QLatin1Char('Z');
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (!QFileInfo::exists(base + QLatin1Char(c) + QStringLiteral(".LOG"))) {
            letter = QLatin1Char(c);
            break;
        }
    }
    m_fileName = base + letter + QStringLiteral(".LOG");
    return m_fileName;
}

bool TLog::Open(const QString& fileName)
{
    // QFile must be closed before it is given another name or opened again.
    m_file.close();
    m_fileName = fileName;
    m_file.setFileName(fileName);
    errno = 0;
    const QIODevice::OpenMode mode = m_append ? QIODevice::WriteOnly | QIODevice::Append
                                              : QIODevice::WriteOnly | QIODevice::Truncate;
    if (m_file.open(mode))
        return true;
    const EInOutError error = LogFileError(m_file, errno);
    TellEnvFailure(QStringLiteral("Error opening log file: ") + QLatin1Char('"') + fileName + QLatin1Char('"')
                   + QStringLiteral(". ") + QLatin1Char('\r') + error.Message());
    return false;
}

void TLog::WriteLine(const QString& text)
{
    if (!m_file.isOpen())
        throw EInOutError(103, QStringLiteral("File not open"));
    errno = 0;
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    // Flushing each line brings a full disk to light here, with the line that failed, and leaves
    // nothing in Qt's buffer if the program dies.
    if (m_file.write(line) != line.size() || !m_file.flush())
        throw LogFileError(m_file, errno);
}

void TLog::Close()
{
    if (!m_file.isOpen())
        return;
    errno = 0;
    const bool flushed = m_file.flush();
    // Closing may change errno, so the flush's value is saved first; the error is raised only once
    // the file is closed.
    const int savedErrno = errno;
    m_file.close();
    if (!flushed)
        throw LogFileError(m_file, savedErrno);
}
