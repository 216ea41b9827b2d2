#pragma once
// The simulator's answer to the registration exchanges: REGT (every transaction type
// but renewals and document destruction), RENC (renewals, transaction type "S") and
// DDOC (document destruction, transaction type "D"). The request is read by the
// columns of the registration request layout, the reply is written by those of the
// registration reply and the reply header layouts.
//
// What the host checks, each finding one numbered message "SSFFE text" (SS and FF: the
// section and field of the column in the request; at most ten messages):
// - the transaction type is one of CP, NA, S, TA, NR, LR, DR, RI, L, LS (REGT or RENC)
//   or D (DDOC), and belongs to the record type;
// - the required columns of the transaction type are not empty (table in the source);
// - a transaction of the renewal family (S, CP, LR, DR, RI) is not on a plate the RMV
//   holds back (the simulator's data holds one: plate "HOLD1", unpaid excise);
// - a VIN, when given, passes the check digit test (VinCheck.h);
// - a plate type (PlateTypeColor: the text before "/", its first three characters),
//   when given, is one of PAS, PAN, PEV, CON, COR, COV, LVN, MCN, TRN, TRR;
// - REGT and RENC: the dealer number is not empty and has at most 9 characters;
// - DDOC: the From date (InsCoEffDate) is not after the To date (InsCoExpDate).
//
// The reply sends the request's columns back in their reply places, with the header
// status and processing date, and:
// - status "1" and the messages when a check failed;
// - otherwise status "2R" and one message "0107R ..." when the request's header status
//   is "R" (the record asks to be reserved);
// - otherwise status "0" with a validated transaction key and, by transaction type, the
//   title, registration and plate transfer fees, the months of registration, the plate
//   issue date (today) and expiry date (the last day of the month that many months on).
//
// A test scripts the next replies: a status ("2", "A", "3", "9", or any other, "0"
// included) and forced message lines. Return codes and host texts are scripted on the
// simulator itself (HostSimulator::PushResult).

#include "HostResponder.h"
#include "HostSimulator.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QQueue>
#include <QSet>
#include <memory>

namespace wirrel {

class LayoutRecord;

// One scripted reply: the status to send instead of the checked one (empty: the
// checked one), and message lines to send after the checks' own.
struct ScriptedReply {
    QByteArray status;
    QList<QByteArray> messages;
};

class RegistrationResponder : public HostResponder {
public:
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;

    // The next reply, one per call in order.
    void ScriptNext(const ScriptedReply& scripted);
    void ScriptNextStatus(const QByteArray& status, const QList<QByteArray>& messages = {});
    void ClearScript();
    qsizetype ScriptedCount() const { return m_script.size(); }

    // The moment the host works at; an invalid one (the default) is the system clock.
    void SetClock(const QDateTime& now) { m_now = now; }

    // The control numbers of the registrations this host completed (status "0").
    const QSet<QByteArray>& Completed() const { return m_completed; }
    // The reply with which the host completed a registration; empty when it did not.
    QByteArray CompletedReply(const QByteArray& control) const { return m_completedReplies.value(control); }
    const QHash<QByteArray, QByteArray>& CompletedReplies() const { return m_completedReplies; }
    // The host's RMV document "<control>-<document code>.pdf" of a completed
    // registration: a one-page PDF naming the document and the control number. False
    // for any other name.
    bool RmvDocument(const QString& fileName, QByteArray& content) const;

    // The message lines a request draws from the checks (empty: it passes).
    QList<QByteArray> Check(const LayoutRecord& request) const;

private:
    QDateTime Now() const;
    void FillCompletion(const LayoutRecord& request, LayoutRecord& reply, const QDateTime& now);

    QQueue<ScriptedReply> m_script;
    QDateTime m_now;
    int m_keySequence = 0;
    QSet<QByteArray> m_completed;
    QHash<QByteArray, QByteArray> m_completedReplies;
};

// The host's answer to a recover request (RCVR): the registration of the request's
// control number as this host completed it, the registration reply with status "0R";
// a control number it never completed gets status "1" and "NO RECORD FOUND".
class RecoverResponder : public HostResponder {
public:
    explicit RecoverResponder(std::weak_ptr<RegistrationResponder> registrations)
        : m_registrations(std::move(registrations))
    {
    }
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;

private:
    std::weak_ptr<RegistrationResponder> m_registrations;
};

// The host's answer to the completed-transaction list (RLST): the control numbers of the
// registrations this host completed for the request's company code (CompanyCode) and
// processed from FromDate to ToDate (yyyymmdd), in order of control number, a page at a
// time: each reply carries at most PageSize() of them in ControlBlob (8 characters each,
// ended by "*"); status "4" with the continuation key in RegCertFee (the position of the
// next page) while more are left, "0" with the last page, "3" when there are none.
class ListResponder : public HostResponder {
public:
    explicit ListResponder(std::weak_ptr<RegistrationResponder> registrations)
        : m_registrations(std::move(registrations))
    {
    }
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override;

    static constexpr int DefaultPageSize = 255;
    void SetPageSize(int size) { m_pageSize = size > 0 ? size : DefaultPageSize; }
    int PageSize() const { return m_pageSize; }

private:
    std::weak_ptr<RegistrationResponder> m_registrations;
    int m_pageSize = DefaultPageSize;
};

// Installs one registration responder for REGT, RENC and DDOC on a simulator, makes it
// the source of the host's RMV documents, of the answers to recover requests (RCVR) and of
// the completed-transaction list (RLST), and returns it for scripting.
std::shared_ptr<RegistrationResponder> InstallRegistrationResponders(HostSimulator& simulator);

} // namespace wirrel
