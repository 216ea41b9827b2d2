#include "AccountingLayouts.h"
#include "AccountingTest.h"

#include <QSqlQuery>

using namespace accounting;

namespace {

QVariant Scalar(db::Database& database, const QString& sql)
{
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, {}, sql);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

} // namespace

TEST_F(AccountingTest, NewCompanyFolderGetsSixTablesWithDefaultsAndSeededDefinitions)
{
    EXPECT_FALSE(m_module->IsInterfaceEnabled()); // creates nothing
    EXPECT_FALSE(QFile::exists(m_module->CompanyPath() + QStringLiteral("tables.sqlite")));

    m_module->OpenTables();
    auto database = m_module->Database();
    for (const auto& layout : AllLayouts())
        EXPECT_TRUE(database->TableExists(layout.Name())) << layout.Name().toStdString();
    EXPECT_TRUE(m_module->CompanyPath().endsWith(QStringLiteral("DATA/COMPANY 3/")));

    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\"")).toInt(), 3);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\" WHERE CMF = 'KC001'")).toInt(), 3);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT Version FROM \"AIPostTmpltDef\" WHERE SeqNo = 1")).toInt(), 202612171);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT FileVersion FROM \"AIPostTmpltDef\" WHERE SeqNo = 1")).toString(),
              QStringLiteral("MA01"));
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT DisplayDescription FROM \"AIPostTmpltDef\" WHERE SeqNo = 2")).toString(),
              QStringLiteral("Account Number"));

    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("PortNumber")), QStringLiteral("10224"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("PostingOption")), QStringLiteral("S"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("ProductServerPassword")).size(), 10);
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("Version")), QStringLiteral("202612171"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("FileVersion")), QStringLiteral("MA01"));
    EXPECT_FALSE(m_module->IsInterfaceEnabled());
    EXPECT_TRUE(m_module->IsOvernightPosting());

    m_module->SetCompany(m_module->Company(), QStringLiteral("ZZ"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("ScriptName")), QStringLiteral("acctg/ServerGenJrnlAdd"));
    EXPECT_TRUE(m_module->IsInterfaceEnabled());

    // A second opening keeps the rows as they are.
    m_module->OpenTables();
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"QjvAcctgIntrfc\"")).toInt(), 1);
}

TEST_F(AccountingTest, EnableTestFollowsRequiredSettingsAndTriggerTheKind)
{
    m_module->OpenTables();
    m_module->SetSettingsValue(QStringLiteral("UserID"), QStringLiteral("CLERK"));
    m_module->SetSettingsValue(QStringLiteral("LoginPassword"), QStringLiteral("SECRET1"));
    m_module->SetSettingsValue(QStringLiteral("HostDmsIpAddress"), QStringLiteral("127.0.0.1"));
    m_module->UpdateEnabledFlags();
    EXPECT_FALSE(m_module->IsInterfaceEnabled());
    m_module->SetSettingsValue(QStringLiteral("GroupName"), QStringLiteral("ACCT"));
    m_module->UpdateEnabledFlags();
    EXPECT_TRUE(m_module->IsInterfaceEnabled());

    m_module->SetSettingsValue(QStringLiteral("PostingTrigger"), QStringLiteral("M"));
    EXPECT_FALSE(m_module->IsOvernightPosting());
    m_module->SetCompany(m_module->Company(), QStringLiteral("qjv")); // only the exact kind counts
    EXPECT_FALSE(m_module->IsInterfaceEnabled());
    EXPECT_FALSE(m_module->IsOvernightPosting());
}

TEST_F(AccountingTest, InterfacePasswordIsEncipheredAtRest)
{
    m_module->OpenTables();
    m_module->SetSettingsValue(QStringLiteral("LoginPassword"), QStringLiteral("SECRET1"));
    const QString stored = Scalar(*m_module->Database(), QStringLiteral("SELECT LoginPassword FROM \"QjvAcctgIntrfc\"")).toString();
    EXPECT_NE(stored, QStringLiteral("SECRET1"));
    EXPECT_TRUE(m_cipher.IsCipherText(stored));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("LoginPassword")), QStringLiteral("SECRET1"));
}

TEST_F(AccountingTest, VersionSequenceCarriesAcrossDays)
{
    const QDate today(2026, 12, 17);
    EXPECT_EQ(TdmdAI::NextVersion(QVariant(), today), 202612171);
    EXPECT_EQ(TdmdAI::NextVersion(202601015, today), 202612176);
    EXPECT_EQ(TdmdAI::NextVersion(2026010199, today), 202612171);
}

TEST_F(AccountingTest, PurgeKeepsRowsInsideTheDaysAndDropsTheCutOffDay)
{
    m_module->OpenTables();
    auto database = m_module->Database();
    const struct {
        const char* key;
        const char* transactionDate;
    } rows[] = {{"20261118", "11/18/2026"}, {"20261117", "11/17/2026"}, {"20261001", ""}};
    for (const auto& row : rows)
        database->Execute(QStringLiteral("INSERT INTO \"AIPostStatus\" (VoucherSeqDate, TransactionDate) VALUES (?, ?)"),
                          {QString::fromLatin1(row.key), QString::fromLatin1(row.transactionDate)});
    QStringList log;
    m_module->PurgePostStatus(30, log);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT group_concat(VoucherSeqDate) FROM \"AIPostStatus\"")).toString(),
              QStringLiteral("20261118"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Purging accounting transactions (> 30 days) from ")));
}

TEST_F(AccountingTest, TextRoutines)
{
    EXPECT_EQ(TdmdAI::FormatAmount(QStringLiteral("5")), QStringLiteral("0.05"));
    EXPECT_EQ(TdmdAI::FormatAmount(QStringLiteral("12345678")), QStringLiteral("123456.78"));
    EXPECT_EQ(TdmdAI::FormatAmount(QStringLiteral("abc")), QStringLiteral("0.00"));
    EXPECT_EQ(TdmdAI::MdyToYmd(QStringLiteral("12/17/2026")), QStringLiteral("20261217"));
    EXPECT_EQ(TdmdAI::ExtractField(QStringLiteral("A*B*C"), 3, QLatin1Char('*')), QStringLiteral("C"));
    EXPECT_EQ(TdmdAI::ExtractField(QStringLiteral("A*B*C"), 4, QLatin1Char('*')), QString());
    EXPECT_EQ(TdmdAI::ExtractElementTexts(QStringLiteral("<ErrMsg>one</ErrMsg><ErrMsg>two"), QStringLiteral("<ErrMsg>"),
                                          QStringLiteral("</ErrMsg>")),
              QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}
