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
    Unreadable,  // a folder, or a file this process may not read
    Damaged,     // not a database, or one whose schema cannot be read
    NoTables,    // a database holding no table
    Usable,      // a database holding tables
};

// The state of the database file at the path, read only.
DatabaseFileState InspectDatabaseFile(const QString& filePath);

// What the state means, in words for a message ("is missing", "is empty", ...); empty
// for a usable file.
QString DatabaseFileProblem(DatabaseFileState state);

// Why the database file at the path, which exists, cannot be written by this process
// (SQLite's words, e.g. "attempt to write a readonly database"); empty when a write
// would go through or another station holds the file's write lock just now. A change is
// begun and rolled back: nothing in the file changes.
QString DatabaseWriteProblem(const QString& filePath);

// True when one of the columns of the table (each compared ignoring case, absent ones
// skipped) holds a value containing the text, in the database file at the path (read
// only). A missing file, table or column is no hit; a file that cannot be read raises
// EDatabaseError.
bool AnyValueContains(const QString& filePath, const QString& table, const QStringList& columns, const QString& text);

} // namespace db
