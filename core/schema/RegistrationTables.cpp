/*
 * Creates the registration, import, template and plug-in tables from their layouts, and brings
 * older ones up to date. The ensure routines go through EnsureTable, which creates a missing table
 * or runs its upgrade. Each upgrade goes through SchemaUpgradeTableLayout, which archives the old
 * table, drops it, creates it anew and, where a copy step is given, brings the rows back. Ensure
 * and add-column routines repeat themselves for the base folder. The address set factory is shared
 * by all of this and must be installed before an upgrade that is to rebuild Section9.
 */
#include "schema/RegistrationTables.h"

#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "records/RegtTexts.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QSqlQuery>

#include <utility>
#include <vector>

namespace {

const QString RegtTableName = QStringLiteral("MAREGT");
const QString RegtImportTableName = QStringLiteral("MAREGTIMPORT");
const QString RegtListTableName = QStringLiteral("MAREGTLST");
const QString TemplateTableName = QStringLiteral("MAREGTPT");
const QString ImpExpTableName = QStringLiteral("MAIMPEXP");
const QString CompanyTableName = QStringLiteral("MACOMPNY");

// Built on first use, so it can be set whatever the order in which static objects start up. It is
// empty until SetSchemaAddressSetFactory fills it.
SchemaAddressSetFactory& AddressSetFactory()
{
    static SchemaAddressSetFactory factory;
    return factory;
}

// The folders come from the application object, so that object has to exist before a routine here
// resolves a folder.
const TKELBApplication& Environment()
{
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    return *KELBApplication;
}

// An empty folder stands for the program's data folder. A given folder gets its trailing slash
// here, because SchemaArchiveFolder appends to the result directly.
QString ResolveFolder(const QString& folder)
{
    return folder.isEmpty() ? Environment().DataFolder() : IncludeTrailingSlash(folder);
}

bool SameFolder(const QString& a, const QString& b)
{
    // Both paths are made absolute and cleaned first, so "/data/base/" and "/data/x/../base" count
    // as the same folder.
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// Runs the routine again for the base folder, unless the folder is the base folder.
template <typename Routine>
void RepeatForBaseFolder(const QString& folder, Routine routine)
{
    // The routines passed in call this function again themselves. The second round ends here,
    // because its folder is then the base folder.
    const QString base = Environment().BaseFolder();
    if (!SameFolder(folder, base))
        routine(base);
}

// The layout of a table; every table and column name used here comes from one.
const TableLayout& LayoutOf(const QString& tableName)
{
    // A name without a layout becomes an exception, so callers can use the reference without a
    // test.
    const TableLayout* layout = FindTableLayout(tableName);
    if (!layout)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No layout for table %1.").arg(tableName));
    return *layout;
}

const ColumnLayout& ColumnOf(const TableLayout& layout, const QString& columnName)
{
    const ColumnLayout* column = layout.FindColumn(columnName);
    if (!column)
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Table %1 has no column %2 in its layout.").arg(layout.Name, columnName));
    return *column;
}

bool CreateFromLayout(const QString& folder, const TableLayout& layout)
{
    // Only the columns of the creating statement are made, so a new table may still lack columns
    // that the full layout lists. Failure leaves by exception; the result is never false.
    db::Database::ForFolder(ResolveFolder(folder))->CreateTable(TableDefFromLayout(layout, LayoutColumns::Created));
    return true;
}

using FieldPairs = std::vector<std::pair<db::Field*, db::Field*>>; // (from, to)

// The pairs are bare pointers to fields of two tables, so both must outlive them. The destination
// must already be in a state that takes values, which the callers see to with Append.
void CopyFieldValues(const FieldPairs& pairs)
{
    for (const auto& [from, to] : pairs)
        to->SetValue(from->Value());
}

// Writes the complete copy of the folder's table into the archive database, replacing the
// previous archived copy; runs inside the caller's archive transaction.
void WriteArchiveCopy(const std::shared_ptr<db::Database>& folderDb, const std::shared_ptr<db::Database>& archiveDb,
                      const QString& tableName)
{
    // The definition is read from the existing table and not from the layout, since the archive
    // has to keep the old structure with its old columns.
    const db::TableDef def = folderDb->ReadTableDef(tableName).WithName(tableName);
    if (archiveDb->TableExists(tableName))
        archiveDb->DropTable(tableName);
    archiveDb->CreateTable(def);

    // Both sides are plain tables and not TEncTable, so the values pass over in their stored form.
    db::Table source(folderDb, tableName);
    source.Open();
    db::Table archived(archiveDb, tableName);
    archived.Open();
    FieldPairs pairs;
    for (int i = 0; i < source.FieldCount(); ++i)
        pairs.emplace_back(source.FieldAt(i), archived.FieldByName(source.FieldAt(i)->FieldName()));
    for (source.First(); !source.Eof(); source.Next()) {
        archived.Append();
        CopyFieldValues(pairs);
        archived.Post();
    }
    // The rows are counted twice: as the dataset has them after the appends, and again after
    // reopening it. With 120 source rows both counts must be 120. A difference throws before the
    // original is dropped, and the caller's open transaction takes the archive changes back.
    const int copied = archived.RecordCount();
    archived.Close();
    archived.Open();
    if (archived.RecordCount() != source.RecordCount() || copied != source.RecordCount())
        throw EDatabaseError(EDatabaseError::GeneralSqlError,
                             QStringLiteral("The archive copy of table %1 is incomplete.").arg(tableName));
}

// Opens a plain table of the folder for a copy-back; false after the error box.
bool OpenForCopy(db::Table& table, const QString& failureText)
{
    // Only database errors are turned into the message box and false; the copy routines pass the
    // false on, and the upgrade then gives up without a commit.
    try {
        table.Open();
        return true;
    } catch (const EDatabaseError&) {
        ShowMessageOk(failureText, mtError);
        return false;
    }
}

std::unique_ptr<db::Table> PlainTable(const QString& folder, const QString& tableName, const QString& failureText)
{
    // Reaching the folder's database can fail as well as opening the table, so this step reports
    // in the same way, with a null pointer for the caller to test.
    try {
        return std::make_unique<db::Table>(db::Database::ForFolder(folder), tableName);
    } catch (const EDatabaseError&) {
        ShowMessageOk(failureText, mtError);
        return nullptr;
    }
}

QString FullNameOf(const db::DataSet& row)
{
    const QString ownerType = row.FieldByName(QStringLiteral("Owner1Type"))->AsString();
    const auto text = [&row](const char* name) { return row.FieldByName(QLatin1String(name))->AsString(); };
    if (ownerType == QLatin1String("C"))
        return text("Owner1LastName") + text("Owner1FirstName");
    if (ownerType == QLatin1String("I"))
        return text("Owner1LastName") + QStringLiteral(", ") + text("Owner1FirstName");
    if (ownerType == QLatin1String("L"))
        return text("Lessee1LastName") + QStringLiteral(", ") + text("Lessee1FirstName");
    return QString();
}

// The computed fields of a copied registration row.
void FillComputedFields(db::DataSet& row, bool archiveHasSection9)
{
    // Status comes first because StatusText is derived from it: an empty status becomes "A", and
    // the text is then the one for "A".
    db::Field* status = row.FieldByName(QStringLiteral("Status"));
    if (status->AsString().isEmpty())
        status->SetAsString(QStringLiteral("A"));
    row.FieldByName(QStringLiteral("StatusText"))->SetAsString(RegtStatusText(status->AsString()));
    row.FieldByName(QStringLiteral("TransDesc"))
        ->SetAsString(TransTypeText(row.FieldByName(QStringLiteral("TransType"))->AsString()));
    row.FieldByName(QStringLiteral("FullName"))->SetAsString(FullNameOf(row));
    // With Section9 in the archive, the row keeps what the copy brought; it is rebuilt from the
    // row's address fields only when the old layout had none.
    if (!archiveHasSection9)
        SchemaFillAddressBlob(row);
}

using CreateRoutine = bool (*)(const QString& folder, const QString& tableName);
using UpgradeRoutine = bool (*)(db::Table& table, const QString& folder);

// Upgrades the table when it is there (the upgrade reads its layout, never its rows, so
// that a start over a large table stays quick); creates it when it is not. An upgrade
// that fails leaves the table (all or nothing): the error passes on, unless the table is
// gone, which is then created. True when it was created.
bool EnsureTable(const QString& folder, const QString& tableName, CreateRoutine create, UpgradeRoutine upgrade)
{
    std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    if (!database->TableExists(tableName))
        return create(folder, tableName);
    // The table object is handed over unopened; the upgrade works out from the folder's database
    // whether there is anything to do.
    TEncTable table(database, tableName);
    try {
        upgrade(table, folder);
        // The upgrade's own result is dropped, since the value returned here tells only whether
        // the table was created.
        return false;
    } catch (const EDatabaseError&) {
        table.Close();
        if (database->TableExists(tableName))
            throw;
        return create(folder, tableName);
    }
}

// Whether the folder's database holds the index (named <table>_<name>, as created).
bool HasIndex(db::Database& database, const QString& tableName, const QString& indexName)
{
    return database.IndexExists(tableName + QLatin1Char('_') + indexName);
}

// Adds the indexes of the table's layout that the table lacks (a data root written before
// they joined the layout), each built once from the rows. A second station that built the
// same index first is no failure.
void AddMissingIndexes(const QString& folder, const QString& tableName)
{
    std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    // The wanted indexes carry their logical names. HasIndex puts the table name in front to look
    // one up, while CreateIndex is given the logical definition.
    const db::TableDef wanted = TableDefFromLayout(LayoutOf(tableName), LayoutColumns::Created);
    for (const db::IndexDef& index : wanted.Indexes()) {
        if (HasIndex(*database, tableName, index.name))
            continue;
        try {
            database->CreateIndex(tableName, index);
        } catch (const EDatabaseError&) {
            if (!HasIndex(*database, tableName, index.name))
                throw;
        }
    }
}

// Fits the template creation to the CreateRoutine signature. The table name is ignored, because
// the routine serves one table only.
bool CreateTemplate(const QString& folder, const QString&)
{
    return SchemaCreateTemplateTable(folder);
}

// The same adapter for the plug-in staging table.
bool CreateImpExp(const QString& folder, const QString&)
{
    return SchemaCreateImpExpTable(folder);
}

} // namespace

// --- Registration transactions and imported deals --------------------------------------------

bool SchemaCreateRegistrationTable(const QString& folder, const QString& tableName)
{
    const TableLayout& layout = LayoutOf(tableName);
    const TableLayout& registration = LayoutOf(RegtTableName);
    // An empty layout name is refused on its own, or two tables without one would compare equal
    // and pass as registration tables.
    if (layout.LayoutName.isEmpty() || layout.LayoutName != registration.LayoutName)
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Table %1 does not have the registration layout.").arg(tableName));
    return CreateFromLayout(folder, layout);
}

bool SchemaEnsureRegistrationTables(const QString& folder)
{
    const QString target = ResolveFolder(folder);
    // Indexes are looked for only on a table that was already there; a newly created one got them
    // all from its layout.
    if (!EnsureTable(target, RegtTableName, SchemaCreateRegistrationTable, SchemaUpgradeRegistrationTable))
        AddMissingIndexes(target, RegtTableName);
    const bool created =
        EnsureTable(target, RegtImportTableName, SchemaCreateRegistrationTable, SchemaUpgradeRegistrationTable);
    if (!created)
        AddMissingIndexes(target, RegtImportTableName);
    RepeatForBaseFolder(target, [](const QString& base) { SchemaEnsureRegistrationTables(base); });
    // Tells only whether this folder's import table was created. The creation of MAREGT, and
    // whatever happened in the base folder, do not show in the result.
    return created;
}

bool SchemaUpgradeRegistrationTable(db::Table& table, const QString& folder)
{
    // The name is taken in the layout's spelling and captured by value, so the two steps below do
    // not depend on the table object.
    const QString tableName = LayoutOf(table.TableName()).Name;
    return SchemaUpgradeTableLayout(
        table, folder, [tableName](const QString& target) { SchemaCreateRegistrationTable(target, tableName); },
        [tableName](const QString& target, const QString& archiveFolder) {
            return SchemaCopyRegistrationRows(target, archiveFolder, tableName);
        });
}

bool SchemaCopyRegistrationRows(const QString& folder, const QString& archiveFolder, const QString& tableName)
{
    const QString name = LayoutOf(tableName).Name;
    const QString archiveText = QStringLiteral("Error opening archive registration table.");
    const QString newText = QStringLiteral("Error opening new registration table.");

    std::unique_ptr<db::Table> archived = PlainTable(IncludeTrailingSlash(archiveFolder), name, archiveText);
    if (!archived || !OpenForCopy(*archived, archiveText))
        return false;
    std::unique_ptr<db::Table> fresh = PlainTable(ResolveFolder(folder), name, newText);
    if (!fresh || !OpenForCopy(*fresh, newText))
        return false;

    // Same name and same type: copied as stored (enciphered values stay cipher text).
    FieldPairs pairs;
    // A column that is missing in the archive or has another type there gets no pair and is not
    // copied. A column that only the archive has is dropped.
    for (int i = 0; i < fresh->FieldCount(); ++i) {
        db::Field* to = fresh->FieldAt(i);
        db::Field* from = archived->FindField(to->FieldName());
        if (from && from->DataType() == to->DataType())
            pairs.emplace_back(from, to);
    }
    const bool archiveHasSection9 = archived->FindField(QStringLiteral("Section9")) != nullptr;

    // A row that fails leaves the loop by exception, past the commit. During an upgrade this
    // transaction opens while the upgrade's own one on the same folder is still running.
    db::Transaction job(fresh->GetDatabase());
    for (archived->First(); !archived->Eof(); archived->Next()) {
        fresh->Append();
        CopyFieldValues(pairs);
        // Has to stand between the copy and the post: it reads the copied values and writes into
        // the same unposted row.
        FillComputedFields(*fresh, archiveHasSection9);
        fresh->Post();
    }
    job.Commit();
    return true;
}

// --- The address set ---------------------------------------------------------------------------

void SetSchemaAddressSetFactory(SchemaAddressSetFactory factory)
{
    // An empty factory switches the rebuilding of Section9 off again.
    AddressSetFactory() = std::move(factory);
}

void SchemaFillAddressBlob(db::DataSet& newRow)
{
    const SchemaAddressSetFactory& factory = AddressSetFactory();
    // Without a factory, or with one that returns null, the row is left as it is and no error is
    // raised.
    if (!factory)
        return;
    std::unique_ptr<SchemaAddressSet> addresses = factory();
    if (!addresses)
        return;
    // The order matters: the set is emptied, filled from the row's own address fields and then
    // written back to that row as Section9. The caller must have the row in insert or edit state
    // and still has to post it.
    addresses->ClearAll();
    addresses->LoadFromFields(newRow);
    addresses->WriteSection9(newRow);
}

// --- Registration templates ----------------------------------------------------------------------

bool SchemaCreateTemplateTable(const QString& folder)
{
    return CreateFromLayout(folder, LayoutOf(TemplateTableName));
}

bool SchemaEnsureTemplateTable(const QString& folder)
{
    const QString target = ResolveFolder(folder);
    const bool created = EnsureTable(target, TemplateTableName, CreateTemplate, SchemaUpgradeTemplateTable);
    RepeatForBaseFolder(target, [](const QString& base) { SchemaEnsureTemplateTable(base); });
    // As the base folder's round is not counted, the result speaks of the given folder alone.
    return created;
}

bool SchemaUpgradeTemplateTable(db::Table& table, const QString& folder)
{
    return SchemaUpgradeTableLayout(
        table, folder, [](const QString& target) { SchemaCreateTemplateTable(target); },
        [](const QString& target, const QString& archiveFolder) { return SchemaCopyTemplateRows(target, archiveFolder); });
}

bool SchemaCopyTemplateRows(const QString& folder, const QString& archiveFolder)
{
    const TableLayout& layout = LayoutOf(TemplateTableName);
    const QString archiveText = QStringLiteral("Error opening archive registration template table.");
    const QString newText = QStringLiteral("Error opening new registration template table.");

    std::unique_ptr<db::Table> archived = PlainTable(IncludeTrailingSlash(archiveFolder), layout.Name, archiveText);
    if (!archived || !OpenForCopy(*archived, archiveText))
        return false;
    std::unique_ptr<db::Table> fresh = PlainTable(ResolveFolder(folder), layout.Name, newText);
    if (!fresh || !OpenForCopy(*fresh, newText))
        return false;

    // DealerSale is kept out of the pairs even when both tables have it, so copied templates do
    // not take over the old value. Asking the layout for the name makes a renamed column fail with
    // an error here instead of slipping into the copy.
    const QString dealerSale = ColumnOf(layout, QStringLiteral("DealerSale")).Name;
    FieldPairs pairs;
    for (int i = 0; i < fresh->FieldCount(); ++i) {
        db::Field* to = fresh->FieldAt(i);
        db::Field* from = archived->FindField(to->FieldName());
        if (from && to->FieldName().compare(dealerSale, Qt::CaseInsensitive) != 0)
            pairs.emplace_back(from, to);
    }

    // Unlike registrations, templates have no computed fields to fill, so each row is posted as
    // soon as its values are copied.
    db::Transaction job(fresh->GetDatabase());
    for (archived->First(); !archived->Eof(); archived->Next()) {
        fresh->Append();
        CopyFieldValues(pairs);
        fresh->Post();
    }
    job.Commit();
    return true;
}

// --- Plug-in staging ---------------------------------------------------------------------------------

bool SchemaCreateImpExpTable(const QString& folder)
{
    return CreateFromLayout(folder, LayoutOf(ImpExpTableName));
}

bool SchemaEnsureImpExpTable(const QString& folder)
{
    const QString target = ResolveFolder(folder);
    const bool created = EnsureTable(target, ImpExpTableName, CreateImpExp, SchemaUpgradeImpExpTable);
    RepeatForBaseFolder(target, [](const QString& base) { SchemaEnsureImpExpTable(base); });
    return created;
}

bool SchemaUpgradeImpExpTable(db::Table& table, const QString& folder)
{
    // No copy step is given, so the new staging table starts empty and the old rows remain only in
    // the archive copy.
    return SchemaUpgradeTableLayout(table, folder, [](const QString& target) { SchemaCreateImpExpTable(target); });
}

// --- Shared steps ------------------------------------------------------------------------------------

QString SchemaArchiveFolder(const QString& folder)
{
    // Relies on the slash at the end of the resolved folder: "/data/" gives "/data/JQW/".
    return ResolveFolder(folder) + QStringLiteral("JQW/");
}

bool SchemaTableHasMarker(const QString& folder, const QString& tableName)
{
    const TableLayout& layout = LayoutOf(tableName);
    // A layout that names no marker column counts as up to date, so its table is never rebuilt.
    // Otherwise the marker's presence in the actual table is what tells the new layout from an old
    // one.
    if (layout.Marker.isEmpty())
        return true;
    const db::TableDef actual = db::Database::ForFolder(ResolveFolder(folder))->ReadTableDef(layout.Name);
    return actual.FindColumn(layout.Marker) != nullptr;
}

bool SchemaUpgradeTableLayout(db::Table& table, const QString& folder, const SchemaCreateStep& create,
                              const SchemaCopyStep& copyBack)
{
    const QString tableName = LayoutOf(table.TableName()).Name;
    const QString target = ResolveFolder(folder);
    // The table must not be open while it is dropped. It is closed even when no upgrade turns out
    // to be needed, so the caller has to open it again afterwards.
    table.Close();
    if (SchemaTableHasMarker(target, tableName))
        return false;

    const QString archiveFolder = SchemaArchiveFolder(target);
    std::shared_ptr<db::Database> folderDb = db::Database::ForFolder(target);
    std::shared_ptr<db::Database> archiveDb = db::Database::ForFolder(archiveFolder);

    // The archive first and complete; the guards roll back in reverse order on any
    // failure, so neither the table nor the previous archived copy changes.
    db::Transaction archiveJob(*archiveDb);
    WriteArchiveCopy(folderDb, archiveDb, tableName);

    // Starts only after the archive copy has passed its row count, so the drop below never runs
    // ahead of a complete copy.
    db::Transaction folderJob(*folderDb);
    folderDb->DropTable(tableName);
    create(target);
    // Leaves both transactions uncommitted, so the old table and the earlier archive copy come
    // back. The result is the same false as for a table that needed no upgrade; the copy step has
    // shown the message.
    if (copyBack && !copyBack(target, archiveFolder))
        return false;
    // The archive is committed first. Should the folder's commit then fail, the old table still
    // stands and the archive merely holds a copy of it; the other way round, the rows could be
    // gone from the folder without having reached the archive.
    archiveJob.Commit();
    folderJob.Commit();
    return true;
}

// --- Columns added to existing tables ----------------------------------------------------------

bool SchemaAddCharColumn(const QString& folder, const QString& tableName, const QString& columnName, int size)
{
    const TableLayout& layout = LayoutOf(tableName);
    // The layout must know the column and gives the spelling of its name, but the size is the
    // caller's.
    const ColumnLayout& column = ColumnOf(layout, columnName);
    std::shared_ptr<db::Database> database = db::Database::ForFolder(ResolveFolder(folder));
    // The table's layout from the engine: its rows are not read.
    const bool present = database->ReadTableDef(layout.Name).FindColumn(column.Name) != nullptr;
    // A column that is there stays as it is, even if its size differs from the one asked for.
    if (present)
        return false;
    database->AddColumn(layout.Name, db::ColumnDef{column.Name, db::FieldType::String, size});
    return true;
}

void SchemaAddSalvageBrandColumns(const QString& folder)
{
    const QString target = ResolveFolder(folder);
    // Three tables with two columns each make six calls for a folder. Each call looks for its own
    // column, so a run that stopped halfway is completed by the next one.
    for (const QString& tableName : {RegtTableName, RegtListTableName, RegtImportTableName}) {
        SchemaAddCharColumn(target, tableName, QStringLiteral("SalvageBrand1"), 15);
        SchemaAddCharColumn(target, tableName, QStringLiteral("SalvageBrand2"), 15);
    }
    RepeatForBaseFolder(target, [](const QString& base) { SchemaAddSalvageBrandColumns(base); });
}

void SchemaAddCompanyContactColumns(const QString& folder)
{
    // Resolved before the calls, so that an empty folder is compared with the base folder by its
    // real path at the end.
    const QString target = ResolveFolder(folder);
    SchemaAddCharColumn(target, CompanyTableName, QStringLiteral("Email"), 50);
    SchemaAddCharColumn(target, CompanyTableName, QStringLiteral("PhoneType"), 10);
    RepeatForBaseFolder(target, [](const QString& base) { SchemaAddCompanyContactColumns(base); });
}
