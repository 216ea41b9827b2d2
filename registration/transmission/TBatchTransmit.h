#pragma once
// The transmission of every selected registration of the transaction list in one host
// session, one after the other; the stored replies are applied once the Communications
// dialog has closed.
//
// Inside the dialog each selected row is packed, marked "B" (StatDate today) and sent.
// A reply is stored in COMMREGT under the list's sort value of the row, so the replies
// are applied in that order (then Control). Host status "2" or "A", a host text (2) or a
// user abort (3) put the row's previous status back and end the batch; a link failure
// (4, 5, 6) leaves the row in "B" and ends it. Each reply is applied as one job: its
// messages, its inventory and the registration are stored together or not at all.
//
// A selected imported QFV deal (DMSCode "QFV", Flag1 "I") is sent only when the
// insurance verification of the inquiry services succeeds for it; the verifications run
// before the dialog opens, as each is a host exchange of its own. A row that fails keeps
// its status; the verification has told the clerk why.
//
//   TBatchTransmit batch(listDataSet, registrationTable, Global->GetRegtSort());
//   batch.Run();                                // HostExchangeActive set while it runs

#include "TTransRegt.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TfrmCommInfo;
class TParse;

namespace db {
class Database;
class DataSet;
class Table;
} // namespace db

class TBatchTransmit {
public:
    // list: the rows of the transaction list (CompanyID, Control, Selected and the sort
    // columns); regt: the MAREGT table; sort: the list's sort (0 Control, 1 FullName,
    // 2 PlateNo, 3 StickerNo, anything else no sort value).
    TBatchTransmit(db::DataSet& list, db::DataSet& regt, int sort);
    ~TBatchTransmit();
    TBatchTransmit(const TBatchTransmit&) = delete;
    TBatchTransmit& operator=(const TBatchTransmit&) = delete;

    // The whole batch.
    void Run();
    // Told the progress text while the replies are applied ("Processing control number
    // C0000001"); the list shows it in its second status panel.
    void SetOnProgress(std::function<void(const QString&)> onProgress) { m_onProgress = std::move(onProgress); }
    // The steps inside the Communications dialog.
    void TransmitSelected(TfrmCommInfo& dialog);
    // The selected rows one by one inside the open session.
    void SendSelected(TfrmCommInfo& dialog);
    void SendReceiveOne();
    // The list's sort value of the registration's current row.
    QString SortValue() const;

    int OpenResult() const { return m_trans.OpenResult(); }
    int ReturnCode() const { return m_returnCode; }
    const QString& HostStatus() const { return m_hostStatus; }

    // What the batch prints for the registrations it completed: the pull tickets; the RMV
    // documents when a renewal is among them; for the other transactions the RMV
    // documents again when the company prints the full RMV-1, else the fee notes. data:
    // the registrations' database (MAREGT).
    static void PrintCompleted(const std::shared_ptr<db::Database>& data, const QStringList& controls);

private:
    // Verifies the insurance of each selected imported QFV deal (DMSCode "QFV", Flag1
    // "I"); the rows whose verification failed are remembered and not sent.
    void VerifyImportedInsurance();
    bool NeedsInsuranceVerification() const;
    static QString RowKey(int companyId, const QString& control);
    void ApplyReplies();
    void ApplyReply(db::Table& replies, QStringList& documents, QStringList& errorReports);
    void RestoreStatus();
    bool LocateRegistration(int companyId, const QString& control);

    db::DataSet& m_list;
    db::DataSet& m_regt;
    int m_sort;
    // The packing, sending and reply application shared with the single transmission.
    TTransRegt m_trans;
    int m_returnCode = 0;
    QString m_hostStatus = QStringLiteral("0");
    QString m_previousStatus;
    // The rows (RowKey) whose insurance verification failed.
    QSet<QString> m_unverified;
    std::function<void(const QString&)> m_onProgress;
};
