// Fuzz target: any bytes as what arrives over the host connection. Frames are taken off
// the front of the buffer, as the link and the simulator program take them, until one is
// incomplete or invalid. Whatever the bytes:
// - a frame taken leaves the buffer shorter by exactly its length field and four;
// - its message written again reads back as the same message;
// - an incomplete buffer is left as it was.

#include "FuzzSupport.h"

#include "HostFrame.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using wirrel::HostFrame;
using wirrel::HostMessage;

namespace {

bool SameMessage(const HostMessage& a, const HostMessage& b)
{
    return a.command == b.command && a.code == b.code && a.texts == b.texts && a.data == b.data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    QByteArray buffer = FuzzBytes(bytes, size);
    for (;;) {
        const QByteArray before = buffer;
        HostMessage message;
        const HostFrame::State state = HostFrame::Take(buffer, message);
        if (state == HostFrame::State::Incomplete) {
            Check(buffer == before);
            return 0;
        }
        if (state == HostFrame::State::Invalid)
            return 0;
        const quint32 length = qFromBigEndian<quint32>(before.constData());
        Check(buffer.size() == before.size() - 4 - qsizetype(length));

        QByteArray again = HostFrame::Encode(message);
        HostMessage read;
        Check(HostFrame::Take(again, read) == HostFrame::State::Complete);
        Check(again.isEmpty() && SameMessage(read, message));
    }
}
