/*
 * Verifies and rebuilds one table through the tutil library, adding the paths of the work tables,
 * progress windows and a combined run that a handler can abort. A table must be chosen first: that
 * step reads its facts and derives a backup name, and Verify and Rebuild throw without a table.
 * Verify stores a damage level, from which VerifyAndRebuild picks the structure to rebuild from.
 * Progress returns through VerifyProgress and RebuildProgress to the dialogs and handlers. The
 * structure last read or given is held in one shared descriptor.
 */
#include "TTUtility.h"

#include "ETUtilityError.h"
#include "TRebuildDlg.h"
#include "TVerifyDlg.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTableType = QStringLiteral("SQLITE");
const QString kNotSupported = QStringLiteral("TUtility only currently supports the ttParadox table type.");

// Tells a path from a bare file name; the path methods below put bare names in a default folder.
bool HoldsFolder(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

QString Normal(const QString& name)
{
    QString normal = name;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normal;
}

// The name without the extension of its file-name part; the folder is kept.
QString Strip(const QString& name)
{
    const QString normal = Normal(name);
    const int slash = int(normal.lastIndexOf(QLatin1Char('/')));
    const int dot = int(normal.indexOf(QLatin1Char('.'), slash + 1));
    return dot < 0 ? normal : normal.left(dot);
}

// A relative path is resolved against the current directory, so a bare CUST.DB gives the current
// folder.
QString FolderOf(const QString& path)
{
    return QFileInfo(Normal(path)).absolutePath();
}

QString BaseName(const QString& path)
{
    return QFileInfo(Strip(path)).fileName();
}

// Adds a second line with the name of the failed call to the engine's text.
[[noreturn]] void Wrap(const EDatabaseError& error, const char* call)
{
    throw ETUtilityError(error.Message() + QStringLiteral("\nTrying ") + QLatin1String(call));
}

// Runs one library call with the progress window of its dialog (when there is one) open,
// closing it also when the call fails; engine failures name the call.
template <typename Dialog, typename Work>
void RunWithWindow(Dialog* dialog, const char* call, const Work& work)
{
    // Made before ShowWindow, so the window is closed even when showing it throws. The QPointer
    // covers a dialog that is deleted while the work runs.
    struct Closer {
        QPointer<Dialog> dialog;
        ~Closer()
        {
            if (dialog)
                dialog->CloseWindow();
        }
    } closer{dialog};
    if (dialog)
        dialog->ShowWindow();
    // Other exception types pass through unchanged, but the window is still closed.
    try {
        work();
    } catch (const EDatabaseError& error) {
        Wrap(error, call);
    }
}

} // namespace

TTUtility::TTUtility(QObject* parent) : QObject(parent), m_privateFolder(QDir::currentPath())
{
    // These are bare names, so the path methods place them in m_privateFolder, which starts as the
    // current directory.
    m_errTableName = QStringLiteral("__TUERR.DB");
    m_keyVTableName = QStringLiteral("KEYVIOL.DB");
    m_probTableName = QStringLiteral("PROBLEMS.DB");
}

TTUtility::~TTUtility() = default;

QString TTUtility::TUtilVersion() const
{
    return QStringLiteral("1.0");
}

QString TTUtility::EngineVersion() const
{
    return tutil::EngineVersion();
}

// Giving a dialog turns progress reports on. Passing null leaves m_cbActive as it was, so
// OnInfoVerify can go on without a window.
void TTUtility::SetCBVerifyDialog(TVerifyDlg* dialog)
{
    m_verifyDialog = dialog;
    if (dialog)
        m_cbActive = true;
}

void TTUtility::SetCBRebuildDialog(TRebuildDlg* dialog)
{
    m_rebuildDialog = dialog;
    if (dialog)
        m_cbActive = true;
}

// Works on the caller's stored name and clears it before throwing, so a refused path is not kept.
// Bare names pass without a check.
void TTUtility::CheckFolder(QString& name)
{
    if (HoldsFolder(name) && !QFileInfo(FolderOf(name)).isDir()) {
        name.clear();
        throw ETUtilityError(QStringLiteral("Invalid directory path"));
    }
}

void TTUtility::SettErrTableName(const QString& name)
{
    // Stripping before appending leaves exactly one extension: both errors and errors.txt become
    // errors.DB.
    m_errTableName = Strip(name.isEmpty() ? QStringLiteral("__TUERR.DB") : name) + QStringLiteral(".DB");
    CheckFolder(m_errTableName);
}

void TTUtility::SettKeyVTableName(const QString& name)
{
    m_keyVTableName = Strip(name.isEmpty() ? m_privateFolder + QStringLiteral("/KEYVIOL") : name) + QStringLiteral(".DB");
    CheckFolder(m_keyVTableName);
}

