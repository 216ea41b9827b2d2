#include "ImportEngine.h"

#include "Windows1252.h"
#include "crypto/EncDateText.h"
#include "crypto/TEncDateTimeField.h"
#include "crypto/TEncTable.h"
#include "env/ConvertError.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "PluginMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <map>

namespace kelbplugin {

namespace {

QString Folder(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Characters 4 to 6 of a definition file's name (MA_LZQ.CSV gives LZQ).
QString CodeOfDefinition(const QString& path)
{
    return QFileInfo(path).fileName().mid(3, 3);
}

QString ProgramFolder()
{
    if (KELBApplication)
        return KELBApplication->ProgramFolder();
    return Folder(QCoreApplication::applicationDirPath());
}

// A fault of one record: the file job ends with it.
class ERecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key of a deal among those a file staged.
QString StagedKey(const QString& control, const QString& dlrNo)
{
    return control + QChar(0x1F) + dlrNo;
}

// A record that is not text: a control character other than a tab or the delimiter.
bool HasControlCharacters(const QByteArray& record, char delimiter)
{
    for (const char c : record) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != delimiter) || byte == 0x7F)
            return true;
    }
    return false;
}

// A file that is mostly bytes outside plain ASCII is not an export (a few accented
// letters are text; a damaged file, or one descrambled with a key it was not scrambled
// with, is not).
bool IsMostlyBinary(const QByteArray& data)
{
    qsizetype high = 0;
    for (const char c : data)
        high += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return high * 4 > data.size();
}

} // namespace

TKELBImport::TKELBImport() = default;

TKELBImport::~TKELBImport()
{
    CloseViews();
}

void TKELBImport::SetImportFolder(const QString& folder)
{
    m_importFolder = folder.isEmpty() ? ProgramFolder() : Folder(folder);
}

void TKELBImport::SetDataExtension(const QString& code)
{
    if (code == m_extension)
        return;
    m_extension = code;
    if (!m_definitionFile.isEmpty() && CodeOfDefinition(m_definitionFile).compare(code, Qt::CaseInsensitive) != 0)
        m_definitionFile.clear();
}

void TKELBImport::SetDefinitionFile(const QString& path)
{
    m_definitionFile = path;
    const QString code = CodeOfDefinition(path);
    if (!path.isEmpty() && code != m_extension)
        m_extension = code;
}

bool TKELBImport::RefusedWhileEditing(const QString& what)
{
    if (m_target && m_target->Active() && m_target->State() != db::DataSetState::Browse) {
        ShowPluginError(QStringLiteral("Cannot change %1 name when table is in edit modes.").arg(what));
        return true;
    }
    CloseViews();
    return false;
}

void TKELBImport::SetDatabaseName(const QString& folder)
{
    if (folder != m_databaseName && !RefusedWhileEditing(QStringLiteral("database")))
        m_databaseName = folder;
}

void TKELBImport::SetTableName(const QString& name)
{
    if (name != m_tableName && !RefusedWhileEditing(QStringLiteral("table")))
        m_tableName = name;
}

void TKELBImport::SetCheckTableName(const QString& name)
{
    m_checkTableName = name;
}

QString TKELBImport::TableOf(const QString& name) const
{
    QString table = name;
    if (table.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
        table.chop(3);
    return table;
}

void TKELBImport::CloseViews()
{
    m_targetFields.clear();
    m_dateTargets.clear();
    m_definitionContent.clear();
    if (m_target) {
        try {
            m_target->Close();
        } catch (const std::exception&) {
            // Closing after a failure: the view goes with it.
        }
    }
    m_target.reset();
    m_database.reset();
}

bool TKELBImport::Initialize()
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (m_importFolder.isEmpty() || m_extension.isEmpty() || m_definitionFile.isEmpty() || m_databaseName.isEmpty()
        || m_tableName.isEmpty() || m_checkTableName.isEmpty())
        return false;
    // The check is made with a statement of its own on the staging table; its name goes
    // into that statement's text, so it must be a plain table name.
    if (!identifier.match(TableOf(m_checkTableName)).hasMatch())
        return false;
    try {
        if (m_target && m_target->Active() && m_target->State() == db::DataSetState::Browse) {
            // The view of the engine's last run stays open (a name change closes it): it
            // reads the table again, which other stations may have changed since.
            m_target->Refresh();
        } else {
            CloseViews();
            m_database = db::Database::ForFolder(m_databaseName);
            m_target = std::make_unique<TEncTable>(m_database, TableOf(m_tableName));
            m_target->Open();
        }
        // The view has just read the target table; another check table must exist.
        const bool checkIsTarget =
            TableOf(m_checkTableName).compare(TableOf(m_tableName), Qt::CaseInsensitive) == 0;
        if (!checkIsTarget && !m_database->TableExists(TableOf(m_checkTableName))) {
            CloseViews();
            return false;
        }
    } catch (const std::exception&) {
        CloseViews();
        return false;
    }
    return true;
}

