/*
 * Makes a TdmdAI directly in a temporary folder, without the program's context, and hands it a
 * cipher, an installation and company 3 as a QJV dealer. The tables are not opened here, so a test
 * can look at the state before OpenTables or change the seed file first.
 */
#pragma once
// A company folder of its own, a seed file of element definitions, the field cipher and
// a fixed today for the accounting tests.

#include "TdmdAI.h"
#include "Wirrel.h"
#include "crypto/TEncBase.h"
#include "session/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AccountingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        wirrel::Reset();
        QDir().mkpath(m_dir.filePath(QStringLiteral("TBLS")));
        QFile seed(m_dir.filePath(QStringLiteral("TBLS/AIPostTmpltDef.txt")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        // Uneven on purpose: an unknown column, a blank line, a row shorter than the header and
        // one with trailing empty fields. Three definitions must come out of it.
        seed.write("SeqNo,ElementType,DisplayDescription,NoSuchColumn,ConstantText\n"
                   "1,CompanyNo,Company Number,x,\n"
                   "\n"
                   "2,AccountNo,Account Number\n"
                   "3,Amount,Amount,,,\n");
        seed.close();
        m_cipher.SetKey(QByteArray(16, '\x5a'));
        m_module = std::make_unique<accounting::TdmdAI>(m_dir.filePath(QStringLiteral("DATA")),
                                                        m_dir.filePath(QStringLiteral("TBLS")),
                                                        m_dir.filePath(QStringLiteral("PROGRAM")));
        m_module->SetCipher(&m_cipher);
        m_module->SetInstallation({QStringLiteral("QJVPS"), QStringLiteral("0A1B2C3D4E")});
        m_module->SetCompany({3, QStringLiteral("KC001"), QStringLiteral("MA"), QStringLiteral("Main Road Motors")},
                             QStringLiteral("QJV"));
    }
    void TearDown() override
    {
        m_module.reset();
        wirrel::Reset();
        Clock::Reset();
    }

    // Members are destroyed in reverse order, so the module would go before the cipher it points
    // to, and the folder last.
    QTemporaryDir m_dir;
    TEncBase m_cipher;
    std::unique_ptr<accounting::TdmdAI> m_module;
};
