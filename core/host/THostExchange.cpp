/*
 * Runs a conversation with the host from open to close and works through replies, fresh or stored.
 * CreateParse has to succeed before Parse, or a member that relies on it, is used. RunSession then
 * opens the link and runs the caller's work, in which a header row is written, the request sent
 * and the reply header read, request by request. m_returnCode and m_gaveUp carry the outcome of
 * the last send to TellClerk, and m_firstHeader tells whether this session has written a header
 * row yet. The walk over stored replies is static and needs no session.
 */
#include "host/THostExchange.h"

#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/TParse.h"
#include "host/TdmKELBTbls.h"

#include "Wirrel.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>

#include <stdexcept>

namespace {

const QString TerminalCode = QStringLiteral("T03.");

// Relies on the library's link errors being one unbroken run of codes, 3 to 6.
bool IsLinkError(int code)
{
    return code >= wirrel::kUserAborted && code <= wirrel::kReceiveError;
}

} // namespace

THostExchange::THostExchange()
    : THostExchange(TRules())
{
}

THostExchange::THostExchange(TRules rules)
    : m_rules(rules)
{
}

THostExchange::~THostExchange() = default;

bool THostExchange::CreateParse()
{
    try {
        m_parse = std::make_unique<TParse>();
        m_parse->SetDateMode('L');
    } catch (const std::exception&) {
        // Also drops a codec that was made but failed to take the date mode, so Parse() cannot
        // hand it out.
        m_parse.reset();
        ShowMessageOk(QStringLiteral("Communications failed. Unable to create parse."), mtError);
        return false;
    }
    return true;
}

TParse& THostExchange::Parse() const
{
    // Stops a caller that skipped CreateParse, or ignored its false, before a null codec is used.
    if (!m_parse)
        throw std::logic_error("The host exchange has no codec.");
    return *m_parse;
}

int THostExchange::RunSession(QString& userId, const StatusLine& status, const std::function<void()>& work,
                              const std::function<void()>& afterClose)
{
    // Lives to the end of the function, so the closing steps and afterClose still run under it.
    HostExchangeGuard running;
    m_status = status;
    // Reset for each session: its first header row is appended even when this object has run a
    // session before.
    m_firstHeader = true;
    auto tell = [this](const QString& text) {
        if (m_status)
            m_status(text);
    };
    tell(QStringLiteral("Opening communications session."));
    m_openResult = WirrelKelbHostOpen(0, userId, Global ? Global->GetProductCode() : QString());
    // Stored whether or not the open succeeded, since the library may have changed userId.
    if (Global)
        Global->SetUserId(userId);
    // Shared by the normal way out and the error path. The status line is dropped before
    // afterClose runs, so no callback into the caller's window is kept beyond the session.
    auto close = [&] {
        tell(QStringLiteral("Closing communications session."));
        WirrelKelbHostClose();
        m_status = nullptr;
        if (afterClose)
            afterClose();
    };
    try {
        if (m_openResult == wirrel::kOpened && work)
            work();
    } catch (...) {
        // The library is closed before the error of the work travels on to the caller.
        close();
        throw;
    }
    close();
    return m_openResult;
}

void THostExchange::WriteCommHeader(db::Table& header, const TCommHeaderFields& fields)
{
    WriteCommHeaderRow(header, m_firstHeader, fields);
    // Reached only when the row was written. A failure throws past this line, so the next try
    // still counts as the first.
    m_firstHeader = false;
}

int THostExchange::SendReceive(QByteArray& buffer, quint16& length, const QString& kelbCode)
{
    m_gaveUp = false;
    // The library answers in the same buffer and length, so a resend needs its own copy of the
    // request.
    const QByteArray request = buffer;
    const quint16 requestLength = length;
    for (int attempt = 1;; ++attempt) {
        m_returnCode = WirrelKelbHostSendRcv(buffer, length, kelbCode, TerminalCode);
        if (m_status)
            QCoreApplication::processEvents();
        if (m_returnCode == wirrel::kReply || m_returnCode == wirrel::kHostText || IsLinkError(m_returnCode))
            break;
        // Comes before the attempt check, so the last odd answer is announced too: three of them
        // show three boxes unless the rules say None.
        if (m_rules.unexpectedCode != Notice::None)
            ShowMessageOk(QStringLiteral("Unexpected return code from Wirrel Send Receive. RC = ")
                              + QString::number(m_returnCode),
                          m_rules.unexpectedCode == Notice::Warning ? mtWarning : mtError);
        // Answers 0, 0, 0 end as code 4 with m_gaveUp set, while 0, 0, 1 end as an ordinary reply.
        // The flag tells this 4 from one the library returned itself.
        if (attempt >= MaxSendAttempts) {
            // The library keeps answering outside its codes: the link has failed.
            m_returnCode = wirrel::kCommunicationsFailure;
            m_gaveUp = true;
            break;
        }
        // The same request again, as it was before the library answered.
        buffer = request;
        length = requestLength;
    }
    if (m_rules.tellClerk)
        TellClerk(buffer);
    return m_returnCode;
}

