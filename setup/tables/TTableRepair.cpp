/*
 * Repairs the damaged tables of a source folder, taking each structure from the table of the same
 * name in an alternate folder. The folder setters normalise and check the paths and have to run
 * first, since FixAll refuses to start without both folders. FixAll puts one file name at a time
 * into m_tableName and calls FixTable, which has PrepareTable load the alternate and then the
 * source into the shared TTUtility before that verifies and rebuilds. FixTableAndIndexes takes the
 * same path for one table and then regenerates its indexes.
 */
#include "TTableRepair.h"

#include "ETUtilityError.h"
#include "TIdxUtl.h"
#include "TRebuildDlg.h"
#include "TTUtility.h"
#include "TVerifyDlg.h"
#include "TableUtil.h"
#include "db/DatabaseError.h"
#include "env/EAbort.h"
#include "env/FileUtils.h"
#include "records/WriteErrorLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Callers append table names by plain concatenation, so the result has to end in a slash:
// "DATA\BASE" becomes "DATA/BASE/" and "DATA/" stays as it is. An empty folder would turn into
// "/", the root, which is why callers test for empty first.
QString WithSlash(const QString& folder)
{
    QString normal = folder;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normal.endsWith(QLatin1Char('/')) ? normal : normal + QLatin1Char('/');
}

void CheckFolder(const QString& folder, const char* where)
{
    if (!QFileInfo(folder).isDir())
        throw EAbort(QStringLiteral("Invalid directory %1 in %2").arg(folder, QLatin1String(where)));
}

// A table name from outside names one table of the folder, nothing else.
void CheckTableName(const QString& name)
{
    if (!IsSafePathPart(name) || !tutil::TablePath::FromPath(name).ValidName())
        throw EAbort(QStringLiteral("Invalid filename %1 in %2").arg(name, QStringLiteral("TableName")));
}

// Takes the QString message of the three error types known here; any other exception only has
// what(), which is decoded from the local 8-bit encoding.
QString Text(const std::exception& error)
{
    if (const auto* abort = dynamic_cast<const EAbort*>(&error))
        return abort->Message();
    if (const auto* utility = dynamic_cast<const ETUtilityError*>(&error))
        return utility->Message();
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&error))
        return database->Message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// Both helpers are children of this object, so Qt frees them with it and the raw pointers need no
// delete.
TTableRepair::TTableRepair(QObject* parent)
    : QObject(parent), m_utility(new TTUtility(this)), m_idxUtl(new TIdxUtl(this))
{
    m_utility->SetAltStructAlways(true);
    m_utility->SetAlwaysRebuild(true);
}

TTableRepair::~TTableRepair() = default;

// An existing folder is passed to DeleteFolderFiles here, and again after a FixAll without
// failures, so the path must name a folder used for nothing else. An empty path only clears the
// member; the utility keeps its work table names.
void TTableRepair::SetRepairTempPath(const QString& folder)
{
    m_repairTempPath = folder.isEmpty() ? QString() : WithSlash(folder);
    if (m_repairTempPath.isEmpty())
        return;
    if (QFileInfo(m_repairTempPath).isDir())
        DeleteFolderFiles(m_repairTempPath);
    else if (!QDir().mkpath(m_repairTempPath))
        throw EAbort(QStringLiteral("Invalid directory %1 in %2").arg(m_repairTempPath, QStringLiteral("SetRepairTempPath")));
    try {
        // The utility refuses a name whose folder does not exist, so the folder has to be made
        // before these calls.
        m_utility->SettErrTableName(m_repairTempPath + QStringLiteral("__TUERR.DB"));
        m_utility->SettKeyVTableName(m_repairTempPath + QStringLiteral("KEYVIOL.DB"));
        m_utility->SettProbTableName(m_repairTempPath + QStringLiteral("RPOBLEMS.DB"));
    } catch (const ETUtilityError& error) {
        throw EAbort(error.Message());
    }
}

