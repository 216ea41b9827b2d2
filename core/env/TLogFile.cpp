/*
 * Writes log entries as single flushed lines, either into a file the caller holds open or into one
 * opened and closed around a single entry. Log builds the line and WriteText stores it; Open,
 * Close and Log keep m_isOpen in step with the QFile, and that flag decides which of the two ways
 * an entry takes. A file name must be set first, since FullName throws without one. errno is
 * cleared before opening, flushing or writing, so that the code in a raised EInOutError does not
 * stem from an earlier call.
 */
#include "TLogFile.h"

#include "EAbort.h"
#include "EInOutError.h"
#include "TKELBApplication.h"
#include "TextUtils.h"
#include "session/Clock.h"

#include <QFileInfo>
#include <cerrno>

namespace {

const QString HeaderDefault = QStringLiteral("Log File");

} // namespace

TLogFile::TLogFile(QObject* parent)
    : QObject(parent)
{
}

TLogFile::~TLogFile()
{
    // Closes the QFile directly: Close() can throw, and an exception leaving a destructor would
    // end the program.
    m_file.close();
}

void TLogFile::SetLogFileRoot(const QString& folder)
{
    m_logFileRoot = IncludeTrailingSlash(folder);
}

QString TLogFile::FullName() const
{
    // Without a slash the index is -1, so the folder is empty and the name is the whole text.
    // "jobs/day" becomes "jobs/day.LOG", while a plain "day" goes under the log folder. The dot is
    // looked for in the name alone, so one in the folder does not count as an extension.
    const qsizetype slash = m_logFileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = m_logFileName.left(slash + 1);
    QString name = m_logFileName.mid(slash + 1);
    if (name.isEmpty())
        throw EAbort(QStringLiteral("No LogFileName"));
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".LOG");
    return (folder.isEmpty() ? m_logFileRoot : folder) + name;
}

QString TLogFile::LevelLetter(int level)
{
    static const char* const letters[] = {"A", "I", "E", " "};
    return QString::fromLatin1(level >= 0 && level <= 3 ? letters[level] : " ");
}

void TLogFile::Open(const QString& header)
{
    // QFile takes a new name only while it is closed. An error from this close passes on before
    // the new file is touched.
    Close();
    const QString fileName = FullName();
    // Must be asked before opening, which creates the file; the header line is due only in a new
    // one.
    const bool exists = QFileInfo::exists(fileName);
    m_file.setFileName(fileName);
    errno = 0;
    if (!m_file.open(exists ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(EInOutError::CodeFromErrno(errno, fileName), m_file.errorString());
    m_isOpen = true;
    if (!exists) {
        const QString title = header.isEmpty() || header == HeaderDefault ? HeaderDefault : header;
        WriteText(title + QStringLiteral(" - ") + DateTimeToStr(Clock::Now()));
    }
}

void TLogFile::Log(const QString& text, int level, bool withTime, bool verboseOnly)
{
    if (verboseOnly && !m_verbose)
        return;
    // Remembered before Open changes the flag: only an entry that opened the log closes it again.
    const bool openedHere = !m_isOpen;
    if (openedHere)
        Open(HeaderDefault);
    QString line = withTime ? DateTimeToStr(Clock::Now()) + QLatin1Char('\t') : QStringLiteral("\t\t\t");
    line += LevelLetter(level) + QLatin1Char('\t') + text;
    try {
        WriteText(line);
    } catch (...) {
        // The caller never opened this log, so it must not stay open after a failed write. Close()
        // is avoided here because its own flush error would replace the one being passed on.
        if (openedHere) {
            m_file.close();
            m_isOpen = false;
        }
        throw;
    }
    if (openedHere)
        Close();
}

void TLogFile::Close()
{
    if (!m_isOpen)
        return;
    // Cleared before anything can throw, so the log counts as closed even after a failed flush.
    m_isOpen = false;
    errno = 0;
    const bool flushed = m_file.flush();
    // Kept because closing the file may change errno.
    const int savedErrno = errno;
    m_file.close();
    if (!flushed)
        throw EInOutError(EInOutError::CodeFromErrno(savedErrno, m_file.fileName()), m_file.errorString());
}

void TLogFile::WriteText(const QString& line)
{
    errno = 0;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        throw EInOutError(EInOutError::CodeFromErrno(errno, m_file.fileName()), m_file.errorString());
}
