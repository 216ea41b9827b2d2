#include "EncTestSupport.h"

#include "crypto/CipherErrors.h"
#include "crypto/TInitEnc.h"

ScopedInitEnc::ScopedInitEnc()
{
    if (!m_dir.isValid())
        throw ECipherKeyError("No temporary folder for the test key file");
    CreateInitEnc(m_dir.filePath(QStringLiteral("KEY/field.key")));
}

ScopedInitEnc::~ScopedInitEnc()
{
    FreeInitEnc();
}

TEncBase& ScopedInitEnc::Cipher() const
{
    return InitEnc->Cipher();
}
