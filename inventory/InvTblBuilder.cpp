/*
 * Creates, checks and upgrades the inventory tables, and keeps the yearly decal ranges current.
 * The ensure functions go through EnsureTable, which tries to open a table and then either creates
 * it or hands it to an upgrade step. The two range tables carry a row in a version table; when it
 * differs from the current version, the rows travel through an archive database into a newly made
 * table. The remaining tables have no version row and are only opened, given a unique index or
 * remade. InstallInventoryTableSteps hooks the work into the table builder.
 */
#include "InvTblBuilder.h"

#include "TdmPELLOXInv.h"

#include "data/TableBuilder.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <functional>
#include <utility>
#include <vector>

// Compared for equality with the stored version, so changing this text makes both range tables go
// through the upgrade at their next check.
const QString InvRangeLayoutVersion = QStringLiteral("Ver300");

namespace {

const QString MasterTable = QStringLiteral("MAIMST");
const QString LocMasterTable = QStringLiteral("MAILOCMST");
const QString DetailTable = QStringLiteral("MAIDET");
const QString HistoryTable = QStringLiteral("MAIHST");
const QString OrderMasterTable = QStringLiteral("MAIOMST");
const QString OrderDetailTable = QStringLiteral("MAIODTL");
const QString CommTable = QStringLiteral("MAI7COMM");
const QString ShipTable = QStringLiteral("MASHIP");
const QString VersionTable = QStringLiteral("InvLayoutVersion");
const QString RegSaveTable = QStringLiteral("MAIREGSAV");

// An empty folder stands for the program's data folder. A given folder gets a trailing slash,
// because ArchiveFolder appends to it directly.
QString ResolveFolder(const QString& folder)
{
    if (!folder.isEmpty())
        return IncludeTrailingSlash(folder);
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    return KELBApplication->DataFolder();
}

QString ArchiveFolder(const QString& folder)
{
    // The folder must already end in a slash, as the result of ResolveFolder for a given folder
    // does.
    return folder + QStringLiteral("JQW/");
}

const TableLayout& LayoutOf(const QString& table)
{
    // Throws rather than returning null, so callers can use the reference without a check.
    const TableLayout* layout = FindTableLayout(table);
    if (!layout)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No layout for table %1.").arg(table));
    return *layout;
}

void CreateFromLayout(db::Database& database, const QString& table)
{
    database.CreateTable(TableDefFromLayout(LayoutOf(table)));
}

// Writes the table's version row (creating the version table when missing); inside the
// caller's transaction.
void WriteLayoutVersion(db::Database& database, const QString& table)
{
    if (!database.TableExists(VersionTable))
        CreateFromLayout(database, VersionTable);
    // Deleting before inserting leaves one row for the table, whether or not an older version was
    // recorded.
    database.Execute(QStringLiteral("DELETE FROM InvLayoutVersion WHERE TableName = ?"), {table});
    database.Execute(QStringLiteral("INSERT INTO InvLayoutVersion (TableName, Version) VALUES (?, ?)"),
                     {table, InvRangeLayoutVersion});
}

bool HasCurrentLayout(const std::shared_ptr<db::Database>& database, const QString& table)
{
    // A missing version table, a missing row and a different version all mean an old layout, so a
    // range table without a version record is upgraded.
    if (!database->TableExists(VersionTable))
        return false;
    db::Query version(database, QStringLiteral("SELECT Version FROM InvLayoutVersion WHERE TableName = :name"));
    version.SetParam(QStringLiteral("name"), table);
    version.Open();
    return !version.IsEmpty() && version.FieldAt(0)->AsString() == InvRangeLayoutVersion;
}

bool CreateRangeTable(const QString& folder, const QString& table)
{
    std::shared_ptr<db::Database> database = db::Database::ForFolder(ResolveFolder(folder));
    // The table and its version row are committed together. A table left without its row would be
    // taken for an old layout at the next check and upgraded needlessly.
    db::Transaction job(*database);
    CreateFromLayout(*database, table);
    WriteLayoutVersion(*database, table);
    job.Commit();
    return true;
}

// Writes no version row and starts no transaction of its own, so a caller that needs the creation
// tied to other changes must hold one, as InvEnsureCommTable does.
bool CreatePlainTable(const QString& folder, const QString& table)
{
    CreateFromLayout(*db::Database::ForFolder(ResolveFolder(folder)), table);
    return true;
}

// Opens the table of the folder and hands it to the upgrade, or creates it when the open
// fails with a database error. True when created.
bool EnsureTable(const QString& folder, const QString& table, const std::function<bool(const QString&)>& create,
                 const std::function<void(db::Table&, const QString&)>& upgrade)
{
    // Resolved once here, so the open, the creation and the upgrade work on the same folder.
    const QString target = ResolveFolder(folder);
    db::Table opened(db::Database::ForFolder(target), table);
    try {
        // Opening the table is the existence test. Only EDatabaseError leads to creation; other
        // exceptions pass to the caller.
        opened.Open();
    } catch (const EDatabaseError&) {
        return create(target);
    }
    // The step receives an open table and must close it before changing its structure. Its outcome
    // does not affect the result, which reports creation only. This call is outside the try block,
    // so a database error in an upgrade is not mistaken for a missing table.
    upgrade(opened, target);
    opened.Close();
    return false;
}

void CloseOnly(db::Table& table, const QString&)
{
    table.Close();
}

// An item table made before its serial index was unique gets the unique index, in one
// transaction (a second station starting at the same moment finds it made). Items that
// already hold a serial more than once keep the plain index, so that the data root still
// opens: the serials are written to the builder's log for the stock to be corrected, and
// the next start tries again.
void EnsureUniqueSerials(db::Table& table, const QString& folder)
{
    table.Close();
    // The table layout decides whether uniqueness is wanted; if it has no such index, or the index
    // is not marked unique, nothing is changed.
    const IndexLayout* layout = LayoutOf(DetailTable).FindIndex(QStringLiteral("bySerial"));
    if (!layout || !layout->Unique)
        return;
    std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    // Opened before the definition is read, so the check, the search for duplicates and the index
    // change belong to one transaction.
    db::Transaction job(*database);
    const db::TableDef def = database->ReadTableDef(DetailTable);
    const db::IndexDef* current = def.FindIndex(layout->Name);
    // Leaving without a commit is harmless here, because nothing has been written yet.
    if (current && current->unique)
        return;
    // Items without a serial are left out, so several null serials do not count as duplicates and
    // do not hold back the index.
    db::Query twice(database, QStringLiteral("SELECT IvSerial FROM MAIDET WHERE IvSerial IS NOT NULL "
                                             "GROUP BY IvSerial HAVING COUNT(*) > 1 ORDER BY IvSerial"));
    twice.Open();
    QStringList serials;
    for (twice.First(); !twice.Eof(); twice.Next())
        serials << twice.FieldAt(0)->AsString();
    twice.Close();
    if (!serials.isEmpty()) {
        WriteBuilderLog(QStringLiteral("Creating tables: MAIDET holds %1 serial%2 more than once (%3); its serial "
                                       "index stays non-unique until the items are corrected.")
                            .arg(serials.size())
                            .arg(serials.size() == 1 ? QString() : QStringLiteral("s"))
                            .arg(serials.join(QStringLiteral(", "))));
        return;
    }
    // The plain index has to go first, since the new one is created for the same layout entry.
    // Both changes are in one transaction, so a failed creation also brings the old index back.
    if (current)
        database->Execute(QStringLiteral("DROP INDEX %1")
                              .arg(db::SqlDialect::Quote(LayoutOf(DetailTable).PhysicalIndexName(*layout))));
    database->CreateIndex(DetailTable, db::IndexDef{layout->Name, layout->Fields, true, layout->CaseInsensitive});
    job.Commit();
}

// The archive copy of the folder's table in the archive database, replacing the previous
// one; inside the caller's archive transaction.
void WriteArchiveCopy(const std::shared_ptr<db::Database>& folderDb, const std::shared_ptr<db::Database>& archiveDb,
                      const QString& table)
{
    // The copy takes the table's actual definition, not the current layout, so columns that the
    // new layout no longer has are still archived.
    const db::TableDef def = folderDb->ReadTableDef(table).WithName(table);
    if (archiveDb->TableExists(table))
        archiveDb->DropTable(table);
    archiveDb->CreateTable(def);
    db::Table source(folderDb, table);
    source.Open();
    db::Table archived(archiveDb, table);
    archived.Open();
    std::vector<std::pair<db::Field*, db::Field*>> pairs;
    // Fields are paired once before the loop, by name, so the row loop does no lookups and column
    // order does not matter.
    for (int i = 0; i < source.FieldCount(); ++i)
        pairs.emplace_back(source.FieldAt(i), archived.FieldByName(source.FieldAt(i)->FieldName()));
    for (source.First(); !source.Eof(); source.Next()) {
        archived.Append();
        for (const auto& [from, to] : pairs)
            to->SetValue(from->Value());
        archived.Post();
    }
    const int copied = archived.RecordCount();
    // A count mismatch throws, which ends the upgrade before the original table is dropped.
    if (copied != source.RecordCount())
        throw EDatabaseError(EDatabaseError::GeneralSqlError,
                             QStringLiteral("The archive copy of table %1 is incomplete.").arg(table));
}

using CopyRows = bool (*)(const QString&, const QString&);

// Replaces an outdated range table with one in the current layout and refills it from the archive.
// True means the upgrade was carried out; false means either that the layout was already current
// or that the row copy gave up.
bool UpgradeRangeTable(db::Table& table, const QString& folder, const QString& name, CopyRows copyRows)
{
    // The table arrives open from EnsureTable and is closed here because it may be dropped below.
    table.Close();
    const QString target = ResolveFolder(folder);
    std::shared_ptr<db::Database> folderDb = db::Database::ForFolder(target);
    if (HasCurrentLayout(folderDb, name))
        return false;

    const QString archiveFolder = ArchiveFolder(target);
    std::shared_ptr<db::Database> archiveDb = db::Database::ForFolder(archiveFolder);
    // The archive first and complete; on any failure both guards roll back, so neither
    // the table nor the previous archived copy changes.
    db::Transaction archiveJob(*archiveDb);
    WriteArchiveCopy(folderDb, archiveDb, name);
    db::Transaction folderJob(*folderDb);
    // From here on the rows exist only in the archive copy and in what a rollback would restore,
    // so the archive copy must come before this line.
    folderDb->DropTable(name);
    CreateFromLayout(*folderDb, name);
    // The copy reopens both databases by folder while the two transactions are still uncommitted,
    // so it depends on seeing their pending tables. On false, both guards leave without a commit,
    // and the drop is undone together with the new archive copy.
    if (!copyRows(target, archiveFolder))
        return false;
    // Written only after the rows are in place, so an upgrade that did not finish is not marked as
    // current.
    WriteLayoutVersion(*folderDb, name);
    // The archive is committed first. If the second commit fails, the old table is still in its
    // folder and the archive merely holds a fresh copy; the other order could leave a new table
    // whose archived original was rolled back.
    archiveJob.Commit();
    folderJob.Commit();
    return true;
}

// Copies every archived row into the new table: each column of the new table takes the
// value of the archived column of the same name.
bool CopyRangeRows(const QString& folder, const QString& archiveFolder, const QString& table,
                   const QString& archiveText, const QString& newText)
{
    // The archive folder is not resolved like the other one: an empty value does not stand for the
    // data folder here, so callers pass a real path.
    db::Table archived(db::Database::ForFolder(IncludeTrailingSlash(archiveFolder)), table);
    try {
        archived.Open();
    } catch (const EDatabaseError&) {
        // A failed open is shown to the user and reported as false instead of thrown, which
        // UpgradeRangeTable takes as the signal to give up.
        ShowMessageOk(archiveText, mtError);
        return false;
    }
    db::Table fresh(db::Database::ForFolder(ResolveFolder(folder)), table);
    try {
        fresh.Open();
    } catch (const EDatabaseError&) {
        ShowMessageOk(newText, mtError);
        return false;
    }
    // The new table leads the pairing. A column it has gained finds no partner and is not set by
    // the copy, and an archived column it has lost is skipped.
    std::vector<std::pair<db::Field*, db::Field*>> pairs;
    for (int i = 0; i < fresh.FieldCount(); ++i) {
        db::Field* to = fresh.FieldAt(i);
        if (db::Field* from = archived.FindField(to->FieldName()))
            pairs.emplace_back(from, to);
    }
    // The rows are added in one transaction, so an error part way leaves none of them. During an
    // upgrade it runs inside the transaction that made the table.
    db::Transaction job(fresh.GetDatabase());
    for (archived.First(); !archived.Eof(); archived.Next()) {
        fresh.Append();
        for (const auto& [from, to] : pairs)
            to->SetValue(from->Value());
        fresh.Post();
    }
    job.Commit();
    return true;
}

} // namespace

