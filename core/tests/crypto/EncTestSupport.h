#pragma once
// For tests of code that opens enciphering datasets: the field cipher of the test's
// application context, made from a fresh key file in a temporary folder of the guard's
// own. The context owns the cipher and frees it (the key wiped) when it goes, whether
// before or after the guard; AppContext::FreeCipher drops it earlier.
//
//   ScopedInitEnc enc(Context());
//   TEncTable regt(database, "MAREGT");
//   regt.Open();

#include <QTemporaryDir>

class AppContext;
class TEncBase;

class ScopedInitEnc {
public:
    // Raises ECipherKeyError when the key file cannot be created.
    explicit ScopedInitEnc(AppContext& context);
    ScopedInitEnc(const ScopedInitEnc&) = delete;
    ScopedInitEnc& operator=(const ScopedInitEnc&) = delete;

    // The cipher the guard made (valid while its context holds it).
    TEncBase& Cipher() const;

private:
    QTemporaryDir m_dir;
    TEncBase* m_cipher = nullptr;
};
