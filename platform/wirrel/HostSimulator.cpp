/*
 * Plays the host inside the process: it signs users on against the configuration, tracks one
 * session and answers requests. The expected order is LoadConfig, PreAuthenticate, Open, then
 * SendRcv. A request is answered by the next queued result if there is one, otherwise by the
 * responder for its transaction code, otherwise by the default responder. The ticket and file
 * calls follow a similar pattern, asking m_services for a prepared answer first; they check
 * neither sign-on nor session.
 */
#include "HostSimulator.h"

#include "EchoResponder.h"
#include "HostRecordHeader.h"
#include "ReferenceFileServer.h"
#include "WirrelResults.h"

namespace wirrel {

const QString HostSimulator::kRefusalText =
    QStringLiteral("Logon refused by the KELB host: the user ID or password is not valid for this company.");

const QString HostSimulator::kOldPasswordRefusalText =
    QStringLiteral("Password not changed by the KELB host: the old password is not correct.");
const QString HostSimulator::kNewPasswordRefusalText =
    QStringLiteral("Password not changed by the KELB host: the new password must have 1 to 8 characters.");

HostSimulator::HostSimulator()
    : m_defaultResponder(std::make_shared<EchoResponder>())
{
}

// Signs off before loading, because the new file may not know the signed-on user. Queued results,
// messages and responders stay; Reset drops those too.
bool HostSimulator::LoadConfig(const QString& path)
{
    m_signedOn.reset();
    m_sessionOpen = false;
    return m_config.Load(path);
}

void HostSimulator::Reset()
{
    m_config.Clear();
    m_signedOn.reset();
    m_sessionOpen = false;
    m_script.clear();
    m_messagePending = false;
    m_messageText.clear();
    m_responders.clear();
    m_defaultResponder = std::make_shared<EchoResponder>();
    m_services.Clear();
    m_accounting = AccountingHost();
}

Authentication HostSimulator::PreAuthenticate(const QString& company, const QString& userId,
                                              const QString& password, AcceptedUser& accepted,
                                              QString& refusal)
{
    refusal.clear();
    // A refused attempt signs the previous user off, as a new logon would.
    m_signedOn.reset();
    // An unknown user, a wrong company and a wrong password all get the same text. The company
    // ignores case, the password does not, and a user without a configured password cannot sign
    // on.
    const SimUser* user = m_config.FindUser(userId);
    if (user == nullptr || user->company.compare(company, Qt::CaseInsensitive) != 0
        || user->password.isEmpty() || user->password != password) {
        refusal = kRefusalText;
        return Authentication::Refused;
    }
    // A copy, so the signed-on user does not depend on the configuration's list staying in place.
    m_signedOn = *user;
    accepted.userId = user->userId;
    accepted.userName = user->name;
    // The host reports the password the user signed on with, unless it keeps a newer one.
    accepted.lastPassword = user->lastPassword.isEmpty() ? password : user->lastPassword;
    return Authentication::Accepted;
}

// Needs an accepted PreAuthenticate first; without one, userId and the session state stay as they
// were.
int HostSimulator::Open(QString& userId)
{
    if (!m_signedOn)
        return kNotSignedOn;
    m_sessionOpen = true;
    userId = m_signedOn->userId;
    return kOpened;
}

void HostSimulator::Close()
{
    m_sessionOpen = false;
}

int HostSimulator::SendRcv(const QByteArray& request, const QString& company,
                           const QString& terminal, HostAnswer& answer)
{
    Q_UNUSED(company);
    Q_UNUSED(terminal);
    answer = HostAnswer();
    // Comes before the queue, so a call without an open session uses up no scripted result.
    if (!m_sessionOpen)
        return kTransmitError;
    // Scripted results leave in the order they were pushed, one per call, and the request is not
    // looked at.
    if (!m_script.isEmpty()) {
        const ScriptedResult scripted = m_script.dequeue();
        answer.reply = scripted.reply;
        answer.hostText = scripted.hostText;
        return scripted.code;
    }
    // A header with fewer than six fields has an empty transaction code, which normally leads to
    // the default responder.
    const auto found = m_responders.constFind(TransactionCode(request));
    HostResponder& responder = found != m_responders.constEnd() ? **found : *m_defaultResponder;
    return responder.Respond(request, answer.reply, answer.hostText);
}

bool HostSimulator::MessagePending()
{
    return m_messagePending;
}

// Checks in a fixed order: sign-on and company, then the old password, then the new one's length.
// With both passwords wrong the clerk therefore reads the old-password text. An open session is
// not required.
int HostSimulator::UpdatePassword(const QString& company, const QString& applicationId,
                                  const QString& oldPassword, const QString& newPassword, QString& refusal)
{
    Q_UNUSED(applicationId);
    refusal.clear();
    if (!m_signedOn || m_signedOn->company.compare(company, Qt::CaseInsensitive) != 0)
        return kNotSignedOn;
    const SimUser* user = m_config.FindUser(m_signedOn->userId);
    if (user == nullptr || user->password != oldPassword) {
        refusal = kOldPasswordRefusalText;
        return kPasswordRefused;
    }
    if (newPassword.isEmpty() || newPassword.size() > kPasswordMaxLength) {
        refusal = kNewPasswordRefusalText;
        return kPasswordRefused;
    }
    // The next logon needs the new password, for as long as this host runs.
    m_config.SetPassword(user->userId, newPassword);
    // Keeps the signed-on copy in step with the configuration entry just changed.
    m_signedOn->password = newPassword;
    return kPasswordUpdated;
}

QString HostSimulator::Ticket(const QString& ticketName)
{
    Q_UNUSED(ticketName);
    ServiceAnswer answer;
    // The name plays no part in the choice: the next prepared answer is given, or an empty ticket
    // when there is none.
    return m_services.Take(QStringLiteral("WirrelGetTicket"), answer) ? answer.text : QString();
}

bool HostSimulator::FetchFile(const QString& sourceUrl, QByteArray& content)
{
    ServiceAnswer answer;
    // A prepared answer wins over the file server's folder. Its content is handed over even when
    // its code is 0 and the call reports the file as not served.
    if (m_services.Take(QStringLiteral("WirrelGetFile"), answer)) {
        content = answer.content;
        return answer.code != 0;
    }
    return ReferenceFileServer::Content(m_config.FileServerFolder(), sourceUrl, content);
}

QString HostSimulator::FileDateTime(const QString& sourceUrl)
{
    ServiceAnswer answer;
    if (m_services.Take(QStringLiteral("WirrelGetFileDateTimeString"), answer))
        return answer.text;
    return ReferenceFileServer::DateTimeText(m_config.FileServerFolder(), sourceUrl);
}

int HostSimulator::FetchRemoteFile(const QString& company, const QString& fileName, QByteArray& content)
{
    ServiceAnswer answer;
    // Here the prepared code is returned unchanged as the status, so a test can produce any
    // status.
    if (m_services.Take(QStringLiteral("WirrelGetRemoteFile"), answer)) {
        content = answer.content;
        return answer.code;
    }
    return RemoteFile(company, fileName, content) ? kRemoteFileFetched : kRemoteFileNotFound;
}

void HostSimulator::PushResult(const ScriptedResult& result)
{
    m_script.enqueue(result);
}

void HostSimulator::ClearScript()
{
    m_script.clear();
}

void HostSimulator::SetMessagePending(bool pending, const QString& text)
{
    m_messagePending = pending;
    // Withdrawing the flag also drops the text, so TakeMessages cannot return a message that is no
    // longer pending.
    m_messageText = pending ? text : QString();
}

QString HostSimulator::TakeMessages()
{
    // Copied before the members are cleared; a second call returns an empty text.
    const QString text = m_messageText;
    m_messagePending = false;
    m_messageText.clear();
    return text;
}

void HostSimulator::SetResponder(const QByteArray& transactionCode,
                                 std::shared_ptr<HostResponder> responder)
{
    // A null responder removes the entry, so the map holds no null that SendRcv would dereference.
    // The code must match the trimmed header field exactly, including case.
    if (responder)
        m_responders.insert(transactionCode, std::move(responder));
    else
        m_responders.remove(transactionCode);
}

void HostSimulator::SetDefaultResponder(std::shared_ptr<HostResponder> responder)
{
    // Null restores the echo answer, because SendRcv uses the default responder without a null
    // check.
    m_defaultResponder = responder ? std::move(responder) : std::make_shared<EchoResponder>();
}

} // namespace wirrel
