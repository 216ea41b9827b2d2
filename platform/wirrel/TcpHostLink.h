#pragma once
// Reaches the host simulator program over a loopback TCP connection: one connection per
// call, every wait bounded. A peer that cannot be reached, drops the connection or does
// not answer in time is a communications failure.
//
// While a call waits for the host it lets the thread's events through, so the windows
// keep painting and their timers run; it takes the user's input only while an abort
// check is set (the Communications dialog's Cancel), and that check, when it answers
// true, ends the wait as cancelled by the user. A host call made from inside such a wait
// (a timer's) is not sent: it fails at once, and the waiting call goes on undisturbed.

#include "HostLink.h"
#include "WirrelResults.h"

#include <QHostAddress>
#include <functional>

namespace wirrel {

struct HostMessage;

class TcpHostLink : public HostLink {
public:
    using AbortCheck = std::function<bool()>;

    TcpHostLink(const QHostAddress& address, quint16 port, int timeoutMs = kHostTimeoutMs);

    void SetAbortCheck(AbortCheck check) { m_abortCheck = std::move(check); }
    // True while a call waits for the host.
    bool Waiting() const { return m_waiting; }

    Authentication PreAuthenticate(const QString& company, const QString& userId,
                                   const QString& password, AcceptedUser& accepted,
                                   QString& refusal) override;
    int Open(QString& userId) override;
    void Close() override;
    int SendRcv(const QByteArray& request, const QString& company, const QString& terminal,
                HostAnswer& answer) override;
    bool MessagePending() override;
    QString TakeMessages() override;
    int UpdatePassword(const QString& company, const QString& applicationId, const QString& oldPassword,
                       const QString& newPassword, QString& refusal) override;
    // A host that does not answer issues no ticket and serves no file.
    QString Ticket(const QString& ticketName) override;
    bool FetchFile(const QString& sourceUrl, QByteArray& content) override;
    QString FileDateTime(const QString& sourceUrl) override;
    int FetchRemoteFile(const QString& company, const QString& fileName, QByteArray& content) override;

private:
    enum class Outcome { Answered, LinkFailed, Aborted, Busy };

    // Sends one request and waits for its reply.
    Outcome Exchange(const HostMessage& request, HostMessage& reply);
    bool AbortRequested() const;
    // The link result code of an exchange that got no answer.
    static int FailureCode(Outcome outcome);

    QHostAddress m_address;
    quint16 m_port;
    int m_timeoutMs;
    AbortCheck m_abortCheck;
    bool m_waiting = false;
};

} // namespace wirrel
