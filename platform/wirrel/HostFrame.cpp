#include "HostFrame.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace wirrel {
namespace {

constexpr int kLengthSize = 4;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// A text or byte block written as null: its length field holds this value.
constexpr quint32 kNullLength = 0xFFFFFFFFu;

// Reads the payload field by field as QDataStream wrote it (big-endian). Every length and
// count is weighed against the bytes still unread before anything is reserved, so a frame
// that claims more than it carries is refused instead of allocated for.
class PayloadReader {
public:
    explicit PayloadReader(const QByteArray& payload) : m_payload(payload) {}

    bool ReadUInt32(quint32& value)
    {
        if (Left() < 4)
            return false;
        value = qFromBigEndian<quint32>(m_payload.constData() + m_pos);
        m_pos += 4;
        return true;
    }

    bool ReadString(QString& text)
    {
        quint32 bytes = 0;
        bool null = false;
        if (!ReadLength(bytes, null) || bytes % 2 != 0)
            return false;
        if (null) {
            text = QString();
            return true;
        }
        const qsizetype units = static_cast<qsizetype>(bytes / 2);
        text.resize(units);
        const char* from = m_payload.constData() + m_pos;
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(qFromBigEndian<quint16>(from + 2 * i));
        m_pos += bytes;
        return true;
    }

    bool ReadStringList(QStringList& texts)
    {
        quint32 count = 0;
        if (!ReadUInt32(count))
            return false;
        // Each entry takes at least its 4-byte length.
        if (count > Left() / 4)
            return false;
        texts.clear();
        texts.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            QString text;
            if (!ReadString(text))
                return false;
            texts.append(text);
        }
        return true;
    }

    bool ReadBytes(QByteArray& data)
    {
        quint32 bytes = 0;
        bool null = false;
        if (!ReadLength(bytes, null))
            return false;
        data = null ? QByteArray() : m_payload.mid(m_pos, bytes);
        m_pos += bytes;
        return true;
    }

    bool AtEnd() const { return m_pos == m_payload.size(); }

private:
    // The length field of a text or byte block: null (no bytes follow), or a length that
    // the bytes still unread hold.
    bool ReadLength(quint32& bytes, bool& null)
    {
        if (!ReadUInt32(bytes))
            return false;
        null = bytes == kNullLength;
        if (null)
            bytes = 0;
        return bytes <= Left();
    }

    quint32 Left() const { return static_cast<quint32>(m_payload.size() - m_pos); }

    const QByteArray& m_payload;
    qsizetype m_pos = 0;
};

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
    PayloadReader in(payload);
    HostMessage read;
    quint32 code = 0;
    if (!in.ReadString(read.command) || !in.ReadUInt32(code) || !in.ReadStringList(read.texts)
        || !in.ReadBytes(read.data) || !in.AtEnd())
        return State::Invalid;
    read.code = static_cast<qint32>(code);
    message = read;
    return State::Complete;
}

} // namespace wirrel
