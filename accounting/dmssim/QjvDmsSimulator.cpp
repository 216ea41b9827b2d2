/*
 * Plays the server side of a request and reply dialogue over TCP from one worker thread. The
 * worker's run owns the server and its sockets, cuts incoming bytes into messages, logs them and
 * sends what Answer picks by root element and mode. Start blocks until the attempt to listen is
 * over, so its caller gets the final port. Mode and port are atomic and the log has a mutex
 * because other threads use them; the entry counter belongs to the worker alone and needs no
 * guard.
 */
#include "QjvDmsSimulator.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Every message of the dialogue, both ways, ends with this byte.
constexpr char kEtx = '\x03';
// Points to the semaphore on Start's stack and is set only while Start waits, so two simulators
// must not be starting at the same time.
QSemaphore* g_ready = nullptr;

// An XML declaration is passed over because its '?' is no letter. Without a matching start tag the
// result is empty, which Answer treats like an unknown request.
QByteArray RootOf(const QByteArray& message)
{
    const QRegularExpression root(QStringLiteral("<([A-Za-z_]+)[\\s/>]"));
    QRegularExpressionMatchIterator it = root.globalMatch(QString::fromUtf8(message));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (name != QLatin1String("xml"))
            return name.toUtf8();
    }
    return QByteArray();
}

// Adds whole numbers with their sign: Amount="250" and Amount="-100" give 150. A figure with
// decimals does not match, since the closing quote must follow the digits.
qint64 SumOfAmounts(const QByteArray& message)
{
    qint64 total = 0;
    const QRegularExpression amount(QStringLiteral("Amount=\"(-?\\d+)\""));
    QRegularExpressionMatchIterator it = amount.globalMatch(QString::fromUtf8(message));
    while (it.hasNext())
        total += it.next().captured(1).toLongLong();
    return total;
}

} // namespace

QjvDmsSimulator::QjvDmsSimulator() = default;

QjvDmsSimulator::~QjvDmsSimulator()
{
    // The worker's handlers use this object, so run must have returned before the members are
    // destroyed.
    quit();
    wait();
}

quint16 QjvDmsSimulator::Start(quint16 port)
{
    m_wantedPort = port;
    QSemaphore ready;
    g_ready = &ready;
    start();
    ready.acquire();
    g_ready = nullptr;
    return m_port;
}

QList<QByteArray> QjvDmsSimulator::Messages() const
{
    QMutexLocker locker(&m_lock);
    return m_messages;
}

QList<QByteArray> QjvDmsSimulator::Received() const
{
    QList<QByteArray> roots;
    for (const QByteArray& message : Messages())
        roots << RootOf(message);
    return roots;
}

QByteArray QjvDmsSimulator::Answer(const QByteArray& message, bool& drop)
{
    const QByteArray root = RootOf(message);
    const Mode mode = m_mode;
    if (mode == Mode::EmptyReplies)
        return QByteArray();
    if (root == "ValidUser")
        return "<ValidUser><RetVal>0</RetVal><ErrorText></ErrorText><UserName>ACCTCLERK</UserName></ValidUser>";
    if (root == "StartWIP") {
        if (mode == Mode::DropAfterHeader) {
            drop = true;
            return QByteArray();
        }
        if (mode == Mode::NoEtx) {
            drop = true;
            return "<StartWIP TransID=\"C1*GL*JE1\"><RtnCode>0</RtnCode>";
        }
        if (mode == Mode::Oversized) {
            drop = true;
            return QByteArray(1024 * 1024 + 16, 'x');
        }
        // The counter is raised before use, so the first entry gets the TransID C1*GL*JE1001*01.
        const QByteArray number = QByteArray::number(1000 + ++m_entries);
        return "<StartWIP TransID=\"C1*GL*JE" + number + "*01\"><RtnCode>0</RtnCode><ErrorCode>0</ErrorCode>"
               "<ErrorMessage/><Sendline></Sendline></StartWIP>";
    }
    if (root == "TransWIP") {
        const QByteArray total = QByteArray::number(SumOfAmounts(message));
        const QByteArray code = mode == Mode::RejectEntry ? "5" : "0";
        return "<TransWIP><RtnCode>" + code + "</RtnCode><CreditAmt>-" + total + "</CreditAmt><DebitAmt>" + total
               + "</DebitAmt></TransWIP>";
    }
    if (root == "ErrorWIP")
        return "<ErrorWIP><ErrCnt>2</ErrCnt><ErrMsg>Account 4010 is closed for posting</ErrMsg>"
               "<ErrMsg>Control 00000042 has no schedule</ErrMsg></ErrorWIP>";
    if (root == "PostWIP")
        return "<PostWIP Result=\"Removed\"/>";
    return "<Unknown/>";
}

void QjvDmsSimulator::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, m_wantedPort);
    m_port = server.isListening() ? server.serverPort() : 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto buffer = std::make_shared<QByteArray>();
            // TCP keeps no message borders: one read may bring half a message or several. The
            // buffer lives as long as the connection's handler and keeps an unfinished rest for
            // the next read.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                qsizetype end = 0;
                while ((end = buffer->indexOf(kEtx)) >= 0) {
                    const QByteArray message = buffer->left(end);
                    buffer->remove(0, end + 1);
                    {
                        // Logged before the answer is written, so a client that has its reply
                        // already finds its message in Messages.
                        QMutexLocker locker(&m_lock);
                        m_messages << message;
                    }
                    bool drop = false;
                    const QByteArray reply = Answer(message, drop);
                    socket->write(drop ? reply : reply + kEtx);
                    socket->flush();
                    if (drop) {
                        // Gives the partial or oversized reply up to a second to leave. Messages
                        // still in the buffer get no answer.
                        socket->waitForBytesWritten(1000);
                        socket->disconnectFromHost();
                        return;
                    }
                }
            });
        }
    });
    g_ready->release();
    exec();
}
