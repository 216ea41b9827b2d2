/*
 * Builds the surroundings of an import test and offers helpers to stage deals, run a plug-in and
 * read MAIMPEXP back. SetUp creates the environment first, because the data folder comes from it,
 * then the settings, the cipher, the table and the import folder. The helpers rely on that
 * finished state and open a table object of their own for each call.
 */
#include "DealImportTest.h"

#include "TKELBImport.h"
#include "TestTables.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "schema/RegistrationTables.h"
#include "settings/TGlobal.h"

#include <QDir>
#include <QFile>

void DealImportTest::SetUp()
{
    DataRootTest::SetUp();
    // m_ownProgramFolder is read only here, so a derived test has to set it before this runs.
    m_app = &Context().CreateEnvironment(m_ownProgramFolder ? ProgramFolder() : QString());
    m_global = &Context().CreateSettings();
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    SchemaCreateImpExpTable(DataFolder());
    QDir().mkpath(ImportFolder());
    m_global->SetImportDir(ImportFolder());
    m_global->SetImportVersion(2);
}

void DealImportTest::TearDown()
{
    // The context is freed while the cipher set-up still exists, and the data root goes last.
    // m_app and m_global are not cleared, so neither is to be used afterwards.
    FreeContext();
    m_enc.reset();
    DataRootTest::TearDown();
}

QString DealImportTest::DataFolder() const
{
    return m_app->DataFolder();
}

QString DealImportTest::ImportFolder() const
{
    // The closing slash matters: callers append file names directly.
    return m_dir->path() + QStringLiteral("/dms-export/");
}

void DealImportTest::CopyFixture(const QString& name)
{
    // QFile::copy does not overwrite, so copying the same fixture twice fails the test.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_PLUGIN_FIXTURES "/") + name, ImportFolder() + name)) << name.toStdString();
}

void DealImportTest::RunPlugin(const QString& code)
{
    TKELBImport importer;
    importer.SetProgramFolder(m_app->ProgramFolder());
    importer.SetImportDir(ImportFolder());
    importer.SetDataFolder(DataFolder());
    importer.SetTblsFolder(m_app->TblsFolder());
    importer.SetDealerNumber(QStringLiteral("D1001"));
    importer.SetDmsCode(code, false);
    // A failed assertion leaves only this helper: the plug-in is not run, but the calling test
    // goes on.
    ASSERT_TRUE(importer.Loaded()) << m_prompts->Texts().join(QStringLiteral(" | ")).toStdString();
    importer.RunPlugin();
}

bool DealImportTest::ImportFileExists(const QString& name) const
{
    return QFile::exists(ImportFolder() + name);
}

void DealImportTest::Stage(const QString& control, const QString& hardwareId, const QString& lastName,
                           const QString& status)
{
    TEncTable table(db::Database::ForFolder(DataFolder()), QStringLiteral("MAIMPEXP"));
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("Control"))->SetAsString(control);
    table.FieldByName(QStringLiteral("DlrNo"))->SetAsString(QStringLiteral("D1001"));
    table.FieldByName(QStringLiteral("HardwareID"))->SetAsString(hardwareId);
    // Without a last name the control number takes its place, so the column is not blank.
    table.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(lastName.isEmpty() ? control : lastName);
    table.FieldByName(QStringLiteral("Status"))->SetAsString(status);
    table.Post();
}

QStringList DealImportTest::Rows(const QString& columns) const
{
    QStringList terms;
    // A null column reads as an empty string: "Control,Status" becomes COALESCE(Control, ''),
    // COALESCE(Status, '').
    for (const QString& column : columns.split(QLatin1Char(',')))
        terms << QStringLiteral("COALESCE(%1, '')").arg(column);
    return QueryRows(db::Database::ForFolder(DataFolder()),
                     QStringLiteral("SELECT %1 FROM MAIMPEXP ORDER BY Control").arg(terms.join(QStringLiteral(", "))));
}

QString DealImportTest::Staged(const QString& control, const QString& column) const
{
    TEncTable table(db::Database::ForFolder(DataFolder()), QStringLiteral("MAIMPEXP"));
    table.Open();
    // The answer names the control number, so a missing deal cannot be mistaken for an empty
    // column.
    if (!table.Locate(QStringLiteral("Control"), {control}))
        return QStringLiteral("<no row %1>").arg(control);
    db::Field* field = table.FieldByName(column);
    if (field->DataType() == db::FieldType::Currency)
        return field->IsNull() ? QString() : field->AsCurrency().ToString(2);
    return field->AsString();
}
