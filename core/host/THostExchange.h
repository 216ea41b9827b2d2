#pragma once
// One exchange with the host, as every caller runs it: the codec in date mode "L", the
// session (open, the work, close), the exchange header of each request, the
// send-receive with its bounded resend, the reply header, and the walk over the replies
// stored for later.
//
//   THostExchange exchange({THostExchange::Notice::Warning});
//   if (!exchange.CreateParse())
//       return;                                  // the clerk has been told
//   RunCommDialog([&](TfrmCommInfo& dialog) {
//       exchange.RunSession(HostUserId, StatusLineOf(dialog), [&] {
//           exchange.WriteCommHeader(header, {kelbCode, QStringLiteral("REGT"), control, {}});
//           ... BuildHostRecord(..., exchange.Parse(), ...) ...
//           dialog.SetStatus(...);
//           if (exchange.SendReceive(buffer, length, kelbCode) == wirrel::kReply)
//               status = exchange.ReadReplyHeader(header, buffer, length);
//       }, [] { RefreshTheMessagePanel(); });
//   });
//   if (exchange.OpenResult() != wirrel::kOpened)
//       ShowHostLinkError(exchange.OpenResult());
//
// The host library answers a send with 1 (a reply), 2 (a text of the host), 3 to 6 (the
// user cancelled, the link failed); any other answer means "send again". The same
// request then goes out again, at most MaxSendAttempts times in all; after that the
// exchange gives up as a communications failure.

#include "host/CommHeaderWrite.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TParse;

namespace db {
class DataSet;
class Table;
} // namespace db

class THostExchange {
public:
    // The most times one request is sent while the host library answers outside its codes.
    static constexpr int MaxSendAttempts = 3;

    // How the clerk hears of an answer outside the library's codes: not at all, or
    // "Unexpected return code from Wirrel Send Receive. RC = " and the code in a warning
    // or an error box.
    enum class Notice { None, Warning, Error };

    struct TRules {
        Notice unexpectedCode = Notice::None;
        // Giving up after MaxSendAttempts is told as the link error "Communications
        // failure."; without it nothing more is said.
        bool tellGivingUp = true;
        // Host texts and link errors are shown by SendReceive; without it the caller
        // reports them itself (TellClerk shows them later, or it words them its own way).
        bool tellClerk = true;
    };

    // Receives the progress texts of the session ("Opening communications session.").
    using StatusLine = std::function<void(const QString& text)>;

    // Silent resends, then the link error; host texts and link errors shown.
    THostExchange();
    explicit THostExchange(TRules rules);
    ~THostExchange();
    THostExchange(const THostExchange&) = delete;
    THostExchange& operator=(const THostExchange&) = delete;

    // The codec in date mode "L". False, after "Communications failed. Unable to create
    // parse." in an error box, when it cannot be made.
    [[nodiscard]] bool CreateParse();
    // The codec; CreateParse must have succeeded.
    TParse& Parse() const;

    // The session: HostExchangeActive is set; "Opening communications session."; the host
    // library opens for userId (which it may change: the new one is stored as the
    // program's user); when that succeeded, the work runs. Then, in every case, the
    // failed open and an error of the work included (which passes on), "Closing
    // communications session.", the library closes and afterClose runs. With a status
    // line (an exchange inside the Communications dialog) pending window events also run
    // after each send, so the window keeps painting. The result is the open's.
    int RunSession(QString& userId, const StatusLine& status, const std::function<void()>& work,
                   const std::function<void()>& afterClose = {});
    // The open's result of the last session (-1 before one).
    int OpenResult() const { return m_openResult; }

    // The header row of the next request (WriteCommHeaderRow): the first of a session
    // appends, every later one replaces the row of the request before.
    void WriteCommHeader(db::Table& header, const TCommHeaderFields& fields);

    // Sends the request (the first `length` bytes of buffer) under the company's KELB code
    // and terminal "T03.". On 1 buffer and length hold the reply; on 2 the buffer holds
    // the host's text. Any other answer outside 1 to 6 is announced by the rules and the
    // same request sent again; after MaxSendAttempts the result is 4 (communications
    // failure). The result is the library's code.
    int SendReceive(QByteArray& buffer, quint16& length, const QString& kelbCode);
    // The result of the last SendReceive, and whether it gave up.
    int ReturnCode() const { return m_returnCode; }
    bool GaveUp() const { return m_gaveUp; }
    // Tells the clerk what the last SendReceive ended with: the host's text for 2 (from
    // buffer), the link error for 3 to 6 (not for giving up unless the rules say so);
    // nothing for a reply.
    void TellClerk(const QByteArray& buffer) const;

    // The reply's exchange header (layout 0) parsed into the header table's one row: the
    // table is opened when it is not, the row made when it has none, put in edit and
    // posted. The result is its Status as it stands.
    QString ReadReplyHeader(db::Table& header, const QByteArray& buffer, quint16 length) const;
    static QString ReadReplyHeader(db::Table& header, TParse& parse, const QByteArray& buffer, quint16 length);
    // The header table's one row in edit, opened or made as above, for a reply whose
    // layout fills the header and its data in one parse; the caller posts it.
    static void EditReplyHeader(db::Table& header);
    // The reply parsed with layout `map` into the current row of `row`, which is put in
    // edit and posted (a request row that takes its own answer).
    void ReadReply(db::DataSet& row, int map, const QByteArray& buffer, quint16 length) const;

    // The reply record kept in the current row of a reply table (COMM or COMMREGT):
    // BlobSize bytes of it, never more than it holds or than a buffer takes.
    static QByteArray StoredReply(const db::DataSet& replies);
    // The stored reply in a zeroed buffer of HostRecordBufferSize bytes; its length.
    static quint16 LoadStoredReply(const db::DataSet& replies, QByteArray& buffer);
    // Walks a reply table from its first row: each row `wanted` takes is handed to `apply`,
    // which answers true when it deleted the row (the next one is then current); any other
    // row is passed over.
    static void DrainReplies(db::Table& replies, const std::function<bool(const db::Table&)>& wanted,
                             const std::function<bool(db::Table&)>& apply);

    // How a walk over stored replies applies each one: as it comes, or each in one write
    // transaction of the reply table's database (a reply is applied whole, its row
    // deleted with it, or after an error, which passes on, not at all and stays stored).
    // A reply whose applying shows a window runs as it comes: no other station waits on
    // a clerk.
    enum class ReplyJob { AsItComes, OneTransaction };
    // Receives the reply row, its record loaded into the walk's buffer and the record's
    // length; answers true when it deleted the row.
    using ReplyApply = std::function<bool(db::Table& replies, quint16 length)>;
    // DrainReplies over the rows `wanted` takes, each row's stored reply loaded into
    // buffer (LoadStoredReply) before apply runs.
    static void WalkReplies(db::Table& replies, QByteArray& buffer, const std::function<bool(const db::Table&)>& wanted,
                            const ReplyApply& apply, ReplyJob job);

private:
    TRules m_rules;
    std::unique_ptr<TParse> m_parse;
    StatusLine m_status;
    int m_openResult = -1;
    int m_returnCode = 0;
    bool m_gaveUp = false;
    bool m_firstHeader = true;
};
