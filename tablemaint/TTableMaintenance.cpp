/*
 * Drives one table utility through choosing, verifying and rebuilding, and keeps the button flags,
 * facts and last result that a window reads back after StateChanged. A table enters through Browse
 * or TypePath, both of which go through TakeTable; that also directs the work files. VerifyTable
 * leaves its level in the utility, and RebuildTable reads it there, together with the borrowing
 * flag, to pick the structure to rebuild from. Calls that may raise run inside Shown, which turns
 * utility errors into a box and a false answer.
 */
#include "TTableMaintenance.h"

#include "ETUtilityError.h"
#include "TableUtil.h"
#include "db/DatabaseError.h"
#include "env/EInOutError.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString WithoutSlash(const QString& folder)
{
    QString normal = folder;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (normal.size() > 1 && normal.endsWith(QLatin1Char('/')))
        normal.chop(1);
    return normal;
}

// The utilities' errors: their message, or empty when the work went through.
template <typename Work>
QString ErrorOf(const Work& work)
{
    // Only these three kinds become text; an exception of another type passes through to the
    // caller.
    try {
        work();
        return QString();
    } catch (const ETUtilityError& error) {
        return error.Message();
    } catch (const EDatabaseError& error) {
        return error.Message();
    } catch (const EInOutError& error) {
        return error.Message();
    }
}

} // namespace

TTableMaintenance::TTableMaintenance(const QString& browseFolder, const QString& workFolder, QObject* parent)
    : QObject(parent), m_browseFolder(WithoutSlash(browseFolder)), m_workFolder(WithoutSlash(workFolder))
{
    m_utility.SetPrivateFolder(m_workFolder);
    m_utility.SetCBActive(true);
    m_utility.SetPack(false);
    m_utility.SetCBVerifyDialog(&m_verifyDialog);
    m_utility.SetCBRebuildDialog(&m_rebuildDialog);
}

// The text is stored and announced before the box opens, so listeners already have the new result
// while the box is up.
void TTableMaintenance::Report(const QString& text, TMsgDlgType kind)
{
    m_result = text;
    emit StateChanged();
    ShowMessageOk(text, kind);
}

// Callers use the false answer to stop their step; the error has been reported by then, so they
// add no box of their own.
template <typename Work>
bool TTableMaintenance::Shown(const Work& work)
{
    const QString error = ErrorOf(work);
    if (error.isEmpty())
        return true;
    Report(error, mtError);
    return false;
}

QString TTableMaintenance::ErrorTablePath() const
{
    return m_workFolder + QStringLiteral("/__TUERR.DB");
}

// Turning on does not mean all four: rebuilding and the index check also need a table with a
// structure of its own. Turning off leaves borrowing as it was.
void TTableMaintenance::EnableButtons(bool on)
{
    if (on) {
        m_borrowEnabled = true;
        m_verifyEnabled = true;
        m_rebuildEnabled = m_utility.TableInfo().OwnStructure;
        m_verIdxEnabled = m_utility.TableInfo().OwnStructure;
    } else {
        m_verifyEnabled = false;
        m_rebuildEnabled = false;
        m_verIdxEnabled = false;
    }
    emit StateChanged();
}

// The error table holds the findings of one verify, so it is dropped before they could be taken
// for another table's. A failed delete is shown, and the caller carries on.
void TTableMaintenance::ResetErrorTable()
{
    Shown([this] { tutil::DeleteTable(ErrorTablePath()); });
}

// Must run after the utility has its table, because the backup name is derived from the utility's
// current one. Raises EInOutError when the backup folder cannot be made, so it is called under
// Shown.
void TTableMaintenance::SetWorkTables()
{
    const QString backup = m_browseFolder + QStringLiteral("/BACKUP");
    if (!QDir().mkpath(backup))
        throw EInOutError(5, QStringLiteral("Cannot create folder %1").arg(backup));
    // Only the file name is kept and the folder is exchanged: a backup name ending in /ORDERS.DB
    // becomes ORDERS.DB in the BACKUP folder.
    m_utility.SettBkUpTableName(backup + QLatin1Char('/') + QFileInfo(m_utility.tBkUpTableName()).fileName());
    m_utility.SettErrTableName(m_workFolder + QStringLiteral("/__TUERR.DB"));
    m_utility.SettKeyVTableName(m_workFolder + QStringLiteral("/KEYVIOL.DB"));
    m_utility.SettProbTableName(m_workFolder + QStringLiteral("/PROBLEMS.DB"));
}

void TTableMaintenance::ShowTableInfo(const TTableInfo& info)
{
    m_facts.recordSize = QString::number(info.RecordSize);
    m_facts.fields = QString::number(info.NumFields);
    m_facts.auxPasswords = QString::number(info.AuxPasswords);
    m_facts.password = info.Protected ? QStringLiteral("True") : QStringLiteral("False");
    // A borrowed table lends its structure only, so its record count would say nothing about the
    // table being repaired.
    m_facts.records = m_borrowing ? QString() : QString::number(info.NumRecords);
    emit StateChanged();
}

// The order counts. When SetTableName raises, the shown path and facts still describe the previous
// table; the path is read back from the utility, so it shows the name as the utility holds it.
void TTableMaintenance::TakeTable(const QString& path)
{
    m_utility.SetTableName(path);
    m_shownPath = m_utility.TableName();
    SetWorkTables();
    ShowTableInfo(m_utility.TableInfo());
}

