#pragma once
// A raw socket to a dealer-management system for the library's socket calls: loopback
// addresses only (the DMS stand-ins run on this machine). A read waits for the end
// delimiter up to its time-out and takes no more than kDmsReplyLimit bytes.

#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

namespace wirrel {

constexpr qsizetype kDmsReplyLimit = 1024 * 1024;

class DmsSocket {
public:
    DmsSocket();
    ~DmsSocket();
    DmsSocket(const DmsSocket&) = delete;
    DmsSocket& operator=(const DmsSocket&) = delete;

    bool Open(const QString& address, int port, int timeoutMs);
    bool IsOpen() const;
    bool Write(const QByteArray& bytes, int timeoutMs);
    // The reply up to (without) the delimiter; false when the socket closes first, the
    // time runs out or the reply grows past the limit.
    bool ReadUntil(char delimiter, int timeoutMs, QByteArray& reply);
    void Close();

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_pending;
};

} // namespace wirrel