void TTUtility::SettProbTableName(const QString& name)
{
    m_probTableName = Strip(name.isEmpty() ? m_privateFolder + QStringLiteral("/PROBLEMS") : name) + QStringLiteral(".DB");
    CheckFolder(m_probTableName);
}

void TTUtility::SettBkUpTableName(const QString& name)
{
    if (!name.isEmpty())
        m_bkUpTableName = Strip(name) + QStringLiteral(".DB");
    else if (!m_tableName.isEmpty())
        m_bkUpTableName = BackupTablePath() + QStringLiteral(".DB");
    else
        m_bkUpTableName.clear();
    CheckFolder(m_bkUpTableName);
}

QString TTUtility::ErrorTablePath() const
{
    // The extension stays on here, whereas WorkPath removes it.
    return HoldsFolder(m_errTableName) ? Normal(m_errTableName) : m_privateFolder + QLatin1Char('/') + m_errTableName;
}

// Returns a path without extension. With the private folder /work, KEYVIOL.DB gives /work/KEYVIOL,
// while /data/KV.DB gives /data/KV. The fallback serves an empty name, such as one cleared by
// CheckFolder.
QString TTUtility::WorkPath(const QString& name, const QString& fallback) const
{
    if (name.isEmpty())
        return m_privateFolder + QLatin1Char('/') + fallback;
    return HoldsFolder(name) ? Strip(name) : m_privateFolder + QLatin1Char('/') + Strip(name);
}

QString TTUtility::KeyViolTablePath() const
{
    return WorkPath(m_keyVTableName, QStringLiteral("KEYVIOL"));
}

QString TTUtility::ProblemTablePath() const
{
    return WorkPath(m_probTableName, QStringLiteral("PROBLEMS"));
}

// Returns a path without extension. A name with a folder is used as it stands; a bare one goes
// beside the table with an underscore added, so OLD.DB for /data/CUST.DB gives /data/OLD_.
QString TTUtility::BackupTablePath() const
{
    const QString tableFolder = FolderOf(m_tableName) + QLatin1Char('/');
    if (m_bkUpTableName.isEmpty())
        return tableFolder + BaseName(m_tableName) + QLatin1Char('_');
    if (HoldsFolder(m_bkUpTableName))
        return Strip(m_bkUpTableName);
    return tableFolder + BaseName(m_bkUpTableName) + QLatin1Char('_');
}

void TTUtility::SetTableName(const QString& path)
{
    if (path.isEmpty()) {
        m_tableName.clear();
        m_bkUpTableName.clear();
        return;
    }
    m_table = nullptr;
    const QString normal = Normal(path);
    if (!tutil::TableExists(normal)) {
        m_tableName.clear();
        // A file that is there but cannot be read says why; otherwise the table is not found.
        try {
            tutil::FillCurProps(normal);
        } catch (const EDatabaseError& error) {
            if (error.ErrorCode() != EDatabaseError::TableNotFound)
                throw ETUtilityError(error.Message());
        }
        throw ETUtilityError(QStringLiteral("Table not found."));
    }
    m_tableName = normal;
    ReadTableInfo(m_tableName, m_tableInfo);
    if (m_tableInfo.TableType.compare(kTableType, Qt::CaseInsensitive) != 0) {
        m_tableName.clear();
        throw ETUtilityError(kNotSupported);
    }
    // Each table gets its own backup name: one derived for an earlier table is not kept.
    m_bkUpTableName.clear();
    // Needs m_tableName set and the backup name cleared, so that BackupTablePath derives the name
    // from the table.
    SettBkUpTableName(QString());
}

void TTUtility::SetTable(db::Table* table)
{
    m_table = table;
    if (!table)
        return;
    const QString path = table->GetDatabase().Folder() + QLatin1Char('/') + table->TableName() + QStringLiteral(".DB");
    // A table object whose file does not exist is accepted without an error, unlike a path given
    // to SetTableName.
    if (!tutil::TableExists(path))
        return;
    m_tableName = path;
    ReadTableInfo(m_tableName, m_tableInfo);
    if (m_tableInfo.TableType.compare(kTableType, Qt::CaseInsensitive) != 0)
        throw ETUtilityError(kNotSupported);
    m_bkUpTableName.clear();
    SettBkUpTableName(QString());
}

