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
// Each record is one job: its row and the removal of the older staged copy of its deal
// happen together or not at all. A data file is deleted only when every record in it was
// read whole and staged. A record with a fault of its own (a quote left open, a date of
// birth that is no date, a control number the file already gave) is not staged and is
// listed with the reason; the file's other records are staged, and the file is kept. A file that fails (a record that cannot be read or stored, a
// record cut short by the end of the file, a file that cannot be descrambled) stops at
// that record and stays in the import folder as it came (descrambling works on a copy in
// memory); the rows staged before the failing record stay, and the next import reads the
// file again, its rows replacing their staged copies. Every failure is told to the clerk
// with the file and the line, and the outcome lists each deal staged or not.

#include "DefinitionFile.h"
#include "ui/TDealImportOutcome.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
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
    int rowsPosted = 0;    // rows staged, also those of files that failed later on
    bool stopped = false;  // the import ended before the files (initialisation, definition)
    // Each deal staged or not, each file kept: the deals are imported later, from Import
    // Registration.
    TDealImportOutcome deals{TDealImportOutcome::TStep::Staged};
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

    // Imports every data file of the import folder once. The view of the staging table
    // and the reading of the definition file stay for the next Execute of the same engine
    // (the view reads the table again then, and the definition is read again when its
    // text changed); the engine closes the view when it goes or a name changes.
    TImportOutcome Execute();

    // The check view's part of the before-post hook: deletes the staged row with the key
    // of the row being posted (Control, DlrNo), so that a deal staged again replaces its
    // older copy. Runs inside the data file's job, so the older copy is gone only when
    // the new row is posted too.
    // A deal this file staged already stays: the record giving it again is refused.
    void DeleteStagedCopy(const QString& control, const QString& dlrNo);

    // The current data file (full path) while Execute runs.
    const QString& CurrentFile() const { return m_currentFile; }

private:
    enum class FileResult { Imported, Failed, Stop };

    bool Initialize();
    // The definition and its target fields, for this run (throws EDefinitionError).
    void ReadDefinition();
    FileResult ImportDataFile(TImportOutcome& outcome);
    // One record of a data file, cut into its fields.
    struct TRecord {
        int number = 0; // from 1, skipped records counted
        std::vector<QByteArray> fields;
        // Why the record cannot be staged as it was read (a quote left open); empty when
        // it can.
        QString refusal;
    };
    // The records of the file's text. A file that is not whole text is refused before
    // anything of it is staged (throws with the line): a record longer than the buffer
    // or holding binary data, or a last record the file's end cut, one without its
    // terminator and with fewer fields than a whole record of the file.
    std::vector<TRecord> ReadRecords(const QByteArray& data) const;
    // The fields of a record as the definition's delimiter and quoting cut it; quoteOpen:
    // the record ends inside a quote.
    std::vector<QByteArray> SplitFields(const QByteArray& record, bool& quoteOpen) const;
    // Stages the records, each deal told to the outcome, and gives the number of records
    // refused for a fault of their own (a quote left open, a date that is no date, a
    // control number given twice in the file), which the others do not wait for; throws
    // with the line of any other failure, the records from it on not staged.
    int ImportRecords(const std::vector<TRecord>& records, TImportOutcome& outcome);
    // Returns true when a row was posted; control: its deal's control number.
    // refusal: why the record was not staged, for a fault of its own (a date that is no
    // date, a control number given twice), the row left in insert for its deal to be
    // named; empty otherwise. Throws for any other failure.
    bool ImportRecord(const TRecord& record, QString& control, QString& refusal);
    // The value of the record field of that definition line.
    void StoreValue(size_t fieldIndex, const QByteArray& bytes);
    void CloseViews();
    // A name may change only while the target view is not being edited (the view is
    // closed then); otherwise the clerk is told and true returned.
    bool RefusedWhileEditing(const QString& what);
    QString TableOf(const QString& name) const;

    // The deals the data file being read staged so far, by StagedKey, with their lines.
    std::map<QString, int> m_fileStaged;
    QString m_importFolder;
    QString m_extension;
    QString m_currentFile;
    QString m_definitionFile;
    QString m_databaseName;
    QString m_tableName;
    QString m_checkTableName;
    TDefinition m_definition;
    QByteArray m_definitionContent;         // the text m_definition was read from
    std::vector<db::Field*> m_targetFields; // of each definition line; null: skipped
    std::vector<bool> m_dateTargets;        // of each definition line: an enciphered date

    DescrambleHook m_descramble;
    AppendHook m_append;
    ValueHook m_value;
    BeforePostHook m_beforePost;

    std::shared_ptr<db::Database> m_database;
    std::unique_ptr<TEncTable> m_target;
};

} // namespace kelbplugin