void TKELBImport::ReadDefinition()
{
    // Read and checked again only when its text changed since the last run on this view;
    // the target columns are found once for the view.
    const QByteArray content = ReadDefinitionContent(m_definitionFile);
    if (!m_targetFields.empty() && content == m_definitionContent)
        return;
    m_definitionContent.clear();
    m_targetFields.clear();
    m_dateTargets.clear();
    m_definition = ParseDefinition(content, m_definitionFile);
    // A column the staging table does not have fails each file at its first record.
    for (const TDefinitionField& field : m_definition.fields) {
        db::Field* target = field.target.isEmpty() ? nullptr : m_target->FindField(field.target);
        m_targetFields.push_back(target);
        // An enciphered date column has its date companion.
        m_dateTargets.push_back(target
                                && m_target->FindField(target->FieldName()
                                                       + QLatin1String(TEncDateTimeField::Suffix)));
    }
    m_definitionContent = content;
}

TImportOutcome TKELBImport::Execute()
{
    TImportOutcome outcome;
    if (!Initialize()) {
        ShowPluginError(QStringLiteral("Error initializing import."));
        outcome.stopped = true;
        return outcome;
    }
    try {
        ReadDefinition();
    } catch (const EDefinitionError& e) {
        ShowPluginError(QString::fromStdString(e.what()));
        CloseViews();
        outcome.stopped = true;
        return outcome;
    }
    if (!m_definition.extension.isEmpty())
        m_extension = m_definition.extension;

    const QString suffix = QLatin1Char('.') + m_extension;
    QStringList names = QDir(m_importFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(suffix, Qt::CaseInsensitive) || name.size() == suffix.size())
            continue;
        m_currentFile = m_importFolder + name;
        const FileResult result = ImportDataFile(outcome);
        if (result == FileResult::Stop) {
            outcome.stopped = true;
            break;
        }
        if (result == FileResult::Failed) {
            ++outcome.filesFailed;
            continue;
        }
        if (!QFile::remove(m_currentFile))
            ShowPluginError(QStringLiteral("Unable to delete the imported file\r%1").arg(m_currentFile));
        ++outcome.filesImported;
    }
    m_currentFile.clear();
    // The view stays open for the engine's next run, or until the engine goes.
    return outcome;
}

