/*
 * Both scrambling schemes rest on XorCyclic and differ only in where the key comes from: the first
 * bytes of the file, raised by an addend, or a constant. The input is left unchanged.
 */
#include "Descramblers.h"

namespace kelbplugin {

namespace {

// The sum wraps within one byte: 0xF0 plus 0x2B is 0x11B, kept as 0x1B.
QByteArray EffectiveHeaderKey(const QByteArray& keyBlock)
{
    QByteArray key = keyBlock.left(HeaderKeySize);
    for (char& byte : key)
        byte = char((static_cast<unsigned char>(byte) + HeaderKeyAddend) & 0xFF);
    return key;
}

} // namespace

QByteArray XorCyclic(const QByteArray& data, const QByteArray& key)
{
    // The loop below needs at least one key byte to read.
    if (key.isEmpty())
        return data;
    QByteArray out(data.size(), Qt::Uninitialized);
    const qsizetype k = key.size();
    const char* in = data.constData();
    const char* cycle = key.constData();
    char* plain = out.data();
    for (qsizetype i = 0, j = 0; i < data.size(); ++i, j = j + 1 == k ? 0 : j + 1)
        plain[i] = char(in[i] ^ cycle[j]);
    return out;
}

const QByteArray& QjvKey()
{
    static const QByteArray key("\x5A\x1F\x63\x27\x48\x0D\x71\x36\x52\x19\x6E\x2C\x44\x03\x7B\x30\x65", QjvKeySize);
    return key;
}

QByteArray DescrambleHeaderKey(const QByteArray& scrambled)
{
    if (scrambled.size() < HeaderKeySize)
        return scrambled;
    return XorCyclic(scrambled.mid(HeaderKeySize), EffectiveHeaderKey(scrambled.left(HeaderKeySize)));
}

QByteArray ScrambleHeaderKey(const QByteArray& plain, const QByteArray& keyBlock)
{
    // A short key block is filled up to full size, because DescrambleHeaderKey takes off exactly
    // that many bytes.
    const QByteArray block = keyBlock.left(HeaderKeySize).leftJustified(HeaderKeySize, '\x01');
    return block + XorCyclic(plain, EffectiveHeaderKey(block));
}

QByteArray XorFixedKey(const QByteArray& data)
{
    return XorCyclic(data, QjvKey());
}

} // namespace kelbplugin
