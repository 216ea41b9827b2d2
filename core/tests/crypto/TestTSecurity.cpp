/*
 * Exercises hex decoding and the codes derived from a station's serial. The decoding test needs no
 * fixture, because the caller passes in the buffer and its size. The other tests run on a data
 * root and replace KELB_STATION_SERIAL part way through, relying on the serial being read again at
 * the next call rather than kept from the first.
 */
#include "DataRootTest.h"
#include "env/ConvertError.h"
#include "crypto/TSecurity.h"

#include <gtest/gtest.h>

TEST(Security, HexToBytesReadsPairsAndFailsWithTheKnownTexts)
{
    std::uint8_t buffer[4] = {};
    TSecurity::HexToBytes(QStringLiteral("0aFf7B"), buffer, 4);
    EXPECT_EQ(buffer[0], 0x0A);
    EXPECT_EQ(buffer[1], 0xFF);
    EXPECT_EQ(buffer[2], 0x7B);

    struct Case {
        QString text;
        int bufferSize;
        const char* error;
    };
    // The odd-length check comes before the size check, so "ABC" gives the same text with 4 bytes
    // and with 0. Five pairs do not fit 4 bytes. A bad pair is quoted whole behind a "$", blank
    // included.
    const Case cases[] = {
        {QStringLiteral("ABC"), 4, "Can not convert an odd number of hex digits"},
        {QStringLiteral("ABC"), 0, "Can not convert an odd number of hex digits"},
        {QStringLiteral("0102030405"), 4, "Buffer is not large enough to store conversion output"},
        {QStringLiteral("01G2"), 4, "'$G2' is not a valid integer value"},
        {QStringLiteral("0 12"), 4, "'$0 ' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            TSecurity::HexToBytes(c.text, buffer, c.bufferSize);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
        }
    }
}

class SecurityTest : public DataRootTest {};

TEST_F(SecurityTest, PassPhraseOfAStationCodeIsThatStationsOwnPassPhrase)
{
    const QString code = TSecurity::GetMachineCode();
    const QString phrase = TSecurity::GetPassPhrase();
    EXPECT_EQ(phrase.size(), 16);
    EXPECT_EQ(TSecurity::MakeCode(TSecurity::StationSeed, 0), code);
    EXPECT_EQ(phrase.left(8), TSecurity::MakeCode(TSecurity::FirstHalfSeed, 0));

    qputenv("KELB_STATION_SERIAL", "00C0FFEE");
    EXPECT_NE(TSecurity::GetPassPhrase(), phrase);
    // The code noted before the serial changed still leads to the first phrase, whatever station
    // asks.
    EXPECT_EQ(TSecurity::GetPassPhrase(code), phrase);
}

TEST_F(SecurityTest, AnUnreadableSerialGivesBadCodeAndTheFixedHalves)
{
    qputenv("KELB_STATION_SERIAL", "not hex!");
    const QString fixed = QLatin1String(TSecurity::UnreadableSerialCode);
    EXPECT_EQ(fixed.size(), 8);
    EXPECT_EQ(TSecurity::GetVolumeSerial(QStringLiteral("C:\\")), -1);
    EXPECT_EQ(TSecurity::GetMachineCode(), QStringLiteral("BAD CODE"));
    EXPECT_EQ(TSecurity::MakeCode(TSecurity::FirstHalfSeed, 0), fixed);
    // -1 is what GetVolumeSerial returned above, and it ends in the same text as 0 does here.
    EXPECT_EQ(TSecurity::MakeCode(TSecurity::SecondHalfSeed, -1), fixed);
    EXPECT_EQ(TSecurity::GetPassPhrase(), fixed + fixed);
}
