/*
 * Fixes the stored form that TEncBase writes and its rules for reading values that may or may not
 * be cipher text. The fixture's cipher holds KeyA, and Enc and Dec turn its QVariant results into
 * text; tests that need another key, the same key twice or no key make ciphers of their own. The
 * thread through the cases is that a text which does not decipher under the current key counts as
 * plain: it is read as it stands and enciphered when written, while real cipher text is never
 * enciphered again.
 */
#include "crypto/CipherErrors.h"
#include "crypto/TEncBase.h"

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The fixed cipher texts further down hold only under these exact bytes, so a change to KeyA means
// making them anew.
const QByteArray KeyA = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QByteArray KeyB = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
// Closes a cipher text whose Base64 needs no padding. It holds an "=" itself, so a stored cipher
// text contains at least one "=" in either form.
const QString Marker = QStringLiteral("_!*^~=#-");

class EncBaseTest : public ::testing::Test {
protected:
    void SetUp() override { m_cipher.SetKey(KeyA); }
    QString Enc(const QString& plain) const { return m_cipher.Encrypt(plain).toString(); }
    QString Dec(const QString& text) const { return m_cipher.Decrypt(text).toString(); }

    TEncBase m_cipher;
};

} // namespace

TEST_F(EncBaseTest, NullAndEmptyValuesPassUnchanged)
{
    // The null check is made on the QVariant, since toString would turn null and empty into texts
    // that compare equal.
    EXPECT_TRUE(m_cipher.Encrypt(QVariant()).isNull());
    EXPECT_TRUE(m_cipher.Decrypt(QVariant()).isNull());
    EXPECT_EQ(Enc(QString()), QString());
    EXPECT_EQ(Enc(QStringLiteral("")), QString());
    EXPECT_EQ(Dec(QStringLiteral("")), QString());
}

