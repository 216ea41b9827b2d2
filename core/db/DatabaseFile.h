#pragma once
// A look at a folder's database file that changes nothing: opening a database through
// Database::ForFolder creates a missing or empty file, so start-up inspects the files of a
// data root this way before any data module opens them.

#include <QString>
#include <QStringList>

namespace db {

enum class DatabaseFileState {
    Missing,     // no file at the path
    Empty,       // a file of 0 bytes
    Unreadable,  // a folder, a file this process may not read, or one it could not read just now
    Damaged,     // not a database, or one the integrity check finds damaged
    NoTables,    // a database holding no table
    Usable,      // a database holding tables
};

// The rollback journal a write of the database file keeps while it runs; one left behind
// by a write that was cut short is rolled back by the next connection that may write.
QString RollbackJournalPath(const QString& filePath);

// The state of the database file at the path. Its data are not changed: a journal left
// by a cut-short write is rolled back first (as any connection would), so that such a
// file is judged as the whole database it is. Damaged only when the file's header or the
// engine's integrity check says so; finding (when given) then says what was found, and for
// an unreadable file why it could not be read.
DatabaseFileState InspectDatabaseFile(const QString& filePath, QString* finding = nullptr);

// What the state means, in words for a message ("is missing", "is empty", ...), followed
// by the finding when there is one; empty for a usable file.
QString DatabaseFileProblem(DatabaseFileState state, const QString& finding = QString());

// Why the database file at the path, which exists, cannot be written by this process
// (SQLite's words, e.g. "attempt to write a readonly database") with what to do about it
// (a full disk is told from a file or folder that may not be written); empty when a
// write would go through or another station holds the file's write lock just now. A
// change is begun and rolled back: nothing in the file changes.
QString DatabaseWriteProblem(const QString& filePath);

// True when one of the columns of the table (each compared ignoring case, absent ones
// skipped) holds a value containing the text, in the database file at the path (read
// only). A missing file, table or column is no hit; a file that cannot be read raises
// EDatabaseError.
bool AnyValueContains(const QString& filePath, const QString& table, const QStringList& columns, const QString& text);
// The same search: up to limit of the values found (each column's in turn).
QStringList ValuesContaining(const QString& filePath, const QString& table, const QStringList& columns,
                             const QString& text, int limit);

} // namespace db
