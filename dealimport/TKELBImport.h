#pragma once
// The program's deal importer (the plug-ins hold an engine class of the same name; this
// is another class): it loads the import plug-in of the configured DMS,
// IMPORT/MA_<ImportExt>.so beside the program, and calls its export ImportFiles.
//
// The plug-in's name comes from a setting and becomes a file name, so only a name of 1
// to 8 letters and digits is taken, and the library is looked for in the program's
// IMPORT folder only. A name that is not valid, a file that is not a library and a
// library without ImportFiles are told to the clerk; nothing is called then.

#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

class TKELBImport {
public:
    // The export every plug-in has.
    using ImportFilesFn = void (*)(void* reserved, const char* tblsFolder, const char* dataFolder,
                                   const char* dealerNumber);

    TKELBImport();
    // Unloads the library held.
    ~TKELBImport();
    TKELBImport(const TKELBImport&) = delete;
    TKELBImport& operator=(const TKELBImport&) = delete;

    // A trailing "/" is added to a folder that is not empty.
    void SetImportDir(const QString& folder);
    const QString& ImportDir() const { return m_importDir; }
    void SetDataFolder(const QString& folder) { m_dataFolder = folder; }
    const QString& DataFolder() const { return m_dataFolder; }
    void SetTblsFolder(const QString& folder) { m_tblsFolder = folder; }
    void SetStagingTable(const QString& name) { m_stagingTable = name; }
    const QString& StagingTable() const { return m_stagingTable; }
    void SetDealerNumber(const QString& number) { m_dealerNumber = number; }
    const QString& DealerNumber() const { return m_dealerNumber; }
    // The program folder whose IMPORT/ holds the plug-ins.
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }
    // Stores the code; a code that is not empty loads its plug-in unless the deal-file
    // road is active.
    void SetDmsCode(const QString& code, bool dealFileRoad);
    const QString& DmsCode() const { return m_dmsCode; }
    // program folder + "IMPORT/MA_" + code + ".so" (the entry of that name in any case).
    const QString& PluginPath() const { return m_pluginPath; }

    // A plug-in name the program loads: 1 to 8 letters and digits.
    static bool IsValidPluginName(const QString& code);

    // Unloads the library held and loads the plug-in of the DMS code; a failure is told
    // ("<path> not found." and why). True when ImportFiles was found.
    bool LoadPlugin();
    void UnloadPlugin();
    bool Loaded() const { return m_importFiles != nullptr; }
    // Calls ImportFiles with null, the TBLS folder, the DATA folder and the dealer number;
    // nothing without a loaded plug-in.
    void RunPlugin();

    // The deal-file road; the control numbers imported.
    QStringList ImportDealFiles();
    // The direct road; it reports no control numbers.
    QStringList ImportDirect();

private:
    QString m_importDir;
    QString m_dmsCode;
    QString m_dataFolder;
    QString m_tblsFolder;
    QString m_stagingTable;
    QString m_pluginPath;
    QString m_dealerNumber;
    QString m_programFolder;
    ImportFilesFn m_importFiles = nullptr;
    std::unique_ptr<QLibrary> m_library;
};
