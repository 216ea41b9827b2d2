#pragma once

#include "RegtModule.h"
// The recover list: control numbers (MARECOVR rows of the active company) sent to the
// host one by one inside the Communications dialog; the host answers each with the
// registration as it knows it, and the answer rebuilds the registration row with its
// status, the host's messages and the inventory marks of its plate and decal; the
// outcome is written beside each control number (Msg1).
//
// The Recover List window drives it; the completed-deal report refills its list table
// MAREGTLST through it without a window:
//
//   TRecoverList recover(*dmPELLOXRegt);
//   recover.Open();
//   recover.RefillList(controls);   // list mode: only MAREGTLST is rebuilt
//   recover.Close();
//
// In list mode the answers go into MAREGTLST and nothing else of the registration side
// or the inventory changes; otherwise into MAREGT, MAREGMSG and the inventory.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class TdmPELLOXRegt;
class TEncTable;
class TParse;
class THostExchange;
class TfrmCommInfo;
namespace db {
class DataSet;
class Table;
} // namespace db

class TRecoverList {
public:
    explicit TRecoverList(TdmPELLOXRegt& regt);
    ~TRecoverList();
    TRecoverList(const TRecoverList&) = delete;
    TRecoverList& operator=(const TRecoverList&) = delete;

    // Deletes the rows finished in an earlier run (Msg1 not "Ready") and opens the list's
    // cursor.
    void Open();
    void Close();

    // The control numbers of typed or pasted lines as the list takes them: trimmed, in
    // upper case, cut to the column's 8 characters; blank lines and repeats left out.
    static QStringList CleanControlList(const QStringList& lines);
    // Deletes every row from the current one to the end and appends one row per control
    // number (cleaned as above) in list order.
    void LoadControlList(const QStringList& controls);

    // List mode: the answers rebuild MAREGTLST rows instead of MAREGT rows.
    void SetListMode(bool on) { m_listMode = on; }
    bool ListMode() const { return m_listMode; }

    // Sends every row and rebuilds the answered registrations (see the file comment).
    void Transmit();
    // LoadControlList, list mode and Transmit: the completed-deal report's refill.
    void RefillList(const QStringList& controls);

    // Each control number of the active company's list with its outcome, in key order.
    QList<QPair<QString, QString>> Outcomes() const;

    // Receives the status-line texts of a run ("Processing control number ...").
    void SetStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }

    // The outcome of a rebuilt registration: its status word and "Registration
    // Successfully Recovered.".
    static QString RecoveredText(const QString& status);

private:
    void SettlePendingEdit();
    void SendLoop(TfrmCommInfo& dialog, THostExchange& exchange);
    void WriteCommHeader(THostExchange& exchange, const QString& control);
    void SendReceive(THostExchange& exchange, quint16 length, const QString& control);
    void Classify(TParse& parse);
    void Rebuild(TParse& parse);
    // The reply's control number, told on the status line.
    void NoteReply(const db::Table& replies);
    static bool IsRecoverReply(const db::Table& replies);
    // One recovered registration from its reply in the buffer into the target row.
    void ApplyRecovered(db::Table& header, TEncTable& target, TParse& parse, quint16 length);
    void StoreMessage(const QByteArray& text, int length);
    void FixInventory(db::DataSet& target, const QString& newStatus);
    void LookUpDecal(db::DataSet& target);
    void AppendToOutcome(int companyId, const QString& control, const QString& text);
    void Status(const QString& text) const;
    TEncTable& Target() const;

    TdmPELLOXRegt& m_regt;
    QByteArray m_buffer;
    QStringList m_inventoryProblems;
    QString m_hostStatus;
    int m_returnCode = 0;
    int m_openResult = -1;
    bool m_listMode = false;
    int m_messageCount = 0;
    QString m_replyControl;
    std::function<void(const QString&)> m_status;
};
