/*
 * Keeps reference tables up to date from files on a server, guided by an ini description of file
 * types and their fixed-width fields. Execute settles region and address, merges a changed
 * description into the local one, downloads the files whose date differs from the recorded one,
 * and only then installs them one after another. Install turns the description into fields and
 * load settings, reads the lines, loads them inside a transaction and puts the file aside under
 * another name. The date of a file is recorded only after Install answers true, so a failed load
 * is tried again at the next run. The address and region set by DetermineSource must be in place
 * before anything is fetched.
 */
#include "TKelbDataUpdater.h"

#include "IniSections.h"
#include "Wirrel.h"
#include "data/LienholderRefresh.h"
#include "data/SharedTables.h"
#include "db/Database.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TLog.h"
#include "session/Clock.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

const QString kUrl = QStringLiteral("URL");
const QString kFileTypes = QStringLiteral("KELBFileTypes");
const QString kSettingsName = QStringLiteral("KELBFiles.ini");

// The maker's file-transfer server; [URL] PROD / TEST of the settings file overrides it.
const QString kDefaultServer = QStringLiteral("https://files.kelb-host.net");

// Only the first character that is not blank decides, in either case: "Yes", "true" and "1" are
// on, while "No", "0" and a missing value are off. An empty text gives a null QChar, which matches
// none of the three.
bool FlagText(const QString& text)
{
    const QString t = text.trimmed();
    const QChar first = t.isEmpty() ? QChar() : t.at(0).toUpper();
    return first == QLatin1Char('T') || first == QLatin1Char('Y') || first == QLatin1Char('1');
}

