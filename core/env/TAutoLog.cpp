/*
 * Appends lines to a log file and gives up silently on failure. The constructor picks the default
 * path and name, which the setters may replace later. WriteLine opens and closes the file for each
 * line, so a changed name applies from the next line on and no handle is held in between.
 */
#include "TAutoLog.h"

#include "TKELBApplication.h"
#include "TextUtils.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

TAutoLog::TAutoLog(QObject* parent)
    : QObject(parent)
{
    // The environment object may not exist yet; Qt's own application paths then give the
    // equivalent folder and name.
    if (KELBApplication) {
        m_logFilePath = KELBApplication->ProgramFolder();
        m_logFileName = KELBApplication->ProgramFileName() + QStringLiteral(".LOG");
    } else {
        m_logFilePath = IncludeTrailingSlash(QCoreApplication::applicationDirPath());
        m_logFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".LOG");
    }
}

bool TAutoLog::LogExists() const
{
    return QFileInfo(FullFileName()).isFile();
}

void TAutoLog::WriteLine(const QString& text) noexcept
{
    if (!m_enabled)
        return;
    try {
        QString line = m_timeStamp ? DateTimeToStr(Clock::Now()) + QLatin1Char(' ') + text : text;
        line += QLatin1Char('\n');
        QFile file(FullFileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.write(line.toUtf8());
        file.close();
    } catch (...) {
        // A log that cannot be written must not disturb the program.
    }
}
