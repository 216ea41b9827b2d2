#pragma once
// The shared tables of the registration side, each kept in the data folder and in the
// base folder. Every ensure routine takes a folder (empty: the data folder), creates the
// table there when it is missing, runs the table's upgrade step when it is present, and
// then does the same for the base folder (unless the folder given is the base folder,
// compared as text). It answers true when it created the table in the folder given.
// Errors pass to the caller.

#include <QString>

// MALIENHD: FAVOURITE added when missing; with Replace (the reference-data updater's, before
// it loads a new list) an existing table first goes to its refresh backup (see
// LienholderRefresh.h).
enum class LienholderTable { Keep, Replace };
bool SchemaEnsureLienholderTable(const QString& folder = QString(), LienholderTable use = LienholderTable::Keep);
// MAINSURE; afterwards, for the data folder only, SchemaImportInsuranceDefaults.
bool SchemaEnsureInsuranceTable(const QString& folder = QString());
bool SchemaEnsureOwnerTable(const QString& folder = QString());
// Deletes the obsolete MAREGSEL wherever it still exists; always false.
bool SchemaDropRegSelTable(const QString& folder = QString());
bool SchemaEnsureRegMessageTable(const QString& folder = QString());
// MAREGCRT; SchemaUpgradeRegCertTable when it exists.
bool SchemaEnsureRegCertTable(const QString& folder = QString());
bool SchemaEnsureRecoverTable(const QString& folder = QString());
bool SchemaEnsureRegListTable(const QString& folder = QString());
bool SchemaEnsureListRequestTable(const QString& folder = QString());

// MALIENHD with its index, without FAVOURITE (added afterwards); true.
bool SchemaCreateLienholderTable(const QString& folder);
void SchemaCreateRegCertTable(const QString& folder);

// A MAREGCRT without the marker column KPEL50A0 is moved to the folder's JQW archive
// (replacing an archived MAREGCRT there) and created anew, empty; true then. One that
// has the marker is left alone; false. The archive copy and the new empty table are
// committed together: on failure the table and the earlier archive stay as they were.
bool SchemaUpgradeRegCertTable(const QString& folder);

// The folder an ensure routine works on: the data folder for an empty one.
QString SchemaFolderOrData(const QString& folder);
