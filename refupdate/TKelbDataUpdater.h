#pragma once
// The reference-table updater: driven by the settings file KELBFiles.ini in the program
// folder, it refreshes that description from the maker's file-transfer server, downloads
// every reference file whose remote date differs from the one recorded, and loads its
// fixed-width lines into the local tables (lienholders, insurance companies).
//
//   TKelbDataUpdater updater(programFolder);
//   updater.SetPrefix("MA");
//   updater.SetJobLog(&log);
//   updater.SetTableFinder(...);   // the data module's tables by component name
//   updater.Execute();
//
// What the downloaded copy of the description may change is bounded by the copy shipped
// beside the program: it never adds file types, never renames local files or tables, and
// no local file may lie outside the program folder. Each file is loaded in one
// transaction: a file with a faulty line leaves its table as it was.

#include "ReferenceRows.h"

#include <QDateTime>
#include <QString>
#include <functional>

class IniSections;
class TLog;

namespace db {
class Table;
}

class TKELBBaseUpdater {
public:
    // Finds the table of a file type (the find-table callback and event).
    using FindTable = std::function<db::Table*(const QString& fileType)>;
    // Finds a data module's table by its component name ("LienholderTbl").
    using TableByName = std::function<db::Table*(const QString& componentName)>;

    explicit TKELBBaseUpdater(const QString& programFolder);
    virtual ~TKELBBaseUpdater() = default;

    void SetJobLog(TLog* log) { m_log = log; }
    void SetPrefix(const QString& prefix) { m_prefix = prefix; }
    void SetForce(bool force) { m_force = force; }
    void SetMayDelete(TKelbMayDelete event) { m_mayDelete = std::move(event); }
    void SetFindTableEvent(FindTable event) { m_findTable = std::move(event); }
    void SetTableFinder(TableByName finder) { m_tableByName = std::move(finder); }
    // The folder whose lienholder table is refreshed (the data folder).
    void SetDataFolder(const QString& folder) { m_dataFolder = folder; }

    // The folder of the record of what was installed (each file type's source date and
    // last update, in a KELBFiles.ini of its own): the data root, whose tables the files
    // load. Unset, the record is kept in the description beside the program.
    void SetRecordFolder(const QString& folder)
    {
        m_recordFolder = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    }

    QString SettingsFileName() const { return m_programFolder + QStringLiteral("KELBFiles.ini"); }
    QString RecordFileName() const
    {
        return m_recordFolder.isEmpty() ? SettingsFileName() : m_recordFolder + QStringLiteral("KELBFiles.ini");
    }
    QString Region() const { return m_region; }
    // The source address of the region (set by Execute).
    QString SourceAddress() const { return m_address; }

    virtual void Execute(const FindTable& findTable = {}) = 0;

    // Loads a reference file of a type that is already on this machine (a shipped list)
    // as a fetched one is loaded, the file itself left as it is; nothing is recorded.
    // False when it did not load.
    bool LoadFile(const QString& fileType, const QString& path);

protected:
    void Log(const QString& line) const;
    // Region and address; false when there is no address.
    bool DetermineSource();
    // Loads a file of the type into its table (findTable, else the find-table event, else
    // the table named by the description) and puts the file aside; true when it loaded or
    // held no rows.
    bool Install(const QString& fileType, const QString& localPath, const FindTable& findTable);

    QString m_programFolder;
    QString m_dataFolder;
    QString m_recordFolder;
    TLog* m_log = nullptr;
    QString m_region;
    QString m_address;
    QString m_prefix;
    bool m_force = false;
    TKelbMayDelete m_mayDelete;
    FindTable m_findTable;
    TableByName m_tableByName;
};

class TKelbDataUpdater : public TKELBBaseUpdater {
public:
    using TKELBBaseUpdater::TKELBBaseUpdater;
    void Execute(const FindTable& findTable = {}) override;
};

// The steps of a run.
class TExecuteUpdate {
public:
    TExecuteUpdate() = delete;

    // What a fetched file type carries to its load.
    struct TKelbFileInfo {
        QString FileType;
        QString LocalPath;
        QString SourceDateTime;
        QString BypassFieldName;
        QString OldFileNameExtension;
    };

    // Fetches and merges the remote copy of the description when its date changed.
    static void RefreshDescription(TKELBBaseUpdater& updater, const QString& settingsFile, const QString& address,
                                   const QString& region, const QString& prefix, const QString& programFolder);
    // Merges the remote description into the local one (the local copy bounds it).
    static void MergeSettings(const QString& localFile, const QString& remoteFile, const QString& programFolder);
    // Each of these reads the description file; the forms over a description already read
    // answer the same without reading it again.
    static QStringList FileTypes(const QString& settingsFile);
    static QStringList FileTypes(const IniSections& settings);
    // The described fields of a type. Throws, naming the field, when a field's position or
    // data type is faulty (a field with neither StartsAt nor Length takes its default).
    static QList<TKelbFieldInfo> Fields(const QString& settingsFile, const QString& fileType);
    static QList<TKelbFieldInfo> Fields(const IniSections& settings, const QString& fileType);
    // The local file of a type: TargetFilePath (default the program folder) + TargetFileName.
    // Throws when it would lie outside the program folder or has no plain file name.
    static QString TargetPath(const QString& settingsFile, const QString& fileType, const QString& programFolder);
    static QString TargetPath(const IniSections& settings, const QString& fileType, const QString& programFolder);
    // The lines of a fetched file as the load takes them (header dropped, lienholder kind
    // in front). Throws when the file cannot be read or is not text.
    static QStringList ReadLines(const QString& path);
    // The name the installed file is moved to.
    static QString OldFileName(const QString& path, const QString& extension, const QDateTime& now);
};