// The stored form must stay readable by every later version: these cipher texts were
// made with the openssl command line (aes-128-ecb, PKCS#7, Base64) under KeyA.
TEST_F(EncBaseTest, CipherTextIsAesEcbPkcs7InBase64WithTheMarkerWhenUnpadded)
{
    struct Case {
        QString plain;
        QString cipherText;
    };
    // The 12 characters of the first case pad to one block of 16 bytes, whose Base64 ends in "==".
    // The 40 letters pad to 48 bytes, which divide by 3 and give 64 Base64 characters without
    // padding, so the marker follows.
    const Case cases[] = {
        {QStringLiteral("S123456789AB"), QStringLiteral("rHfDIrkfJKKB7EfNqZ9ntQ==")},
        {QStringLiteral("A=B"), QStringLiteral("gnF+LbD/Jai+3rbXMyyn9A==")},
        {QString(40, QLatin1Char('x')),
         QStringLiteral("NnJtArQ8jD1y+1mF5mDstDZybQK0PIw9cvtZheZg7LRoX/sy6nMXOssA9U60Xr5n") + Marker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        EXPECT_EQ(Enc(c.plain), c.cipherText);
        EXPECT_EQ(Dec(c.cipherText), c.plain);
        EXPECT_TRUE(m_cipher.IsCipherText(c.cipherText));
    }
}

TEST_F(EncBaseTest, PlainValuesAreTrimmedAndReadBackTrimmed)
{
    struct Case {
        QString stored;
        QString readBack;
    };
    // Trimming takes control characters such as \x01 and \x1F from both ends as well as blanks,
    // but leaves the line break inside "first\nsecond". A value of blanks alone is still
    // enciphered, although it reads back empty; only a value that is empty to begin with passes
    // through.
    const Case cases[] = {
        {QStringLiteral("S12345678"), QStringLiteral("S12345678")},
        {QStringLiteral("  S12345678 \t\r\n"), QStringLiteral("S12345678")},
        {QStringLiteral("\x01" "MA S123\x1F"), QStringLiteral("MA S123")},
        {QStringLiteral("Ünïcode Ωmega"), QStringLiteral("Ünïcode Ωmega")},
        {QStringLiteral("first\nsecond"), QStringLiteral("first\nsecond")},
        {QStringLiteral("   \t "), QString()},
        {QString(47, QLatin1Char('7')), QString(47, QLatin1Char('7'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const QString cipherText = Enc(c.stored);
        EXPECT_TRUE(cipherText.contains(QLatin1Char('=')));
        EXPECT_NE(cipherText, c.stored);
        EXPECT_TRUE(m_cipher.IsCipherText(cipherText));
        EXPECT_EQ(Dec(cipherText), c.readBack);
        // Already cipher text: never enciphered twice.
        EXPECT_EQ(Enc(cipherText), cipherText);
    }
}

TEST_F(EncBaseTest, CipherTextHoldsWholeBlocksWithPkcs7Padding)
{
    struct Case {
        int plainLength;
        int cipherBytes;
    };
    // PKCS#7 adds between 1 and 16 bytes, so 15 characters fill one block while 16 need a second
    // one that is all padding. The letters are ASCII, one byte each, which lets the character
    // count stand for the byte count.
    const Case cases[] = {{1, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 48}, {47, 48}, {48, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plainLength);
        QString cipherText = Enc(QString(c.plainLength, QLatin1Char('k')));
        const bool marked = cipherText.endsWith(Marker);
        if (marked)
            cipherText.chop(Marker.size());
        const QByteArray bytes = QByteArray::fromBase64(cipherText.toLatin1());
        // For 16, 32, 48 and 64 bytes the remainders by 3 are 1, 2, 0 and 1, so of these sizes
        // only 48 carries the marker.
        EXPECT_EQ(bytes.size(), c.cipherBytes);
        // The marker stands exactly where Base64 has no padding (a multiple of 3 bytes).
        EXPECT_EQ(marked, c.cipherBytes % 3 == 0);
    }
}

TEST_F(EncBaseTest, OnlyTheExactMarkerIsCut)
{
    // Forty characters make 48 bytes and so a marked text; "S1" below makes 16 bytes and a padded
    // one. The damaged forms are derived from these two.
    const QString plain(40, QLatin1Char('m'));
    const QString cipherText = Enc(plain);
    ASSERT_TRUE(cipherText.endsWith(Marker));
    const QString padded = Enc(QStringLiteral("S1"));
    ASSERT_FALSE(padded.endsWith(Marker));

    EXPECT_EQ(Dec(cipherText), plain);
    // Damaged forms do not decipher and are read as they stand.
    const QString damaged[] = {
        cipherText.chopped(1),                 // marker cut short
        cipherText + QLatin1Char('x'),         // something after the marker
        cipherText.chopped(Marker.size()),     // marker missing (and no "=")
        padded + Marker,                       // marker after a padded text
        cipherText.mid(4),                     // part of the cipher text
    };
    for (const QString& text : damaged) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(m_cipher.IsCipherText(text));
        EXPECT_EQ(Dec(text), text);
    }
}

TEST_F(EncBaseTest, PlainValuesThatDoNotDecipherAreReadAsTheyStandAndEncipheredOnWrite)
{
    // An "=" in the text is not proof of cipher text, as most of these show; the decision has to
    // come from deciphering it.
    const QString plain[] = {
        QStringLiteral("S12345678"),  // written before the enciphering
        QStringLiteral("A=B"),        // holds "=" but is no cipher text
        QStringLiteral("=="),
        QStringLiteral("abc="),       // Base64, but no whole block
        QStringLiteral("@@@@@@@@@@@@@@@@@@@@@@=="),
        QStringLiteral("é=ü"),
        QStringLiteral("rHfDIrkfJKKB7EfNqZ9ntQ=="),  // cipher text under another key
    };
    TEncBase other;
    other.SetKey(KeyB);
    for (const QString& text : plain) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(other.IsCipherText(text));
        EXPECT_EQ(other.Decrypt(text).toString(), text);
        // The text made under KeyA counts as plain here, so it is enciphered as a whole under KeyB
        // and reading gives back that same KeyA text, not the value inside it.
        const QString stored = other.Encrypt(text).toString();
        EXPECT_NE(stored, text);
        EXPECT_EQ(other.Decrypt(stored).toString(), text);
    }
}

TEST_F(EncBaseTest, SameValueGivesSameCipherTextUnderOneKeyAndDiffersAcrossKeys)
{
    TEncBase sameKey;
    sameKey.SetKey(KeyA);
    TEncBase otherKey;
    otherKey.SetKey(KeyB);
    const QString plain = QStringLiteral("S98765432");
    // ECB uses no initial vector, so equal values under one key give equal stored texts, whichever
    // cipher object made them.
    EXPECT_EQ(Enc(plain), sameKey.Encrypt(plain).toString());
    EXPECT_NE(Enc(plain), otherKey.Encrypt(plain).toString());
    // A text under another key comes back as it stands, without an exception.
    EXPECT_EQ(otherKey.Decrypt(Enc(plain)).toString(), Enc(plain));
}

TEST(EncBase, KeyMustBeSetAndHoldSixteenBytes)
{
    TEncBase cipher;
    // Both calls must raise before they look at the value: with a key set, Decrypt would simply
    // hand back the plain "S1".
    EXPECT_THROW(cipher.Encrypt(QStringLiteral("S1")), ECipherKeyError);
    EXPECT_THROW(cipher.Decrypt(QStringLiteral("S1")), ECipherKeyError);
    EXPECT_THROW(cipher.SetKey(QByteArray(15, 'k')), ECipherKeyError);
    EXPECT_THROW(cipher.SetKey(QByteArray(17, 'k')), ECipherKeyError);
    // The refused lengths must not leave a partial key behind.
    EXPECT_FALSE(cipher.HasKey());
}

TEST(EncBase, PassPhraseGivesAKeyOfItsOwn)
{
    TEncBase first;
    // The same phrase has to give the same key in a separate object, since that is what lets one
    // cipher read the other's text. The third phrase differs in its last character only, which
    // must be enough to change the key.
    first.SetPassPhrase(QStringLiteral("0123456789ABCDEF"));
    TEncBase again;
    again.SetPassPhrase(QStringLiteral("0123456789ABCDEF"));
    TEncBase other;
    other.SetPassPhrase(QStringLiteral("0123456789ABCDEE"));
    const QString plain = QStringLiteral("S1234");
    const QString cipherText = first.Encrypt(plain).toString();
    EXPECT_EQ(again.Decrypt(cipherText).toString(), plain);
    EXPECT_NE(other.Encrypt(plain).toString(), cipherText);
}

} // namespace