void THostExchange::TellClerk(const QByteArray& buffer) const
{
    if (m_returnCode == wirrel::kHostText)
        ShowHostTextReply(buffer);
    else if (IsLinkError(m_returnCode) && (!m_gaveUp || m_rules.tellGivingUp))
        ShowHostLinkError(m_returnCode);
}

QString THostExchange::ReadReplyHeader(db::Table& header, const QByteArray& buffer, quint16 length) const
{
    return ReadReplyHeader(header, Parse(), buffer, length);
}

QString THostExchange::ReadReplyHeader(db::Table& header, TParse& parse, const QByteArray& buffer, quint16 length)
{
    // The row must be in edit before the parse writes into it, and Post then stores it.
    EditReplyHeader(header);
    ParseHostRecord(&header, nullptr, buffer, {}, parse, HostMapReplyHeader, length);
    header.Post();
    return header.FieldByName(QStringLiteral("Status"))->AsString();
}

void THostExchange::EditReplyHeader(db::Table& header)
{
    if (!header.Active())
        header.Open();
    if (header.IsEmpty())
        header.Append();
    else
        header.Edit();
}

void THostExchange::ReadReply(db::DataSet& row, int map, const QByteArray& buffer, quint16 length) const
{
    // Unlike the header, the row is neither opened nor made here: the caller must have it current.
    row.Edit();
    ParseHostRecord(nullptr, &row, buffer, {}, Parse(), map, length);
    row.Post();
}

QByteArray THostExchange::StoredReply(const db::DataSet& replies)
{
    const QByteArray record = TdmKELBTbls::ReadReplyRecord(replies);
    // BlobSize is held between 0 and the smaller of the record and the buffer. For a record of 300
    // bytes, 500 gives 300, 120 gives 120 and -1 gives 0.
    const int size = qBound(0, replies.FieldByName(QStringLiteral("BlobSize"))->AsInteger(),
                            int(qMin<qsizetype>(record.size(), HostRecordBufferSize)));
    return record.left(size);
}

quint16 THostExchange::LoadStoredReply(const db::DataSet& replies, QByteArray& buffer)
{
    const QByteArray reply = StoredReply(replies);
    // Clears what a longer earlier reply left behind. The replace then overwrites as many bytes as
    // it inserts, so the buffer keeps its full size.
    buffer.fill('\0', HostRecordBufferSize);
    buffer.replace(0, reply.size(), reply);
    return quint16(reply.size());
}

void THostExchange::DrainReplies(db::Table& replies, const std::function<bool(const db::Table&)>& wanted,
                                 const std::function<bool(db::Table&)>& apply)
{
    if (!replies.Active())
        replies.Open();
    replies.First();
    while (!replies.Eof()) {
        // Taken before apply runs, because a deletion changes both the position and the count.
        const bool last = replies.RecNo() == replies.RecordCount();
        // Next is called only for a row that stays. After a deletion the following row is already
        // current: when B of A, B, C is deleted, C comes up by itself and Next would skip it.
        if (!wanted(replies) || !apply(replies)) {
            replies.Next();
            continue;
        }
        // Deleting the last row leaves the one before it current, which has had its turn.
        if (last)
            break;
    }
}

void THostExchange::WalkReplies(db::Table& replies, QByteArray& buffer,
                                const std::function<bool(const db::Table&)>& wanted, const ReplyApply& apply,
                                ReplyJob job)
{
    DrainReplies(replies, wanted, [&](db::Table& row) {
        // One buffer serves the whole walk and is refilled for each row, so apply must not count
        // on bytes from an earlier reply.
        const quint16 length = LoadStoredReply(row, buffer);
        if (job == ReplyJob::AsItComes)
            return apply(row, length);
        // Begins after the reply is loaded and spans apply and the commit. An error in apply skips
        // the commit, but an answer of false does not: what apply wrote is kept and the row stays.
        db::Transaction reply(row.GetDatabase());
        const bool deleted = apply(row, length);
        reply.Commit();
        return deleted;
    });
}
