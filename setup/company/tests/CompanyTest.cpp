/*
 * Prepares the company tests: a program environment with its settings, tables, string libraries
 * and data modules, built anew for each test and taken down afterwards. AddCompany puts rows in
 * the data folder's database, and Rows reads them back for the checks.
 */
#include "CompanyTest.h"

#include "RegistrationWiring.h"
#include "TestTables.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "reference/ReferenceData.h"
#include "session/SessionState.h"
#include "strings/StringResources.h"

#include <QCoreApplication>

void CompanyTest::SetUp()
{
    DataRootTest::SetUp();
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    TKELBApplication& app = Context().CreateEnvironment(ProgramFolder());
    Context().CreateSettings();
    EnsureReferenceTables(app.TblsFolder());
    // Data() takes its folder from KELBApplication, so it can be used only once the environment
    // exists.
    CreateLayoutTables(*Data(), {"MACOMPNY", "MALOCATN", "MAREGT", "MAREGTPT", "MAIMST"});
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    CommonStringLibrary() = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
    ProductStringLibrary() = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
    Context().CreateCompanyModule();
    Context().CreateReferenceModule().EnsureGarTownTable();
    CreateRegistrationModules(Context());
    // Comes last, so that a test sees only the prompts it causes itself.
    m_prompts->Clear();
}

void CompanyTest::TearDown()
{
    // The modules go first and the base fixture last, the reverse of SetUp.
    FreeContext();
    m_enc.reset();
    DataRootTest::TearDown();
}

std::shared_ptr<db::Database> CompanyTest::Data() const
{
    return db::Database::ForFolder(KELBApplication->DataFolder());
}

void CompanyTest::AddCompany(int id, const QString& name, const QString& kelbCode, bool withLocation)
{
    // The values follow the column order, with the code before the name, unlike the parameters of
    // this method.
    ExecSql(Data(),
            QStringLiteral("INSERT INTO MACOMPNY (CompanyId, Version, KELBCode, Name1, Address1, City, Zip, Type) "
                           "VALUES (?, '1.00', ?, ?, '1 MAIN ST', 'SALEM', '01970', 'D')"),
            {id, kelbCode, name});
    // The new id is the highest one plus 1: an empty table gives 0 + 1 = 1, a highest id of 4
    // gives 5. The location is marked as the default.
    if (withLocation)
        ExecSql(Data(),
                QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name, Version, DefaultLoc) "
                               "VALUES ((SELECT COALESCE(MAX(LocationID), 0) + 1 FROM MALOCATN), ?, 'MAIN', '1.00', 1)"),
                {id});
}

QStringList CompanyTest::Rows(const QString& sql) const
{
    return QueryRows(Data(), sql);
}
