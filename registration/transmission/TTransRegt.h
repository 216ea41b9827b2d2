#pragma once
// The transmission of one registration row to the host and the application of the
// host's answer to it.
//
// Inside the Communications dialog the transmitter opens a host session, writes the
// exchange header (COMMHDR), packs the row and encodes it with the request map, sends it
// and stores the reply in COMMREGT. Once the dialog has closed it parses each stored
// reply of this station into the row, sets the registration's status from the host
// status, keeps the host's messages in MAREGMSG, counts plates, decals and sleeves out
// of the inventory, copies the host-returned values into the row, writes a completed
// imported deal back, prints, and tells the clerk about the statuses that need a word.
//
// Every caller follows one order (TransmitRegistration does it):
//
//   row in its final state, posted;
//   HostExchangeGuard exchange;                // HostExchangeActive while it runs
//   TTransRegt transmitter(row);
//   transmitter.ClearReplyQueue();
//   transmitter.Transmit();                    // freed also when an error escapes
//
// Status of the registration by host status: "0" complete "Z" (StatDate today,
// BundleDate the zero date), "2R" reserved "R" (StatDate today), "1" with a validated
// transaction key "V" (StatDate kept), "1" without one back to "A" with the reply
// undone but for the host's own columns (StatDate today, Validated false); any other
// status leaves it. A document-destruction reply sets Validated (and "Z" on "0").
//
// An exchange that applies no reply (a failed open, return codes 2 to 6, host status "2"
// or "A", a reply for another control number) leaves the row as it was posted: the
// packing for the host is cancelled, never posted later.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TfrmCommInfo;
class THostExchange;

namespace db {
class DataSet;
class Table;
} // namespace db

class TTransRegt {
public:
    // On the current row of a dataset of the MAREGT layout (the caller's own cursor).
    explicit TTransRegt(db::DataSet& regt);
    ~TTransRegt();
    TTransRegt(const TTransRegt&) = delete;
    TTransRegt& operator=(const TTransRegt&) = delete;

    // Deletes this station's stored replies (COMMREGT).
    void ClearReplyQueue();
    // The whole transmission of the current row.
    void Transmit();

    // The exchange the steps below run on (the single transmission's own or the batch's);
    // null once it has ended.
    void SetExchange(THostExchange* exchange) { m_exchange = exchange; }
    // The host session inside the Communications dialog (its open result kept in
    // OpenResult): the single transmission's row sent; closing it refreshes the message
    // panel.
    void Exchange(TfrmCommInfo& dialog);
    // The same session with the caller's work inside it (the batch's rows).
    void RunSession(TfrmCommInfo& dialog, const std::function<void()>& work);
    void WriteCommHeader();
    // The record of the current row: the exchange header written, the row packed for the
    // host (left in edit state) and its record built into the send buffer. False when the
    // record does not fit the host buffer (it is never sent cut).
    bool PackRecord();
    // How the batch's SendReceive differs: it keeps its replies under the list's sort
    // value, and puts the row's previous status back when the host refuses the record
    // (host status "2" or "A", a host text, a user abort; before the clerk is told).
    struct TSendReceiveHooks {
        QString sortValue;
        std::function<void()> onRefused;
    };
    // Sends the packed record (THostExchange::SendReceive, resent while the library
    // answers outside its codes) and keeps the answer: a reply's header is parsed into
    // COMMHDR (its Status is the host status) and the reply stored in COMMREGT unless the
    // host status is "2" or "A"; a host text (2) is shown, a link failure (3 to 6) told,
    // also when the exchange gave up.
    void SendReceive(const TSendReceiveHooks& hooks = {});

