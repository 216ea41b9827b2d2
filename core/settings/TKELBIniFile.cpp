/*
 * Reads and writes typed settings in two INI files, turning a QVariant into text and back by the
 * kind the caller names. A read of MACONFIG.INI asks the registry first and moves what it finds
 * into the file; otherwise the file's text goes through FileValue and FromText. Writes go the
 * other way through ToText. The shared instances are built on first use, which needs the
 * environment object, and keep their paths until FreeIniFiles.
 */
#include "TKELBIniFile.h"

#include "IniFormats.h"
#include "RegistryStandIn.h"
#include "SettingsErrors.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QFileInfo>
#include <memory>

namespace {

const QString kDefaultSection = QStringLiteral("APPLICATION");

// For the file only: the registry calls must get the section as the caller gave it, because there
// an empty one means the program's key and not APPLICATION.
QString SectionOrDefault(const QString& section)
{
    return section.isEmpty() ? kDefaultSection : section;
}

const TKELBApplication& Environment()
{
    if (!KELBApplication)
        throw IniFileError(QStringLiteral("The settings files are used before the environment object exists"));
    return *KELBApplication;
}

QString FileNameOf(int kind)
{
    // Folder and name are joined as they stand, so both folders must already end in a separator.
    // completeBaseName cuts only the last extension: a program file shop.main.exe gives
    // SHOP.MAIN.INI. Any kind but ikConfigIni gets the program's file.
    const TKELBApplication& app = Environment();
    if (kind == ikConfigIni)
        return app.DataRoot() + QStringLiteral("MACONFIG.INI");
    // Only the file name is upper-cased, never the folder.
    return app.ProgramFolder() + QFileInfo(app.ProgramFileName()).completeBaseName().toUpper() + QStringLiteral(".INI");
}

QVariant ReadFromRegistry(const RegistryStandIn& registry, const QString& name, int kind)
{
    switch (kind) {
    case vkInteger:
        return registry.ReadInteger(name);
    case vkBoolean:
        return registry.ReadBool(name);
    case vkText:
        return registry.ReadString(name);
    case vkFloat:
    case vkFloat4:
        return IniFormats::TextToFloat(registry.ReadString(name));
    case vkDate:
        return IniFormats::TextToDate(registry.ReadString(name));
    case vkTime:
        return IniFormats::TextToTime(registry.ReadString(name));
    case vkDateTime:
        return IniFormats::TextToDateTime(registry.ReadString(name));
    }
    throw EConvertError(QStringLiteral("Unknown value kind %1").arg(kind));
}

QVariant FromText(const QString& text, int kind)
{
    switch (kind) {
    case vkInteger:
        return IniFormats::TextToInteger(text);
    case vkBoolean:
        return IniFormats::TextToBool(text);
    case vkText:
        return text;
    case vkFloat:
    case vkFloat4:
        return IniFormats::TextToFloat(text);
    case vkDate:
        return IniFormats::TextToDate(text);
    case vkTime:
        return IniFormats::TextToTime(text);
    case vkDateTime:
        return IniFormats::TextToDateTime(text);
    }
    throw EConvertError(QStringLiteral("Unknown value kind %1").arg(kind));
}

QString ToText(const QString& key, const QVariant& value, int kind)
{
    // Stays true for booleans and texts, whose conversions report no failure: an invalid QVariant
    // is stored as false or as an empty text, while for the other kinds it raises EConvertError.
    bool ok = true;
    QString text;
    switch (kind) {
    case vkInteger: {
        const int number = value.toInt(&ok);
        text = IniFormats::IntegerToText(number);
        break;
    }
    case vkBoolean:
        text = IniFormats::BoolToText(value.toBool());
        break;
    case vkText:
        text = value.toString();
        break;
    case vkFloat:
    case vkFloat4: {
        const double number = value.toDouble(&ok);
        text = IniFormats::FloatToText(number);
        break;
    }
    case vkDate:
        ok = value.toDate().isValid();
        text = IniFormats::DateToText(value.toDate());
        break;
    case vkTime:
        ok = value.toTime().isValid();
        text = IniFormats::TimeToText(value.toTime());
        break;
    case vkDateTime:
        ok = value.toDateTime().isValid();
        text = IniFormats::DateTimeToText(value.toDateTime());
        break;
    default:
        ok = false;
    }
    if (!ok)
        throw EConvertError(QStringLiteral("The value of setting %1 cannot be stored as kind %2").arg(key).arg(kind));
    return text;
}

std::unique_ptr<TKELBIniFile> g_programIniFile;
std::unique_ptr<TKELBIniFile> g_configIniFile;

} // namespace

TKELBIniFile::TKELBIniFile(int kind) : m_kind(kind), m_ini(FileNameOf(kind))
{
    // The program key keeps the case of the program's name, unlike the INI file name, and stays
    // empty for the program's own file.
    if (kind == ikConfigIni)
        m_programKey = QStringLiteral("\\Software\\KELB\\") + QFileInfo(Environment().ProgramFileName()).completeBaseName();
}

QString TKELBIniFile::RegistryKeyOf(const QString& section) const
{
    return section.isEmpty() ? m_programKey : QStringLiteral("\\") + section;
}

bool TKELBIniFile::RegistryValueExists(const QString& key, const QString& section)
{
    if (m_kind != ikConfigIni)
        return false;
    RegistryStandIn registry;
    return registry.OpenKeyReadOnly(RegistryKeyOf(section)) && registry.ValueExists(key);
}

