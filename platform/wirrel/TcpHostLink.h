#pragma once
// Reaches the host simulator program over a loopback TCP connection: one connection per
// call, every wait bounded. A peer that cannot be reached, drops the connection or does
// not answer in time is a communications failure.

#include "HostLink.h"

#include <QHostAddress>

namespace wirrel {

struct HostMessage;

class TcpHostLink : public HostLink {
public:
    static constexpr int kTimeoutMs = 10000;

    TcpHostLink(const QHostAddress& address, quint16 port);

    bool PreAuthenticate(const QString& company, const QString& userId,
                         const QString& password, AcceptedUser& accepted) override;
    int Open(QString& userId) override;
    void Close() override;
    int SendRcv(const QByteArray& request, const QString& company, const QString& terminal,
                HostAnswer& answer) override;
    bool MessagePending() override;
    QString TakeMessages() override;
    int UpdatePassword(const QString& company, const QString& applicationId) override;

private:
    // Sends one request and waits for its reply; false on any link failure.
    bool Exchange(const HostMessage& request, HostMessage& reply);

    QHostAddress m_address;
    quint16 m_port;
};

} // namespace wirrel