// --- creation ------------------------------------------------------------------------------------

bool InvCreateMasterTable(const QString& folder)
{
    // Goes through CreateRangeTable, so the new table is recorded as current and the next check
    // does not upgrade it.
    return CreateRangeTable(folder, MasterTable);
}

bool InvCreateLocMasterTable(const QString& folder)
{
    return CreateRangeTable(folder, LocMasterTable);
}

bool InvCreateDetailTable(const QString& folder)
{
    // The item table has no version row; InvEnsureDetailTable looks at its serial index instead.
    return CreatePlainTable(folder, DetailTable);
}

// --- the checks of start-up ------------------------------------------------------------------------

bool InvEnsureMasterTable(const QString& folder)
{
    // The lambda drops the upgrade's bool because EnsureTable expects a step without a result. A
    // false result here therefore means that the table was not created, and says nothing about an
    // upgrade.
    return EnsureTable(folder, MasterTable, InvCreateMasterTable,
                       [](db::Table& t, const QString& f) { InvUpgradeMasterTable(t, f); });
}

bool InvEnsureLocMasterTable(const QString& folder)
{
    return EnsureTable(folder, LocMasterTable, InvCreateLocMasterTable,
                       [](db::Table& t, const QString& f) { InvUpgradeLocMasterTable(t, f); });
}

