/*
 * Loads a plug-in library chosen by a configured code and calls its one export, or hands the work
 * to the deal-file and direct roads, which need no library here. LoadPlugin builds the path from
 * the program folder, so that folder must be set before the code, whose setter may load at once.
 * The data folders and the dealer number are read when the plug-in is run and may be set later.
 */
#include "TKELBImport.h"

#include "TDealImportRoads.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

namespace {

QString WithSlash(const QString& folder)
{
    // An empty folder stays empty; a slash alone would turn it into the root folder.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TKELBImport::TKELBImport() = default;

TKELBImport::~TKELBImport()
{
    UnloadPlugin();
}

void TKELBImport::SetImportDir(const QString& folder)
{
    m_importDir = WithSlash(folder);
}

bool TKELBImport::IsValidPluginName(const QString& code)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return name.match(code).hasMatch();
}

void TKELBImport::SetDmsCode(const QString& code, bool dealFileRoad)
{
    m_dmsCode = code;
    if (!code.isEmpty() && !dealFileRoad)
        LoadPlugin();
}

void TKELBImport::UnloadPlugin()
{
    // The pointer leads into the library's code, so it is cleared before the library goes;
    // Loaded() then gives false.
    m_importFiles = nullptr;
    if (m_library) {
        m_library->unload();
        m_library.reset();
    }
}

bool TKELBImport::LoadPlugin()
{
    UnloadPlugin();
    if (!IsValidPluginName(m_dmsCode)) {
        m_pluginPath.clear();
        ShowMessageOk(QStringLiteral("The import plug-in name \"%1\" (setting ImportExt) is not valid: it must be 1 to 8 "
                                     "letters or digits.")
                          .arg(m_dmsCode),
                      mtError);
        return false;
    }
    const QString folder = WithSlash(m_programFolder) + QStringLiteral("IMPORT/");
    const QString name = QStringLiteral("MA_") + m_dmsCode + QStringLiteral(".so");
    m_pluginPath = folder + name;
    // The folder is searched without regard to case, so that code ABC also finds a file named
    // ma_abc.so.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            m_pluginPath = folder + entry;
    }

    auto library = std::make_unique<QLibrary>(m_pluginPath);
    if (!QFileInfo(m_pluginPath).isFile() || !library->load()) {
        QString text = m_pluginPath + QStringLiteral(" not found.");
        if (QFileInfo(m_pluginPath).isFile())
            text += QStringLiteral("\r") + library->errorString();
        ShowMessageOk(text, mtError);
        return false;
    }
    m_importFiles = reinterpret_cast<ImportFilesFn>(library->resolve("ImportFiles"));
    if (!m_importFiles) {
        // The library is still local here, so m_library stays empty and Loaded() stays false.
        library->unload();
        ShowMessageOk(m_pluginPath + QStringLiteral(" is not an import plug-in: it has no ImportFiles."), mtError);
        return false;
    }
    m_library = std::move(library);
    return true;
}

void TKELBImport::RunPlugin()
{
    if (!m_importFiles)
        return;
    // The plug-in receives raw pointers into these arrays, so they are named variables that live
    // until the call returns.
    const QByteArray tbls = QFile::encodeName(m_tblsFolder);
    const QByteArray data = QFile::encodeName(m_dataFolder);
    const QByteArray dealer = m_dealerNumber.toLatin1();
    m_importFiles(nullptr, tbls.constData(), data.constData(), dealer.constData());
}

QStringList TKELBImport::ImportDealFiles()
{
    return RunDealFileRoad();
}

QStringList TKELBImport::ImportDirect()
{
    return RunDirectRoad();
}