void TTUtility::SetAltStructName(const QString& path)
{
    m_altStructName = path.isEmpty() ? QString() : Strip(path) + QStringLiteral(".DB");
    if (m_altStructName.isEmpty()) {
        // While m_altStructAlways is set, the rebuild depends on this structure, so clearing the
        // name is reported as an error.
        if (m_altStructAlways)
            throw ETUtilityError(QStringLiteral("If GetStructAlways is true then GetStructName must be specified"));
        return;
    }
    if (!tutil::TableExists(m_altStructName)) {
        m_altStructName.clear();
        throw ETUtilityError(QStringLiteral("Invalid file name or file does not exist;"));
    }
    m_altStructStatus = ReadTableInfo(m_altStructName, m_altStructInfo);
    if (m_altStructInfo.TableType.compare(kTableType, Qt::CaseInsensitive) != 0)
        throw ETUtilityError(kNotSupported);
}

// Fills info and returns the damage level of a header-only verify. The reset at the start keeps
// values of an earlier table from surviving a failed read.
int TTUtility::ReadTableInfo(const QString& path, TTableInfo& info)
{
    info = TTableInfo();
    tutil::TableFacts facts;
    try {
        facts = tutil::FillCurProps(path);
    } catch (const EDatabaseError& error) {
        Wrap(error, "TUFillCURProps");
    }
    info.TableType = facts.tableType;
    info.NumFields = facts.fieldCount;
    info.RecordSize = facts.recordSize;
    info.AuxPasswords = facts.auxPasswords;
    info.Protected = facts.passwordProtected;
    info.KeySize = facts.keySize;
    info.IndexCount = facts.indexCount;
    // Another table type ends here with NumRecords and OwnStructure at their defaults; the callers
    // test TableType themselves.
    if (facts.tableType != kTableType)
        return tutil::LevelOk;
    int level = tutil::LevelOk;
    try {
        level = tutil::VerifyTable(path, QString(), tutil::OptionHeaderOnly | tutil::OptionNoLock);
    } catch (const EDatabaseError& error) {
        Wrap(error, "TUVerifyTable");
    }
    // Tables here carry no master password, so the password question never arises.
    info.NumRecords = tutil::RecordCount(path);
    // The table can supply its own structure only if its facts are valid and the header check
    // stays below LevelHeader. VerifyAndRebuild relies on this flag.
    info.OwnStructure = facts.valid && level < tutil::LevelHeader;
    return level;
}

void TTUtility::VerifyProgress(const tutil::VerifyProgress& data)
{
    if (!m_cbActive)
        return;
    if (m_verifyDialog && m_verifyDialog->Window()) {
        // Phases count from 0 and gauges from 1, so phase 3 moves gauge 4. Phase 7 has no gauge
        // and carries status text instead.
        if (data.phase >= 0 && data.phase <= 6)
            m_verifyDialog->SetMeter(data.phase + 1, data.value);
        // These phases also report which index is being worked on; a total of 0 leaves the shown
        // counts alone.
        if (data.phase >= 3 && data.phase <= 6 && data.total > 0)
            m_verifyDialog->SetIndexCounts(data.current, data.total);
        if (data.phase == 7)
            m_verifyDialog->SetStatusText(data.message);
    }
    // The handler is called after the window is updated, and also when there is no window.
    if (OnInfoVerify)
        OnInfoVerify(this, data);
}

void TTUtility::RebuildProgress(const tutil::RebuildProgress& data)
{
    if (!m_cbActive)
        return;
    if (m_rebuildDialog && m_rebuildDialog->Window()) {
        // A negative value marks a text report, which leaves the gauge where it is. Zero or more
        // moves the gauge and empties the text line.
        if (data.value < 0) {
            m_rebuildDialog->SetPackedText(data.message);
        } else {
            m_rebuildDialog->SetProgress(data.value);
            m_rebuildDialog->SetPackedText(QString());
        }
        m_rebuildDialog->Repaint();
    }
    if (OnInfoRebuild)
        OnInfoRebuild(this, data);
}

void TTUtility::Verify()
{
    if (m_tableName.isEmpty())
        throw ETUtilityError(QStringLiteral("Invalid TUVerify parameters"));
    m_verifyStatus = tutil::LevelOk;
    // With reports off the dialog is passed as null, and RunWithWindow then does the work without
    // a window.
    RunWithWindow(m_cbActive ? m_verifyDialog.data() : nullptr, "TUVerifyTable", [this] {
        m_verifyStatus = tutil::VerifyTable(m_tableName, ErrorTablePath(), OptionBits(),
                                            [this](const tutil::VerifyProgress& data) { VerifyProgress(data); });
    });
}