void TTableRepair::SetSourceDirectory(const QString& folder)
{
    m_sourceDirectory = folder.isEmpty() ? QString() : WithSlash(folder);
    if (m_sourceDirectory.isEmpty())
        return;
    CheckFolder(m_sourceDirectory, "SetSourceDirectory");
    // The empty name selects the default, Repair/ below the source; a backup folder already set is
    // kept.
    if (m_backupDirectory.isEmpty())
        SetBackupDirectory(QString());
}

// An empty folder is ignored and the previous one stays, whereas SetSourceDirectory clears its
// folder on empty.
void TTableRepair::SetAltSourceDirectory(const QString& folder)
{
    if (folder.isEmpty())
        return;
    m_altSourceDirectory = WithSlash(folder);
    CheckFolder(m_altSourceDirectory, "SetAltSourceDirectory");
}

// The folder is relative to the source: with source "C:/DATA/", "Old" gives "C:/DATA/Old/" and an
// empty name gives "C:/DATA/Repair/". Without a source the backup folder is cleared, so the source
// has to be set first.
void TTableRepair::SetBackupDirectory(const QString& folder)
{
    if (m_sourceDirectory.isEmpty()) {
        m_backupDirectory.clear();
        return;
    }
    m_backupDirectory = folder.isEmpty() ? m_sourceDirectory + QStringLiteral("Repair/")
                                         : WithSlash(m_sourceDirectory + folder);
    if (!QDir().mkpath(m_backupDirectory))
        throw EAbort(QStringLiteral("Invalid directory %1 in %2").arg(m_backupDirectory, QStringLiteral("SetBackupDirectory")));
}

// The pointer itself is the on/off state, so repeating a call with the same value does nothing.
void TTableRepair::SetRebuildDialog(bool show)
{
    if (show && !m_rebuildDialog) {
        m_rebuildDialog = new TRebuildDlg(this);
        m_utility->SetCBRebuildDialog(m_rebuildDialog);
    } else if (!show && m_rebuildDialog) {
        // The utility keeps the dialog in a QPointer, which turns null on this delete, so it holds
        // no stale pointer before the reset below.
        delete m_rebuildDialog;
        m_rebuildDialog = nullptr;
        m_utility->SetCBRebuildDialog(nullptr);
    }
}

void TTableRepair::SetVerifyDialog(bool show)
{
    if (show && !m_verifyDialog) {
        m_verifyDialog = new TVerifyDlg(this);
        m_utility->SetCBVerifyDialog(m_verifyDialog);
    } else if (!show && m_verifyDialog) {
        delete m_verifyDialog;
        m_verifyDialog = nullptr;
        m_utility->SetCBVerifyDialog(nullptr);
    }
}

// A false from FixTable ends the run, while an exception that escapes it is logged here and the
// loop goes on. If the second of three tables throws, the third is still tried and the result is
// false.
bool TTableRepair::FixAll()
{
    if (m_sourceDirectory.isEmpty() || m_altSourceDirectory.isEmpty()) {
        const QString text = QStringLiteral("Source or Alt Source Directory missing in FixAll");
        WriteErrorLog(text);
        throw EAbort(text);
    }
    bool failed = false;
    for (const QString& name : tutil::TableFileNames(m_sourceDirectory)) {
        m_tableName = name;
        try {
            if (!FixTable()) {
                failed = true;
                break;
            }
        } catch (const std::exception& error) {
            WriteErrorLog(QStringLiteral("Error fixing %1 - %2").arg(name, Text(error)));
            failed = true;
        }
    }
    // After a failure the work tables stay in the temp folder.
    if (!failed && !m_repairTempPath.isEmpty())
        DeleteFolderFiles(m_repairTempPath);
    return !failed;
}

