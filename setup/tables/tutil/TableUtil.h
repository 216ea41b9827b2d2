#pragma once
// The table-utility library: verifies and rebuilds one table of a folder's database.
//
// A table is named as a path "<folder>/<NAME>.DB": the table NAME of the folder's
// database <folder>/tables.sqlite (any extension is ignored). The library works through
// the folder's shared connection (db::Database), so it sees what the program sees.
//
// Error levels of a verify:
//   0  no error
//   1  index problems or warnings: rebuildable from the table's own structure
//   2  damaged data (damaged pages, rows that cannot be read, broken references):
//      rebuildable from the table's own structure by copying every row that can be read
//   3  the table's layout differs from its layout in the program's catalogue (its
//      "header"): rebuildable only from the structure of a sound table (borrowed)
//   4  the table cannot be read at all: not rebuildable
//
// Engine failures raise EDatabaseError with the engine's message.

#include "db/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tutil {

constexpr int LevelOk = 0;
constexpr int LevelIndex = 1;
constexpr int LevelData = 2;
constexpr int LevelHeader = 3;
constexpr int LevelUnreadable = 4;

// Verify option bits.
constexpr int OptionAppendErrors = 1;
constexpr int OptionNoSecondary = 2;
constexpr int OptionNoWarnings = 4;
constexpr int OptionHeaderOnly = 8;
constexpr int OptionDialogHide = 16;
constexpr int OptionNoLock = 32;

// The version of the database engine under the library.
QString EngineVersion();

// Where a table lies.
struct TablePath {
    QString folder; // without a trailing slash
    QString table;  // the table's name: the file name without its extension

    // Splits "<folder>/<NAME>.DB" (or "\"-separated) into folder and name.
    static TablePath FromPath(const QString& path);
    QString DatabaseFile() const;
    // True when the name can name a table: letters, digits and "_" only.
    bool ValidName() const;
};

// True when the folder's database file is a database that holds the table. Reads only:
// a missing database is never created.
bool TableExists(const QString& path);

// The tables of the folder's database as the file names of their paths ("MAREGT.DB"),
// in the order the database keeps them; empty when the folder holds no database.
QStringList TableFileNames(const QString& folder);

// The facts of a table.
struct TableFacts {
    QString tableType;      // "SQLITE" for a table of a folder database
    int fieldCount = 0;
    int recordSize = 0;     // bytes of one row by its declared types
    int auxPasswords = 0;   // tables carry no passwords here: always 0
    bool passwordProtected = false;
    int keySize = 0;        // fields of the primary key
    int indexCount = 0;     // secondary indexes
    bool valid = false;     // the facts could be read
};
TableFacts FillCurProps(const QString& path);
// Rows of the table; -1 when they cannot be counted (damaged pages).
qint64 RecordCount(const QString& path);

// One finding of a verify.
struct VerifyError {
    int code = 0;
    int level = 0;
    QString message; // at most 150 characters
};

// Error codes of the findings.
enum VerifyCode {
    ErrColumnMissing = 101,
    ErrColumnType = 102,
    ErrKeyDiffers = 103,
    ErrColumnExtra = 104,
    ErrLayoutUnreadable = 105,
    ErrIndexMissing = 201,
    ErrIndexDiffers = 202,
    ErrIndexEntries = 203,
    ErrPagesDamaged = 301,
    ErrRowsUnreadable = 302,
    ErrForeignKey = 303,
    ErrTableUnreadable = 401,
};

// Progress of a verify: phases 0 to 6 carry a value from 0 to 100 (0 layout, 1 key,
// 2 rows, 3 to 5 secondary indexes with the current and total index, 6 integrity), phase
// 7 a status message.
struct VerifyProgress {
    quint16 value = 0;
    QString message; // up to 81 characters
    int phase = 0;
    quint16 current = 0;
    quint16 total = 0;
};
// Progress of a rebuild: a value from 0 to 100, or a negative value with a message.
struct RebuildProgress {
    int value = 0;
    QString message; // up to 127 characters
};
using VerifyCallback = std::function<void(const VerifyProgress&)>;
using RebuildCallback = std::function<void(const RebuildProgress&)>;

// Verifies the table and answers the worst level found. The findings go into the error
// table at errorTablePath (a table path; empty: none written), replacing its rows unless
// OptionAppendErrors is set, and into *errors when given.
int VerifyTable(const QString& path, const QString& errorTablePath, int optionBits,
                const VerifyCallback& progress = {}, QList<VerifyError>* errors = nullptr);

// The findings a verify wrote into the error table at the path, in order; empty when the
// table is not there.
QList<VerifyError> ReadErrorTable(const QString& errorTablePath);
// Removes the table at the path when it is there (a work table of an earlier run).
void DeleteTable(const QString& path);

// The structure of a table as it stands: its columns, key and indexes.
db::TableDef ReadStructure(const QString& path);
// The table's layout in the program's catalogue; false when it has none.
bool CatalogueStructure(const QString& table, db::TableDef& structure);

// The columns of the table that the structure lacks (compared ignoring case), in the
// table's order.
QStringList MissingColumns(const db::TableDef& structure, const db::TableDef& table);

// Rebuilds the table with the structure: every row that can be read is copied into a
// fresh table; rows that break a key of the structure go to the key-violation table,
// rows that cannot be read to the problems table (both replaced, made only when they
// get rows); the rows read are kept in the backup table first (replaced). The fresh
// table replaces the old one in one transaction, only when it is complete: on any
// failure the old table stays as it was. Refuses (EDatabaseError) a structure that lacks
// columns the table holds, so that no data is dropped.
struct RebuildResult {
    int rowsCopied = 0;
    int keyViolations = 0;
    int problems = 0;
};
RebuildResult RebuildTable(const QString& path, const db::TableDef& structure, const QString& backupPath,
                           const QString& keyViolPath, const QString& problemPath,
                           const RebuildCallback& progress = {});

// The indexes of a table: the primary index (empty name) when it has a key, then the
// secondary indexes of its catalogue layout (or, without one, those it has), each with
// whether it is up to date (present, of the layout's fields, and holding every row).
struct IndexState {
    QString name;
    bool upToDate = true;
    int number = 0;
};
QList<IndexState> ReadIndexList(const QString& path);
// Regenerates one index (empty name: the primary index): recreated from the catalogue
// layout when missing or different, else rebuilt from the rows.
void RegenerateIndex(const QString& path, const QString& indexName);

} // namespace tutil
