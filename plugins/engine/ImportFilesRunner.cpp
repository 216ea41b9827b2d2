#include "ImportFilesRunner.h"

#include "Descramblers.h"
#include "ImportEngine.h"
#include "PluginProfile.h"
#include "ValueConversions.h"
#include "env/ConvertError.h"
#include "db/DataSet.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/IniFile.h"
#include "settings/TKELBIniFile.h"
#include "PluginMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelbplugin {

namespace {

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString FromArgument(const char* text)
{
    return text ? QFile::decodeName(text) : QString();
}

} // namespace

TImpGlobal::TImpGlobal()
{
    // The plug-in runs inside the program and reads the program's own MACONFIG.INI
    // through its settings object; without a program around (a measurement), the
    // environment is made here to find the data root.
    QVariant dir;
    QVariant version;
    if (KELBApplication) {
        const std::vector<QVariant> values = ConfigIniFile()->ReadValues(
            {{QStringLiteral("ImportDir"), vkText, QString()}, {QStringLiteral("ImportVersion"), vkInteger, 1}},
            QStringLiteral("APPLICATION"));
        dir = values[0];
        version = values[1];
    } else {
        TKELBApplication environment;
        environment.SetDataRoot();
        const IniFile ini(environment.DataRoot() + QStringLiteral("MACONFIG.INI"));
        dir = ini.ReadString(QStringLiteral("APPLICATION"), QStringLiteral("ImportDir"), QString());
        version = ini.ReadInteger(QStringLiteral("APPLICATION"), QStringLiteral("ImportVersion"), 1);
    }
    importDir = WithSlash(dir.toString());
    importVersion = version.isValid() ? version.toInt() : 1;
}

QString DefinitionFilePath(const QString& code)
{
    const QString programFolder =
        KELBApplication ? KELBApplication->ProgramFolder() : WithSlash(QCoreApplication::applicationDirPath());
    const QString folder = programFolder + QStringLiteral("IMPORT/");
    const QString name = QStringLiteral("MA_") + code + QStringLiteral(".CSV");
    if (QFileInfo(folder + name).isFile())
        return folder + name;
    // Shipped files are found whatever the case of their name.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return folder + name;
}

void SetSharedDefaults(db::DataSet& row)
{
    row.FieldByName(QStringLiteral("VehOdometerStatus"))->SetAsString(QStringLiteral("A"));
    row.FieldByName(QStringLiteral("VehFuelType"))->SetAsString(QStringLiteral("G"));
}

TPluginProfile GenericMappingProfile(const QString& fileCode, const QString& dmsCode)
{
    TPluginProfile profile;
    profile.fileCode = fileCode;
    profile.dmsCode = dmsCode;
    profile.descramble = DescrambleHeaderKey;
    profile.keyBlockSize = HeaderKeySize;
    return profile;
}

TPluginProfile OwnMappingProfile(const QString& code, void (*mapping)(db::DataSet&, const TMappingInputs&),
                                 QString (*convert)(const QString&, QChar))
{
    TPluginProfile profile;
    profile.fileCode = code;
    profile.dmsCode = code;
    profile.mapping = mapping;
    profile.convert = convert;
    return profile;
}

TPluginProfile OwnMappingProfile(const QString& code, void (*mapping)(db::DataSet&, const TMappingInputs&),
                                 QString (*convertColumn)(const QString&, QChar, const QString&))
{
    TPluginProfile profile = OwnMappingProfile(code, mapping, static_cast<QString (*)(const QString&, QChar)>(nullptr));
    profile.convertColumn = convertColumn;
    return profile;
}

TPluginProfile LzqMappingProfile(const QString& fileCode, const QString& dmsCode)
{
    TPluginProfile profile = GenericMappingProfile(fileCode, dmsCode);
    profile.steps.version = TMappingSteps::Version::ClearOrSum;
    profile.steps.leaseClearsPrices = true;
    return profile;
}

void RunImportFiles(const TPluginProfile& profile, void* /*reserved*/, const char* /*tblsFolder*/,
                    const char* dataFolder, const char* dealerNumber)
{
    try {
        TImportFilesRun(profile, FromArgument(dataFolder), FromArgument(dealerNumber)).Run();
    } catch (const std::exception& e) {
        // Nothing may leave the export: the program does not expect it.
        ShowPluginError(QStringLiteral("Importing a record Failed.\r\nError - %1").arg(e.what()));
    }
}

TImportFilesRun::TImportFilesRun(TPluginProfile profile, const QString& dataFolder, const QString& dealerNumber)
    : m_profile(std::move(profile))
{
    m_inputs.dealerNumber = dealerNumber;
    m_inputs.dmsCode = m_profile.dmsCode;

    m_engine.SetOnAppend([this](db::DataSet& row) {
        try {
            (m_profile.setDefaults ? m_profile.setDefaults : SetSharedDefaults)(row);
        } catch (const std::exception& e) {
            ShowPluginError(QStringLiteral("Unable to set defaults to import table - %1").arg(e.what()));
            return false;
        }
        return true;
    });
    m_engine.SetOnValue([this](db::Field& field, const QString& value, QChar letter) {
        try {
            if (m_profile.convertColumn)
                field.SetAsString(m_profile.convertColumn(value, letter, field.FieldName()));
            else
                field.SetAsString((m_profile.convert ? m_profile.convert : ConvertValue)(value, letter));
        } catch (const std::exception& e) {
            // A value the column cannot take: the clerk is told and the record goes on.
            ShowPluginError(QStringLiteral("Unable to write to import table - %1").arg(e.what()));
        }
        return true;
    });
    // ReplaceStagedCopy: the mapping, then the older staged copy of the deal goes.
    m_engine.SetBeforePost([this](db::DataSet& row, TKELBImport& self) {
        if (m_profile.mapping)
            m_profile.mapping(row, m_inputs);
        else
            MapStagedDeal(row, m_profile.steps, m_inputs, &m_mappingFields);
        self.DeleteStagedCopy(row.FieldByName(QStringLiteral("Control"))->AsString(),
                              row.FieldByName(QStringLiteral("DlrNo"))->AsString());
        return true;
    });
    if (m_profile.descramble) {
        m_engine.SetOnDescramble([this](const QString&, const QByteArray& scrambled, QByteArray& plain) {
            // A file cut inside its key block cannot be descrambled: it is not read
            // as it is, but kept for the clerk.
            if (m_profile.keyBlockSize > 0 && scrambled.size() < m_profile.keyBlockSize)
                return false;
            plain = m_profile.descramble(scrambled);
            return true;
        });
    }
    m_engine.SetDatabaseName(dataFolder);
    m_engine.SetTableName(QStringLiteral("MAIMPEXP.DB"));
    m_engine.SetCheckTableName(QStringLiteral("MAIMPEXP.DB"));
}

void TImportFilesRun::Run()
{
    try {
        {
            const TImpGlobal global;
            m_engine.SetImportFolder(global.importDir);
            m_inputs.importVersion = global.importVersion;
        }
        // Each run as the first: the definition (which may name another extension) and
        // the mapping's fields, found again for this run's view.
        m_engine.SetDataExtension(m_profile.fileCode);
        m_engine.SetDefinitionFile(DefinitionFilePath(m_profile.fileCode));
        m_mappingFields = {};
        // The clerk is told once, at the end, which deals were staged and which not.
        m_engine.Execute().deals.Show();
    } catch (const std::exception& e) {
        // Nothing may leave the export: the program does not expect it.
        ShowPluginError(QStringLiteral("Importing a record Failed.\r\nError - %1").arg(e.what()));
    }
}

} // namespace kelbplugin
