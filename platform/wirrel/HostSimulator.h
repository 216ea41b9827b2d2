#pragma once
// The KELB host simulator: knows the users of its configuration file, keeps one session,
// and answers each send-receive from the scripted results first, then from the responder
// of the request's transaction code, else from the default responder.

#include "AccountingHost.h"
#include "HostLink.h"
#include "HostResponder.h"
#include "HostSimConfig.h"
#include "ServiceScript.h"

#include <QHash>
#include <QQueue>
#include <functional>
#include <memory>
#include <optional>

namespace wirrel {

// One scripted send-receive answer: the code, and the reply (code 1) or text (code 2).
struct ScriptedResult {
    int code = 1;
    QByteArray reply;
    QString hostText;
};

class HostSimulator : public HostLink {
public:
    HostSimulator();

    // Reads the user list and host settings; false (and no users) when unreadable.
    bool LoadConfig(const QString& path);
    const HostSimConfig& Config() const { return m_config; }
    // Back to a fresh simulator: no users, no session, nothing scripted, no messages.
    void Reset();

    // The text the host gives with a refused logon.
    static const QString kRefusalText;
    // The texts the host gives with a refused password change.
    static const QString kOldPasswordRefusalText;
    static const QString kNewPasswordRefusalText;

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
    // Each of these takes its call's scripted answer first (Services(), by the library
    // call's name); without one: no ticket, the file server's files
    // (HostSimConfig::FileServerFolder) and the host's own files (SetRemoteFileSource).
    QString Ticket(const QString& ticketName) override;
    bool FetchFile(const QString& sourceUrl, QByteArray& content) override;
    QString FileDateTime(const QString& sourceUrl) override;
    int FetchRemoteFile(const QString& company, const QString& fileName, QByteArray& content) override;

    // Scripted send-receive answers, consumed one per call in order.
    void PushResult(const ScriptedResult& result);
    void ClearScript();
    qsizetype ScriptedCount() const { return m_script.size(); }

    // Messages waiting at the host; the message window shows the text and clears them.
    void SetMessagePending(bool pending, const QString& text = QString());

    // The responder of one transaction code (nullptr removes it).
    void SetResponder(const QByteArray& transactionCode, std::shared_ptr<HostResponder> responder);
    // The responder of every other code (nullptr restores the echo responder).
    void SetDefaultResponder(std::shared_ptr<HostResponder> responder);

    bool SessionOpen() const { return m_sessionOpen; }
    // The user the last pre-authentication accepted.
    bool SignedOn() const { return m_signedOn.has_value(); }

    // Answers to the tickets, file fetches, accounting and socket calls.
    ServiceScript& Services() { return m_services; }
    // The accounting tables kept and the posting requests written when no answer is scripted.
    AccountingHost& Accounting() { return m_accounting; }

    // The host's own files (the RMV documents of the transactions it completed): the
    // content of a file the company may fetch, or false when the host has none. Asked by
    // a file fetch that no scripted answer takes.
    using RemoteFileSource = std::function<bool(const QString& company, const QString& fileName, QByteArray& content)>;
    void SetRemoteFileSource(RemoteFileSource source) { m_remoteFiles = std::move(source); }
    bool RemoteFile(const QString& company, const QString& fileName, QByteArray& content) const
    {
        return m_remoteFiles && m_remoteFiles(company, fileName, content);
    }

private:
    HostSimConfig m_config;
    std::optional<SimUser> m_signedOn;
    bool m_sessionOpen = false;
    QQueue<ScriptedResult> m_script;
    bool m_messagePending = false;
    QString m_messageText;
    QHash<QByteArray, std::shared_ptr<HostResponder>> m_responders;
    std::shared_ptr<HostResponder> m_defaultResponder;
    ServiceScript m_services;
    AccountingHost m_accounting;
    RemoteFileSource m_remoteFiles;
};

} // namespace wirrel
