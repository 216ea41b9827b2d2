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
        dir = ConfigIniFile()->ReadValue(QStringLiteral("ImportDir"), vkText, QString(), QStringLiteral("APPLICATION"));
        version = ConfigIniFile()->ReadValue(QStringLiteral("ImportVersion"), vkInteger, 1,
                                             QStringLiteral("APPLICATION"));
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
        TMappingInputs inputs;
        QString importDir;
        {
            const TImpGlobal global;
            importDir = global.importDir;
            inputs.importVersion = global.importVersion;
        }
        inputs.dealerNumber = FromArgument(dealerNumber);
        inputs.dmsCode = profile.dmsCode;

        TKELBImport engine;
        engine.SetImportFolder(importDir);
        engine.SetDataExtension(profile.fileCode);
        engine.SetDefinitionFile(DefinitionFilePath(profile.fileCode));
        engine.SetDatabaseName(FromArgument(dataFolder));
        engine.SetTableName(QStringLiteral("MAIMPEXP.DB"));
        engine.SetCheckTableName(QStringLiteral("MAIMPEXP.DB"));

        engine.SetOnAppend([&profile](db::DataSet& row) {
            try {
                (profile.setDefaults ? profile.setDefaults : SetSharedDefaults)(row);
            } catch (const std::exception& e) {
                ShowPluginError(QStringLiteral("Unable to set defaults to import table - %1").arg(e.what()));
                return false;
            }
            return true;
        });
        engine.SetOnValue([&profile](db::Field& field, const QString& value, QChar letter) {
            try {
                if (profile.convertColumn)
                    field.SetAsString(profile.convertColumn(value, letter, field.FieldName()));
                else
                    field.SetAsString((profile.convert ? profile.convert : ConvertValue)(value, letter));
            } catch (const std::exception& e) {
                // A value the column cannot take: the clerk is told and the record goes on.
                ShowPluginError(QStringLiteral("Unable to write to import table - %1").arg(e.what()));
            }
            return true;
        });
        // ReplaceStagedCopy: the mapping, then the older staged copy of the deal goes. The
        // engine's view stays open while it runs, and the mapping's fields with it.
        TMappingFields mappingFields;
        engine.SetBeforePost([&profile, &inputs, &mappingFields](db::DataSet& row, TKELBImport& self) {
            if (profile.mapping)
                profile.mapping(row, inputs);
            else
                MapStagedDeal(row, profile.steps, inputs, &mappingFields);
            self.DeleteStagedCopy(row.FieldByName(QStringLiteral("Control"))->AsString(),
                                  row.FieldByName(QStringLiteral("DlrNo"))->AsString());
            return true;
        });
        if (profile.descramble) {
            engine.SetOnDescramble([&profile](const QString&, const QByteArray& scrambled, QByteArray& plain) {
                // A file cut inside its key block cannot be descrambled: it is not read
                // as it is, but kept for the clerk.
                if (profile.keyBlockSize > 0 && scrambled.size() < profile.keyBlockSize)
                    return false;
                plain = profile.descramble(scrambled);
                return true;
            });
        }
        // The clerk is told once, at the end, which deals were staged and which not.
        engine.Execute().deals.Show();
    } catch (const std::exception& e) {
        // Nothing may leave the export: the program does not expect it.
        ShowPluginError(QStringLiteral("Importing a record Failed.\r\nError - %1").arg(e.what()));
    }
}

} // namespace kelbplugin
