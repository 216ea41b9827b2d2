#pragma once
// The lienholder refresh: the reference-data updater replaces the lienholder list, and
// the rows the user keeps (and the favourites) are carried across it.
//
//   SchemaEnsureLienholderTable({}, LienholderTable::Replace); // MALIENHD -> MALIENHD_BACKUP, new empty MALIENHD
//   ... the updater loads the new list into the data folder's MALIENHD ...
//   SchemaMergeLienholderBackup(dataFolder); // user rows and favourites come back
//
// Until a folder's merge has succeeded, a marker file MALIENHD_BACKUP.unmerged beside its
// database remembers that the backup holds rows the table may lack. A later refresh that
// finds it merges those rows back before it replaces the backup, so no refresh ever
// drops the only copy of the user's rows. The marker also says whether its backup was the
// folder's first: each folder's merge goes by its own.

#include <QString>

// On an existing MALIENHD: moves it to MALIENHD_BACKUP (the earlier backup is replaced)
// and creates MALIENHD anew (empty, with FAVOURITE); all of it in one transaction.
void SchemaBackupLienholderTable(const QString& folder);

// Adds FAVOURITE CHAR(1) to the table when it lacks it.
void SchemaAddLienholderFavourite(const QString& folder, const QString& tableName);

// Appends the backup's rows whose lien code the new MALIENHD lacks (every such row, marked
// "U", after the folder's first backup; later only the user's "U" rows), then sets FAVOURITE "Z" on
// every row whose lien code was a favourite in the backup. One transaction: on failure
// nothing is changed, the backup and its marker stay, and the error passes on.
void SchemaMergeLienholderBackup(const QString& folder);