TKELBImport::FileResult TKELBImport::ImportDataFile(TImportOutcome& outcome)
{
    const QString fileName = QFileInfo(m_currentFile).fileName();
    const auto kept = [&outcome, &fileName](const QString& reason) {
        outcome.deals.NotImported(fileName, reason + QStringLiteral(" The file is kept in the import folder."));
    };
    QFile file(m_currentFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowPluginError(QStringLiteral("Unable to open import file\r%1").arg(m_currentFile));
        kept(QStringLiteral("The file cannot be read."));
        return FileResult::Stop;
    }
    const QByteArray raw = file.readAll();
    file.close();
    if (raw.isEmpty()) {
        ShowPluginError(QStringLiteral("Importing a record Failed.\r\nError - %1: the file is empty.").arg(m_currentFile));
        kept(QStringLiteral("The file is empty."));
        return FileResult::Failed;
    }
    QByteArray data = raw;
    if (m_definition.encrypted && m_descramble) {
        // The file on disk stays as it came; only the copy in memory is plain.
        if (!m_descramble(m_currentFile, raw, data)) {
            ShowPluginError(QStringLiteral("Unable to decrypt data."));
            kept(QStringLiteral("Unable to decrypt data (the file is shorter than its key or damaged)."));
            return FileResult::Failed;
        }
    }

    // A file that is not whole text stages nothing; a record that cannot be stored ends
    // the file there, the rows before it staged.
    std::vector<TRecord> records;
    try {
        records = ReadRecords(data);
    } catch (const std::exception& e) {
        const QString failure = QString::fromStdString(e.what());
        ShowPluginError(QStringLiteral("Importing a record Failed.\r\nError - %1").arg(failure));
        kept(failure + QStringLiteral(" Nothing of it was staged."));
        return FileResult::Failed;
    }
    QString failure;
    try {
        const int refused = ImportRecords(records, outcome);
        if (refused == 0)
            return FileResult::Imported;
        kept(QStringLiteral("%1 of its records could not be read whole and were not staged (each is listed); the "
                            "others were.")
                 .arg(refused));
        return FileResult::Failed;
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
        if (m_target->State() == db::DataSetState::Insert || m_target->State() == db::DataSetState::Edit)
            m_target->Cancel();
    }
    // The failing record's job was rolled back: the view reads the table again.
    try {
        m_target->Refresh();
    } catch (const std::exception& e) {
        failure += QStringLiteral("\r") + QString::fromStdString(e.what());
    }
    ShowPluginError(QStringLiteral("Importing a record Failed.\r\nError - %1").arg(failure));
    kept(failure + QStringLiteral(" The records from it on were not staged."));
    return FileResult::Failed;
}

std::vector<TKELBImport::TRecord> TKELBImport::ReadRecords(const QByteArray& data) const
{
    const QString fileName = QFileInfo(m_currentFile).fileName();
    if (data.isEmpty())
        throw ERecordError(QStringLiteral("%1: the file holds no records.").arg(fileName).toStdString());
    if (IsMostlyBinary(data))
        throw ERecordError(QStringLiteral("%1: the file is not text (a damaged file, or one scrambled with another "
                                          "key).")
                               .arg(fileName)
                               .toStdString());
    std::vector<TRecord> records;
    const char terminator = m_definition.terminator;
    qsizetype pos = 0;
    int recordNumber = 0;
    // The fewest fields of a record its terminator ended: what a whole record has (the
    // definition's fields while there is none).
    size_t wholeFields = m_definition.fields.size();
    bool wholeSeen = false;
    while (pos < data.size()) {
        ++recordNumber;
        // The record runs to the first terminator after its first byte, or to the end
        // of the file; it must fit the record buffer.
        const qsizetype end = data.indexOf(terminator, pos + 1);
        const qsizetype stop = end < 0 ? data.size() : end;
        // Named in a failure only.
        const auto where = [&fileName, recordNumber] {
            return QStringLiteral("%1, line %2").arg(fileName).arg(recordNumber);
        };
        if (stop - pos > RecordBufferSize)
            throw ERecordError(QStringLiteral("%1: the record is longer than the %2-byte record buffer.")
                                   .arg(where())
                                   .arg(RecordBufferSize)
                                   .toStdString());
        QByteArray record = data.mid(pos, stop - pos);
        pos = end < 0 ? data.size() : end + 1;
        while (!record.isEmpty() && static_cast<unsigned char>(record.back()) < 0x20)
            record.chop(1);
        if (recordNumber <= m_definition.skipCount || record.isEmpty())
            continue;
        if (HasControlCharacters(record, m_definition.delimiter))
            throw ERecordError(QStringLiteral("%1: the record holds binary data, not text (a damaged file "
                                              "or one scrambled with another key).")
                                   .arg(where())
                                   .toStdString());
        bool quoteOpen = false;
        TRecord read {recordNumber, SplitFields(record, quoteOpen), {}};
        if (quoteOpen)
            read.refusal = QStringLiteral("the record has a quote that is not closed.");
        if (end >= 0) {
            wholeFields = wholeSeen ? std::min(wholeFields, read.fields.size()) : read.fields.size();
            wholeSeen = true;
        } else if (m_definition.hasDelimiter && read.fields.size() < wholeFields) {
            // What the cut took cannot be told. (A record of one field, without
            // delimiters, cannot be told from a cut one.)
            throw ERecordError(QStringLiteral("%1: the record is cut short: the file ends inside it, after %2 of its "
                                              "%3 fields.")
                                   .arg(where())
                                   .arg(read.fields.size())
                                   .arg(wholeFields)
                                   .toStdString());
        }
        records.push_back(std::move(read));
    }
    return records;
}

