/*
 * Builds a complete import environment in a temporary data root, runs an import in it and reads
 * back the staged rows and the boxes shown. SetUp must come first, since the helpers use the
 * application object and folders it creates. Tests then write a definition and data files, call
 * Run, and compare Rows or Staged with what they expect. The recorded boxes are split by their
 * opening words into outcomes and other messages.
 */
#include "EngineTest.h"

#include "ImportFilesRunner.h"
#include "TestTables.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "schema/RegistrationTables.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>

void EngineTest::SetUp()
{
    DataRootTest::SetUp();
    m_app = &Context().CreateEnvironment(ProgramFolder());
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    SchemaCreateImpExpTable(DataFolder());
    QDir().mkpath(ImportFolder());
    ConfigIniFile()->WriteValue(QStringLiteral("ImportDir"), ImportFolder(), vkText);
    // Any version but 1 keeps the prices in S11, so a test of the clearing has to set 1 itself.
    SetImportVersion(2);
}

void EngineTest::TearDown()
{
    FreeContext();
    // Released here and not left to the destructor, which runs only after the base class has taken
    // down its part.
    m_enc.reset();
    DataRootTest::TearDown();
}

QString EngineTest::DataFolder() const
{
    return m_app->DataFolder();
}

QString EngineTest::ImportFolder() const
{
    return m_dir->path() + QStringLiteral("/dms-export/");
}

void EngineTest::WriteDefinition(const QString& code, const QByteArray& content)
{
    WriteFile(ProgramFolder() + QStringLiteral("IMPORT/MA_") + code + QStringLiteral(".CSV"), content);
}

void EngineTest::ShipDefinition(const QString& pluginFolder, const QString& name)
{
    QFile shipped(QStringLiteral(ZARN_PLUGIN_SOURCE_DIR "/") + pluginFolder + QLatin1Char('/') + name);
    // A failed ASSERT leaves only this helper; the calling test goes on without the definition
    // file.
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
    WriteFile(ProgramFolder() + QStringLiteral("IMPORT/") + name, shipped.readAll());
}

void EngineTest::WriteData(const QString& name, const QByteArray& content)
{
    WriteFile(ImportFolder() + name, content);
}

bool EngineTest::DataFileExists(const QString& name) const
{
    return QFile::exists(ImportFolder() + name);
}

void EngineTest::SetImportVersion(int version)
{
    ConfigIniFile()->WriteValue(QStringLiteral("ImportVersion"), version, vkInteger);
}

void EngineTest::Run(const kelbplugin::TPluginProfile& profile)
{
    // The temporary byte arrays live until the call returns, so the pointers are valid only during
    // the import.
    kelbplugin::RunImportFiles(profile, nullptr, m_app->TblsFolder().toLocal8Bit().constData(),
                               DataFolder().toLocal8Bit().constData(), "D1001");
}

QStringList EngineTest::Rows(const QString& columns) const
{
    // "Control,StrField3" becomes "SELECT Control, StrField3 FROM MAIMPEXP ORDER BY Control"; the
    // fixed order lets tests compare whole lists.
    QString select = columns;
    select.replace(QLatin1Char(','), QStringLiteral(", "));
    return QueryRows(db::Database::ForFolder(DataFolder()),
                     QStringLiteral("SELECT %1 FROM MAIMPEXP ORDER BY Control").arg(select));
}

QString EngineTest::Staged(const QString& control, const QString& column) const
{
    TEncTable table(db::Database::ForFolder(DataFolder()), QStringLiteral("MAIMPEXP"));
    table.Open();
    // A missing row gives a marker text, so the comparison in the test fails and names the control
    // it looked for.
    if (!table.Locate(QStringLiteral("Control"), {control}))
        return QStringLiteral("<no row %1>").arg(control);
    return table.FieldByName(column)->AsString();
}

namespace {

// The one test that separates Messages from Outcomes: each recorded text lands in exactly one of
// them. If the opening words of the outcome change, outcomes turn up among the messages.
bool IsOutcome(const QString& text)
{
    return text.startsWith(QStringLiteral("Deals staged: "));
}

} // namespace

QStringList EngineTest::Messages() const
{
    QStringList texts = m_prompts->Texts();
    texts.removeIf(IsOutcome);
    return texts;
}

QStringList EngineTest::Outcomes() const
{
    QStringList texts = m_prompts->Texts();
    texts.removeIf([](const QString& text) { return !IsOutcome(text); });
    return texts;
}

// Returned by value, so a test can change its copy, for example drop the descramble hook. "TST" is
// not a known DMS code, so its rows are stamped "OTRC".
kelbplugin::TPluginProfile TestProfile()
{
    kelbplugin::TPluginProfile profile = kelbplugin::GenericMappingProfile(QStringLiteral("TST"), QStringLiteral("TST"));
    return profile;
}