// Zero takes the plural as well: "0 rows", "1 row", "2 rows".
QString Plural(int n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

// A missing, malformed or overflowing number reads as 0. For the count keys this means an empty
// list from NumberedKeys, not an error.
int IntValue(const IniSections& ini, const QString& section, const QString& key)
{
    bool ok = false;
    const int n = ini.Value(section, key).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The numbers n from 1 to count, in order, for which the section holds the key
// <prefix><n> (FileType1, Field2, ...). The count comes from a downloaded file: walking
// the keys that are there instead of every number up to it keeps a count of two billion
// from holding the updater.
QList<int> NumberedKeys(const IniSections& ini, const QString& section, const QString& prefix, int count)
{
    QList<int> numbers;
    for (const QString& key : ini.Keys(section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Only the plain form of a number: digits without a leading zero.
        const QStringView digits = QStringView(key).sliced(prefix.size());
        // Ten digits are enough for the largest int and keep the sum below far inside a qint64.
        // Refusing a leading zero means "Field07" is not taken for Field7, which callers would
        // then look up under the wrong key.
        if (digits.isEmpty() || digits.size() > 10 || digits.front() == QLatin1Char('0'))
            continue;
        qint64 n = 0;
        for (const QChar ch : digits) {
            // The count key itself shares the prefix: for "FileTypeCount" the rest is "Count",
            // which fails at its first letter. Setting n to 0 makes the range test below drop it.
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                n = 0;
                break;
            }
            n = n * 10 + (ch.unicode() - '0');
        }
        // The comparison is made in 64 bits, before the cast. A key numbered 9999999999 is thus
        // dropped instead of wrapping round to some valid int.
        if (n >= 1 && n <= count)
            numbers.append(int(n));
    }
    // Numeric order, so that 10 comes after 2 wherever the keys stand. The sort must come before
    // unique, which drops only neighbouring duplicates, such as those from two spellings of one
    // key that differ in case.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// What the settings file can hold of the downloaded description as it stands. Its lines
// may carry a carriage return inside or a key that opens like a section name; such a
// pair is left out, so that the merge never stops halfway through the installation's
// description.
bool HoldsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool WritableSection(const QString& section)
{
    // A "]" would close the section's header line too early, so the name would read back
    // differently.
    return !section.contains(QLatin1Char(']')) && !HoldsLineBreak(section);
}

bool Writable(const QString& section, const QString& key, const QString& value)
{
    return WritableSection(section) && !key.startsWith(QLatin1Char('[')) && !HoldsLineBreak(key)
        && !HoldsLineBreak(value);
}

// A name that stays inside its folder: no separators, no "..", no NUL.
bool IsPlainFileName(const QString& name)
{
    // The name is joined to a folder by plain text, so this test is what keeps the result in that
    // folder. Both kinds of slash are refused on every platform.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

// Keys of a type's section that the downloaded description may not change: where the
// file goes, which tables take it and whether rows the file leaves out are deleted (the
// user's own rows among them) are the installation's own.
bool IsProtectedKey(const QString& key)
{
    static const char* const keys[] = {"TargetFilePath", "TargetFileName", "DataModuleTableName",
                                       "SourceFilePath", "SourceFileDateTime", "LastUpdate",
                                       "DeleteExcludedRows"};
    for (const char* k : keys)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    // Prefixes cover the whole families: AdditionalTableCount with AdditionalTable1,
    // AdditionalTable2 and so on, and both the field and the value of the deletion indicator.
    return key.startsWith(QStringLiteral("AdditionalTable"), Qt::CaseInsensitive)
        || key.startsWith(QStringLiteral("RecordDeletion"), Qt::CaseInsensitive);
}

// A position key of a field section: absent, or a whole number of at least 1.
bool PositionValue(const IniSections& ini, const QString& section, const QString& key, int& value, bool& given)
{
    const QString text = ini.Value(section, key).trimmed();
    // Absent and wrong are kept apart: an absent key answers true with given false and value 0,
    // while "0", "-3" or "12a" answer false with given true. The caller needs given to notice a
    // field that has only one half of its position.
    given = !text.isEmpty();
    value = 0;
    if (!given)
        return true;
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 1;
}

// Case is ignored in the comparison, but the caller keeps the type's name as the description
// spells it.
bool IsKnownDataType(const QString& type)
{
    static const char* const types[] = {"STRING", "INTEGER", "FLOAT", "CURRENCY", "DATETIME", "BOOLEAN"};
    for (const char* t : types)
        if (type.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Queues the exchange of a whole section and writes nothing itself. A section that the remote
// description lacks ends up emptied, because the removals are queued in any case.
void ReplaceSection(QList<IniFile::Change>& out, const IniSections& local, const IniSections& remote,
                    const QString& section)
{
    if (!WritableSection(section))
        return;
    // The removals go ahead of the new values, so that a key present on both sides ends with the
    // remote value. A key known only locally disappears.
    for (const QString& key : local.Keys(section))
        out.append({section, key, std::nullopt});
    for (const auto& [key, value] : remote.Values(section))
        if (Writable(section, key, value))
            out.append({section, key, value});
}

// A further table fed from the same lines as the main one, with load settings of its own.
struct AdditionalTable {
    QString TableName;
    TKelbTableLoad Load;
};

// Reads entries of the form "DataModuleTableName=X,DeleteExcludedRows=1", one numbered key per
// table. Names are compared without regard to case, and unknown names in an entry are passed over.
QList<AdditionalTable> AdditionalTables(const IniSections& ini, const QString& type, const TKelbTableLoad& base)
{
    QList<AdditionalTable> tables;
    const int count = IntValue(ini, type, QStringLiteral("AdditionalTableCount"));
    for (const int i : NumberedKeys(ini, type, QStringLiteral("AdditionalTable"), count)) {
        // The bypass field's name and the deletion indicator are inherited from the main table.
        // The two flags are not: each entry has to switch them on for itself.
        AdditionalTable table{QString(), base};
        table.Load.IgnoreBypassField = false;
        table.Load.DeleteExcludedRows = false;
        for (const QString& pair : ini.Value(type, QStringLiteral("AdditionalTable%1").arg(i)).split(QLatin1Char(','))) {
            const QString name = pair.section(QLatin1Char('='), 0, 0).trimmed();
            // Everything after the first "=" is the value, so a value may itself contain an equals
            // sign.
            const QString value = pair.section(QLatin1Char('='), 1).trimmed();
            if (name.compare(QLatin1String("DataModuleTableName"), Qt::CaseInsensitive) == 0)
                table.TableName = value;
            else if (name.compare(QLatin1String("IgnoreBypassField"), Qt::CaseInsensitive) == 0)
                table.Load.IgnoreBypassField = value == QLatin1String("1");
            else if (name.compare(QLatin1String("DeleteExcludedRows"), Qt::CaseInsensitive) == 0)
                table.Load.DeleteExcludedRows = value == QLatin1String("1");
        }
        if (!table.TableName.isEmpty())
            tables.append(table);
    }
    return tables;
}

} // namespace

// --- TKELBBaseUpdater ---------------------------------------------------------------

TKELBBaseUpdater::TKELBBaseUpdater(const QString& programFolder)
    : m_programFolder(programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/'))
{
}

// Lines are dropped silently when no log is set or it is not open, so callers need not check
// first.
void TKELBBaseUpdater::Log(const QString& line) const
{
    if (!m_log || !m_log->IsOpen())
        return;
    try {
        m_log->WriteLine(line);
    } catch (const std::exception&) {
        // The job log is a courtesy here; the update goes on without it.
    }
}

bool TKELBBaseUpdater::DetermineSource()
{
    QString region;
    WirrelGetRegion(region);
    // Anything other than exactly "PROD" is treated as TEST, an empty answer included.
    m_region = region == QLatin1String("PROD") ? QStringLiteral("PROD") : QStringLiteral("TEST");
    const IniSections ini(SettingsFileName());
    m_address = ini.Value(kUrl, m_region).trimmed();
    // File names are appended to the address without a separator. The built-in addresses therefore
    // end in a slash, and an address from the settings file needs one too.
    if (m_address.isEmpty())
        m_address = kDefaultServer + (m_region == QLatin1String("PROD") ? QStringLiteral("/ZARN/prod/")
                                                                        : QStringLiteral("/ZARN/test/"));
    return !m_address.isEmpty();
}

// --- TKelbDataUpdater ---------------------------------------------------------------

void TKelbDataUpdater::Execute(const FindTable& findTable)
{
    if (!DetermineSource())
        return;
    const QString settingsFile = SettingsFileName();
    // The refresh comes before the file types are read below, so that a new description already
    // governs this run. Its failure does not stop the data files from being updated.
    try {
        TExecuteUpdate::RefreshDescription(*this, settingsFile, m_address, m_region, m_prefix, m_programFolder);
    } catch (const std::exception&) {
        // The local description stays as it was.
    }

    // Files are collected here and installed in a second pass, so no table is touched before every
    // download has been tried.
    QList<TExecuteUpdate::TKelbFileInfo> fetched;
    for (const QString& type : TExecuteUpdate::FileTypes(settingsFile)) {
        // Each type has its own try: a bad target path or a failed transfer costs this type its
        // update, and the loop goes on with the next.
        try {
            const IniSections ini(settingsFile);
            const QString sourcePath = ini.Value(type, QStringLiteral("SourceFilePath"), m_address);
            // The default in the line above covers a missing SourceFilePath; this test covers one
            // that is present but blank.
            const QString url = (sourcePath.isEmpty() ? m_address : sourcePath)
                + ini.Value(type, QStringLiteral("SourceFileName"));
            QString remoteDate;
            WirrelGetFileDateTimeString(url, remoteDate);
            const IniSections record(RecordFileName());
            // The dates are compared as text for equality, not for which is later, so a file put
            // back to an older date is fetched too. When neither side has a date they count as
            // equal and nothing is fetched, unless m_force is set.
            if (remoteDate.trimmed() == record.Value(type, QStringLiteral("SourceFileDateTime")).trimmed() && !m_force) {
                Log(QStringLiteral("No update necessary for the ") + type + QStringLiteral(" table."));
                continue;
            }
            const QString target = TExecuteUpdate::TargetPath(settingsFile, type, m_programFolder);
            QString localPath;
            WirrelGetFile(url, target, localPath);
            // An empty local path means nothing arrived. The type is then not installed, and its
            // recorded date stays as it was.
            if (!localPath.isEmpty())
                fetched.append({type, localPath, remoteDate, ini.Value(type, QStringLiteral("BypassFieldName")),
                                ini.Value(type, QStringLiteral("OldFileNameExtension"), QStringLiteral("old"))});
        } catch (const std::exception&) {
            Log(QStringLiteral("Error initializing new ") + type + QStringLiteral(" table."));
        }
    }

    for (const TExecuteUpdate::TKelbFileInfo& info : fetched) {
        if (!Install(info.FileType, info.LocalPath, findTable))
            continue;
        try {
            IniFile out(RecordFileName());
            // This is the date read before the download. If the file changed on the server in the
            // meantime, the dates differ at the next run and it is fetched again.
            out.WriteString(info.FileType, QStringLiteral("SourceFileDateTime"), info.SourceDateTime);
            out.WriteDateTime(info.FileType, QStringLiteral("LastUpdate"), Clock::Now());
        } catch (const std::exception&) {
            // The file is fetched again at the next run.
        }
    }
}

// Answers whether the file may be recorded as installed: true after the main table was committed
// or when the file held no rows. Errors while loading are logged here and do not reach the caller,
// and neither further tables nor the renaming at the end affect the answer.
bool TKELBBaseUpdater::Install(const QString& fileType, const QString& localPath, const FindTable& findTable)
{
    const QString settingsFile = SettingsFileName();
    const IniSections ini(settingsFile);
    const QString bypassField = ini.Value(fileType, QStringLiteral("BypassFieldName"));
    const QString oldExtension = ini.Value(fileType, QStringLiteral("OldFileNameExtension"), QStringLiteral("old"));
    // The whole path is searched, with case taken into account. The flag adds the two lienholder
    // steps around the load.
    const bool lien = localPath.contains(QStringLiteral("Lien"));
    QList<TKelbFieldInfo> fields;
    QString fieldFault;
    try {
        fields = TExecuteUpdate::Fields(settingsFile, fileType);
    } catch (const std::exception& e) {
        // A field described wrongly would blank its column in every row: the file is
        // not loaded at all.
        fieldFault = QString::fromUtf8(e.what());
    }
    // Only a file that loaded (or held no rows) is recorded as installed; any other
    // is fetched and loaded again at the next run.
    bool installed = false;
    // Reached both when the description was faulty and when it lists no fields. The file is
    // neither loaded nor put aside in this case.
    if (fields.isEmpty()) {
        Log(QStringLiteral("Error determining fields for ") + localPath + QStringLiteral(" table."));
        if (!fieldFault.isEmpty())
            Log(fieldFault);
    } else {
        TKelbTableLoad load;
        load.BypassFieldName = bypassField;
        load.IgnoreBypassField = FlagText(ini.Value(fileType, QStringLiteral("IgnoreBypassField")));
        load.DeleteExcludedRows = FlagText(ini.Value(fileType, QStringLiteral("DeleteExcludedRows")));
        // The defaults of TKelbTableLoad are passed as fallbacks, so an installation without these
        // keys looks for "Y" in RecordDeletionIndicator.
        load.DeletionIndicatorField =
            ini.Value(fileType, QStringLiteral("RecordDeletionIndicatorField"), load.DeletionIndicatorField);
        load.DeletionIndicatorValue =
            ini.Value(fileType, QStringLiteral("RecordDeletionIndicatorValue"), load.DeletionIndicatorValue);
        const auto tableOf = [&](const QString& componentName) -> db::Table* {
            return m_tableByName ? m_tableByName(componentName) : nullptr;
        };
        // The first finder that is set decides alone: the one passed in, then m_findTable, then
        // the lookup by the configured name. A null answer from one of them does not lead on to
        // the next.
        db::Table* table = findTable ? findTable(fileType)
            : m_findTable             ? m_findTable(fileType)
                                      : tableOf(ini.Value(fileType, QStringLiteral("DataModuleTableName")));
        int rows = 0;
        bool loaded = false;
        bool readFile = false;
        try {
            const QStringList lines = TExecuteUpdate::ReadLines(localPath);
            // Set as soon as the lines are read, so that a file whose load fails is still put
            // aside below. An unreadable file, or one that is not text, stays where it is.
            readFile = true;
            rows = int(lines.size());
            // A file without rows counts as installed and leaves the table untouched, so it does
            // not empty the table.
            installed = lines.isEmpty();
            if (!lines.isEmpty()) {
                if (!table)
                    throw std::runtime_error("no table for the file");
                // One transaction for the whole file: the table's rows are replaced
                // only when every line loaded.
                db::Transaction job(table->GetDatabase());
                // The order matters: the lienholder table is prepared before the rows go in, and
                // its backup is merged only once they are there. Both steps lie before the commit,
                // and an exception from either skips it.
                if (lien)
                    SchemaEnsureLienholderTable(m_dataFolder, LienholderTable::Replace);
                LoadReferenceRows(*table, lines, fields, load, m_mayDelete);
                if (lien)
                    SchemaMergeLienholderBackup(m_dataFolder);
                job.Commit();
                // From here on the main table is done. An exception raised later in this block
                // must not be logged as a failed installation.
                loaded = true;
                installed = true;
                Log(QStringLiteral("Installed new ") + fileType + QStringLiteral(" table containing ")
                    + QString::number(rows) + QStringLiteral(" row") + Plural(rows) + QLatin1Char('.'));
                // Each further table gets a transaction and a try of its own, so that a failure in
                // one undoes neither the main table nor the others.
                for (const AdditionalTable& extra : AdditionalTables(ini, fileType, load)) {
                    try {
                        db::Table* other = tableOf(extra.TableName);
                        if (!other)
                            throw std::runtime_error("no table");
                        db::Transaction extraJob(other->GetDatabase());
                        LoadReferenceRows(*other, lines, fields, extra.Load, m_mayDelete);
                        extraJob.Commit();
                        Log(QStringLiteral("Also performed installation of the ") + fileType
                            + QStringLiteral(" file containing ") + QString::number(rows) + QStringLiteral(" row")
                            + Plural(rows) + QStringLiteral(" into the ") + extra.TableName
                            + QStringLiteral(" table."));
                    } catch (const std::exception&) {
                        // The table is looked up again because the pointer in the try block is out
                        // of scope here. An error inside the load can leave it open.
                        if (db::Table* other = tableOf(extra.TableName); other && other->Active())
                            other->Close();
                        Log(QStringLiteral("An error occurred while attempting to perform additional table "
                                           "updates for the ")
                            + fileType + QStringLiteral(" table."));
                    }
                }
            }
        } catch (const std::exception&) {
            // LoadReferenceRows closes the table at its normal end; after an exception it may
            // still be open.
            if (table && table->Active())
                table->Close();
            if (!loaded)
                Log(QStringLiteral("An error occurred while attempting to install the new ") + fileType
                    + QStringLiteral(" table containing ") + QString::number(rows) + QStringLiteral(" row")
                    + Plural(rows) + QLatin1Char('.'));
        }
        if (readFile) {
            try {
                const QString oldName = TExecuteUpdate::OldFileName(localPath, oldExtension,
                                                                    Clock::Now());
                // QFile::rename does not overwrite an existing file, so the copy put aside by an
                // earlier run has to go first.
                if (QFile::exists(oldName) && !QFile::remove(oldName))
                    throw std::runtime_error("cannot delete");
                if (!QFile::rename(localPath, oldName))
                    throw std::runtime_error("cannot rename");
            } catch (const std::exception&) {
                Log(QStringLiteral("An error occurred while attempting to perform file management tasks for "
                                   "the new ")
                    + fileType + QStringLiteral(" table."));
            }
        }
    }
    return installed;
}

bool TKELBBaseUpdater::LoadFile(const QString& fileType, const QString& path)
{
    // A work copy is loaded (and put aside as loaded files are): the file stays as it is.
    QTemporaryDir work;
    // The copy keeps the file's own name, because Install and ReadLines recognise the special
    // files by their names.
    const QString copy = work.filePath(QFileInfo(path).fileName());
    if (!work.isValid() || !QFile::copy(path, copy))
        return false;
    // The empty finder leaves the choice to m_findTable or the configured table name. Once the
    // load is over, the temporary folder goes away with the copy in it.
    return Install(fileType, copy, {});
}

// --- TExecuteUpdate -----------------------------------------------------------------

void TExecuteUpdate::RefreshDescription(TKELBBaseUpdater& updater, const QString& settingsFile, const QString& address,
                                        const QString& region, const QString& prefix, const QString& programFolder)
{
    Q_UNUSED(updater);
    const IniSections ini(settingsFile);
    QString name = ini.Value(kUrl, QStringLiteral("SourceIniFileName_") + region).trimmed();
    // With the prefix "AB" the default name is "AB_KELBFiles.ini".
    if (name.isEmpty())
        name = prefix + QLatin1Char('_') + kSettingsName;
    // The name may come from the settings and is used both in the address and in a local path. An
    // unsuitable one ends the refresh quietly.
    if (!IsPlainFileName(name))
        return;
    QString remoteDate;
    WirrelGetFileDateTimeString(address + name, remoteDate);
    // No remote date means there is nothing to fetch; an unchanged one means this description was
    // already merged.
    if (remoteDate.isEmpty() || remoteDate == ini.Value(kUrl, QStringLiteral("SourceFileDateTime_") + region))
        return;
    // The "Source_" in front keeps the download apart from a settings file of the same name in the
    // program folder.
    const QString copy = programFolder + QStringLiteral("Source_") + name;
    QString fetched;
    WirrelGetFile(address + name, copy, fetched);
    if (fetched.isEmpty())
        return;
    try {
        MergeSettings(settingsFile, fetched, programFolder);
        // This has to follow the merge. The merge can copy a SourceFileDateTime_ key for the same
        // region out of the download, and the date actually seen on the server must win. If the
        // merge throws, no date is written and the next run tries again.
        IniFile(settingsFile).WriteString(kUrl, QStringLiteral("SourceFileDateTime_") + region, remoteDate);
    } catch (...) {
        // The download is removed on both ways out, and the exception goes on to Execute, which
        // keeps working with the local description.
        QFile::remove(fetched);
        throw;
    }
    QFile::remove(fetched);
}

void TExecuteUpdate::MergeSettings(const QString& localFile, const QString& remoteFile, const QString& programFolder)
{
    Q_UNUSED(programFolder);
    const IniSections remote(remoteFile);
    // One edit of the local description under its lock, saved once: the file takes the
    // whole merge or nothing of it. Each type's changes are applied together, and so are
    // the addresses'; the description is read again only after a type was changed.
    IniFile(localFile).Edit([&](IniFile::Editor& out) {
        // Parsed from the editor's content, not from the file, so that a later type sees the
        // changes already applied in this edit.
        std::optional<IniSections> current(IniSections::FromContent(out.Content()));
        const QStringList localTypes = FileTypes(*current);
        for (const QString& type : FileTypes(remote)) {
            // Only the file types the installation knows.
            if (!localTypes.contains(type, Qt::CaseInsensitive))
                continue;
            if (!current)
                current.emplace(IniSections::FromContent(out.Content()));
            const IniSections& local = *current;
            const QString remoteVersion = remote.Value(type, QStringLiteral("Version")).trimmed();
            // Any difference counts, a lower version included. A type without a version on both
            // sides is equal and is skipped.
            if (remoteVersion == local.Value(type, QStringLiteral("Version")).trimmed())
                continue;
            const QString sourceDate = local.Value(type, QStringLiteral("SourceFileDateTime"));
            const QString lastUpdate = local.Value(type, QStringLiteral("LastUpdate"));
            QList<IniFile::Change> changes;
            // The type's own section is overlaid, not replaced: keys that only the installation
            // has stay. The field list and the field sections below are exchanged as a whole.
            for (const auto& [key, value] : remote.Values(type))
                if (!IsProtectedKey(key) && Writable(type, key, value))
                    changes.append({type, key, value});
            const QString fieldList = type + QStringLiteral("_Fields");
            ReplaceSection(changes, local, remote, fieldList);
            const int count = IntValue(remote, fieldList, QStringLiteral("FieldCount"));
            for (const int i : NumberedKeys(remote, fieldList, QStringLiteral("Field"), count)) {
                // Only the type's own field sections: a list naming another section (the
                // type's own, the list of types) would replace the keys the installation
                // keeps.
                const QString section = remote.Value(fieldList, QStringLiteral("Field%1").arg(i)).trimmed();
                // For a type ABC, the section ABC_Code is accepted, while ABC itself or URL is
                // passed over.
                if (section.startsWith(type + QLatin1Char('_'), Qt::CaseInsensitive))
                    ReplaceSection(changes, local, remote, section);
            }
            changes.append({type, QStringLiteral("SourceFileDateTime"), sourceDate});
            changes.append({type, QStringLiteral("LastUpdate"), lastUpdate});
            // Written even if the remote description has no version. A local "3" then becomes
            // empty, and the next comparison finds both sides equal instead of merging every time.
            if (Writable(type, QStringLiteral("Version"), remoteVersion))
                changes.append({type, QStringLiteral("Version"), remoteVersion});
            // local refers into this object, so nothing after the reset may use it. The next type
            // that gets this far parses the changed content afresh.
            current.reset();
            out.Apply(changes);
        }
        // Of the addresses only the remote dates and names of the description are taken;
        // the list of file types stays the installation's.
        QList<IniFile::Change> addresses;
        for (const auto& [key, value] : remote.Values(kUrl)) {
            // The PROD and TEST server addresses sit in the same section and match neither prefix,
            // so a download cannot redirect the installation.
            const bool date = key.startsWith(QStringLiteral("SourceFileDateTime_"), Qt::CaseInsensitive);
            const bool name = key.startsWith(QStringLiteral("SourceIniFileName_"), Qt::CaseInsensitive)
                && IsPlainFileName(value.trimmed());
            if ((date || name) && Writable(kUrl, key, value))
                addresses.append({kUrl, key, value});
        }
        out.Apply(addresses);
    });
}

QStringList TExecuteUpdate::FileTypes(const QString& settingsFile)
{
    return FileTypes(IniSections(settingsFile));
}

// The count limits which numbers are accepted: with FileTypeCount=2 and the keys FileType1 and
// FileType3, only FileType1 is read. Gaps and blank entries are skipped.
QStringList TExecuteUpdate::FileTypes(const IniSections& ini)
{
    QStringList types;
    const int count = IntValue(ini, kFileTypes, QStringLiteral("FileTypeCount"));
    for (const int i : NumberedKeys(ini, kFileTypes, QStringLiteral("FileType"), count)) {
        const QString type = ini.Value(kFileTypes, QStringLiteral("FileType%1").arg(i)).trimmed();
        if (!type.isEmpty())
            types.append(type);
    }
    return types;
}

QList<TKelbFieldInfo> TExecuteUpdate::Fields(const QString& settingsFile, const QString& fileType)
{
    return Fields(IniSections(settingsFile), fileType);
}

// Builds the field list in the order of its numbers. One faulty field throws and discards the
// whole list, which makes Install refuse the file.
QList<TKelbFieldInfo> TExecuteUpdate::Fields(const IniSections& ini, const QString& fileType)
{
    const QString list = fileType + QStringLiteral("_Fields");
    const QString prefix = fileType + QLatin1Char('_');
    QList<TKelbFieldInfo> fields;
    const int count = IntValue(ini, list, QStringLiteral("FieldCount"));
    for (const int i : NumberedKeys(ini, list, QStringLiteral("Field"), count)) {
        const QString section = ini.Value(list, QStringLiteral("Field%1").arg(i)).trimmed();
        // Sections of other types are skipped without an error, the same rule that MergeSettings
        // applies to the downloaded list.
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        TKelbFieldInfo field;
        field.FileType = fileType;
        // The column name is what follows the type: ABC_Code gives "Code".
        field.FieldName = QString(section).remove(prefix, Qt::CaseInsensitive);
        field.DataType = ini.Value(section, QStringLiteral("DataType"), QStringLiteral("STRING")).trimmed();
        // The default above serves a missing key; a key that is present but blank needs this line.
        if (field.DataType.isEmpty())
            field.DataType = QStringLiteral("STRING");
        field.DefaultValue = ini.Value(section, QStringLiteral("DefaultValue"));
        field.IsKeyValue = FlagText(ini.Value(section, QStringLiteral("IsKeyValue")));
        // A field either has a whole position (start and width, both at least 1) or none
        // at all (it takes its default value). Anything else is a faulty description.
        bool startGiven = false;
        bool lengthGiven = false;
        const bool startSound = PositionValue(ini, section, QStringLiteral("StartsAt"), field.StartsAt, startGiven);
        const bool lengthSound = PositionValue(ini, section, QStringLiteral("Length"), field.Length, lengthGiven);
        // StartsAt=5 without a Length is refused, while a field with neither passes unless it is a
        // key. A key without a position would take the same default in every line and could not
        // tell the rows apart.
        if (!startSound || !lengthSound || startGiven != lengthGiven || (field.IsKeyValue && !startGiven))
            throw std::runtime_error(QStringLiteral("The field %1 has no valid StartsAt and Length.")
                                         .arg(section)
                                         .toStdString());
        if (!IsKnownDataType(field.DataType))
            throw std::runtime_error(QStringLiteral("The field %1 has the unknown data type %2.")
                                         .arg(section, field.DataType)
                                         .toStdString());
        fields.append(field);
    }
    return fields;
}

QString TExecuteUpdate::TargetPath(const QString& settingsFile, const QString& fileType, const QString& programFolder)
{
    return TargetPath(IniSections(settingsFile), fileType, programFolder);
}

// Throws instead of correcting a bad path, so that Execute skips the type before anything is
// downloaded to it.
QString TExecuteUpdate::TargetPath(const IniSections& ini, const QString& fileType, const QString& programFolder)
{
    // Cleaning also drops the trailing slash, which the comparison with the target folder below
    // relies on.
    const QString program = QDir::cleanPath(programFolder);
    QString folder = ini.Value(fileType, QStringLiteral("TargetFilePath")).trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty())
        folder = program;
    else if (QDir::isRelativePath(folder))
        folder = program + QLatin1Char('/') + folder;
    // Steps upwards are resolved before the check. With the program in /app, the folder
    // "data/../../x" becomes /x and is refused, although the joined text began with /app/.
    folder = QDir::cleanPath(folder);
    const QString name = ini.Value(fileType, QStringLiteral("TargetFileName")).trimmed();
    if (!IsPlainFileName(name))
        throw std::runtime_error("the target file name is not a plain file name");
    // The slash is part of the comparison, so that /app2 does not pass as lying inside /app.
    if (folder != program && !folder.startsWith(program + QLatin1Char('/')))
        throw std::runtime_error("the target folder lies outside the program folder");
    return folder + QLatin1Char('/') + name;
}

QStringList TExecuteUpdate::ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the fetched file");
    const QByteArray bytes = file.readAll();
    if (!IsTextContent(bytes))
        throw std::runtime_error("the fetched file is not text");
    // Latin-1 turns each byte into exactly one character, so the fixed column positions still hold
    // for lines with accented letters.
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A closing line feed leaves one empty piece after it, and an empty file consists of just that
    // piece. Only this one is removed; blank lines further up remain and count as rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const bool lien = path.contains(QStringLiteral("Lien.txt"));
    // The first line of these two files is not passed on as a row. A file holding nothing else
    // therefore comes out empty.
    if ((lien || path.contains(QStringLiteral("Insu.txt"))) && !lines.isEmpty())
        lines.removeFirst();
    // Each line gets a mark in front: "C" if its 111th character is a "C", otherwise "I", which
    // includes lines of 110 characters or fewer. This moves every column one to the right, so
    // StartsAt 1 is the mark and the file's own first column is at 2.
    if (lien)
        for (QString& line : lines)
            line.prepend(line.size() >= 111 && line.at(110) == QLatin1Char('C') ? QLatin1Char('C') : QLatin1Char('I'));
    return lines;
}

// The last suffix is replaced: "ABC.txt" with the extension "old" becomes "ABC.old", and "a.b.txt"
// becomes "a.b.old".
QString TExecuteUpdate::OldFileName(const QString& path, const QString& extension, const QDateTime& now)
{
    const QFileInfo info(path);
    const QString own = QLatin1Char('.') + info.suffix();
    QString ext = QLatin1Char('.') + extension.trimmed();
    // A file that already ends in .old gets a time stamp down to the millisecond, since the usual
    // name would be its own.
    if (own.compare(QLatin1String(".old"), Qt::CaseInsensitive) == 0)
        ext = QLatin1Char('.') + now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    else if (ext.compare(own, Qt::CaseInsensitive) == 0)
        ext = QStringLiteral(".old");
    return info.path() + QLatin1Char('/') + info.completeBaseName() + ext;
}
