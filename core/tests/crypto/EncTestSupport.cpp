/*
 * Puts a fresh key file under the guard's temporary folder, has the context make its cipher from
 * it and keeps a non-owning pointer to that cipher.
 */
#include "EncTestSupport.h"

#include "crypto/CipherErrors.h"
#include "crypto/TInitEnc.h"
#include "session/AppContext.h"

ScopedInitEnc::ScopedInitEnc(AppContext& context)
{
    // QTemporaryDir reports a failed creation only through isValid, so it is checked before a path
    // is built from it.
    if (!m_dir.isValid())
        throw ECipherKeyError("No temporary folder for the test key file");
    context.CreateCipher(m_dir.filePath(QStringLiteral("KEY/field.key")));
    m_cipher = &context.Cipher()->Cipher();
}

TEncBase& ScopedInitEnc::Cipher() const
{
    return *m_cipher;
}
