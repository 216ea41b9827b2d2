// A ZZ journal voucher posted through the web-service posting request to the web-service
// simulator, as the program posts it.

#include "AccountingFixtures.h"
#include "AccountingLayouts.h"
#include "AccountingPosting.h"
#include "SentrumSimulator.h"
#include "WebServiceTest.h"
#include "Wirrel.h"

#include "crypto/TEncBase.h"
#include "session/Clock.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace accounting;

// Prepares one company with its own folders, tables and settings, ready for a posting. The host's
// side is scripted through wirrel, the voucher goes to the web-service simulator of the base
// class, and the outcome is read from the status table.
class ZzWebServicePostingTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        LogOn();
        // The posting runs on the day after the accounting date 12/16/2026, so the two dates can
        // be told apart in the request.
        Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        wirrel::Reset();
        InstallCompletedRegistrations();
        m_cipher.SetKey(QByteArray(16, '\x33'));
        const QString root = m_dir->path() + QStringLiteral("/acct/");
        // The shipped posting template elements seed the definitions.
        QDir().mkpath(root + QStringLiteral("TBLS"));
        // The file has to lie in TBLS before OpenTables runs below.
        QFile::copy(QStringLiteral(":/reference/AIPostTmpltDef.txt"), root + QStringLiteral("TBLS/AIPostTmpltDef.txt"));
        m_module = std::make_unique<TdmdAI>(root + QStringLiteral("DATA"), root + QStringLiteral("TBLS"),
                                            root + QStringLiteral("PROGRAM"));
        m_module->SetCipher(&m_cipher);
        m_module->SetCompany({3, QStringLiteral("KC001"), QStringLiteral("MA"), QStringLiteral("Main Road Motors")},
                             QStringLiteral("ZZ"));
        m_module->OpenTables();
        for (const auto& [column, value] : std::initializer_list<std::pair<QString, QString>>{
                 {QStringLiteral("ProcSysID"), QStringLiteral("P1")},
                 {QStringLiteral("BranchNo"), QStringLiteral("01")},
                 {QStringLiteral("HostDmsIpAddress"), QStringLiteral("zz.example")}})
            m_module->SetSettingsValue(column, value);
        // The flags depend on the settings, so this comes after the values set above; the first
        // test asserts that the interface is then enabled.
        m_module->UpdateEnabledFlags();
    }
    void TearDown() override
    {
        // The module goes first, while the base class's folder, where its database lies, still
        // exists.
        m_module.reset();
        wirrel::Reset();
        WebServiceTest::TearDown();
    }

    // Reads the row of 12/16/2026 as status, reference, amount and error text. The list stays
    // empty when no row was written.
    QStringList StatusRow()
    {
        auto database = m_module->Database();
        QSqlQuery& read = database->Prepare(QStringLiteral(
            "SELECT Status, Reference, DebitAmount, ErrorMessage FROM \"AIPostStatus\" WHERE VoucherSeqDate = ?"));
        database->Run(read, {QStringLiteral("20261216")}, QStringLiteral("status"));
        QStringList row;
        if (read.next())
            row = {read.value(0).toString(), read.value(1).toString(), read.value(2).toString(), read.value(3).toString()};
        read.finish();
        return row;
    }

    // Declared before m_module so that it is destroyed after it: the module was given its address.
    TEncBase m_cipher;
    std::unique_ptr<TdmdAI> m_module;
    TransferReport m_report;
};

TEST_F(ZzWebServicePostingTest, MainRoadPostingToZzThroughTheWebService)
{
    ASSERT_TRUE(m_module->IsInterfaceEnabled());
    AccountingPosting posting(*m_module, m_report, false);
    posting.PostAccountingDate(QStringLiteral("12/16/2026"), false, false);
    // The reference is JV and the accounting date as yyyymmdd, and a posted row carries no error
    // text.
    EXPECT_EQ(StatusRow(), QStringList({QStringLiteral("Posted to DMS"), QStringLiteral("JV20261216"),
                                        QStringLiteral("85.50"), QString()}))
        << m_report.errorLog.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(m_simulator.CallCount(sentrum::Service::JEXPostZnZ), 1);
    // The voucher travels with its time stamp and without the host's echo line.
    QFile request(m_module->WSXMLPath() + QStringLiteral("AI_PST_START_Request.xml"));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    const QString sent = QString::fromUtf8(request.readAll());
    EXPECT_TRUE(sent.contains(QStringLiteral("12/17/2026")));
    EXPECT_FALSE(sent.contains(QStringLiteral("<Echo>")));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(ZzWebServicePostingTest, AVoucherTheServiceDoesNotTakeIsRecordedAsFailed)
{
    // Four equal answers are queued, so that a repeated call would meet the same refusal as the
    // first.
    for (int i = 0; i < 4; ++i)
        m_simulator.Script(sentrum::Service::JEXPostZnZ,
                           sentrum::ScriptedAnswer::Message(QStringLiteral("message"), QStringLiteral("Ticket is expired.")));
    AccountingPosting posting(*m_module, m_report, true);
    posting.PostAccountingDate(QStringLiteral("12/16/2026"), false, false);
    const QStringList row = StatusRow();
    // Stops here when no row was written, as the at calls below need four values.
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row.at(0), QStringLiteral("Processing Error Encountered"));
    EXPECT_EQ(row.at(3), QStringLiteral("Failure - Sending Journal Voucher"));
    // The failed row is there, but it does not make the date count as posted.
    EXPECT_FALSE(posting.IsPosted(QStringLiteral("12/16/2026")));
}
