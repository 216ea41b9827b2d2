/*
 * Gives the deal-file tests a staging table, the road's settings and ways to read the outcome.
 * SetUp adds two registration tables to the inherited data root, and RunRoad hands the shared
 * m_staged to a road whose copy step only notes the control numbers. StageXml and StagedValue open
 * table objects of their own on MAREGTIMPORT, so they work whether m_staged is open or closed.
 */
#include "DealFileTest.h"

#include "TDealFileRoad.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "TestTables.h"
#include "schema/RegistrationTables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

void DealFileTest::SetUp()
{
    DealImportTest::SetUp();
    ASSERT_TRUE(SchemaCreateRegistrationTable(DataFolder(), QStringLiteral("MAREGT")));
    ASSERT_TRUE(SchemaCreateRegistrationTable(DataFolder(), QStringLiteral("MAREGTIMPORT")));
    // Left closed here: a test that needs the table open before the run opens it itself.
    m_staged = std::make_unique<TEncTable>(db::Database::ForFolder(DataFolder()), QStringLiteral("MAREGTIMPORT"));
}

void DealFileTest::TearDown()
{
    // The table object must go before the base class frees the context and the data root it was
    // made on.
    m_staged.reset();
    DealImportTest::TearDown();
}

QString DealFileTest::ShippedFile(const char* name) const
{
    return m_app->ProgramFolder() + QStringLiteral("TRELLAN/") + QLatin1String(name);
}

TDealFileSettings DealFileTest::Settings() const
{
    TDealFileSettings settings;
    settings.importDir = ImportFolder();
    settings.importExt = QStringLiteral("ZDF");
    settings.importXMLFile = ShippedFile("ZDEAL.TRN");
    settings.importXSLTFile = ShippedFile("ZDEAL.XSL");
    settings.importDialogSelection =
        QStringLiteral("Control,Owner1Type,Owner1LastName,Owner1FirstName,Lessee1LastName,Lessee1FirstName,VehVIN");
    settings.programFolder = m_app->ProgramFolder();
    settings.dataFolder = DataFolder();
    settings.companyId = 1;
    return settings;
}

QStringList DealFileTest::RunRoad(const TDealFileSettings& settings)
{
    // This copy step accepts whatever it is given. m_copied is not emptied here, so a test with
    // several runs collects the numbers of all of them.
    TDealFileRoad road(settings, *m_staged, [this](const QString& control, QString&) {
        m_copied << control;
        return true;
    });
    return road.ImportDealFiles();
}

void DealFileTest::PutDealFile(const QString& name, const QByteArray& content) const
{
    WriteFile(ImportFolder() + name, content);
}

QString DealFileTest::StagedValue(int companyId, const QString& control, const QString& column) const
{
    TEncTable table(db::Database::ForFolder(DataFolder()), QStringLiteral("MAREGTIMPORT"));
    table.Open();
    // Both columns are needed, because the same control number may be staged for two companies.
    if (!table.Locate(QStringLiteral("CompanyId;Control"), {companyId, control}))
        return QStringLiteral("<no row>");
    db::Field* field = table.FieldByName(column);
    // Money and dates get a fixed text form, such as 23500.00 and 2024-03-15. A null gives an
    // empty string, which stays distinct from a missing row.
    if (field->DataType() == db::FieldType::Currency)
        return field->IsNull() ? QString() : field->AsCurrency().ToString(2);
    if (field->DataType() == db::FieldType::Date)
        return field->IsNull() ? QString() : field->AsDate().toString(Qt::ISODate);
    return field->AsString();
}

QStringList DealFileTest::StagedControls(int companyId) const
{
    return QueryRows(db::Database::ForFolder(DataFolder()),
                     QStringLiteral("SELECT Control FROM MAREGTIMPORT WHERE CompanyId = %1 ORDER BY Control")
                         .arg(companyId));
}

void DealFileTest::StageXml(int companyId, const QString& control, const QString& lastName) const
{
    TEncTable table(db::Database::ForFolder(DataFolder()), QStringLiteral("MAREGTIMPORT"));
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(companyId);
    table.FieldByName(QStringLiteral("Control"))->SetAsString(control);
    table.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(lastName);
    table.Post();
}

QStringList DealFileTest::LogLines() const
{
    const QString text = QString::fromUtf8(ReadFile(ImportFolder() + QStringLiteral("ImpError.log")));
    return text.split(u'\n', Qt::SkipEmptyParts);
}

QStringList DealFileTest::FilesOutsideImportFolder() const
{
    QStringList files;
    QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // ImportFolder() ends in a slash, so a sibling folder whose name merely begins the same is
        // still listed.
        if (!path.startsWith(ImportFolder()))
            files << path;
    }
    // The iterator promises no order; sorting lets two snapshots be compared directly.
    files.sort();
    return files;
}
