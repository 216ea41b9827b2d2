/*
 * Turns each host call into one message on a fresh loopback socket and waits for one reply.
 * Exchange connects, sends, waits and decodes, while the public methods pack their arguments into
 * a message and unpack the reply. The wait runs a nested event loop, so other code of the thread
 * can call in meanwhile; a shared waiting flag turns such a call away. Depending on the method, a
 * failed exchange shows as a result code, an empty text or false.
 */
#include "TcpHostLink.h"

#include "HostFrame.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace wirrel {
namespace {

// How often a waiting call looks at the abort check and the deadline.
constexpr int kPollMs = 50;

// Marks a call as waiting however it ends.
class WaitingMark {
public:
    explicit WaitingMark(bool& flag) : m_flag(flag) { m_flag = true; }
    ~WaitingMark() { m_flag = false; }
    // A copy's destructor would clear the flag while the original call still waits.
    WaitingMark(const WaitingMark&) = delete;
    WaitingMark& operator=(const WaitingMark&) = delete;

private:
    bool& m_flag;
};

} // namespace

TcpHostLink::TcpHostLink(const QHostAddress& address, quint16 port, int timeoutMs)
    : m_address(address)
    , m_port(port)
    , m_timeoutMs(timeoutMs)
{
}

bool TcpHostLink::AbortRequested() const
{
    return m_abortCheck && m_abortCheck();
}

// Busy also becomes kCommunicationsFailure, so a caller of these int results cannot tell it from a
// dead link.
int TcpHostLink::FailureCode(Outcome outcome)
{
    return outcome == Outcome::Aborted ? kUserAborted : kCommunicationsFailure;
}

TcpHostLink::Outcome TcpHostLink::Exchange(const HostMessage& request, HostMessage& reply)
{
    // This test must come before the WaitingMark: a nested call that made its own mark would clear
    // the flag of the outer call on return.
    if (m_waiting)
        return Outcome::Busy;
    if (!m_address.isLoopback())
        return Outcome::LinkFailed;
    WaitingMark waiting(m_waiting);
    // One deadline covers connecting, sending and the whole reply, not each step separately.
    const QDeadlineTimer deadline(m_timeoutMs);

    QTcpSocket socket;
    QEventLoop loop;
    // Each change of the socket, and each poll, ends one round of waiting; the socket is
    // then looked at again.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Without this timer a silent peer would leave loop.exec asleep, and neither the deadline nor
    // the abort check would be looked at.
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    // The user's input reaches the windows only when a Cancel can end the wait.
    const QEventLoop::ProcessEventsFlags flags =
        m_abortCheck ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;

    socket.connectToHost(m_address, m_port);
    bool sent = false;
    QByteArray received;
    for (;;) {
        // The check comes before the read, so a cancel wins even over a reply that has already
        // arrived.
        if (AbortRequested())
            return Outcome::Aborted;
        if (!sent && socket.state() == QAbstractSocket::ConnectedState) {
            // write queues the bytes and the event loop sends them; sent keeps later rounds from
            // queuing the request again.
            socket.write(HostFrame::Encode(request));
            sent = true;
        }
        if (sent) {
            // A frame may arrive in several pieces, so the bytes pile up across rounds until Take
            // finds a whole one.
            received.append(socket.readAll());
            switch (HostFrame::Take(received, reply)) {
            case HostFrame::State::Complete:
                socket.disconnectFromHost();
                return reply.command == request.command ? Outcome::Answered : Outcome::LinkFailed;
            case HostFrame::State::Invalid:
                return Outcome::LinkFailed;
            case HostFrame::State::Incomplete:
                break;
            }
        }
        // Refused, dropped before the whole reply, or no answer in time.
        if (socket.state() == QAbstractSocket::UnconnectedState || deadline.hasExpired())
            return Outcome::LinkFailed;
        loop.exec(flags);
    }
}

Authentication TcpHostLink::PreAuthenticate(const QString& company, const QString& userId,
                                            const QString& password, AcceptedUser& accepted,
                                            QString& refusal)
{
    refusal.clear();
    HostMessage request{QStringLiteral("PreAuthenticate"), 0, {company, userId, password}, {}};
    HostMessage reply;
    switch (Exchange(request, reply)) {
    case Outcome::Answered:
        break;
    case Outcome::Aborted:
        return Authentication::Aborted;
    case Outcome::Busy:
        return Authentication::Busy;
    case Outcome::LinkFailed:
        return Authentication::LinkFailed;
    }
    // Acceptance needs code 1 and three texts: user id, name and last password. With fewer texts,
    // even code 1 is a refusal, and accepted stays untouched.
    if (reply.code != 1 || reply.texts.size() < 3) {
        refusal = reply.texts.value(0);
        return Authentication::Refused;
    }
    accepted.userId = reply.texts.at(0);
    accepted.userName = reply.texts.at(1);
    accepted.lastPassword = reply.texts.at(2);
    return Authentication::Accepted;
}

