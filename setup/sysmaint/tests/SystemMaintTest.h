#pragma once
// A data root with settings, two companies (3 "Main Road Motors", a dealer, and 5
// "Salvage Yard", a salvage company), the main window's company 3, and the accounting
// module of company 3 under a field cipher of its own.

#include "DataRootTest.h"
#include "TdmdAI.h"
#include "TestTables.h"
#include "crypto/TEncBase.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>
#include <memory>

class SystemMaintTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        Context().CreateEnvironment(ProgramFolder());
        Context().CreateSettings();
        auto data = db::Database::ForFolder(KELBApplication->DataFolder());
        CreateLayoutTables(*data, {"MACOMPNY"});
        const QString insert = QStringLiteral(
            "INSERT INTO MACOMPNY (CompanyId, Version, KELBCode, Name1, Address1, City, Zip, Type) "
            "VALUES (?, '1.00', ?, ?, '1 MAIN ST', 'SALEM', '01970', ?)");
        ExecSql(data, insert, {3, QStringLiteral("KC003"), QStringLiteral("Main Road Motors"), QStringLiteral("D")});
        ExecSql(data, insert, {5, QStringLiteral("KC005"), QStringLiteral("Salvage Yard"), QStringLiteral("S")});
        Global->SetCompanySel(3);
        // The shipped posting template elements seed the company's definitions.
        QDir().mkpath(KELBApplication->TblsFolder());
        QFile::copy(QStringLiteral(":/reference/AIPostTmpltDef.txt"),
                    KELBApplication->TblsFolder() + QStringLiteral("AIPostTmpltDef.txt"));
        m_cipher.SetKey(QByteArray(16, '\x5a'));
        m_module = std::make_unique<accounting::TdmdAI>(KELBApplication->DataFolder(), KELBApplication->TblsFolder(),
                                                        ProgramFolder());
        m_module->SetCipher(&m_cipher);
        m_module->SetCompany({3, QStringLiteral("KC003"), QStringLiteral("MA"), QStringLiteral("Main Road Motors")},
                             QString());
        m_prompts->Clear();
    }
    void TearDown() override
    {
        m_module.reset();
        DataRootTest::TearDown();
    }

    // The company's QJV settings with every column the interface needs, enabled.
    void EnableQjvInterface()
    {
        Global->SetAcctIntrfcType(3, QStringLiteral("QJV"));
        m_module->SetCompany(m_module->Company(), QStringLiteral("QJV"));
        m_module->OpenTables();
        for (const char* column : {"UserID", "LoginPassword", "HostDmsIpAddress", "GroupName"})
            m_module->SetSettingsValue(QLatin1String(column), QStringLiteral("X1"));
        m_module->UpdateEnabledFlags();
    }

    static QString Stored(const char* key, const QString& section = QStringLiteral("APPLICATION"))
    {
        return ConfigIniFile()->ReadValue(QLatin1String(key), vkText, QVariant(), section).toString();
    }

    TEncBase m_cipher;
    std::unique_ptr<accounting::TdmdAI> m_module;
};
