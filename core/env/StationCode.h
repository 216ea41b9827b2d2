#pragma once
// The station machine code: the station serial run through a byte chain and written
// as hexadecimal. Shared by the environment object and the field cipher.

#include <QByteArray>
#include <QString>
#include <cstdint>

// The fixed seed byte of the station machine code (the same on every station).
constexpr std::uint8_t StationSeed = 0x5A;

// The serial that stands for "cannot be read" (all bits set).
constexpr std::int64_t UnreadableSerial = -1;

// Running exclusive-or in place: each byte becomes itself XOR the running byte, and
// the result is the running byte for the next one. Returns the last running byte.
std::uint8_t ChainBytes(std::uint8_t seed, std::uint8_t* bytes, int count);
// The inverse of ChainBytes.
void UnchainBytes(std::uint8_t seed, std::uint8_t* bytes, int count);
// Two upper-case hexadecimal digits per byte, in memory order.
QString BytesToHex(const std::uint8_t* bytes, int count);

// The 32-bit station serial ("volume serial number of drive C:"): the environment
// variable KELB_STATION_SERIAL (8 hexadecimal digits) when set, else the first 8
// hexadecimal digits of /etc/machine-id; UnreadableSerial when neither can be read.
// The drive letter is kept for the callers' sake; only "C" names the station.
std::int64_t GetVolumeSerial(const QString& drive = QStringLiteral("C:\\"));

// The machine code of a serial: "BAD CODE" for UnreadableSerial, otherwise its four
// bytes (least significant first) chained with the seed, as 8 hexadecimal characters.
QString MachineCodeFromSerial(std::int64_t serial, std::uint8_t seed = StationSeed);

// The station machine code of this station.
QString GetStationMachineCode();
