/*
 * Prepares the company and location tables and gives tests direct access to their rows. Each row
 * helper opens a table object of its own for the one call, so rows go in without the module's
 * tables, and a test can use that to play another station. The base SetUp has to run first, since
 * DataFolder() reads the environment it creates.
 */
#include "CompanyTestSupport.h"

#include "db/Table.h"
#include "schema/RegistrationTables.h"
#include "settings/TKELBIniFile.h"

void CompanyTablesTest::SetUp()
{
    DataTablesTest::SetUp();
    TdmMASS::EnsureCompanyTable(DataFolder());
    TdmMASS::EnsureLocationTable(DataFolder());
    SchemaAddCompanyContactColumns();
}

void CompanyTablesTest::AddCompany(int id, const QString& name, const QString& kelbCode, const QString& type,
                                   bool autoControl, const QString& controlNo)
{
    db::Table t(Db(DataFolder()), "MACOMPNY");
    t.Open();
    t.Append();
    t.FieldByName("CompanyId")->SetAsInteger(id);
    t.FieldByName("Name1")->SetAsString(name);
    t.FieldByName("KELBCode")->SetAsString(kelbCode);
    t.FieldByName("Type")->SetAsString(type);
    t.FieldByName("UseAutoControl")->SetAsBoolean(autoControl);
    t.FieldByName("ControlNo")->SetAsString(controlNo);
    t.Post();
}

void CompanyTablesTest::AddLocation(int locationId, int companyId, const QString& name, bool isDefault)
{
    db::Table t(Db(DataFolder()), "MALOCATN");
    t.Open();
    t.Append();
    t.FieldByName("LocationID")->SetAsInteger(locationId);
    t.FieldByName("CompanyID")->SetAsInteger(companyId);
    t.FieldByName("Name")->SetAsString(name);
    t.FieldByName("DefaultLoc")->SetAsBoolean(isDefault);
    t.Post();
}

QString CompanyTablesTest::StoredControlNo(int companyId)
{
    db::Table t(Db(DataFolder()), "MACOMPNY");
    t.Open();
    // The marker text tells a missing company from one whose stored number is empty.
    return t.FindKey({companyId}) ? t.FieldByName("ControlNo")->AsString() : QStringLiteral("<no company>");
}

int CompanyTablesTest::DefaultLocSetting(int companyId)
{
    // Because 0 is the fallback, a stored 0 and a missing entry look alike.
    return ConfigIniFile()->ReadValue(QStringLiteral("DefaultLoc%1").arg(companyId), vkInteger, 0).toInt();
}
