#pragma once
// The framing between the library and the simulator program over TCP: each message is a
// 32-bit big-endian payload length followed by the payload, a QDataStream of the
// command, a code, a list of texts and a byte block. One request and one reply per
// connection.
//
// Commands (texts of the request -> code and texts of the reply):
//   PreAuthenticate  company, user, password -> 1, user, name, last password
//                                             or 0, the host's refusal text
//   Open             user                    -> open result, user
//   Close            -                       -> 0
//   SendRcv          company, terminal; data = request record
//                                            -> result, host text; data = reply record
//   MessagePending   -                       -> 1/0
//   TakeMessages     -                       -> 0, message text
//   UpdatePw         company, application id -> result
//   Ticket           ticket name             -> 0, ticket (empty: none)
//   GetFile          address                 -> 1 and data = the file, or 0 (not served)
//   FileDateTime     address                 -> 0, date-time text (empty: not served)
//   RemoteFile       company, file name      -> remote-file status; data = the file

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wirrel {

struct HostMessage {
    QString command;
    qint32 code = 0;
    QStringList texts;
    QByteArray data;
};

class HostFrame {
public:
    // Longest payload either side accepts (a fetched file travels whole in one frame).
    static constexpr quint32 kMaxPayload = 16 * 1024 * 1024;

    enum class State { Incomplete, Complete, Invalid };

    static QByteArray Encode(const HostMessage& message);
    // Takes one whole frame off the front of buffer into message.
    static State Take(QByteArray& buffer, HostMessage& message);
};

} // namespace wirrel
