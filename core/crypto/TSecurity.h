#pragma once
// Station code routines: the station serial, the byte chain, hexadecimal conversion,
// the station machine code and the cipher pass phrase built from the serial. The
// routines keep no state; they build on the station code of the environment.

#include "env/StationCode.h"

#include <QString>
#include <cstdint>

class TSecurity {
public:
    // The seed of the station machine code (the environment's own seed) and the seeds of
    // the two pass-phrase halves. Fixed, different from one another, the same everywhere.
    static constexpr std::uint8_t StationSeed = ::StationSeed;
    static constexpr std::uint8_t FirstHalfSeed = 0xC3;
    static constexpr std::uint8_t SecondHalfSeed = 0x96;
    static_assert(StationSeed != FirstHalfSeed && StationSeed != SecondHalfSeed
                  && FirstHalfSeed != SecondHalfSeed);

    // What MakeCode gives for a serial that cannot be read.
    static constexpr const char* UnreadableSerialCode = "7Q3ZK9XW";

    // The 32-bit serial of the drive's station ("C:\" names this station), or -1 when it
    // cannot be read.
    static std::int64_t GetVolumeSerial(const QString& drive);
    // Running exclusive-or in place, and its inverse.
    static void ChainBytes(std::uint8_t seed, std::uint8_t* bytes, int count);
    static void UnchainBytes(std::uint8_t seed, std::uint8_t* bytes, int count);
    // Two upper-case hexadecimal digits per byte, in memory order.
    static QString BytesToHex(const std::uint8_t* bytes, int count);
    // Reads pairs of hexadecimal digits into the buffer. Raises EConvertError with
    // "Can not convert an odd number of hex digits", "Buffer is not large enough to store
    // conversion output", or, for a character that is no hexadecimal digit, the integer
    // reader's "'$XY' is not a valid integer value".
    static void HexToBytes(const QString& text, std::uint8_t* buffer, int bufferSize);

    // This station's machine code: 8 hexadecimal characters, or "BAD CODE".
    static QString GetMachineCode();
    // The 8-character code of a serial with a seed: serial 0 stands for this station's
    // serial; an unreadable serial (-1) gives UnreadableSerialCode.
    static QString MakeCode(std::uint8_t seed, std::int64_t serial);
    // The 16-character pass phrase of a station: of the station whose machine code is
    // given, or of this station when the code is empty. Built anew at every call and
    // never stored.
    static QString GetPassPhrase(const QString& stationCode = QString());
};