bool InvEnsureDetailTable(const QString& folder)
{
    // EnsureUniqueSerials runs only on a table that could be opened; one created in this call
    // skips it.
    return EnsureTable(folder, DetailTable, InvCreateDetailTable, EnsureUniqueSerials);
}

bool InvEnsureHistoryTable(const QString& folder)
{
    // An existing history table is just opened and closed, so its columns are not compared with
    // the layout.
    return EnsureTable(folder, HistoryTable, [](const QString& f) { return CreatePlainTable(f, HistoryTable); },
                       CloseOnly);
}

bool InvEnsureCommTable(const QString& folder)
{
    // The table holds only the row of each station's last exchange: one without the
    // station column is made anew rather than shared by every station.
    return EnsureTable(folder, CommTable, [](const QString& f) { return CreatePlainTable(f, CommTable); },
                       [](db::Table& table, const QString& f) {
                           // The field is looked up while the table is open, and only the yes or
                           // no is kept, since the table is closed on the next line.
                           const bool perStation = table.FindField(QStringLiteral("MachineCode")) != nullptr;
                           table.Close();
                           if (perStation)
                               return;
                           std::shared_ptr<db::Database> database = db::Database::ForFolder(f);
                           // Drop and creation share this transaction, so a failed creation does
                           // not leave the folder without the table. The old rows are not carried
                           // over.
                           db::Transaction job(*database);
                           database->DropTable(CommTable);
                           CreatePlainTable(f, CommTable);
                           job.Commit();
                       });
}

