#pragma once
// For tests of code that opens enciphering datasets: the process-wide InitEnc, created
// from a fresh key file in a temporary folder of its own and freed again (the key wiped)
// when the guard goes.
//
//   ScopedInitEnc enc;
//   TEncTable regt(database, "MAREGT");
//   regt.Open();

#include <QTemporaryDir>

class TEncBase;

class ScopedInitEnc {
public:
    // Raises ECipherKeyError when the key file cannot be created.
    ScopedInitEnc();
    ~ScopedInitEnc();
    ScopedInitEnc(const ScopedInitEnc&) = delete;
    ScopedInitEnc& operator=(const ScopedInitEnc&) = delete;

    TEncBase& Cipher() const;

private:
    QTemporaryDir m_dir;
};
