#include "AccountingSettings.h"

#include "crypto/CipherErrors.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "settings/TKELBIniFile.h"

namespace accounting {

namespace {

// The QJV vendor-partner product server's usual name. Its password has no default: the
// installation stores it (enciphered) in its settings.
const QString kShippedServerName = QStringLiteral("QJVPS");

QString Section()
{
    return QString::fromLatin1(kSettingsSection);
}

} // namespace

AiInstallation ReadAiInstallation()
{
    AiInstallation installation;
    installation.productServerName =
        ConfigIniFile()->ReadValue(QStringLiteral("ProductServerName"), vkText, kShippedServerName, Section()).toString();
    const QString stored =
        ConfigIniFile()->ReadValue(QStringLiteral("ProductServerPassword"), vkText, QString(), Section()).toString();
    if (InitEnc && InitEnc->Cipher().IsCipherText(stored))
        installation.productServerPassword = InitEnc->Cipher().Decrypt(stored).toString();
    // No stored value, or one that does not decipher, is no password: the row gets none.
    return installation;
}

void WriteAiInstallation(const AiInstallation& installation)
{
    if (!InitEnc)
        throw ECipherKeyError("No field cipher: the product-server password cannot be stored.");
    ConfigIniFile()->WriteValue(QStringLiteral("ProductServerName"), installation.productServerName, vkText, Section());
    ConfigIniFile()->WriteValue(QStringLiteral("ProductServerPassword"),
                                InitEnc->Cipher().Encrypt(installation.productServerPassword), vkText, Section());
}

QString ReadInterfaceKind(int companyId)
{
    return ConfigIniFile()
        ->ReadValue(QStringLiteral("AcctIntrfcType%1").arg(companyId), vkText, QString(), QStringLiteral("Defaults"))
        .toString();
}

} // namespace accounting
