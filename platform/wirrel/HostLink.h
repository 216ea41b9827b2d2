#pragma once
// What the library asks of a KELB host: the in-process simulator answers directly, the
// TCP link carries the same questions to a simulator running as a separate program.

#include <QByteArray>
#include <QString>

namespace wirrel {

// The user a pre-authentication accepted.
struct AcceptedUser {
    QString userId;       // as the host knows it
    QString userName;     // display name
    QString lastPassword; // empty when the host keeps none
};

// How a pre-authentication ended.
enum class Authentication {
    Accepted,
    Refused,    // the host refused the user; the refusal text says why
    LinkFailed, // the host could not be reached or did not answer
    Aborted,    // the user cancelled the wait
    Busy,       // another host call was still waiting: nothing was asked
};

// The host's answer to one send-receive.
struct HostAnswer {
    QByteArray reply; // the reply record (return code 1)
    QString hostText; // the text for the clerk (return code 2)
};

class HostLink {
public:
    virtual ~HostLink() = default;
    // Accepted fills the accepted user; Refused fills the host's refusal text.
    virtual Authentication PreAuthenticate(const QString& company, const QString& userId,
                                           const QString& password, AcceptedUser& accepted,
                                           QString& refusal) = 0;
    // 0 = session open, userId then holds the host's user ID; else a link result code
    // (kUserAborted when the user cancelled the wait).
    virtual int Open(QString& userId) = 0;
    virtual void Close() = 0;
    // A send-receive result code (1 to 6, or another the host chose).
    virtual int SendRcv(const QByteArray& request, const QString& company,
                        const QString& terminal, HostAnswer& answer) = 0;
    virtual bool MessagePending() = 0;
    // The waiting messages' text; reading them clears them.
    virtual QString TakeMessages() = 0;
    // Changes the signed-on user's password from the old to the new one: 7 = password
    // updated; kPasswordRefused with the host's text in refusal; else a link result code.
    virtual int UpdatePassword(const QString& company, const QString& applicationId, const QString& oldPassword,
                               const QString& newPassword, QString& refusal) = 0;

    // The calls beside the exchange. A service ticket by its name (empty: none issued).
    virtual QString Ticket(const QString& ticketName) = 0;
    // A file of the maker's file-transfer server by its address: true with its content when
    // served; its date-time text ("MM/dd/yyyy HH:mm:ss"), empty when not served.
    virtual bool FetchFile(const QString& sourceUrl, QByteArray& content) = 0;
    virtual QString FileDateTime(const QString& sourceUrl) = 0;
    // A file the host keeps for the company (the RMV documents): a remote-file status,
    // kRemoteFileFetched with its content.
    virtual int FetchRemoteFile(const QString& company, const QString& fileName, QByteArray& content) = 0;
};

} // namespace wirrel