std::vector<QByteArray> TKELBImport::SplitFields(const QByteArray& record, bool& quoteOpen) const
{
    const TDefinition& def = m_definition;
    const char quote = def.quoting ? char(def.quote.toLatin1()) : 0;
    std::vector<QByteArray> fields;
    qsizetype start = 0;
    bool inside = false;
    const qsizetype last = record.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const char c = record.at(i);
        if (def.quoting && c == quote) {
            inside = !inside;
            if (inside)
                start = i + 1;
        }
        if (inside)
            continue;
        const bool atDelimiter = def.hasDelimiter && c == def.delimiter;
        if (!atDelimiter && c != def.terminator && i != last)
            continue;
        // The field runs to before the ending character; the last character of the
        // record belongs to its field.
        qsizetype end = (atDelimiter || c == def.terminator) ? i : i + 1;
        if (def.quoting && end > start && record.at(end - 1) == quote)
            --end;
        fields.push_back(record.mid(start, std::max<qsizetype>(0, end - start)));
        start = i + 1;
    }
    quoteOpen = inside;
    return fields;
}

int TKELBImport::ImportRecords(const std::vector<TRecord>& records, TImportOutcome& outcome)
{
    const QString fileName = QFileInfo(m_currentFile).fileName();
    // The file's rows are one job, each record a step of it that a failure takes back
    // alone; its deals are reported once the rows before the failure are committed.
    db::Transaction file(*m_database);
    struct TReport {
        QString deal;
        bool imported;
        QString reason;
    };
    std::vector<TReport> reports;
    reports.reserve(records.size());
    const auto report = [&outcome, &reports] {
        int posted = 0;
        for (const TReport& entry : reports) {
            if (entry.imported) {
                ++posted;
                outcome.deals.Imported(entry.deal);
            } else {
                outcome.deals.NotImported(entry.deal, entry.reason);
            }
        }
        outcome.rowsPosted += posted;
    };
    // The deal of a record that was not staged: its control number, when it was read,
    // with the file and line.
    const auto dealOf = [this, &fileName](const TRecord& record) {
        const QString where = QStringLiteral("%1, line %2").arg(fileName).arg(record.number);
        const db::Field* field = m_target->State() == db::DataSetState::Insert
                                     ? m_target->FindField(QStringLiteral("Control"))
                                     : nullptr;
        return field && !field->AsString().isEmpty() ? field->AsString() + QStringLiteral(" (") + where + u')' : where;
    };
    const auto cancel = [this] {
        if (m_target->State() == db::DataSetState::Insert || m_target->State() == db::DataSetState::Edit)
            m_target->Cancel();
    };
    // The deals this file stages are known while it is read, and only then.
    const auto forget = qScopeGuard([this] { m_fileStaged.clear(); });
    int refused = 0;
    for (const TRecord& record : records) {
        if (!record.refusal.isEmpty()) {
            reports.push_back({dealOf(record), false, record.refusal});
            ++refused;
            continue;
        }
        QString control;
        QString refusal;
        bool posted = false;
        try {
            posted = ImportRecord(record, control, refusal);
        } catch (const std::exception& e) {
            const QString where = QStringLiteral("%1, line %2").arg(fileName).arg(record.number);
            const QString deal = dealOf(record);
            const QString reason = QString::fromUtf8(e.what());
            cancel();
            file.Commit();
            report();
            outcome.deals.NotImported(deal, reason);
            throw ERecordError(QStringLiteral("%1: %2").arg(where, reason).toStdString());
        }
        // A record not staged for a fault of its own is listed with the reason; the
        // file's other records go on, and the file is kept.
        if (!refusal.isEmpty()) {
            reports.push_back({dealOf(record), false, refusal});
            cancel();
            ++refused;
            continue;
        }
        reports.push_back({control.isEmpty() ? QStringLiteral("%1, line %2").arg(fileName).arg(record.number) : control,
                           posted, posted ? QString() : QStringLiteral("The record was refused.")});
    }
    file.Commit();
    report();
    return refused;
}

