#pragma once
// The two ways the DMS exports are scrambled, and the producer's side of each (the
// sample files, the tests and the deal-file road use it).
//
// Header key (LZQ, OJX, GNX, HXQ, JQW, PJQ): the first 12 bytes of the file are the key
// block; each key byte raised by HeaderKeyAddend (modulo 256) is the key; every
// following 12-byte block (the last may be shorter) is XORed byte by byte with it. A file
// shorter than 12 bytes is plain.
//
// Fixed key (QJV): every 17-byte block from the first byte is XORed with QjvKey.
//
// Descrambling works on a copy in memory: the file on disk stays as it came until its
// import has succeeded, so a file whose import failed is read again as it was.

#include <QByteArray>

namespace kelbplugin {

inline constexpr unsigned char HeaderKeyAddend = 0x2B;
inline constexpr int HeaderKeySize = 12;
inline constexpr int QjvKeySize = 17;

// The fixed 17-byte key of the QJV exports.
const QByteArray& QjvKey();

QByteArray DescrambleHeaderKey(const QByteArray& scrambled);
// The producer's side: keyBlock (12 bytes) in front, the plain text scrambled after it.
QByteArray ScrambleHeaderKey(const QByteArray& plain, const QByteArray& keyBlock);

// Byte k of each key-long block of data XORed with byte k of the key (the last block
// may be shorter); an empty key leaves the data as it is.
QByteArray XorCyclic(const QByteArray& data, const QByteArray& key);

// XOR with the fixed key: the same operation scrambles and descrambles.
QByteArray XorFixedKey(const QByteArray& data);

} // namespace kelbplugin
