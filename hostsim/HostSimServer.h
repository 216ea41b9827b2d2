#pragma once
// Serves the host simulator on a loopback TCP port: one framed request and one framed
// reply per connection (see HostFrame.h).

#include "HostFrame.h"
#include "HostSimulator.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class HostSimServer : public QObject {
    Q_OBJECT
public:
    explicit HostSimServer(wirrel::HostSimulator& simulator, QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 takes a free port.
    bool Listen(quint16 port);
    quint16 Port() const;
    QString ErrorText() const;

    // The simulator's answer to one request.
    static wirrel::HostMessage Answer(wirrel::HostSimulator& simulator,
                                      const wirrel::HostMessage& request);

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);

    wirrel::HostSimulator& m_simulator;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_received;
};
