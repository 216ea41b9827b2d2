#pragma once
// The host simulator program kelbhostsim (beside the tests, ZARN_BIN_DIR) on a free
// loopback port, for one test; stopped when the object goes.
//
//   HostSimProgram host;
//   const quint16 port = host.Start(configPath);   // 0 (and a test failure): not started
//   qputenv("KELB_HOST_ADDRESS", "127.0.0.1:" + QByteArray::number(port));

#include <QProcess>
#include <QString>

class HostSimProgram {
public:
    HostSimProgram() = default;
    ~HostSimProgram();
    HostSimProgram(const HostSimProgram&) = delete;
    HostSimProgram& operator=(const HostSimProgram&) = delete;

    // Starts the program with the configuration file and waits until it listens.
    quint16 Start(const QString& configPath);
    void Stop();

private:
    QProcess m_process;
};
