/*
 * Offers the environment's station routines as static members and adds hex parsing, seeded codes
 * and the pass phrase. GetPassPhrase takes this station's serial, or recovers one from a machine
 * code by undoing its hex and byte chain, then joins two codes that MakeCode builds with different
 * seeds.
 */
#include "TSecurity.h"

#include "env/ConvertError.h"

namespace {

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

std::int64_t TSecurity::GetVolumeSerial(const QString& drive)
{
    // The leading :: selects the environment's free function; without it the member would call
    // itself.
    return ::GetVolumeSerial(drive);
}

void TSecurity::ChainBytes(std::uint8_t seed, std::uint8_t* bytes, int count)
{
    ::ChainBytes(seed, bytes, count);
}

void TSecurity::UnchainBytes(std::uint8_t seed, std::uint8_t* bytes, int count)
{
    ::UnchainBytes(seed, bytes, count);
}

QString TSecurity::BytesToHex(const std::uint8_t* bytes, int count)
{
    return ::BytesToHex(bytes, count);
}

void TSecurity::HexToBytes(const QString& text, std::uint8_t* buffer, int bufferSize)
{
    // Both length checks precede the first write, so they leave the buffer untouched. A bad digit
    // is found later, after earlier pairs were stored. "7F" gives 7 * 16 + 15 = 127.
    if (text.size() % 2 != 0)
        throw EConvertError(QStringLiteral("Can not convert an odd number of hex digits"));
    const qsizetype count = text.size() / 2;
    if (bufferSize < count)
        throw EConvertError(QStringLiteral("Buffer is not large enough to store conversion output"));
    for (qsizetype i = 0; i < count; ++i) {
        const int high = HexDigitValue(text.at(2 * i));
        const int low = HexDigitValue(text.at(2 * i + 1));
        if (high < 0 || low < 0)
            throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(text.mid(2 * i, 2)));
        buffer[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
}

QString TSecurity::GetMachineCode()
{
    return GetStationMachineCode();
}

QString TSecurity::MakeCode(std::uint8_t seed, std::int64_t serial)
{
    if (serial == 0)
        serial = GetVolumeSerial(QStringLiteral("C:\\"));
    // Tested after the lookup, so it covers both a passed -1 and a failed read.
    if (serial == UnreadableSerial)
        return QLatin1String(UnreadableSerialCode);
    return MachineCodeFromSerial(serial, seed);
}

QString TSecurity::GetPassPhrase(const QString& stationCode)
{
    std::int64_t serial = 0;
    if (stationCode.isEmpty()) {
        serial = GetVolumeSerial(QStringLiteral("C:\\"));
    } else {
        std::uint8_t bytes[4] = {};
        HexToBytes(stationCode, bytes, sizeof bytes);
        UnchainBytes(StationSeed, bytes, sizeof bytes);
        // The lowest byte comes first: 78 56 34 12 gives 0x12345678. The unsigned casts keep the
        // result non-negative, so FF FF FF FF becomes 4294967295 and not -1.
        serial = static_cast<std::int64_t>(static_cast<std::uint32_t>(bytes[0])
                                           | static_cast<std::uint32_t>(bytes[1]) << 8
                                           | static_cast<std::uint32_t>(bytes[2]) << 16
                                           | static_cast<std::uint32_t>(bytes[3]) << 24);
    }
    return (MakeCode(FirstHalfSeed, serial) + MakeCode(SecondHalfSeed, serial)).left(16);
}