bool InvEnsureOrderDetailTable(const QString& folder)
{
    return EnsureTable(folder, OrderDetailTable, [](const QString& f) { return CreatePlainTable(f, OrderDetailTable); },
                       CloseOnly);
}

bool InvEnsureOrderMasterTable(const QString& folder)
{
    return EnsureTable(folder, OrderMasterTable, [](const QString& f) { return CreatePlainTable(f, OrderMasterTable); },
                       CloseOnly);
}

bool InvEnsureShipTable(const QString& folder)
{
    return EnsureTable(folder, ShipTable, [](const QString& f) { return CreatePlainTable(f, ShipTable); }, CloseOnly);
}

bool InvEnsureRegSaveTable(const QString& folder)
{
    return EnsureTable(folder, RegSaveTable, [](const QString& f) { return CreatePlainTable(f, RegSaveTable); },
                       CloseOnly);
}

// --- the upgrade -----------------------------------------------------------------------------------

bool InvUpgradeMasterTable(db::Table& table, const QString& folder)
{
    // Passes the copy function along with the table name; the two must belong together, because
    // InvCopyMasterRows has its own table name built in.
    return UpgradeRangeTable(table, folder, MasterTable, InvCopyMasterRows);
}

bool InvUpgradeLocMasterTable(db::Table& table, const QString& folder)
{
    return UpgradeRangeTable(table, folder, LocMasterTable, InvCopyLocMasterRows);
}

