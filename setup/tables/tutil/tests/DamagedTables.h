#pragma once
// Real table damage for the tests of the table utilities: tables of a folder's database
// filled with rows, then pages overwritten, indexes dropped or columns removed through a
// connection of the test's own, as a crash or a faulty copy would leave them.

#include <QList>
#include <QString>
#include <QStringList>

namespace damage {

// Creates the lienholder table MALIENHD (catalogue layout: key LienholderId, index
// LienLastNameKey on LastName) in the folder with rows 1..count (LastName "LAST<n>",
// City "CITY<n>"), replacing one that is there.
void MakeLienholders(const QString& folder, int count);
// The table empty, with the catalogue layout (as the base folder holds it).
void MakeEmptyLienholders(const QString& folder);

// Page numbers of the leaves of a table or index, in order.
QList<int> LeafPages(const QString& folder, const QString& object);
// Writes garbage over a whole page of the folder's database file.
void OverwritePage(const QString& folder, int page);
// Runs one statement on a connection of its own (DROP INDEX, ALTER TABLE ... DROP COLUMN).
void Execute(const QString& folder, const QString& sql);
// Values of one column of every row that can be read in rowid order, "" for NULL; stops
// at the first damaged page.
QStringList Column(const QString& folder, const QString& table, const QString& column);
// Names of the table's columns.
QStringList Columns(const QString& folder, const QString& table);
// The result of PRAGMA integrity_check on the whole file ("ok" when sound).
QString Integrity(const QString& folder);

} // namespace damage
