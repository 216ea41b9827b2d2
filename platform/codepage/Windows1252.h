#pragma once
// Windows-1252, the code page of host records and of the string resources. Qt has no
// converter for it, so this one small table serves every boundary that needs it.
//
// Bytes below 0x80 and from 0xA0 up are the same code points. The five bytes of
// 0x80..0x9F that the code page leaves undefined keep their own value both ways, so
// every byte string survives a decode and encode unchanged. A character without a byte
// becomes "?".

#include <QByteArray>
#include <QString>

namespace windows1252 {

// Code points of the bytes 0x80 to 0x9F.
inline constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace windows1252

inline QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text.append(value >= 0x80 && value <= 0x9F ? QChar(windows1252::HighControls[value - 0x80]) : QChar(value));
    }
    return text;
}

inline QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        char byte = '?';
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            byte = static_cast<char>(code);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (windows1252::HighControls[i] == code) {
                    byte = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        bytes.append(byte);
    }
    return bytes;
}