void TKELBIniFile::ReadValue(const QString& key, int kind, const QVariant& defaultValue, const QString& section,
                             QVariant& value)
{
    // The registry wins even when the file already has the key, and the move overwrites the file's
    // value. Afterwards the registry value is gone, so later reads end at the file.
    if (m_kind == ikConfigIni && RegistryValueExists(key, section)) {
        value = MoveFromRegistry(key, kind, section);
        return;
    }
    value = FileValue(key, kind, defaultValue, section, m_ini.Lookup(SectionOrDefault(section), key));
}

QVariant TKELBIniFile::MoveFromRegistry(const QString& key, int kind, const QString& section)
{
    RegistryStandIn registry;
    if (!registry.OpenKey(RegistryKeyOf(section), false))
        throw RegistryError(QStringLiteral("Cannot open the registry key %1").arg(RegistryKeyOf(section)));
    // Converted before anything is changed: a value that does not fit its kind raises here and
    // leaves both the file and the registry as they were.
    const QVariant moved = ReadFromRegistry(registry, key, kind);
    // Into the file first: should that fail, the value stays in the registry for the
    // next read instead of being lost.
    WriteValue(key, moved, kind, section);
    registry.DeleteValue(key);
    registry.CloseKey();
    return moved;
}

QVariant TKELBIniFile::FileValue(const QString& key, int kind, const QVariant& defaultValue, const QString& section,
                                 const std::optional<QString>& text) const
{
    // With KEY= and a default of 5, an integer gives 5, but a text gives the empty string, since
    // an empty text is a value of its own.
    if (!text || (text->isEmpty() && kind != vkText))
        return defaultValue;
    try {
        return FromText(*text, kind);
    } catch (const EConvertError& error) {
        throw EConvertError(BadSettingText(key, section, QString::fromUtf8(error.what())));
    }
}

std::vector<QVariant> TKELBIniFile::ReadValues(const std::vector<Setting>& settings, const QString& section)
{
    // Results keep the order of settings. inFile remembers the place of each key asked of the
    // file: if only the second of three settings is in the registry, inFile is {0, 2} and texts[1]
    // belongs to values[2].
    std::vector<QVariant> values(settings.size());
    std::vector<size_t> inFile;
    QStringList keys;
    // The registry's key is looked for once: most often it is not there.
    RegistryStandIn registry;
    const bool inRegistry = m_kind == ikConfigIni && registry.OpenKeyReadOnly(RegistryKeyOf(section));
    for (size_t i = 0; i < settings.size(); ++i) {
        const Setting& setting = settings[i];
        if (inRegistry && registry.ValueExists(setting.key)) {
            values[i] = MoveFromRegistry(setting.key, setting.kind, section);
            continue;
        }
        inFile.push_back(i);
        keys << setting.key;
    }
    if (inFile.empty())
        return values;
    // Read after the loop, when the moves have already written to the same file. A bad text below
    // raises for the whole call, but moves already made stay.
    const std::vector<std::optional<QString>> texts = m_ini.Lookups(SectionOrDefault(section), keys);
    for (size_t n = 0; n < inFile.size(); ++n) {
        const Setting& setting = settings[inFile[n]];
        values[inFile[n]] = FileValue(setting.key, setting.kind, setting.defaultValue, section, texts[n]);
    }
    return values;
}

QString TKELBIniFile::BadSettingText(const QString& key, const QString& section, const QString& problem) const
{
    // The four-argument arg fills all places in one pass, so a percent sign with a digit inside a
    // key or problem is not taken for a place marker.
    return QStringLiteral("The setting %1 in section [%2] of %3 cannot be used: %4.\r"
                          "Correct it in that file, or delete the line for its default, and start the program again.")
        .arg(key, SectionOrDefault(section), m_ini.FileName(), problem);
}

QVariant TKELBIniFile::ReadValue(const QString& key, int kind, const QVariant& defaultValue, const QString& section)
{
    QVariant value;
    ReadValue(key, kind, defaultValue, section, value);
    return value;
}

void TKELBIniFile::WriteValue(const QString& key, const QVariant& value, int kind, const QString& section)
{
    m_ini.WriteString(SectionOrDefault(section), key, ToText(key, value, kind));
}

// Section comes first here and in DeleteKey, but key comes first in ReadValue and WriteValue; both
// are QString, so the compiler does not notice a swap.
bool TKELBIniFile::ValueExists(const QString& section, const QString& key)
{
    if (m_kind == ikConfigIni && RegistryValueExists(key, QString()))
        return true;
    return m_ini.ValueExists(SectionOrDefault(section), key);
}

bool TKELBIniFile::SectionExists(const QString& section)
{
    return m_ini.SectionExists(SectionOrDefault(section));
}

void TKELBIniFile::DeleteKey(const QString& section, const QString& key)
{
    m_ini.DeleteKey(SectionOrDefault(section), key);
}

TKELBIniFile* ProgramIniFile()
{
    // Should the constructor throw, the pointer stays empty and the next call tries again. The
    // caller does not own the result.
    if (!g_programIniFile)
        g_programIniFile = std::make_unique<TKELBIniFile>(ikProgramIni);
    return g_programIniFile.get();
}

TKELBIniFile* ConfigIniFile()
{
    if (!g_configIniFile)
        g_configIniFile = std::make_unique<TKELBIniFile>(ikConfigIni);
    return g_configIniFile.get();
}

void FreeIniFiles()
{
    // Pointers handed out earlier dangle after this; callers must ask ProgramIniFile or
    // ConfigIniFile again.
    g_programIniFile.reset();
    g_configIniFile.reset();
}
