/*
 * Builds the program's context step by step around a fresh data root, then puts the accounting
 * module, its services and a loopback DMS on top. The environment comes first because its folders
 * feed the database, the tables folder and the module. TearDown undoes this and puts the host
 * simulator and the clock back.
 */
#include "AccountingProgramTest.h"

#include "AccountingFixtures.h"
#include "AccountingModule.h"
#include "FakeServices.h"
#include "TestTables.h"
#include "Wirrel.h"

#include "env/TKELBApplication.h"
#include "services/Services.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QDir>

void AccountingProgramTest::SetUp()
{
    DataRootTest::SetUp();
    Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    wirrel::Reset();
    TKELBApplication& application = Context().CreateEnvironment(ProgramFolder());
    Context().CreateSettings();
    Context().CreateCipher(DataRoot() + QStringLiteral("KEY/field.key"));
    Context().CreateCompanyModule();
    const auto data = db::Database::ForFolder(application.DataFolder());
    CreateLayoutTables(*data, {"MACOMPNY"});
    ExecSql(data, QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, State, Name1) VALUES "
                                 "(3, 'KC001', 'MA', 'MAIN ROAD MOTORS'), (4, 'KC002', 'NH', 'NORTH AUTO')"));
    // The digit that ends the key is the company id, so this makes company 3 a QJV dealer and
    // leaves company 4 without a kind.
    ConfigIniFile()->WriteValue(QStringLiteral("AcctIntrfcType3"), QStringLiteral("QJV"), vkText,
                                QStringLiteral("Defaults"));
    Global->SetCompanySel(3);
    WriteFile(QDir(application.TblsFolder()).filePath(QStringLiteral("AIPostTmpltDef.txt")),
              "SeqNo,ElementType,DisplayDescription\n1,CompanyNo,Company Number\n2,AccountNo,Account Number\n"
              "3,Amount,Amount\n");

    m_module = &Context().Install(std::make_unique<accounting::TdmdAI>(
        application.DataFolder(), application.TblsFolder(), application.ProgramFolder()));
    m_services = accounting::InstallAccountingServicesOfModule();
    // An empty id lets the module work on the selected company, 3.
    AccountingServices().SetCompanyIdText(QString());

    m_port = m_dms.Start();
    ASSERT_NE(m_port, 0);
    InstallCompletedRegistrations();
}

void AccountingProgramTest::TearDown()
{
    ResetTestServices();
    // The context owns the module, so the plain pointer is dropped before the context goes.
    m_module = nullptr;
    FreeContext();
    wirrel::Reset();
    Clock::Reset();
    DataRootTest::TearDown();
}

void AccountingProgramTest::EnableQjvInterface()
{
    accounting::TdmdAI& module = accounting::WorkCompanyModule();
    // Settings are rows in the company's tables, so the tables must be open before they are set.
    module.OpenTables();
    EnableQjvSettings(module, m_port);
}
