/*
 * Converts between UTF-16 text and Windows-1252 bytes, one byte per UTF-16 unit in both
 * directions. Both functions share one table for the bytes 0x80 to 0x9F, indexed by the byte minus
 * 0x80. Outside that range the byte and the character code are equal and pass straight through.
 */
#include "Cp1252.h"

#include <array>

namespace wirrel {
namespace {

// Bytes 0x80 to 0x9F; 0 marks the five bytes Windows-1252 leaves undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray ToCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes.append(static_cast<char>(code));
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] != 0 && kHighControls[i] == code) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

QString FromCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed, and 0x80 would then compare as a negative number.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            // Byte 0x80 reads entry 0 and gives U+20AC; an undefined byte such as 0x81 becomes
            // U+0081.
            const char16_t code = kHighControls[byte - 0x80];
            text.append(QChar(code != 0 ? code : byte));
        } else {
            text.append(QChar(byte));
        }
    }
    return text;
}

} // namespace wirrel