bool TKELBImport::ImportRecord(const TRecord& record, QString& control, QString& refusal)
{
    m_target->Append();
    if (m_append && !m_append(*m_target)) {
        ShowPluginError(QStringLiteral("On Append Event Failed."));
        m_target->Cancel();
        return false;
    }
    const size_t count = std::min(record.fields.size(), m_definition.fields.size());
    for (size_t i = 0; i < count; ++i)
        StoreValue(i, record.fields[i]);
    // A date the registration could not read (a date of birth) is not staged as text.
    for (size_t i = 0; i < count; ++i) {
        if (!m_dateTargets[i])
            continue;
        const QString text = m_targetFields[i]->AsString().trimmed();
        if (!text.isEmpty() && !EncDateTimeFromText(text).isValid()) {
            refusal = QStringLiteral("\"%1\" of %2 is not a date.").arg(text, m_targetFields[i]->FieldName());
            return false;
        }
    }

    // The row and the removal of the deal's older staged copy are one job: nothing above
    // has written.
    db::Transaction job(*m_database);
    if (m_beforePost && !m_beforePost(*m_target, *this)) {
        m_target->Cancel();
        ShowPluginError(QStringLiteral("Before Post Event Failed."));
        return false;
    }
    if (const db::Field* field = m_target->FindField(QStringLiteral("Control")))
        control = field->AsString();
    // A deal the file gave before keeps its first record: the later one would replace it.
    // (The hook's DeleteStagedCopy left the earlier row for it.)
    const db::Field* dealer = m_target->FindField(QStringLiteral("DlrNo"));
    const QString key = StagedKey(control, dealer ? dealer->AsString() : QString());
    if (const auto earlier = m_fileStaged.find(key); earlier != m_fileStaged.end()) {
        refusal = QStringLiteral("control number %1 is given twice in the file: the deal of line %2 was staged, "
                                 "this one is not.")
                      .arg(control)
                      .arg(earlier->second);
        return false;
    }
    m_target->Post();
    job.Commit();
    m_fileStaged.emplace(key, record.number);
    return true;
}

void TKELBImport::StoreValue(size_t fieldIndex, const QByteArray& bytes)
{
    db::Field* target = m_targetFields[fieldIndex];
    if (!target) {
        const TDefinitionField& line = m_definition.fields[fieldIndex];
        if (!line.target.isEmpty())
            throw std::runtime_error(QStringLiteral("%1 is not a column of %2 (line %3 of %4).")
                                         .arg(line.target, TableOf(m_tableName))
                                         .arg(line.line)
                                         .arg(QFileInfo(m_definitionFile).fileName())
                                         .toStdString());
        return;
    }
    const QString value = DecodeWindows1252(bytes);
    if (m_value) {
        m_value(*target, value, m_definition.fields[fieldIndex].typeLetter);
        return;
    }
    target->SetAsString(value);
}

void TKELBImport::DeleteStagedCopy(const QString& control, const QString& dlrNo)
{
    if (m_fileStaged.count(StagedKey(control, dlrNo)))
        return;
    // A blank key column is stored as NULL.
    const QString table = TableOf(m_checkTableName);
    QString sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table);
    QVariantList values;
    const auto term = [&](const char* column, const QString& value) {
        if (value.isEmpty())
            return QStringLiteral("%1 IS NULL").arg(QLatin1String(column));
        values << value;
        return QStringLiteral("%1 = ?").arg(QLatin1String(column));
    };
    sql += term("Control", control);
    sql += QStringLiteral(" AND ") + term("DlrNo", dlrNo); // bound after the Control value
    m_database->Write(sql, values, sql);
}

} // namespace kelbplugin
