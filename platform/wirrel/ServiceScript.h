#pragma once
// The host's answers to the calls beside the host exchange: service tickets, file fetches
// from the maker's file server, accounting tables and postings, and raw socket transfers.
// A test scripts them per call by the call's name; a call without a scripted answer gets
// the simulator's standing answer ("not available": no ticket, no file, no table, no
// connection).

#include <QByteArray>
#include <QHash>
#include <QQueue>
#include <QString>

namespace wirrel {

// One scripted answer to one call.
struct ServiceAnswer {
    // The call's result: a remote-file status (200 fetched), an accounting result (0 or
    // less done, 1 processing error, 2 or 3 application error) or, for the calls that
    // answer true or false, non-zero for true.
    int code = 0;
    // The ticket, the fetched file's date-time, or the accounting error text.
    QString text;
    // The bytes a fetch or a socket read writes into the caller's file.
    QByteArray content;
};

class ServiceScript {
public:
    // Queues an answer for the next call of that name (e.g. "WirrelGetRemoteFile").
    void Push(const QString& callName, const ServiceAnswer& answer);
    // The next scripted answer of the call, taken off the queue; false when none waits.
    bool Take(const QString& callName, ServiceAnswer& answer);
    qsizetype Count(const QString& callName) const;
    void Clear();

    // The bytes the last WirrelSocketWriteFromFileDelim sent.
    QByteArray LastSocketWrite() const { return m_lastSocketWrite; }
    void SetLastSocketWrite(const QByteArray& bytes) { m_lastSocketWrite = bytes; }

private:
    QHash<QString, QQueue<ServiceAnswer>> m_answers;
    QByteArray m_lastSocketWrite;
};

} // namespace wirrel
