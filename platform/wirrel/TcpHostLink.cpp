#include "TcpHostLink.h"

#include "HostFrame.h"
#include "WirrelResults.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace wirrel {

TcpHostLink::TcpHostLink(const QHostAddress& address, quint16 port)
    : m_address(address)
    , m_port(port)
{
}

bool TcpHostLink::Exchange(const HostMessage& request, HostMessage& reply)
{
    if (!m_address.isLoopback())
        return false;
    const QDeadlineTimer deadline(kTimeoutMs);
    QTcpSocket socket;
    socket.connectToHost(m_address, m_port);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;

    socket.write(HostFrame::Encode(request));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired()
            || !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }

    QByteArray received;
    for (;;) {
        switch (HostFrame::Take(received, reply)) {
        case HostFrame::State::Complete:
            socket.disconnectFromHost();
            return reply.command == request.command;
        case HostFrame::State::Invalid:
            return false;
        case HostFrame::State::Incomplete:
            break;
        }
        if (deadline.hasExpired()
            || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        received.append(socket.readAll());
    }
}

bool TcpHostLink::PreAuthenticate(const QString& company, const QString& userId,
                                  const QString& password, AcceptedUser& accepted)
{
    HostMessage request{QStringLiteral("PreAuthenticate"), 0, {company, userId, password}, {}};
    HostMessage reply;
    if (!Exchange(request, reply) || reply.code != 1 || reply.texts.size() < 3)
        return false;
    accepted.userId = reply.texts.at(0);
    accepted.userName = reply.texts.at(1);
    accepted.lastPassword = reply.texts.at(2);
    return true;
}

int TcpHostLink::Open(QString& userId)
{
    HostMessage request{QStringLiteral("Open"), 0, {userId}, {}};
    HostMessage reply;
    if (!Exchange(request, reply))
        return kCommunicationsFailure;
    if (reply.code == kOpened && !reply.texts.isEmpty())
        userId = reply.texts.at(0);
    return reply.code;
}

void TcpHostLink::Close()
{
    HostMessage reply;
    Exchange(HostMessage{QStringLiteral("Close"), 0, {}, {}}, reply);
}

int TcpHostLink::SendRcv(const QByteArray& request, const QString& company,
                         const QString& terminal, HostAnswer& answer)
{
    answer = HostAnswer();
    HostMessage message{QStringLiteral("SendRcv"), 0, {company, terminal}, request};
    HostMessage reply;
    if (!Exchange(message, reply))
        return kCommunicationsFailure;
    answer.reply = reply.data;
    answer.hostText = reply.texts.value(0);
    return reply.code;
}

bool TcpHostLink::MessagePending()
{
    HostMessage reply;
    return Exchange(HostMessage{QStringLiteral("MessagePending"), 0, {}, {}}, reply)
        && reply.code == 1;
}

QString TcpHostLink::TakeMessages()
{
    HostMessage reply;
    if (!Exchange(HostMessage{QStringLiteral("TakeMessages"), 0, {}, {}}, reply))
        return {};
    return reply.texts.value(0);
}

int TcpHostLink::UpdatePassword(const QString& company, const QString& applicationId)
{
    HostMessage request{QStringLiteral("UpdatePw"), 0, {company, applicationId}, {}};
    HostMessage reply;
    if (!Exchange(request, reply))
        return kCommunicationsFailure;
    return reply.code;
}

} // namespace wirrel
