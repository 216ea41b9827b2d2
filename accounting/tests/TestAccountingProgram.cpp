// The accounting module as the program holds it: the installation's product server, the
// company it works on and the services the main window asks.

#include "AccountingModule.h"
#include "AccountingProgramTest.h"
#include "AccountingSettings.h"
#include "QStringPrinter.h"

#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "services/IAccountingServices.h"
#include "services/Services.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>

using namespace accounting;

TEST_F(AccountingProgramTest, TheProductServerComesFromTheInstallationsSettingsAndStaysEnciphered)
{
    // Until the installation stores its own, a new QJV row gets the usual server name and
    // no password: the program carries none of its own.
    WorkCompanyModule().OpenTables();
    EXPECT_EQ(Module().SettingsValue(QStringLiteral("ProductServerName")), QStringLiteral("QJVPS"));
    EXPECT_EQ(Module().SettingsValue(QStringLiteral("ProductServerPassword")), QString());

    WriteAiInstallation({QStringLiteral("QJVP2"), QStringLiteral("00FF00FF00")});
    const QString stored = ConfigIniFile()
                               ->ReadValue(QStringLiteral("ProductServerPassword"), vkText, QString(),
                                           QString::fromLatin1(kSettingsSection))
                               .toString();
    EXPECT_TRUE(InitEnc->Cipher().IsCipherText(stored)) << stored.toStdString();
    EXPECT_EQ(ReadAiInstallation().productServerPassword, QStringLiteral("00FF00FF00"));

    // The next company's new row takes the installation's server.
    ConfigIniFile()->WriteValue(QStringLiteral("AcctIntrfcType4"), QStringLiteral("QJV"), vkText, QStringLiteral("Defaults"));
    AccountingServices().SetCompanyIdText(QStringLiteral("4"));
    AccountingServices().OpenTables();
    EXPECT_TRUE(Module().CompanyPath().endsWith(QStringLiteral("COMPANY 4/")));
    EXPECT_EQ(Module().Company().state, QStringLiteral("NH"));
    EXPECT_EQ(Module().SettingsValue(QStringLiteral("ProductServerName")), QStringLiteral("QJVP2"));
    EXPECT_EQ(Module().SettingsValue(QStringLiteral("ProductServerPassword")), QStringLiteral("00FF00FF00"));
    EXPECT_EQ(Module().SettingsValue(QStringLiteral("FileVersion")), QStringLiteral("NH01"));
    const QByteArray tables = ReadFile(Module().CompanyPath() + QStringLiteral("tables.sqlite"));
    EXPECT_FALSE(tables.contains("00FF00FF00")) << "the password is enciphered in the company's tables";

    // A stored value that does not decipher gives no password at all.
    ConfigIniFile()->WriteValue(QStringLiteral("ProductServerPassword"), QStringLiteral("plain"), vkText,
                                QString::fromLatin1(kSettingsSection));
    EXPECT_EQ(ReadAiInstallation().productServerPassword, QString());
}

TEST_F(AccountingProgramTest, TheAccountingButtonFollowsTheCompanysInterface)
{
    IAccountingServices& services = AccountingServices();
    services.SetCompanyIdText(QStringLiteral("3"));
    EXPECT_FALSE(services.IsInterfaceEnabled()) << "no tables yet";
    EnableQjvInterface();
    EXPECT_TRUE(services.IsInterfaceEnabled());

    // Company 4 has no DMS kind: nothing is enabled and no folder is made for it.
    services.SetCompanyIdText(QStringLiteral("4"));
    EXPECT_FALSE(services.IsInterfaceEnabled());
    EXPECT_FALSE(QDir(Module().CompanyPath()).exists());
    services.SetCompanyIdText(QStringLiteral("3"));
    EXPECT_TRUE(services.IsInterfaceEnabled());

    // Without a number of its own the module works on the selected company.
    services.SetCompanyIdText(QString());
    EXPECT_EQ(CurrentWorkCompanyId(), 3);
}

TEST_F(AccountingProgramTest, TheSubsystemMakesTheModuleIntoTheContext)
{
    // The module of the fixture goes; the subsystem makes the next one.
    Context().Free<TdmdAI>();
    m_module = nullptr;
    EXPECT_EQ(dmdAI, nullptr);
    CreateAccountingModules(Context());
    ASSERT_NE(dmdAI, nullptr);
    m_module = dmdAI;
    AccountingServices().SetCompanyIdText(QStringLiteral("3"));
    AccountingServices().OpenTables();
    EXPECT_TRUE(QFile::exists(Module().CompanyPath() + QStringLiteral("tables.sqlite")));
}
