#pragma once
// The plug-ins' import engine (TKELBImport of the plug-ins; the program's own importer
// of the same name is another class). It takes the DMS's export files from the import
// folder, cuts each into records and fields as the definition file says, stores the
// converted values into a new row of the staging table MAIMPEXP, lets the plug-in's
// mapping rearrange the row, posts it, and deletes each data file that was imported
// completely.
//
//   TKELBImport engine;
//   engine.SetImportFolder(importDir);
//   engine.SetDataExtension("LZQ");
//   engine.SetDefinitionFile(programFolder + "IMPORT/MA_LZQ.CSV");
//   engine.SetDatabaseName(dataFolder);
//   engine.SetTableName("MAIMPEXP.DB");
//   engine.SetCheckTableName("MAIMPEXP.DB");
//   engine.SetOnAppend(...); engine.SetOnValue(...); engine.SetBeforePost(...);
//   engine.Execute();
//
// One data file is one job: its rows reach the staging table together or not at all,
// and the file is deleted only after they did. A file that fails (a record that cannot
// be read or stored) leaves the staging table as it was, stays in the import folder as
// it came (descrambling works on a copy in memory) and is read again by the next
// import. Every failure is told to the clerk with the file and the line.

#include "DefinitionFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSet;
class Database;
class Field;
} // namespace db
class TEncTable;

namespace kelbplugin {

// What one Execute did (the export passes nothing back; tests and measurements read it).
struct TImportOutcome {
    int filesImported = 0; // imported completely and deleted
    int filesFailed = 0;   // kept in the import folder
    int rowsPosted = 0;    // rows of the files imported completely
    bool stopped = false;  // the import ended before the files (initialisation, definition)
};

class TKELBImport {
public:
    // The record buffer: no record may be longer.
    static constexpr int RecordBufferSize = 8192;

    using DescrambleHook = std::function<bool(const QString& path, const QByteArray& scrambled, QByteArray& plain)>;
    using AppendHook = std::function<bool(db::DataSet& target)>;
    using ValueHook = std::function<bool(db::Field& field, const QString& value, QChar typeLetter)>;
    using BeforePostHook = std::function<bool(db::DataSet& target, TKELBImport& engine)>;

    TKELBImport();
    ~TKELBImport();
    TKELBImport(const TKELBImport&) = delete;
    TKELBImport& operator=(const TKELBImport&) = delete;

    // Empty: the program folder; a trailing "/" is added.
    void SetImportFolder(const QString& folder);
    const QString& ImportFolder() const { return m_importFolder; }
    // When it changes and the definition file's name (characters 4 to 6) names another
    // code, the definition file is forgotten.
    void SetDataExtension(const QString& code);
    const QString& DataExtension() const { return m_extension; }
    // When characters 4 to 6 of the file name differ from the extension, they become it.
    void SetDefinitionFile(const QString& path);
    const QString& DefinitionFile() const { return m_definitionFile; }
    // The folder of the staging table, and the table names (".DB" is dropped); refused
    // with a box while the target view is being edited.
    void SetDatabaseName(const QString& folder);
    void SetTableName(const QString& name);
    void SetCheckTableName(const QString& name);

    void SetOnDescramble(DescrambleHook hook) { m_descramble = std::move(hook); }
    void SetOnAppend(AppendHook hook) { m_append = std::move(hook); }
    void SetOnValue(ValueHook hook) { m_value = std::move(hook); }
    void SetBeforePost(BeforePostHook hook) { m_beforePost = std::move(hook); }

    // Imports every data file of the import folder once.
    TImportOutcome Execute();

    // The check view's part of the before-post hook: deletes the staged row with the key
    // of the row being posted (Control, DlrNo), so that a deal staged again replaces its
    // older copy. Runs inside the data file's job, so the older copy is gone only when
    // the new row is posted too.
    void DeleteStagedCopy(const QString& control, const QString& dlrNo);

    // The current data file (full path) while Execute runs.
    const QString& CurrentFile() const { return m_currentFile; }

private:
    enum class FileResult { Imported, Failed, Stop };

    bool Initialize();
    FileResult ImportDataFile(TImportOutcome& outcome);
    // The records of the file's text; throws with the line that failed.
    int ImportRecords(const QByteArray& data);
    // Returns true when a row was posted.
    bool ImportRecord(const QByteArray& record);
    // The value of the record field of that definition line.
    void StoreValue(size_t fieldIndex, const QByteArray& bytes);
    void CloseViews();
    // A name may change only while the target view is not being edited (the view is
    // closed then); otherwise the clerk is told and true returned.
    bool RefusedWhileEditing(const QString& what);
    QString TableOf(const QString& name) const;

    QString m_importFolder;
    QString m_extension;
    QString m_currentFile;
    QString m_definitionFile;
    QString m_databaseName;
    QString m_tableName;
    QString m_checkTableName;
    TDefinition m_definition;
    std::vector<db::Field*> m_targetFields; // of each definition line; null: skipped

    DescrambleHook m_descramble;
    AppendHook m_append;
    ValueHook m_value;
    BeforePostHook m_beforePost;

    std::shared_ptr<db::Database> m_database;
    std::unique_ptr<TEncTable> m_target;
};

} // namespace kelbplugin