bool InvCopyMasterRows(const QString& folder, const QString& archiveFolder)
{
    return CopyRangeRows(folder, archiveFolder, MasterTable,
                         QStringLiteral("Error opening archive inventory master table."),
                         QStringLiteral("Error opening new inventory master table."));
}

bool InvCopyLocMasterRows(const QString& folder, const QString& archiveFolder)
{
    return CopyRangeRows(folder, archiveFolder, LocMasterTable,
                         QStringLiteral("Error opening archive inventory location table."),
                         QStringLiteral("Error opening new inventory location table."));
}

// --- the decal series --------------------------------------------------------------------------------

int InvLastWatchedDecalYear(const QDate& today)
{
    // Orders for later years start in the last quarter: September 2030 gives 2032, October 2030
    // gives 2033.
    return today.year() + (today.month() >= 10 ? 3 : 2);
}

// Rewrites the list of decal years, then drops the selected company's past decal ranges, adds
// missing ones and warns about low stock. The two parts use different databases and commit
// separately, so the year list stays updated even if the second part fails.
void InvRefreshDecalSeries()
{
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    // Read once, so the year, the month test and the stored dates agree even if midnight passes
    // during the run.
    const QDate today = Clock::Today();
    const int year = today.year();
    const bool lateInYear = today.month() >= 10;

    // The years offered for decals.
    {
        std::shared_ptr<db::Database> tbls = db::Database::ForFolder(KELBApplication->TblsFolder());
        db::Transaction job(*tbls);
        tbls->Execute(QStringLiteral("DELETE FROM MaIvSer WHERE IvTagType = 'DEC'"));
        // In September 2030 this offers 2030 to 2035, and from October also 2036. The delete above
        // and these inserts share a transaction, so the list is not left half filled.
        for (int y = year; y <= year + (lateInYear ? 6 : 5); ++y) {
            const QString text = QString::number(y);
            tbls->Execute(QStringLiteral("INSERT INTO MaIvSer (IvTagType, IvSeries, IvDescription) VALUES ('DEC', ?, ?)"),
                          {text, text});
        }
        job.Commit();
    }

    // The company's decal ranges by year.
    const int company = Global ? Global->GetCompanySel() : 0;
    // Without a settings object the run works on company 0 and warns at 20 decals or fewer.
    const int threshold = Global ? Global->GetDecalInterval() : 20;
    QString warning;
    {
        std::shared_ptr<db::Database> data = db::Database::ForFolder(KELBApplication->DataFolder());
        db::Transaction job(*data);
        db::Query old(data, QStringLiteral("DELETE FROM MAIMST WHERE IvCompanyID = :company AND IvTagType = 'DEC' AND "
                                           "IvSeries < :year"));
        old.SetParam(QStringLiteral("company"), company);
        // The year is passed as text, like the series stored below; four-digit years sort the same
        // way as text and as numbers. The current year itself is kept.
        old.SetParam(QStringLiteral("year"), QString::number(year));
        old.ExecSQL();
        db::Query range(data, QStringLiteral("SELECT IvAvailable FROM MAIMST WHERE IvCompanyID = :company AND "
                                             "IvTagType = 'DEC' AND IvSeries = :year ORDER BY IvMasterID"));
        range.SetParam(QStringLiteral("company"), company);
        for (int y = year; y <= InvLastWatchedDecalYear(today); ++y) {
            const QString text = QString::number(y);
            // The same query serves every year, so it is closed before its parameter changes. The
            // company parameter is set once, before the loop.
            range.Close();
            range.SetParam(QStringLiteral("year"), text);
            range.Open();
            if (!range.IsEmpty()) {
                // If a year has several ranges, only the one with the lowest master id is looked
                // at.
                const int available = range.FieldAt(0)->AsInteger();
                // The limit itself counts as low: with a threshold of 20, a stock of 20 adds a
                // line to the warning and 21 does not.
                if (available <= threshold)
                    warning += QString::number(available) + QStringLiteral(" decals left for the year ") + text
                               + QStringLiteral(".\r");
                continue;
            }
            range.Close();
            // The id is drawn inside the transaction that inserts the row. The new range starts
            // with zero counts and adds no line to this run's warning.
            const int masterId = int(data->NextNumber(QStringLiteral("MAIMST"), QStringLiteral("IvMasterID")));
            db::Query add(data, QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyID, IvTagType, IvSeries, IvMonth, "
                                               "IvCount, IvAvailable, IvModDate, IvRcvdDate, IvClerk) "
                                               "VALUES (?, ?, 'DEC', ?, 0, 0, 0, ?, ?, 'SYSTEM')"));
            // The order must follow the question marks: id, company, series, modification date,
            // received date.
            const QVariantList values{masterId, company, text, today, today};
            for (int i = 0; i < values.size(); ++i)
                add.SetParam(i, values[i]);
            add.ExecSQL();
        }
        job.Commit();
    }
    // Shown after the commit, so no transaction stays open while the message waits for the user.
    if (!warning.isEmpty())
        ShowMessageOk(warning + QStringLiteral("\rPlease order decals before the inventory runs out."), mtWarning);
}

// Checks the tables one after another. An exception from one of them stops the run, and the tables
// after it stay unchecked.
void InvEnsureInventoryTables(const QString& folder)
{
    InvEnsureMasterTable(folder);
    InvEnsureLocMasterTable(folder);
    InvEnsureDetailTable(folder);
    InvEnsureOrderMasterTable(folder);
    InvEnsureOrderDetailTable(folder);
    InvEnsureCommTable(folder);
    InvEnsureShipTable(folder);
    InvEnsureHistoryTable(folder);
    InvEnsureRegSaveTable(folder);
}

// --- start-up wiring ---------------------------------------------------------------------------------

void InstallInventoryTableSteps(TableBuilderSteps& steps)
{
    // Only stores the callbacks; nothing is created or deleted until the table builder calls them.
    steps.InventoryTables = [] { InvEnsureInventoryTables(); };
    steps.DeleteRegCertMasters = [] {
        if (dmPELLOXInv) {
            dmPELLOXInv->DeleteRegCertMasters();
        } else {
            // When the shared module does not exist yet, a temporary one does the deletion and is
            // destroyed at the end of this block.
            TdmPELLOXInv module;
            module.DeleteRegCertMasters();
        }
    };
}
