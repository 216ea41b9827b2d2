/*
 * Enciphers and deciphers single text values with AES-128 and writes the result as Base64 text. A
 * key must be set by SetKey or SetPassPhrase before any call that needs it. Encrypt and Decrypt
 * both rest on TryDecipher, which decides whether a text is cipher text: Encrypt leaves such a
 * text alone, and Decrypt leaves everything else alone. CipherBytes checks the outer form without
 * a key, and TryDecipher then checks padding and content with it.
 */
#include "TEncBase.h"

#include "CipherErrors.h"

#include <QMessageAuthenticationCode>
#include <QStringDecoder>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int BlockSize = 16;

struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Fetched once per process; the fetch is the costly part of setting up a cipher.
const EVP_CIPHER* Aes128Ecb()
{
    // A failed fetch is remembered too: the static stays empty and each later call throws again.
    static const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr));
    if (!cipher)
        throw ECipherError("The AES-128-ECB cipher is not available");
    return cipher.get();
}

// Blanks and control characters: everything up to and including the space.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsTrimmed(text.at(first)))
        ++first;
    while (last > first && IsTrimmed(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// The plain result of a decipher is a text we could have enciphered: valid UTF-8, no
// zero character, already trimmed.
bool IsEncipherableText(const QString& text)
{
    // Encrypt trims its input, so a result with outer blanks or control characters cannot have
    // come from it. This test weeds out plain texts whose bytes happen to decipher with valid
    // padding.
    if (text.contains(QChar(0)))
        return false;
    return text.isEmpty() || (!IsTrimmed(text.front()) && !IsTrimmed(text.back()));
}

} // namespace

TEncBase::TEncBase() = default;

TEncBase::~TEncBase()
{
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

void TEncBase::SetKey(const QByteArray& key)
{
    if (key.size() != KeyLength)
        throw ECipherKeyError("The field cipher key must be 16 bytes long");
    // The length is checked before this, so a key of the wrong size leaves the old one in force.
    OPENSSL_cleanse(m_key.data(), m_key.size());
    std::copy(key.cbegin(), key.cend(), m_key.begin());
    m_hasKey = true;
}

void TEncBase::SetPassPhrase(const QString& passPhrase)
{
    QByteArray phrase = passPhrase.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    // The steps stop at the first failure, and the member key is replaced only after all have
    // succeeded.
    const bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1
        && EVP_DigestUpdate(context.get(), phrase.constData(), phrase.size()) == 1
        && EVP_DigestFinal_ex(context.get(), digest, &digestLength) == 1;
    // The UTF-8 copy is wiped before the result is looked at, so the error path leaves none behind
    // either.
    OPENSSL_cleanse(phrase.data(), phrase.size());
    if (!ok || digestLength < KeyLength) {
        OPENSSL_cleanse(digest, sizeof digest);
        throw ECipherError("The field cipher key could not be derived");
    }
    OPENSSL_cleanse(m_key.data(), m_key.size());
    std::copy(digest, digest + KeyLength, m_key.begin());
    OPENSSL_cleanse(digest, sizeof digest);
    m_hasKey = true;
}

void TEncBase::RequireKey() const
{
    if (!m_hasKey)
        throw ECipherKeyError("The field cipher has no key");
}

QVariant TEncBase::Encrypt(const QVariant& value) const
{
    RequireKey();
    if (value.isNull())
        return value;
    const QString text = value.toString();
    // Without this test, storing a value that was read in its enciphered form would encipher it
    // twice, and one Decrypt would no longer give the plain text.
    if (text.isEmpty() || IsCipherText(text))
        return value;
    QString cipherText = Encipher(TrimBlanksAndControls(text));
    // Base64 has no "=" when the byte count is a multiple of 3. A plain text of 5 bytes fills one
    // block of 16, giving 24 characters that end in "=="; one of 40 bytes is padded to 48, giving
    // 64 characters without "=", so the marker is added.
    if (!cipherText.contains(QLatin1Char('=')))
        cipherText.append(QLatin1String(Marker));
    return cipherText;
}

QVariant TEncBase::Decrypt(const QVariant& value) const
{
    RequireKey();
    if (value.isNull())
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return value;
    std::optional<QString> plain = TryDecipher(text);
    if (!plain)
        return value;
    return *plain;
}

bool TEncBase::IsCipherText(const QString& text) const
{
    RequireKey();
    return TryDecipher(text).has_value();
}

QString TEncBase::Encipher(const QString& plain) const
{
    const QByteArray input = plain.toUtf8();
    // Padding adds 1 to 16 bytes, a full block when the input already fills whole blocks, so one
    // extra block is always enough. Empty input gives 16 bytes.
    QByteArray output(input.size() + BlockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    const std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    const bool ok = context
        && EVP_EncryptInit_ex2(context.get(), Aes128Ecb(), m_key.data(), nullptr, nullptr) == 1
        && EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()),
                             &written, reinterpret_cast<const unsigned char*>(input.constData()),
                             static_cast<int>(input.size())) == 1
        && EVP_EncryptFinal_ex(context.get(),
                               reinterpret_cast<unsigned char*>(output.data()) + written,
                               &finalWritten) == 1;
    if (!ok) {
        // Empties the thread's OpenSSL error queue, so that a later call does not find this stale
        // error.
        ERR_clear_error();
        throw ECipherError("A field value could not be enciphered");
    }
    output.truncate(written + finalWritten);
    return QString::fromLatin1(output.toBase64());
}

bool TEncBase::HasCipherForm(const QString& text)
{
    return CipherBytes(text).has_value();
}

std::optional<QByteArray> TEncBase::CipherBytes(const QString& text)
{
    if (!text.contains(QLatin1Char('=')))
        return std::nullopt;
    QString body = text;
    // The marker holds "=" itself, so it must be cut before the Base64 padding is looked for.
    const bool marked = body.endsWith(QLatin1String(Marker));
    if (marked)
        body.chop(MarkerLength);
    // Checked before toLatin1, which would turn characters outside Latin-1 into substitutes.
    for (const QChar c : body) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const QByteArray base64 = body.toLatin1();
    // The marker stands exactly where the Base64 text has no padding.
    if (marked == base64.contains('='))
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again must give the same text. This refuses spellings that decode but
    // that Encipher would not write, such as missing padding or stray bits in the last character.
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % BlockSize != 0
        || decoded.decoded.toBase64() != base64)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QString> TEncBase::TryDecipher(const QString& text) const
{
    const std::optional<QByteArray> bytes = CipherBytes(text);
    if (!bytes)
        return std::nullopt;

    const QByteArray& input = *bytes;
    QByteArray output(input.size() + BlockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    const std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    // A failure here lies with the library or the set-up, not with the text, so it throws.
    // Returning nothing would make Encrypt take cipher text for plain text and encipher it again.
    if (!context
        || EVP_DecryptInit_ex2(context.get(), Aes128Ecb(), m_key.data(), nullptr, nullptr) != 1)
        throw ECipherError("A field value could not be deciphered");
    const bool ok =
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                          reinterpret_cast<const unsigned char*>(input.constData()),
                          static_cast<int>(input.size())) == 1
        && EVP_DecryptFinal_ex(context.get(),
                               reinterpret_cast<unsigned char*>(output.data()) + written,
                               &finalWritten) == 1;
    if (!ok) {
        // Bad padding: not cipher text under this key.
        ERR_clear_error();
        return std::nullopt;
    }
    output.truncate(written + finalWritten);

    // Stateless makes the decoder report a character cut off at the end as an error instead of
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = utf8.decode(output);
    if (utf8.hasError() || !IsEncipherableText(plain))
        return std::nullopt;
    return plain;
}

QString TEncBase::KeyFingerprint() const
{
    RequireKey();
    QByteArray key(reinterpret_cast<const char*>(m_key.data()), KeyLength);
    // The hash has 32 bytes; the first 16 are kept and written as 32 hex digits. The temporary
    // copy of the key is wiped right after.
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArrayLiteral("ZARN installation key fingerprint"), key,
                                                            QCryptographicHash::Sha256);
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return QString::fromLatin1(mac.left(16).toHex());
}