void TTableMaintenance::Browse()
{
    ResetErrorTable();
    m_borrowing = false;
    const QString chosen = ChooseTable ? ChooseTable(m_browseFolder) : QString();
    if (chosen.isEmpty())
        return;
    const bool taken = Shown([&] { TakeTable(chosen); });
    // Taking the table without an error is not enough here: the file must also exist, otherwise
    // verify, rebuild and index check go off.
    EnableButtons(taken && tutil::TableExists(m_utility.TableName()));
}

void TTableMaintenance::TypePath(const QString& text)
{
    if (text.isEmpty())
        return;
    // A relative text is resolved against the current directory before the utility gets it.
    const QString path = QFileInfo(text).absoluteFilePath();
    if (QFileInfo(path).fileName() != QFileInfo(m_utility.TableName()).fileName())
        ResetErrorTable();
    EnableButtons(Shown([&] { TakeTable(path); }));
}

void TTableMaintenance::BorrowStructure()
{
    const QString chosen = ChooseTable ? ChooseTable(m_browseFolder) : QString();
    if (chosen.isEmpty())
        return;
    Shown([&] {
        m_utility.SetAltStructName(QFileInfo(chosen).absoluteFilePath());
        // The lender must have a status of zero or below and a structure of its own. Otherwise its
        // name is cleared again, which the check after this block relies on.
        if (m_utility.AltStructStatus() <= 0 && m_utility.AltStructInfo().OwnStructure) {
            m_borrowing = true;
            m_rebuildEnabled = true;
        } else {
            Report(QStringLiteral("The table you chose to borrow the structure from is probably corrupt. Use a different table."),
                          mtWarning);
            m_utility.SetAltStructName(QString());
        }
    });
    // Catches the ways borrowing can fail, the refusal above included: without an existing lender,
    // rebuilding and the borrowing flag go off together.
    if (m_utility.AltStructName().isEmpty() || !tutil::TableExists(m_utility.AltStructName())) {
        m_rebuildEnabled = false;
        m_borrowing = false;
    }
    // Also emits StateChanged, which announces the flags set directly above.
    ShowTableInfo(m_utility.AltStructInfo());
}

// Works on the level the verify leaves behind: a higher level means worse damage, and the buttons
// follow it. Old findings are dropped first, so the error list shows this run only.
void TTableMaintenance::VerifyTable()
{
    ResetErrorTable();
    if (!Shown([this] { m_utility.Verify(); }))
        return;
    const int level = m_utility.VerifyStatus();
    if (level == tutil::LevelOk) {
        Report(QStringLiteral("Header and Data are OK."), mtInformation);
        return;
    }
    m_result = QStringLiteral("The table is corrupt and must be repaired. ");
    emit StateChanged();
    if (ShowMessageYesNo(QStringLiteral("The table is corrupt and must be repaired. \n\rDo you want to view the problems?"),
                         mtWarning)
        != mrYes)
        return;
    if (ShowErrorList)
        ShowErrorList();
    const QString table = m_utility.TableName();
    // LevelOk has returned already, so this is damage to the data alone, which the table's own
    // structure can repair. Header damage gets a warning and leaves borrowing available; anything
    // above that also turns borrowing off.
    if (level <= tutil::LevelData) {
        m_rebuildEnabled = true;
        m_verIdxEnabled = true;
    } else if (level == tutil::LevelHeader) {
        Report(QStringLiteral("The table %1 cannot be automatically rebuilt.\n\rDo you want to view the problems?").arg(table),
                      mtWarning);
    } else {
        Report(QStringLiteral("The table %1 cannot be rebuilt.\n\rReload from backups.").arg(table), mtInformation);
        m_borrowEnabled = false;
    }
    emit StateChanged();
}

// Uses the level of the last verify and does not verify again. The chosen structure belongs to the
// utility and is not freed here.
void TTableMaintenance::RebuildTable()
{
    const int level = m_utility.VerifyStatus();
    const QString table = m_utility.TableName();
    const db::TableDef* descriptor = nullptr;
    const bool found = Shown([&] {
        // With damage up to the data level the table's own structure serves; while borrowing, the
        // lender's serves up to the header level. At LevelHeader without a lender neither branch
        // runs, the descriptor stays null and the rebuild is refused below.
        if (level <= tutil::LevelData && !m_borrowing)
            descriptor = m_utility.GetTableDesc(table);
        else if (level <= tutil::LevelHeader && m_borrowing)
            descriptor = m_utility.GetAltStructDesc();
    });
    if (!found)
        return;
    if (!descriptor) {
        Report(QStringLiteral("The table %1 cannot be rebuilt.\n\rReload from backups.").arg(table), mtInformation);
        return;
    }
    // A rebuild replaces the table (its old copy goes to the backup folder): only when
    // the clerk says so.
    if (ShowMessageYesNo(QStringLiteral("Rebuild the table %1?\nIts present copy is kept in %2.")
                             .arg(table, QFileInfo(m_utility.tBkUpTableName()).absolutePath()),
                         mtConfirmation)
        != mrYes) {
        m_result = QStringLiteral("The table %1 was not rebuilt.").arg(table);
        emit StateChanged();
        return;
    }
    // Success is told only when nothing was raised; after an error Shown has already stored and
    // shown its message.
    if (Shown([&] { m_utility.Rebuild(descriptor); }))
        Report(QStringLiteral("Table %1 successfully rebuilt.").arg(table), mtInformation);
}

void TTableMaintenance::VerifyIndexes()
{
    if (ShowIndexWindow)
        ShowIndexWindow();
}

void TTableMaintenance::Close()
{
    ResetErrorTable();
}
