/*
 * Tries to reach a running instance over a local socket and, when none answers, listens on that
 * name itself. Both sides must form the name from the same values, or they will not meet. The line
 * written by ActivatePreviousInstance arrives in AcceptConnections of the other process, which
 * then emits ActivationRequested.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

const QString SingleInstance::kSemaphoreName = QStringLiteral("PELLOXSem");
const QString SingleInstance::kCheckInstanceMessage = QStringLiteral("Check for Vozorezodizid ZARN");

namespace {

constexpr int kConnectTimeoutMs = 1000;

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::ServerName(const QString& semaphoreName, const QString& dataRoot, const QString& machineCode)
{
    // The bar keeps pairs apart that would join to the same text, such as "a" with "bc" and "ab"
    // with "c". The hash gives a short name of fixed length without path separators.
    const QByteArray place = (dataRoot + QLatin1Char('|') + machineCode).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(place, QCryptographicHash::Sha1).toHex().left(16);
    return semaphoreName + QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-') + QString::fromLatin1(hash);
}

bool SingleInstance::ActivatePreviousInstance(const QString& serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        // The receiver reads whole lines, so without the line break it would never act on the
        // message.
        socket.write(kCheckInstanceMessage.toUtf8() + '\n');
        // Waits for the bytes to go out, because the socket is destroyed when this method returns.
        socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.disconnectFromServer();
        return true;
    }

    m_server = new QLocalServer(this);
    // The access option has to be set before listen, which creates the socket with it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The name is removed only after both the connection and a first listen have failed; removing
    // it earlier could cut off a running instance.
    if (!m_server->listen(serverName)) {
        // Nobody answered on the name: a socket left by a crashed instance.
        QLocalServer::removeServer(serverName);
        if (!m_server->listen(serverName)) {
            // Without a socket this instance still runs; it just cannot be found.
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    return false;
}

void SingleInstance::AcceptConnections()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* connection = m_server->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            // Data can arrive in pieces; an unfinished line stays buffered until the next
            // readyRead.
            while (connection->canReadLine()) {
                const QString line = QString::fromUtf8(connection->readLine()).trimmed();
                if (line == kCheckInstanceMessage)
                    emit ActivationRequested();
            }
        });
    }
}
