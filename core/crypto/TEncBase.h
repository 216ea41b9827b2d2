#pragma once
// The field cipher. Personal identifiers are stored as cipher text: AES-128 in ECB mode
// with PKCS#7 padding, written as standard Base64 (no line breaks). A Base64 text with
// no "=" padding gets the marker "_!*^~=#-" appended, so every stored cipher text holds
// a "=".
//
// A value counts as cipher text only when it really deciphers under the key (valid
// Base64 once the marker is cut, whole blocks, valid padding, the plain result a valid
// trimmed text). A plain value that happens to hold "=" is therefore enciphered like any
// other, and a plain value written before the enciphering reads back as it stands.
//
// The key is held in this object only and wiped when it is replaced or freed.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class TEncBase {
public:
    // The marker appended to a Base64 text that has no "=" padding.
    static constexpr const char* Marker = "_!*^~=#-";
    static constexpr int MarkerLength = 8;
    static constexpr int KeyLength = 16;

    TEncBase();
    ~TEncBase();
    TEncBase(const TEncBase&) = delete;
    TEncBase& operator=(const TEncBase&) = delete;

    // Sets the 128-bit key (exactly KeyLength bytes, else ECipherKeyError). The object
    // keeps its own copy; wiping the caller's copy is the caller's business.
    void SetKey(const QByteArray& key);
    // Derives the key from a pass phrase: the first 16 bytes of SHA-256 over the pass
    // phrase's UTF-8 bytes. The pass phrase itself is not kept. The program enciphers
    // with the installation key (SetKey); this stays for tools that work from a phrase.
    void SetPassPhrase(const QString& passPhrase);
    bool HasKey() const { return m_hasKey; }

    // A null or empty value is returned unchanged, and so is a value that already is
    // cipher text under this key. Any other value is trimmed of leading and trailing
    // blanks and control characters and enciphered (blanks only encipher the empty
    // text). Throws ECipherKeyError without a key.
    QVariant Encrypt(const QVariant& value) const;
    // A null or empty value, or a value that does not decipher under this key (plain
    // text, damaged text), is returned unchanged; cipher text gives its plain text.
    // Throws ECipherKeyError without a key.
    QVariant Decrypt(const QVariant& value) const;
    // True when the text holds "=" and deciphers under this key.
    bool IsCipherText(const QString& text) const;
    // A fingerprint of the key that tells installations apart without giving the key
    // away: 32 hex digits of a keyed hash (HMAC-SHA-256 of a fixed label under the key).
    // Throws ECipherKeyError without a key.
    QString KeyFingerprint() const;
    // True when the text has the form of cipher text under some key: Base64 of whole
    // blocks with "=" padding or the marker. Needs no key; a plain text of that form is
    // rare but possible.
    static bool HasCipherForm(const QString& text);

private:
    // The bytes of a text of cipher-text form; nothing for any other text.
    static std::optional<QByteArray> CipherBytes(const QString& text);
    std::optional<QString> TryDecipher(const QString& text) const;
    QString Encipher(const QString& plain) const;
    void RequireKey() const;

    std::array<unsigned char, KeyLength> m_key{};
    bool m_hasKey = false;
};
