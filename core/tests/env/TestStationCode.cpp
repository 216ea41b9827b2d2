/*
 * Checks the way from a volume serial to the machine code: four serial bytes are chained by
 * exclusive or from a seed, then written as hex. The later tests set the serial through an
 * environment variable, and text that is no usable serial must end as a fixed error code.
 */
#include "DataRootTest.h"
#include "env/StationCode.h"

#include <gtest/gtest.h>

TEST(StationCode, ChainBytesIsARunningExclusiveOr)
{
    std::uint8_t bytes[3] = {0x01, 0x02, 0x04};
    // Each result feeds the next byte: 0x10^0x01=0x11, 0x11^0x02=0x13, 0x13^0x04=0x17.
    const std::uint8_t last = ChainBytes(0x10, bytes, 3);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x13);
    EXPECT_EQ(bytes[2], 0x17);
    EXPECT_EQ(last, 0x17);
    // Undoing needs the same seed, since the first byte has no chained neighbour before it.
    UnchainBytes(0x10, bytes, 3);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[2], 0x04);
}

TEST(StationCode, BytesToHexWritesUpperCaseInMemoryOrder)
{
    const std::uint8_t bytes[4] = {0x0A, 0xFF, 0x00, 0x7B};
    EXPECT_EQ(BytesToHex(bytes, 4), QStringLiteral("0AFF007B"));
}

TEST(StationCode, MachineCodeIsTheChainedSerialLeastSignificantByteFirst)
{
    std::uint8_t bytes[4] = {0xCD, 0xAB, 0x34, 0x12};
    ChainBytes(StationSeed, bytes, 4);
    EXPECT_EQ(MachineCodeFromSerial(0x1234ABCD), BytesToHex(bytes, 4));
    EXPECT_EQ(MachineCodeFromSerial(0x1234ABCD).size(), 8);
    EXPECT_EQ(MachineCodeFromSerial(UnreadableSerial), QStringLiteral("BAD CODE"));
}

class StationSerialTest : public DataRootTest {};

TEST_F(StationSerialTest, SerialComesFromTheEnvironmentAndAnUnreadableOneGivesBadCode)
{
    struct Case {
        const char* value;
        std::int64_t serial;
    };
    // Zero is a valid serial, distinct from UnreadableSerial, and eight F digits must stay
    // positive in 64 bits.
    const Case cases[] = {
        {"1234ABCD", 0x1234ABCD},
        {"ffffffff", 0xFFFFFFFFLL},
        {"00000000", 0},
        {"XYZ", UnreadableSerial},
        {"123456789", UnreadableSerial},
        {"", UnreadableSerial},
    };
    for (const auto& c : cases) {
        qputenv("KELB_STATION_SERIAL", c.value);
        EXPECT_EQ(GetVolumeSerial(), c.serial) << c.value;
    }
    qputenv("KELB_STATION_SERIAL", "not-hex!");
    EXPECT_EQ(GetStationMachineCode(), QStringLiteral("BAD CODE"));
    EXPECT_EQ(GetVolumeSerial(QStringLiteral("D:\\")), UnreadableSerial);
}
