/*
 * Works out where the program keeps its data and creates the folders it writes to. The constructor
 * runs in a fixed order: program folder first, since it is the fallback data root, then the data
 * root, then the folder paths built from it. Folders that cannot be made are reported through
 * TellEnvFailure and do not stop construction.
 */
#include "TKELBApplication.h"

#include "EnvFailures.h"
#include "StationCode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString RunningExecutable()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without a QCoreApplication Qt cannot name the executable, so the link the Linux kernel keeps
    // for the running process is resolved instead.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool IsWritableFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    // The test has a side effect: a missing candidate folder is created, with its parents, before
    // its permissions are checked.
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return false;
    return QFileInfo(path).isWritable();
}

} // namespace

QString IncludeTrailingSlash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool ForceFolder(const QString& path)
{
    if (QDir(path).exists())
        return true;
    if (QDir().mkpath(path))
        return true;
    TellEnvFailure(QStringLiteral("Unable to create directory ") + path);
    return false;
}

TKELBApplication::TKELBApplication(const QString& programFolder)
{
    const QString executable = RunningExecutable();
    m_programFileName = QFileInfo(executable).fileName();
    // The name stays empty when the executable's path could not be resolved; log names are built
    // from it, so it needs a value.
    if (m_programFileName.isEmpty())
        m_programFileName = QStringLiteral("kelbpellox");
    m_programFolder = IncludeTrailingSlash(
        programFolder.isEmpty() ? QFileInfo(executable).absolutePath() : QDir(programFolder).absolutePath());
    SetDataRoot();
    m_machineCode = GetStationMachineCode();
    CreateFolders();
}

QString TKELBApplication::CommonAppDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("KELB_COMMON_APPDATA");
    // A set variable is final: if its folder cannot be written, the result is empty and the
    // standard locations are not tried, so SetDataRoot falls back to the program folder.
    if (!fromEnvironment.isEmpty())
        return IsWritableFolder(fromEnvironment) ? QDir(fromEnvironment).absolutePath() : QString();
    for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (IsWritableFolder(location))
            return QDir(location).absolutePath();
    }
    return QString();
}

void TKELBApplication::SetDataRoot()
{
    const QString common = CommonAppDataFolder();
    if (!common.isEmpty()) {
        // With "/srv/data" as the common folder, the data root is "/srv/data/PELLOX/" and the
        // shared import folder "/srv/data/KELBIMPORT/", beside the root and not inside it.
        m_dataRoot = IncludeTrailingSlash(common) + QStringLiteral("PELLOX/");
        m_sharedBase = IncludeTrailingSlash(common);
    } else {
        m_dataRoot = m_programFolder;
        m_sharedBase = QStringLiteral("/");
    }
    FillFolders();
}

void TKELBApplication::FillFolders()
{
    // Plain concatenation relies on the roots ending with "/". The PDF and image paths use
    // m_dataFolder, so it must be set before them.
    m_dataFolder = m_dataRoot + QStringLiteral("DATA/");
    m_baseFolder = m_dataRoot + QStringLiteral("DATA/BASE/");
    m_tempFolder = m_dataRoot + QStringLiteral("TEMP/");
    m_tblsFolder = m_dataRoot + QStringLiteral("TBLS/");
    m_krfFolder = m_dataRoot + QStringLiteral("KRF/");
    m_pdfFolder = m_dataFolder + QStringLiteral("PDF/");
    m_imageFolder = m_dataFolder + QStringLiteral("IMAGE/");
    m_logsFolder = m_dataRoot + QStringLiteral("LOGS/");
    m_importFolder = m_programFolder + QStringLiteral("IMPORT/");
    m_polkFolder = m_programFolder + QStringLiteral("POLK/");
    m_sharedImportFolder = m_sharedBase + QStringLiteral("KELBIMPORT/");
}

void TKELBApplication::CreateFolders()
{
    FillFolders();
    // Creating DATA/BASE also makes DATA and the data root as missing parents. The result of
    // ForceFolder is ignored, so one failure does not keep the others from being created.
    for (const QString& folder : {m_baseFolder, m_tempFolder, m_krfFolder, m_pdfFolder, m_imageFolder, m_logsFolder})
        ForceFolder(folder);
}
