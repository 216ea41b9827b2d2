#include "HostFrame.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace wirrel {
namespace {

constexpr int kLengthSize = 4;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray HostFrame::Encode(const HostMessage& message)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << message.command << message.code << message.texts << message.data;
    }
    QByteArray frame(kLengthSize, '\0');
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

HostFrame::State HostFrame::Take(QByteArray& buffer, HostMessage& message)
{
    if (buffer.size() < kLengthSize)
        return State::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxPayload)
        return State::Invalid;
    if (buffer.size() < kLengthSize + static_cast<qsizetype>(length))
        return State::Incomplete;

    const QByteArray payload = buffer.mid(kLengthSize, length);
    buffer.remove(0, kLengthSize + length);
    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    HostMessage read;
    in >> read.command >> read.code >> read.texts >> read.data;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return State::Invalid;
    message = read;
    return State::Complete;
}

} // namespace wirrel
