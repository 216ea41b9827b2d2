/*
 * Carries requests from TCP connections to the host simulator and sends its answers back. Bytes
 * collect in a buffer per socket until HostFrame finds a whole request in them; Answer then turns
 * it into one simulator call, and the reply ends the connection. A socket's buffer exists from its
 * acceptance until its disconnected signal, which also schedules the socket for deletion.
 */
#include "HostSimServer.h"

#include "WirrelResults.h"

#include <QTcpSocket>
#include <QTimer>

using wirrel::HostFrame;
using wirrel::HostMessage;

namespace {

// A connection that sends no whole request in this time is dropped.
constexpr int kIdleMs = 10000;

} // namespace

HostSimServer::HostSimServer(wirrel::HostSimulator& simulator, QObject* parent)
    : QObject(parent)
    , m_simulator(simulator)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HostSimServer::OnNewConnection);
}

bool HostSimServer::Listen(quint16 port)
{
    return m_server.listen(QHostAddress(QHostAddress::LocalHost), port);
}

quint16 HostSimServer::Port() const
{
    return m_server.serverPort();
}

QString HostSimServer::ErrorText() const
{
    return m_server.errorString();
}

void HostSimServer::OnNewConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_received.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            // Deletion is put off to the event loop because the socket is still emitting this
            // signal.
            socket->deleteLater();
        });
        // The time runs from acceptance and arriving data does not extend it. With the socket as
        // context, the timer lapses when the socket is deleted first.
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
    }
}

void HostSimServer::OnReadyRead(QTcpSocket* socket)
{
    auto found = m_received.find(socket);
    if (found == m_received.end())
        return;
    // TCP may split a request anywhere, so each piece is appended and the whole buffer is tried
    // again.
    found->append(socket->readAll());
    HostMessage request;
    switch (HostFrame::Take(*found, request)) {
    case HostFrame::State::Incomplete:
        return;
    case HostFrame::State::Invalid:
        // Aborting emits disconnected at once, which removes the entry that found points to; found
        // must not be used after this.
        socket->abort();
        return;
    case HostFrame::State::Complete:
        // The write is only queued; disconnectFromHost waits for the queued bytes to go out before
        // it closes, where abort would discard them.
        socket->write(HostFrame::Encode(Answer(m_simulator, request)));
        socket->disconnectFromHost();
        return;
    }
}

// Needs no socket, so it can be called directly. Most commands match only with their exact number
// of texts: a PreAuthenticate with two texts instead of three falls through to the last branch and
// gets kReceiveError. Reply fields that a branch does not set keep their defaults.
HostMessage HostSimServer::Answer(wirrel::HostSimulator& simulator, const HostMessage& request)
{
    HostMessage reply;
    reply.command = request.command;
    const QStringList& texts = request.texts;
    if (request.command == QLatin1String("PreAuthenticate") && texts.size() == 3) {
        wirrel::AcceptedUser accepted;
        QString refusal;
        const bool ok = simulator.PreAuthenticate(texts.at(0), texts.at(1), texts.at(2), accepted, refusal)
                     == wirrel::Authentication::Accepted;
        reply.code = ok ? 1 : 0;
        // The caller must look at the code first: 1 comes with three texts about the user, 0 with
        // the refusal alone.
        reply.texts = ok ? QStringList{accepted.userId, accepted.userName, accepted.lastPassword}
                         : QStringList{refusal};
    } else if (request.command == QLatin1String("Open") && texts.size() == 1) {
        // Open gets a local copy, and the reply carries whatever that copy holds after the call.
        QString userId = texts.at(0);
        reply.code = simulator.Open(userId);
        reply.texts = {userId};
    } else if (request.command == QLatin1String("Close")) {
        simulator.Close();
    } else if (request.command == QLatin1String("SendRcv") && texts.size() == 2) {
        wirrel::HostAnswer answer;
        reply.code = simulator.SendRcv(request.data, texts.at(0), texts.at(1), answer);
        reply.texts = {answer.hostText};
        reply.data = answer.reply;
    } else if (request.command == QLatin1String("MessagePending")) {
        reply.code = simulator.MessagePending() ? 1 : 0;
    } else if (request.command == QLatin1String("TakeMessages")) {
        reply.texts = {simulator.TakeMessages()};
    } else if (request.command == QLatin1String("UpdatePw") && texts.size() == 4) {
        QString refusal;
        reply.code = simulator.UpdatePassword(texts.at(0), texts.at(1), texts.at(2), texts.at(3), refusal);
        reply.texts = {refusal};
    } else if (request.command == QLatin1String("Ticket") && texts.size() == 1) {
        reply.texts = {simulator.Ticket(texts.at(0))};
    } else if (request.command == QLatin1String("GetFile") && texts.size() == 1) {
        reply.code = simulator.FetchFile(texts.at(0), reply.data) ? 1 : 0;
    } else if (request.command == QLatin1String("FileDateTime") && texts.size() == 1) {
        reply.texts = {simulator.FileDateTime(texts.at(0))};
    } else if (request.command == QLatin1String("RemoteFile") && texts.size() == 2) {
        reply.code = simulator.FetchRemoteFile(texts.at(0), texts.at(1), reply.data);
    } else {
        // An unknown request: answered as a receive error so the caller gives up.
        reply.code = wirrel::kReceiveError;
    }
    return reply;
}
