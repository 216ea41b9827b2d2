#pragma once
// The environment object: the program's folders and the station machine code.
// Every folder path ends with "/".

#include <QString>

class TKELBApplication {
public:
    // programFolder empty: the folder of the running executable.
    explicit TKELBApplication(const QString& programFolder = QString());

    // Data root: $KELB_COMMON_APPDATA/PELLOX/, else the first writable generic data
    // location + "PELLOX/"; the program folder when neither can be found.
    void SetDataRoot();
    // Fills the folder fields and creates DATA/BASE, TEMP, KRF, DATA/PDF, DATA/IMAGE and
    // LOGS when missing. TBLS, IMPORT, POLK and the shared import folder are not created.
    void CreateFolders();

    const QString& ProgramFolder() const { return m_programFolder; }
    // The program file's name without its folder (e.g. "kelbpellox").
    const QString& ProgramFileName() const { return m_programFileName; }
    const QString& MachineCode() const { return m_machineCode; }
    const QString& DataFolder() const { return m_dataFolder; }
    const QString& DataRoot() const { return m_dataRoot; }
    const QString& BaseFolder() const { return m_baseFolder; }
    const QString& TempFolder() const { return m_tempFolder; }
    // The running programs' lock files (db::LockHolder), beside TEMP.
    QString LocksFolder() const { return m_dataRoot + QStringLiteral("LOCKS/"); }
    const QString& TblsFolder() const { return m_tblsFolder; }
    const QString& KrfFolder() const { return m_krfFolder; }
    const QString& PdfFolder() const { return m_pdfFolder; }
    const QString& ImageFolder() const { return m_imageFolder; }
    const QString& LogsFolder() const { return m_logsFolder; }
    const QString& ImportFolder() const { return m_importFolder; }
    const QString& PolkFolder() const { return m_polkFolder; }
    const QString& SharedImportFolder() const { return m_sharedImportFolder; }
    const QString& SharedBase() const { return m_sharedBase; }

    // Always true here: the data root lies in the common application-data folder.
    static bool IsNewWindows() { return true; }
    // The common application-data folder ("" when none can be found).
    static QString CommonAppDataFolder();

private:
    void FillFolders();

    QString m_programFolder;
    QString m_programFileName;
    QString m_machineCode;
    QString m_dataFolder;
    QString m_dataRoot;
    QString m_baseFolder;
    QString m_tempFolder;
    QString m_tblsFolder;
    QString m_krfFolder;
    QString m_pdfFolder;
    QString m_imageFolder;
    QString m_logsFolder;
    QString m_importFolder;
    QString m_polkFolder;
    QString m_sharedImportFolder;
    QString m_sharedBase;
};

// Adds a final "/" when missing.
QString IncludeTrailingSlash(const QString& path);

// Creates the folder with its missing parents; on failure shows
// "Unable to create directory " and the path (error box) and goes on.
bool ForceFolder(const QString& path);
