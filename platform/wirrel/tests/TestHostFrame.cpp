// The TCP framing's reader against frames whose lengths and counts lie: each is refused
// as invalid, nothing is reserved for what the frame does not carry, and a sound frame
// still comes through whole.

#include "HostFrame.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <gtest/gtest.h>

using wirrel::HostFrame;
using wirrel::HostMessage;

namespace {

// A frame of the payload written by fill, padded with zero bytes to padTo bytes of payload.
template <typename Fill>
QByteArray Frame(Fill fill, int padTo = 0)
{
    // The payload is built first and measured afterwards, so the length prefix is true for it,
    // padding included. The lie sits in the counts inside, and the reader gets as far as those
    // counts.
    QByteArray payload;
    {
        // The inner block ends the stream's life before the payload is measured and padded.
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        fill(out);
    }
    // padTo counts payload bytes without the 4-byte prefix: padTo 96 gives a frame of 100 bytes. A
    // payload that is already longer is left as written.
    if (payload.size() < padTo)
        payload.append(QByteArray(padTo - payload.size(), '\0'));
    QByteArray frame(4, '\0');
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    return frame + payload;
}

// The text in what names the failing case in the test output, because all cases share one loop.
struct LyingFrame {
    const char* what;
    QByteArray frame;
};

} // namespace

TEST(HostFrameTest, FramesWhoseCountsExceedTheirBytesAreRefused)
{
    const QString command = QStringLiteral("SendRcv");
    // The usual start, "SendRcv" (4 length bytes and 14 of UTF-16), code and count, takes 18 + 4 +
    // 4 = 26 bytes. With padTo 60, 34 zero bytes follow, while 30 entries need at least 30 * 4 =
    // 120 bytes for their lengths alone.
    const LyingFrame cases[] = {
        {"a 100-byte frame claiming 0x7FFFFFFF list entries",
         Frame([&](QDataStream& out) { out << command << qint32(0) << quint32(0x7FFFFFFF); }, 96)},
        {"a list count of 0xFFFFFFFF",
         Frame([&](QDataStream& out) { out << command << qint32(0) << quint32(0xFFFFFFFF); }, 96)},
        {"a list of 30 entries in 20 bytes",
         Frame([&](QDataStream& out) { out << command << qint32(0) << quint32(30); }, 60)},
        {"a list entry longer than the frame",
         Frame([&](QDataStream& out) {
             // The count of 1 is true here; the entry's own length is the lie. It is even, so an
             // odd UTF-16 length cannot be the reason for the refusal.
             out << command << qint32(0) << quint32(1) << quint32(0x7FFFFFFE);
         }, 96)},
        {"a command longer than the frame",
         Frame([](QDataStream& out) { out << quint32(0x7FFFFFFE); }, 96)},
        {"a command of an odd number of bytes",
         Frame([](QDataStream& out) { out << quint32(3) << quint8('A') << quint16(0); }, 96)},
        {"a byte block longer than the frame",
         Frame([&](QDataStream& out) {
             // The empty list writes a count of 0, so the number after it is read as the byte
             // block's length.
             out << command << qint32(0) << QStringList() << quint32(0x7FFFFFF0);
         }, 96)},
        {"a frame cut short after the code",
         Frame([&](QDataStream& out) { out << command << qint32(0); })},
        {"a sound message followed by stray bytes",
         Frame([&](QDataStream& out) {
             // The prefix counts the extra byte too, so it belongs to this frame and cannot pass
             // for the start of a next one.
             out << command << qint32(0) << QStringList() << QByteArray() << quint8(1);
         })},
    };
    for (const LyingFrame& entry : cases) {
        SCOPED_TRACE(entry.what);
        // The cases are const, and Take needs a buffer it can change.
        QByteArray buffer = entry.frame;
        HostMessage message;
        EXPECT_EQ(HostFrame::Take(buffer, message), HostFrame::State::Invalid);
    }
}

TEST(HostFrameTest, SoundFramesComeThroughWholeAndOneAtATime)
{
    HostMessage first;
    first.command = QStringLiteral("SendRcv");
    first.code = -7;
    first.texts = {QStringLiteral("KELB0001"), QString(), QStringLiteral("Zoë")};
    // The size is given because the first byte is zero and would otherwise end the literal: 2
    // bytes and "record" make 8.
    first.data = QByteArray("\x00\x01record", 8);
    HostMessage second;
    second.command = QStringLiteral("Close");

    QByteArray buffer = HostFrame::Encode(first) + HostFrame::Encode(second);
    const QByteArray whole = buffer;
    // The first frame is the longer of the two, so a third of both ends inside it.
    QByteArray partial = whole.left(whole.size() / 3);
    HostMessage read;
    EXPECT_EQ(HostFrame::Take(partial, read), HostFrame::State::Incomplete);

    ASSERT_EQ(HostFrame::Take(buffer, read), HostFrame::State::Complete);
    EXPECT_EQ(read.command, first.command);
    EXPECT_EQ(read.code, first.code);
    EXPECT_EQ(read.texts, first.texts);
    // Comparing lists treats null and empty strings as equal, so the null entry is checked
    // separately.
    EXPECT_TRUE(read.texts.at(1).isNull());
    EXPECT_EQ(read.data, first.data);
    // The same message object is read into again: the empty texts and null data below also show
    // that nothing of the first message stays behind.
    ASSERT_EQ(HostFrame::Take(buffer, read), HostFrame::State::Complete);
    EXPECT_EQ(read.command, second.command);
    EXPECT_TRUE(read.texts.isEmpty());
    EXPECT_TRUE(read.data.isNull());
    EXPECT_TRUE(buffer.isEmpty());
}