void TTUtility::Rebuild(const db::TableDef* descriptor)
{
    // This also catches the null that GetAltStructDesc returns when no alternative is named.
    if (!descriptor)
        throw ETUtilityError(QStringLiteral("Invalid table description pointer parameter"));
    // GetTableDesc hands out m_descriptor itself, so that pointer is used directly. Any other
    // descriptor is copied, and the caller's need not outlive the call.
    if (descriptor != m_descriptor.get())
        m_descriptor = std::make_unique<db::TableDef>(*descriptor);
    if (m_tableName.isEmpty())
        throw ETUtilityError(QStringLiteral("Invalid TURebuild parameters"));
    RunWithWindow(m_cbActive ? m_rebuildDialog.data() : nullptr, "TURebuildTable", [this] {
        tutil::RebuildTable(m_tableName, *m_descriptor, BackupTablePath(), KeyViolTablePath(), ProblemTablePath(),
                            [this](const tutil::RebuildProgress& data) { RebuildProgress(data); });
    });
}

// This object owns the result; the pointer holds until another read, SetTableDesc or a Rebuild
// with a different descriptor replaces it. A failed read leaves no descriptor.
const db::TableDef* TTUtility::GetTableDesc(const QString& path)
{
    m_descriptor.reset();
    try {
        m_descriptor = std::make_unique<db::TableDef>(tutil::ReadStructure(path));
    } catch (const EDatabaseError& error) {
        Wrap(error, "TUGetCrTblDescCount");
    }
    return m_descriptor.get();
}

const db::TableDef* TTUtility::GetAltStructDesc()
{
    if (m_altStructName.isEmpty())
        return nullptr;
    return GetTableDesc(m_altStructName);
}

void TTUtility::SetTableDesc(const db::TableDef* descriptor)
{
    // Passing the held pointer back changes nothing; null drops the held descriptor.
    if (descriptor != m_descriptor.get())
        m_descriptor = descriptor ? std::make_unique<db::TableDef>(*descriptor) : nullptr;
}

// Returns true when the handler asks to stop. Without a handler the answer is false and the run
// goes on.
bool TTUtility::Say(const QString& message, int process)
{
    bool abort = false;
    if (OnInfoVerReb)
        OnInfoVerReb(this, message, process, abort);
    return abort;
}

// Returns true when no rebuild was needed or one was completed without an abort. An abort or a
// table that cannot be rebuilt gives false, while errors from Verify and Rebuild reach the caller
// as exceptions.
bool TTUtility::VerifyAndRebuild()
{
    if (Say(QStringLiteral("VERIFYING TABLE            :") + m_tableName, 0))
        return false;
    Verify();
    const QString status = QStringLiteral("Verify status was          :") + QString::number(m_verifyStatus);
    // A good verify alone is not enough: the table's own structure must be usable too, and
    // m_alwaysRebuild must be off.
    if (m_tableInfo.OwnStructure && m_verifyStatus == tutil::LevelOk && !m_alwaysRebuild) {
        Say(QStringLiteral("NO REBUILD REQUIRED"), 0);
        return true;
    }
    // Damage below LevelHeader lets the table supply its own structure. An undamaged table also
    // comes here when m_alwaysRebuild is set; m_altStructAlways sends it on to the next case.
    if (m_tableInfo.OwnStructure && m_verifyStatus < tutil::LevelHeader && !m_altStructAlways) {
        // The chain stops at the first abort, so later messages are not sent and the table is not
        // rebuilt.
        if (Say(status, 0) || Say(QStringLiteral("Structure used for rebuild :") + m_tableName, 0)
            || Say(QStringLiteral("REBUILDING TABLE . . ."), 1))
            return false;
        Rebuild(GetTableDesc(m_tableName));
        // The rebuild is already done here, so an abort only changes the result to false.
        return !Say(QStringLiteral("REBUILD COMPLETED SUCCESSFULLY"), 1);
    }
    // Reached when the table's own structure cannot be used or the alternative one is forced.
    if (m_verifyStatus < tutil::LevelUnreadable) {
        if (Say(status, 0) || Say(QStringLiteral("Structure used for rebuild :") + m_altStructName, 0)
            || Say(QStringLiteral("REBUILDING TABLE . . ."), 1))
            return false;
        // Without an alternative, Rebuild would get null and throw, so the case ends with a
        // message and false.
        if (m_altStructName.isEmpty()) {
            Say(m_tableName + QStringLiteral(" Can't be rebuild due to header damage and no alt structure specified"), 1);
            return false;
        }
        Rebuild(GetAltStructDesc());
        return !Say(QStringLiteral("REBUILD COMPLETED SUCCESSFULLY"), 1);
    }
    // From LevelUnreadable up no rebuild is tried, even when an alternative structure is named.
    Say(m_tableName + QStringLiteral("Can not rebuild, status was:") + QString::number(m_verifyStatus), 1);
    return false;
}