    // How the two transmissions apply a reply: the single one keeps the document types
    // with the host's own columns of a refused reply and counts out temporary sleeves;
    // the batch does neither.
    enum class TReplyRoad { Single, Batch };
    // One stored reply (the COMMREGT table is on it) applied to the current row as one
    // job: the host's messages, the inventory counted out and the registration are stored
    // together or not at all, and the reply is deleted once applied. A reply naming
    // another registration changes nothing of this one: it is deleted and the clerk told.
    // A completed imported deal is written back after the job. An error passes to the
    // caller, with documents and errorReports as they were.
    void ApplyReply(db::Table& replies, QStringList& documents, QStringList& errorReports, TReplyRoad road);

    // The message handler of the reply's message fields: stores each text that is not
    // empty in the next Msg column of the registration's MAREGMSG row.
    void StoreHostMessage(const QByteArray& text, int length);
    // Deletes the MAREGMSG row of the registration and sets the message counter to 0.
    void ClearMessages(int companyId, const QString& control);
    // True when MAREGMSG holds a row for the control number of the active company.
    bool FindMessages(const QString& control);
    bool IsDocDestructionReply() const;
    // "Network Access Temporarily Unavailable.", or for host status "2R" the stored
    // messages of the registration when it has any; an error box.
    void ShowNetworkMessage();
    void PrintCompleted(const QStringList& controls);
    void PrintErrorReports(const QStringList& controls);

    // What the exchange ended with.
    int OpenResult() const { return m_openResult; }
    int ReturnCode() const { return m_returnCode; }
    const QString& HostStatus() const { return m_hostStatus; }
    int MessageCount() const { return m_messageCount; }

private:
    void ApplyStatus(const QString& status, QStringList& documents, QStringList& errorReports, TReplyRoad road);
    // The host status of the reply applied to the row in edit state (both transmissions):
    // "0" completes it and counts its items out of the inventory, "2R" reserves it, "1"
    // marks a validated transaction key "V" or else undoes the reply but for the host's
    // own columns; then the host-returned values, unless a key was validated. The control
    // number goes to documents (completed or validated) or errorReports (a message asked
    // for one).
    void ApplyHostStatus(const QString& status, QStringList& documents, QStringList& errorReports, TReplyRoad road);
    // The plate, sleeves and decal of a completed registration; without issueSleeves (the
    // batch) a new registration counts out its plate only, whatever the plate type.
    void IssueInventory(bool issueSleeves);
    // Keeps the host's reply for this row (replacing an earlier one of the same station,
    // sort value, record type and instance); the single transmission has no sort value.
    void StoreReply(const QByteArray& reply, quint16 length, const QString& sortValue, int instance);
    // Leaves the row as it was last posted when it is still being edited.
    void CancelPendingEdit();
    QString CompanyKelbCode() const;
    bool CompanyCompL2() const;

    db::DataSet& m_regt;
    // The exchange of the transmission in progress (the single one's or the batch's).
    THostExchange* m_exchange = nullptr;
    QByteArray m_buffer;
    quint16 m_length = 0;
    int m_returnCode = 0;
    int m_openResult = -1;
    QString m_hostStatus = QStringLiteral("0");
    int m_instance = 0;
    // The row was put in edit state by the packing for the host and not yet posted.
    bool m_packedByUs = false;

    // The exchange's record type and control number as sent.
    QString m_recordType;
    QString m_sentControl;
    // The reply being applied: its control number, its record type, and whether one of
    // its messages asks for an error report.
    QString m_replyControl;
    QString m_replyType;
    bool m_errorReport = false;
    int m_messageCount = 0;
};

// A completed row goes back to the import staging table only when it came from an
// import: Flag1 "I" on a row of a family the import brings in. The renewal family's rows
// are made by its wizard only, and its dialog sets Flag1 "I" when the VIN was changed in
// it: such a row never goes to the staging table.
bool IsImportedDeal(const db::DataSet& regt);

// The calling order of every Transmit on the row: HostExchangeActive set, the
// transmitter created, ClearReplyQueue, Transmit, the transmitter freed and the flag
// cleared, also when an error escapes (it passes on to the caller).
void TransmitRegistration(db::DataSet& regt);
