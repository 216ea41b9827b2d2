/*
 * Exchanges delimited replies over one blocking loopback connection. Open replaces an earlier
 * connection, Write waits until its bytes are handed over, and ReadUntil gathers input in
 * m_pending, where bytes after a delimiter wait for the next read. Close drops the socket and
 * those leftovers together, so an old reply cannot reach a new connection.
 */
#include "DmsSocket.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace wirrel {

// Defined here because the unique_ptr member needs QTcpSocket as a complete type.
DmsSocket::DmsSocket() = default;

DmsSocket::~DmsSocket()
{
    Close();
}

bool DmsSocket::Open(const QString& address, int port, int timeoutMs)
{
    Close();
    // QHostAddress parses numeric addresses and resolves no names, so "localhost" is mapped by
    // hand; another name stays null and is refused below.
    const QHostAddress host(address.trimmed() == QLatin1String("localhost") ? QStringLiteral("127.0.0.1")
                                                                          : address.trimmed());
    if (host.isNull() || !host.isLoopback() || port <= 0 || port > 65535)
        return false;
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, quint16(port));
    if (!m_socket->waitForConnected(timeoutMs)) {
        m_socket.reset();
        return false;
    }
    return true;
}

bool DmsSocket::IsOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool DmsSocket::Write(const QByteArray& bytes, int timeoutMs)
{
    if (!IsOpen() || m_socket->write(bytes) != bytes.size())
        return false;
    // The time-out bounds each wait, not the whole write.
    while (m_socket->bytesToWrite() > 0)
        if (!m_socket->waitForBytesWritten(timeoutMs))
            return false;
    return true;
}

bool DmsSocket::ReadUntil(char delimiter, int timeoutMs, QByteArray& reply)
{
    // Tests for a socket, not a connection: a reply that arrived before the other side closed can
    // still be read.
    if (!m_socket)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_pending += m_socket->readAll();
        const qsizetype end = m_pending.indexOf(delimiter);
        if (end >= 0 && end <= kDmsReplyLimit) {
            // With "|" as delimiter, "AB|CD" gives the reply "AB" and keeps "CD" pending.
            reply = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return true;
        }
        if (m_pending.size() > kDmsReplyLimit || deadline.hasExpired()
            || m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // The floor of 1 ms keeps out -1, which Qt takes as a wait without limit.
        m_socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void DmsSocket::Close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    m_pending.clear();
}

} // namespace wirrel
