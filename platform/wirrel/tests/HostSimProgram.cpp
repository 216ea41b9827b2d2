/*
 * Runs the host simulator as a child process for tests and learns its port from its output. Start
 * reports a failure to the test and returns 0; Stop, also called on destruction, ends the child.
 */
#include "HostSimProgram.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

HostSimProgram::~HostSimProgram()
{
    Stop();
}

quint16 HostSimProgram::Start(const QString& configPath)
{
    const QString binDir = qEnvironmentVariable("ZARN_BIN_DIR");
    const QString program =
        (binDir.isEmpty() ? QCoreApplication::applicationDirPath() : binDir) + QStringLiteral("/kelbhostsim");
    if (!QFileInfo::exists(program)) {
        ADD_FAILURE() << "kelbhostsim not found at " << program.toStdString();
        return 0;
    }
    m_process.setProgram(program);
    // Port 0 lets the system pick a free port, so the real one must be read from the output.
    m_process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--config"), configPath});
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << "kelbhostsim did not start";
        return 0;
    }
    const QByteArray marker = "listening on 127.0.0.1:";
    QByteArray output;
    // Output may arrive in pieces, so it is gathered up to a newline; 10 seconds of silence or the
    // program's exit also ends the loop.
    while (!output.contains('\n') && m_process.waitForReadyRead(10000))
        output.append(m_process.readAllStandardOutput());
    const qsizetype at = output.indexOf(marker);
    if (at < 0) {
        ADD_FAILURE() << "kelbhostsim said: " << output.toStdString() << m_process.readAllStandardError().toStdString();
        return 0;
    }
    return static_cast<quint16>(output.mid(at + marker.size()).trimmed().toUInt());
}

void HostSimProgram::Stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}
