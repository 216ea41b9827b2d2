#pragma once
// The registration tables (MAREGT, MAREGTIMPORT, MAREGTPT, MAIMPEXP): their creation and
// the start-up upgrade of a table whose file has an older layout.
//
// A layout marker is a one-character column that never holds data; the table is current
// when it has the column (the marker of a table is the one its layout declares). A table
// without it is archived into the folder's archive subfolder "JQW/" (a database of its
// own, <folder>/JQW/tables.sqlite, holding the last archived copy of each table),
// created anew and, for the registration and template tables, filled again from the
// archived rows.
//
// The upgrade of one table is all or nothing:
//   1. the archive copy is written inside a transaction of the archive database that
//      drops the previous archived copy, creates the table with the layout it actually
//      has and copies every row; the copy is checked complete (row count);
//   2. only then, inside one transaction of the folder's database, the table is dropped,
//      created and filled from the archive;
//   3. the archive transaction commits, then the folder's.
// A failure before step 3 rolls both back: the table and the previous archived copy stay
// as they were. The error passes to the caller, or, for the copy-back's open failures,
// its message box is shown and the upgrade reports false.
//
// Folders: an empty folder means the data folder. The ensure and add-column routines
// work on the folder and then repeat themselves for the base folder (unless the folder
// is the base folder). Table names are those of the layouts, without ".DB".
//
// Errors of the database pass to the caller (EDatabaseError) unless stated.

#include <QString>

#include <functional>
#include <memory>

namespace db {
class DataSet;
class Table;
}

// --- Registration transactions (MAREGT) and imported deals (MAREGTIMPORT) ----------------

// Creates a table of the registration layout (MAREGT, MAREGTIMPORT or MAREGTLST) with the
// columns of the creating statement, key (CompanyId, Control) and the indexes of its
// layout: byVIN on VehVIN for MAREGT and MAREGTIMPORT, for MAREGT also the transaction
// list's sort and count indexes (CompanyId, Status and the sort's column), and for
// MAREGTIMPORT only byLastName on Owner1LastName. Returns true.
bool SchemaCreateRegistrationTable(const QString& folder, const QString& tableName);

// MAREGT, then MAREGTIMPORT: each is opened as a TEncTable and upgraded when it opens,
// created when the open fails with a database error. An upgrade that fails with a
// database error leaves the table as it was; the error then passes on. True when
// MAREGTIMPORT was created in the folder. Then the base folder.
bool SchemaEnsureRegistrationTables(const QString& folder = QString());

// The marker test (KPEL51A0) on the table's layout (open or not); without it: archive, create under the
// table's name, copy the rows back (SchemaCopyRegistrationRows). The table is closed in
// every case. True when it upgraded.
bool SchemaUpgradeRegistrationTable(db::Table& table, const QString& folder);

// Fills the new (empty) table tableName of the folder from its archived copy in
// archiveFolder: every row, each field copied as stored when the archived table has a
// field of the same name and type, then Status ("A" when empty), StatusText, TransDesc,
// FullName and, when the archive has no Section9, Section9 (SchemaFillAddressBlob).
// Runs in a transaction of the folder's database (nested in the caller's).
// False after "Error opening archive registration table." or "Error opening new
// registration table." (error boxes); a row that cannot be posted raises its error.
bool SchemaCopyRegistrationRows(const QString& folder, const QString& archiveFolder, const QString& tableName);

// --- The address set written into Section9 -------------------------------------------------

// What the copy-back needs of the registration's address set: clear it, load it from the
// row's address columns, write it into the row's Section9.
class SchemaAddressSet {
public:
    virtual ~SchemaAddressSet() = default;
    virtual void ClearAll() = 0;
    virtual void LoadFromFields(db::DataSet& row) = 0;
    virtual void WriteSection9(db::DataSet& row) = 0;
};

using SchemaAddressSetFactory = std::function<std::unique_ptr<SchemaAddressSet>()>;

// The address set SchemaFillAddressBlob uses; an empty factory (the default) means none,
// and Section9 is then left as it is.
void SetSchemaAddressSetFactory(SchemaAddressSetFactory factory);

// Rebuilds Section9 of the row being inserted or edited from its address columns.
void SchemaFillAddressBlob(db::DataSet& newRow);

// --- Registration templates (MAREGTPT) -----------------------------------------------------

// Creates MAREGTPT with its key and index byName on Name. Returns true.
bool SchemaCreateTemplateTable(const QString& folder);

// Opens MAREGTPT as a TEncTable and upgrades it, or creates it when the open fails with a
// database error. True when it was created in the folder. Then the base folder.
bool SchemaEnsureTemplateTable(const QString& folder = QString());

// The marker test (KPEL50A0); without it: archive, create, SchemaCopyTemplateRows.
// True when it upgraded.
bool SchemaUpgradeTemplateTable(db::Table& table, const QString& folder);

// Fills the new MAREGTPT from the archived one: every field the archived table has under
// the same name, except DealerSale. False after "Error opening archive registration
// template table." or "Error opening new registration template table.".
bool SchemaCopyTemplateRows(const QString& folder, const QString& archiveFolder);

// --- Plug-in staging (MAIMPEXP) ---------------------------------------------------------------

// Creates MAIMPEXP with its key and index byLastName on Owner1LastName. Returns true.
bool SchemaCreateImpExpTable(const QString& folder);

// Opens MAIMPEXP as a TEncTable and upgrades it, or creates it. True when it was created
// in the folder. Then the base folder.
bool SchemaEnsureImpExpTable(const QString& folder = QString());

// The marker test (KPEL51A0); without it: archive and create empty. True when it upgraded.
bool SchemaUpgradeImpExpTable(db::Table& table, const QString& folder);

// --- Shared steps ------------------------------------------------------------------------------

// The archive subfolder of a folder: <folder>/JQW/.
QString SchemaArchiveFolder(const QString& folder);

// Whether the table of the folder has the layout marker its layout declares (a table
// without a marker in its layout counts as current). Throws TableNotFound when absent.
bool SchemaTableHasMarker(const QString& folder, const QString& tableName);

// The marker test, archive, creation and copy-back of one table, all or nothing as
// described above (also used for tables upgraded with no copy-back). The open table is
// closed first. create makes the new empty table in the folder; copyBack (may be empty)
// fills it from the archive folder and returns false after reporting a failure, which
// rolls everything back. True when the table was upgraded.
using SchemaCreateStep = std::function<void(const QString& folder)>;
using SchemaCopyStep = std::function<bool(const QString& folder, const QString& archiveFolder)>;
bool SchemaUpgradeTableLayout(db::Table& table, const QString& folder, const SchemaCreateStep& create,
                              const SchemaCopyStep& copyBack = {});

// --- Columns added to existing tables -----------------------------------------------------

// Adds the column CHAR(size) to the table of the folder when the table has no field of
// that name ("ALTER TABLE <table> ADD <column> CHAR(<size>)"). Both names must be those of
// a layout (EDatabaseError otherwise). True when it added the column.
bool SchemaAddCharColumn(const QString& folder, const QString& tableName, const QString& columnName, int size);

// SalvageBrand1 and SalvageBrand2 (CHAR(15)) to MAREGT, MAREGTLST and MAREGTIMPORT, in
// that order. Then the base folder.
void SchemaAddSalvageBrandColumns(const QString& folder = QString());

// Email (CHAR(50)) and PhoneType (CHAR(10)) to MACOMPNY. Then the base folder.
void SchemaAddCompanyContactColumns(const QString& folder = QString());
