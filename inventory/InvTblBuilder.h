#pragma once
// The inventory tables of the DATA folder: their creation at start-up, the layout upgrade
// of the two range tables, and the yearly renewal of the decal series and decal master
// ranges after logon.
//
// The nine tables, in the order start-up ensures them: MAIMST, MAILOCMST, MAIDET,
// MAIOMST, MAIODTL, MAI7COMM, MASHIP, MAIHST, MAIREGSAV (layouts in inventory.schema).
//
// The layout of MAIMST and MAILOCMST is told by the table's row in InvLayoutVersion
// (version "Ver300"), kept beside the tables so that their columns stay exactly as
// written. A range table without that row is upgraded once: its rows are archived into
// the archive database of the folder (JQW/), the table is created anew and filled from
// the archive (every column the archived table has under the same name; columns the
// current layout lacks are dropped, new ones stay empty), and the version row is
// written. The upgrade is all or nothing: a failure leaves the previous table, the
// previous archived copy and no version row.
//
// Folders: an empty folder means the data folder. Errors other than database errors
// while a table is opened pass to the caller, as do errors while one is created.

#include <QDate>
#include <QString>

struct TableBuilderSteps;

namespace db {
class Table;
}

// The version written into InvLayoutVersion for the current range-table layout.
extern const QString InvRangeLayoutVersion;

// Create the table with its key and indexes (the range tables with their version row),
// in one transaction. True.
bool InvCreateMasterTable(const QString& folder = QString());
bool InvCreateLocMasterTable(const QString& folder = QString());
bool InvCreateDetailTable(const QString& folder = QString());

// Open the table and run its upgrade; create it when the open fails with a database
// error. True when the table was created. The detail table's upgrade makes its serial
// index unique when no serial is there twice (else it names them in the builder's log).
bool InvEnsureMasterTable(const QString& folder = QString());
bool InvEnsureLocMasterTable(const QString& folder = QString());
bool InvEnsureDetailTable(const QString& folder = QString());

// Open and close the table; create it when the open fails with a database error. True
// when the table was created.
bool InvEnsureHistoryTable(const QString& folder = QString());
bool InvEnsureCommTable(const QString& folder = QString());
bool InvEnsureOrderDetailTable(const QString& folder = QString());
bool InvEnsureOrderMasterTable(const QString& folder = QString());
bool InvEnsureShipTable(const QString& folder = QString());
// The last saves of the registrations (MAIREGSAV), which the resync weighs reservations by.
bool InvEnsureRegSaveTable(const QString& folder = QString());

// Every inventory table of the folder ensured in turn: ranges, location ranges, items,
// orders and their lines, messages, shipments and history.
void InvEnsureInventoryTables(const QString& folder = QString());

// The upgrade of an open range table (closed in every case); true when it was rebuilt.
// False, after "Error opening archive inventory master table." (location: "... location
// table.") or "Error opening new inventory master table." when the copy could not read
// or write its table; the tables are then as before.
bool InvUpgradeMasterTable(db::Table& table, const QString& folder = QString());
bool InvUpgradeLocMasterTable(db::Table& table, const QString& folder = QString());

// Fill the new (empty) range table of the folder from its copy in the archive folder;
// runs inside the caller's transaction. False after the messages above.
bool InvCopyMasterRows(const QString& folder, const QString& archiveFolder);
bool InvCopyLocMasterRows(const QString& folder, const QString& archiveFolder);

// Renews the decal years offered (MaIvSer of the TBLS folder: this year and the five
// following ones, six from October) and the decal master ranges of the company chosen
// last (CompanySel): earlier years are deleted, and this year and the two following ones
// (three from October) get a range when they have none. A range with at most
// DecalInterval decals left is named in a warning, with "Please order decals before the
// inventory runs out.". Database errors pass to the caller.
void InvRefreshDecalSeries();

// The last decal year whose stock the refresh watches on the given day: two years after
// this one, three from October.
int InvLastWatchedDecalYear(const QDate& today);

// Puts the inventory's steps into the start-up table builder: the eight table checks
// (step 17) and the removal of the registration-certificate masters (step 21).
void InstallInventoryTableSteps(TableBuilderSteps& steps);
