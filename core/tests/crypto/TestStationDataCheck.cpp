/*
 * Drives StationDataCheck with real ciphers under two keys to fix when a stored station value
 * passes and what has to be written back. An empty value yields the enciphered marker word, which
 * passes on the next call with nothing more to store, while a value that does not decipher to that
 * word fails. Cipher texts taken from the tables can be handed in as well, and they decide whether
 * an empty value may be accepted.
 */
#include "crypto/StationDataCheck.h"
#include "crypto/TEncBase.h"

#include <gtest/gtest.h>

namespace {

// Sets a key of 16 equal bytes, so that different fill characters give different keys, and returns
// the cipher it was given.
TEncBase& CipherWithKey(TEncBase& cipher, char fill)
{
    cipher.SetKey(QByteArray(16, fill));
    return cipher;
}

} // namespace

TEST(StationDataCheck, AnEmptyValueGetsTheEncipheredMarkerWordWhichThenPasses)
{
    TEncBase cipher;
    CipherWithKey(cipher, 'a');
    const TStationDataResult first = StationDataCheck(cipher, QString());
    EXPECT_TRUE(first.Passed);
    EXPECT_TRUE(cipher.IsCipherText(first.ValueToStore));
    EXPECT_FALSE(first.ValueToStore.contains(QLatin1String(StationDataMarkerWord)));

    const TStationDataResult next = StationDataCheck(cipher, first.ValueToStore);
    EXPECT_TRUE(next.Passed);
    // An empty ValueToStore tells the caller that there is nothing to write.
    EXPECT_TRUE(next.ValueToStore.isEmpty());
}

TEST(StationDataCheck, AValueThatDoesNotDecipherToTheMarkerWordFails)
{
    TEncBase cipher;
    CipherWithKey(cipher, 'a');
    TEncBase otherKey;
    CipherWithKey(otherKey, 'b');
    const QString values[] = {
        StationDataCheck(otherKey, QString()).ValueToStore,           // another installation's key
        cipher.Encrypt(QStringLiteral("SomethingElse")).toString(),  // another word
        QLatin1String(StationDataMarkerWord),                        // the word in clear
        QStringLiteral("abc="),                                      // damaged
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        const TStationDataResult result = StationDataCheck(cipher, value);
        EXPECT_FALSE(result.Passed);
        // A failure must not offer a value to store: writing it would replace the mismatch with a
        // marker under the present key, and the next check would pass.
        EXPECT_TRUE(result.ValueToStore.isEmpty());
    }
}

TEST(StationDataCheck, AnEmptyValuePassesOnlyWithAKeyThatReadsWhatTheTablesHold)
{
    TEncBase cipher;
    CipherWithKey(cipher, 'a');
    TEncBase otherKey;
    CipherWithKey(otherKey, 'b');
    const QStringList ours{cipher.Encrypt(QStringLiteral("S12345678")).toString(),
                           cipher.Encrypt(QStringLiteral("01/02/1970")).toString()};
    const QStringList theirs{otherKey.Encrypt(QStringLiteral("S12345678")).toString(),
                             otherKey.Encrypt(QStringLiteral("01/02/1970")).toString()};
    EXPECT_TRUE(StationDataCheck(cipher, QString(), ours).Passed);
    EXPECT_FALSE(StationDataCheck(cipher, QString(), ours).ValueToStore.isEmpty());
    // The second list mixes the keys: its first text deciphers under this cipher and its last does
    // not. One readable text is therefore not enough to pass.
    for (const QStringList& stored : {theirs, QStringList{ours.first(), theirs.last()}}) {
        const TStationDataResult result = StationDataCheck(cipher, QString(), stored);
        EXPECT_FALSE(result.Passed);
        EXPECT_TRUE(result.ValueToStore.isEmpty()) << "nothing is sealed in";
    }
}
