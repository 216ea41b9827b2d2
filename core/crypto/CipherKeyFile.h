#pragma once
// The installation key of the field cipher: 128 random bits in a key file shared by
// every station of the installation (the setting CipherKeyFile names it). The first
// start creates it; every later start, on any station, reads the same file.

#include <QByteArray>
#include <QString>

// The key file's place when the setting CipherKeyFile is empty: <data root>/KEY/field.key.
QString DefaultCipherKeyFilePath(const QString& dataRoot);

// Reads the key file at path, or creates it (its folder too) when it does not exist yet.
// A new file is written whole under a temporary name (mode 0600) and then linked into
// place without replacing anything, so of several stations starting at once exactly one
// key wins and the others read it. A key file that exists but cannot be read or does not
// hold exactly 16 bytes raises ECipherKeyError: a new key is never made over existing
// data. The returned bytes are the secret; the caller wipes them once handed on.
QByteArray LoadOrCreateCipherKey(const QString& path);
