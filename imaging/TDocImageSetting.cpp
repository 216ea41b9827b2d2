/*
 * Moves the scanner settings between one INI section and a process-wide object. ReadFrameSettings
 * builds a fresh setting from the file, and ReloadDocImageSetting assigns it over the one object
 * DocImageSetting() hands out, so references taken earlier see the new values. WriteSettings
 * touches the file alone; the shared object follows at the next reload.
 */
#include "TDocImageSetting.h"

#include "settings/IniFile.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("SCANNER");

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

namespace docimage {

QString SettingsFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("DOCIMAGESCAN.INI"));
}

TDocImageSetting ReadFrameSettings(const QString& iniPath)
{
    TDocImageSetting setting;
    const IniFile ini(iniPath);
    const QString name = ini.ReadString(kSection, QStringLiteral("NAME"), QString());
    // The name decides first: a resolution or flag stored beside an empty NAME is ignored.
    if (!ini.SectionExists(kSection) || name.isEmpty())
        return setting;
    setting.scannerName = name;
    setting.pixelType = ini.ReadInteger(kSection, QStringLiteral("PIXELTYPE"), -1);
    // Text that is not a whole number gives 0, as toInt returns 0 on failure.
    setting.resolution = ini.ReadString(kSection, QStringLiteral("RESOLUTION"), QStringLiteral("0")).trimmed().toInt();
    // Exactly "1", as Flag writes it, counts as on; "true" or "yes" reads as off.
    setting.duplex = ini.ReadString(kSection, QStringLiteral("DUPLEXSCAN"), QStringLiteral("0")) == QLatin1String("1");
    setting.showDialog =
        ini.ReadString(kSection, QStringLiteral("SHOWSCANNERDIALOG"), QStringLiteral("0")) == QLatin1String("1");
    setting.deleteBlank = ini.ReadString(kSection, QStringLiteral("DELETEBLANK"), QStringLiteral("1")) == QLatin1String("1");
    // A number out of range lands on the nearest place: 9 becomes 4 (AtBottom), -3 becomes 0
    // (BeforeCurrent).
    setting.insertPlace = std::clamp(ini.ReadInteger(kSection, QStringLiteral("INSERTIMAGEPLACE"), 4), 0, 4);
    return setting;
}

void WriteSettings(const QString& iniPath, const TDocImageSetting& setting)
{
    IniFile ini(iniPath);
    ini.WriteString(kSection, QStringLiteral("NAME"), setting.scannerName);
    ini.WriteInteger(kSection, QStringLiteral("PIXELTYPE"), setting.pixelType);
    ini.WriteString(kSection, QStringLiteral("RESOLUTION"), QString::number(setting.resolution));
    ini.WriteString(kSection, QStringLiteral("DUPLEXSCAN"), Flag(setting.duplex));
    ini.WriteString(kSection, QStringLiteral("SHOWSCANNERDIALOG"), Flag(setting.showDialog));
    ini.WriteString(kSection, QStringLiteral("DELETEBLANK"), Flag(setting.deleteBlank));
    ini.WriteInteger(kSection, QStringLiteral("INSERTIMAGEPLACE"), setting.insertPlace);
}

} // namespace docimage

TDocImageSetting& DocImageSetting()
{
    static TDocImageSetting setting;
    return setting;
}

void ReloadDocImageSetting(const QString& iniPath)
{
    DocImageSetting() = docimage::ReadFrameSettings(iniPath);
}