// The alternate is loaded first because that fills AltStructInfo and AltStructStatus, which the
// two checks read. A header level of 3 or more fails the first check, a level of 1 or 2 the
// second, so only level 0 gets as far as the source table.
void TTableRepair::PrepareTable(const QString& source, const QString& alternate)
{
    try {
        m_utility->SetAltStructName(alternate);
    } catch (const ETUtilityError& error) {
        throw EAbort(error.Message());
    }
    if (!m_utility->AltStructInfo().OwnStructure)
        throw EAbort(QStringLiteral("Bad header %1").arg(QStringLiteral("Alternate Table Header: ") + alternate));
    if (m_utility->AltStructStatus() != 0)
        throw EAbort(QStringLiteral("Bad structure %1").arg(QStringLiteral("Alternate Table Structure: ") + alternate));
    try {
        m_utility->SetTableName(source);
        // Setting the table can give the utility a backup name derived from it, so the name wanted
        // here is set afterwards: MALIENHD.DB is backed up as _MALIENHD.DB in the backup folder.
        m_utility->SettBkUpTableName(m_backupDirectory + QLatin1Char('_') + m_tableName);
        // A clean copy of an older layout would drop the newer columns and their data.
        const QStringList missing = tutil::MissingColumns(tutil::ReadStructure(alternate), tutil::ReadStructure(source));
        if (!missing.isEmpty())
            throw EAbort(QStringLiteral("Bad structure %1").arg(QStringLiteral("Alternate Table Structure: %1 lacks the columns %2 of %3")
                                                                   .arg(alternate, missing.join(QStringLiteral(", ")), source)));
    } catch (const ETUtilityError& error) {
        throw EAbort(error.Message());
    } catch (const EDatabaseError& error) {
        throw EAbort(error.Message());
    }
}

// Only EAbort turns into a log line and false here; other exceptions pass on to the caller, and
// FixAll logs them.
bool TTableRepair::FixTable()
{
    try {
        CheckTableName(m_tableName);
        const QString source = m_sourceDirectory + m_tableName;
        const QString alternate = m_altSourceDirectory + m_tableName;
        if (!tutil::TableExists(alternate)) {
            WriteErrorLog(QStringLiteral("Skipping %1 Alt file not found").arg(alternate));
            return true;
        }
        PrepareTable(source, alternate);
        const TTableInfo& info = m_utility->TableInfo();
        // A readable table with no rows has nothing to repair. Rows that cannot be counted give
        // -1, not 0, so such a table still goes on to the verify.
        if (info.OwnStructure && info.NumRecords == 0)
            return true;
        bool rebuilt = false;
        try {
            rebuilt = m_utility->VerifyAndRebuild();
        } catch (const std::exception&) {
            // Rethrown as EAbort so that the catch below logs it and answers false.
            throw EAbort(QStringLiteral("TUtility Excute Failure"));
        }
        // A table that cannot be read at all is a failure, not a success.
        if (!rebuilt)
            throw EAbort(source + QStringLiteral("Can not rebuild, status was:") + QString::number(m_utility->VerifyStatus()));
        return true;
    } catch (const EAbort& abort) {
        WriteErrorLog(abort.Message());
        return false;
    }
}

// Unlike FixTable, this also requires the source table to exist, does not skip an empty table, and
// answers false on a failure without logging it.
bool TTableRepair::FixTableAndIndexes()
{
    try {
        CheckTableName(m_tableName);
        const QString source = m_sourceDirectory + m_tableName;
        const QString alternate = m_altSourceDirectory + m_tableName;
        if (!tutil::TableExists(source))
            throw EAbort(QStringLiteral("Invalid filename %1 in %2").arg(source, QStringLiteral("SourceFile")));
        if (!tutil::TableExists(alternate)) {
            WriteErrorLog(QStringLiteral("Warning: Rebuild skipping ") + source);
            return true;
        }
        PrepareTable(source, alternate);
        bool rebuilt = false;
        try {
            m_idxUtl->SetTableName(source);
            rebuilt = m_utility->VerifyAndRebuild();
        } catch (const std::exception&) {
            throw EAbort(QStringLiteral("TUtility Excute Failure"));
        }
        if (!rebuilt)
            return false;
        // Reached only once the utility has reported the table sound, so the indexes are made from
        // the repaired rows.
        m_idxUtl->RegenIndexes();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<ITableRepair> MakeTableRepair()
{
    return std::make_unique<TTableRepair>();
}
