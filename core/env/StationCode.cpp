/*
 * Derives the station's machine code in three steps: read a 32-bit serial, chain its bytes with a
 * seed, write them as hexadecimal. UnreadableSerial travels through these steps in place of an
 * exception and ends as "BAD CODE". ChainBytes and UnchainBytes undo each other only when given
 * the same seed and count.
 */
#include "StationCode.h"

#include <QFile>
#include <QRegularExpression>

std::uint8_t ChainBytes(std::uint8_t seed, std::uint8_t* bytes, int count)
{
    std::uint8_t running = seed;
    for (int i = 0; i < count; ++i) {
        // With seed 5A the bytes 01 02 become 5B 59, and 59 is returned; a count of 0 returns the
        // seed.
        bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ running);
        running = bytes[i];
    }
    return running;
}

void UnchainBytes(std::uint8_t seed, std::uint8_t* bytes, int count)
{
    std::uint8_t previous = seed;
    for (int i = 0; i < count; ++i) {
        // The stored byte must be saved before it is overwritten, because it is the key for the
        // next one: 5B 59 gives back 01 02.
        const std::uint8_t stored = bytes[i];
        bytes[i] = static_cast<std::uint8_t>(stored ^ previous);
        previous = stored;
    }
}

QString BytesToHex(const std::uint8_t* bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        text.append(QLatin1Char(digits[bytes[i] >> 4]));
        text.append(QLatin1Char(digits[bytes[i] & 0x0F]));
    }
    return text;
}

namespace {
std::int64_t ParseSerial(const QString& text)
{
    static const QRegularExpression hex8(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    if (!hex8.match(text).hasMatch())
        return UnreadableSerial;
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 16);
    // The 64-bit result keeps "FFFFFFFF" (4294967295) distinct from UnreadableSerial (-1).
    return ok ? static_cast<std::int64_t>(value) : UnreadableSerial;
}
} // namespace

std::int64_t GetVolumeSerial(const QString& drive)
{
    if (!drive.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
        return UnreadableSerial;
    // Once set, the variable decides alone: a malformed value gives UnreadableSerial and the
    // machine-id is not tried.
    if (qEnvironmentVariableIsSet("KELB_STATION_SERIAL"))
        return ParseSerial(qEnvironmentVariable("KELB_STATION_SERIAL").trimmed());
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (!machineId.open(QIODevice::ReadOnly))
        return UnreadableSerial;
    return ParseSerial(QString::fromLatin1(machineId.read(8)));
}

QString MachineCodeFromSerial(std::int64_t serial, std::uint8_t seed)
{
    if (serial == UnreadableSerial)
        return QStringLiteral("BAD CODE");
    const auto value = static_cast<std::uint32_t>(serial);
    // Shifts fix the byte order on every processor. Serial 12345678 gives 78 56 34 12, which
    // chained with 5A becomes "22744052".
    std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value & 0xFF),
        static_cast<std::uint8_t>((value >> 8) & 0xFF),
        static_cast<std::uint8_t>((value >> 16) & 0xFF),
        static_cast<std::uint8_t>((value >> 24) & 0xFF),
    };
    ChainBytes(seed, bytes, 4);
    return BytesToHex(bytes, 4);
}

QString GetStationMachineCode()
{
    return MachineCodeFromSerial(GetVolumeSerial(QStringLiteral("C:\\")));
}