int TcpHostLink::Open(QString& userId)
{
    HostMessage request{QStringLiteral("Open"), 0, {userId}, {}};
    HostMessage reply;
    const Outcome outcome = Exchange(request, reply);
    if (outcome != Outcome::Answered)
        return FailureCode(outcome);
    // The caller's userId is replaced when the session opened and the host sent one; otherwise it
    // keeps its value.
    if (reply.code == kOpened && !reply.texts.isEmpty())
        userId = reply.texts.at(0);
    return reply.code;
}

// The outcome is dropped, but the call still waits for the reply or a failure, up to the timeout.
void TcpHostLink::Close()
{
    HostMessage reply;
    Exchange(HostMessage{QStringLiteral("Close"), 0, {}, {}}, reply);
}

int TcpHostLink::SendRcv(const QByteArray& request, const QString& company,
                         const QString& terminal, HostAnswer& answer)
{
    // Clearing first keeps an earlier answer from surviving a failed exchange.
    answer = HostAnswer();
    HostMessage message{QStringLiteral("SendRcv"), 0, {company, terminal}, request};
    HostMessage reply;
    const Outcome outcome = Exchange(message, reply);
    if (outcome != Outcome::Answered)
        return FailureCode(outcome);
    answer.reply = reply.data;
    answer.hostText = reply.texts.value(0);
    return reply.code;
}

// A failed exchange looks the same as no message waiting.
bool TcpHostLink::MessagePending()
{
    HostMessage reply;
    return Exchange(HostMessage{QStringLiteral("MessagePending"), 0, {}, {}}, reply) == Outcome::Answered
        && reply.code == 1;
}

QString TcpHostLink::TakeMessages()
{
    HostMessage reply;
    if (Exchange(HostMessage{QStringLiteral("TakeMessages"), 0, {}, {}}, reply) != Outcome::Answered)
        return {};
    return reply.texts.value(0);
}

int TcpHostLink::UpdatePassword(const QString& company, const QString& applicationId, const QString& oldPassword,
                                const QString& newPassword, QString& refusal)
{
    refusal.clear();
    HostMessage request{QStringLiteral("UpdatePw"), 0, {company, applicationId, oldPassword, newPassword}, {}};
    HostMessage reply;
    const Outcome outcome = Exchange(request, reply);
    if (outcome != Outcome::Answered)
        return FailureCode(outcome);
    // The first text is passed on whatever the code; a reply without texts gives an empty refusal.
    refusal = reply.texts.value(0);
    return reply.code;
}

QString TcpHostLink::Ticket(const QString& ticketName)
{
    HostMessage reply;
    if (Exchange(HostMessage{QStringLiteral("Ticket"), 0, {ticketName}, {}}, reply) != Outcome::Answered)
        return {};
    return reply.texts.value(0);
}

// content is assigned on success alone, so after false the caller still has its old bytes.
bool TcpHostLink::FetchFile(const QString& sourceUrl, QByteArray& content)
{
    HostMessage reply;
    if (Exchange(HostMessage{QStringLiteral("GetFile"), 0, {sourceUrl}, {}}, reply) != Outcome::Answered
        || reply.code != 1)
        return false;
    content = reply.data;
    return true;
}

QString TcpHostLink::FileDateTime(const QString& sourceUrl)
{
    HostMessage reply;
    if (Exchange(HostMessage{QStringLiteral("FileDateTime"), 0, {sourceUrl}, {}}, reply) != Outcome::Answered)
        return {};
    return reply.texts.value(0);
}

// A cancel or link failure reads as not found. Once answered, the host's bytes and code both go
// through, so the caller must check the code before using content.
int TcpHostLink::FetchRemoteFile(const QString& company, const QString& fileName, QByteArray& content)
{
    HostMessage reply;
    if (Exchange(HostMessage{QStringLiteral("RemoteFile"), 0, {company, fileName}, {}}, reply) != Outcome::Answered)
        return kRemoteFileNotFound;
    content = reply.data;
    return reply.code;
}

} // namespace wirrel
