#pragma once
// A QJV dealer-management system on a loopback port, answering the accounting socket
// dialogue in a thread of its own (the tests' DMS, and the demo's through kelbqjvdmssim): every message ends with ETX and gets one reply that
// ends with ETX. It accepts the user, opens a journal entry on the header, and on the
// detail either accepts the entry or rejects it with error messages; it can also drop the
// connection after a header, answer without ETX, answer with more than 1 MB or answer
// every message with nothing but ETX.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <atomic>

class QjvDmsSimulator : public QThread {
public:
    enum class Mode { Success, RejectEntry, DropAfterHeader, NoEtx, Oversized, EmptyReplies };

    QjvDmsSimulator();
    ~QjvDmsSimulator() override;

    // Starts listening on the loopback port (0: any free one); the port it listens on (0
    // when it could not).
    quint16 Start(quint16 port = 0);
    void SetMode(Mode mode) { m_mode = mode; }
    // The root element of every message received, in order (e.g. "StartWIP").
    QList<QByteArray> Received() const;
    // The whole messages received.
    QList<QByteArray> Messages() const;

protected:
    void run() override;

private:
    QByteArray Answer(const QByteArray& message, bool& drop);

    std::atomic<Mode> m_mode{Mode::Success};
    std::atomic<quint16> m_port{0};
    quint16 m_wantedPort = 0;
    mutable QMutex m_lock;
    QList<QByteArray> m_messages;
    int m_entries = 0;
};
