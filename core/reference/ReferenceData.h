#pragma once
// The reference tables of the TBLS folder come with the program: their rows live in
// comma-separated files compiled into the library (core/reference/tbls, one <Table>.csv
// per table, a header line with the column names of the table's layout and one line per
// row). A fresh data root gets them at start-up; a table that exists is never touched
// again, so what the clerk and the reference-table updater changed survives.

#include "schema/SchemaLayouts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace db {
class Database;
}

// Shipped rows that do not fit their table's layout. what() reads
// "<table>, line <n>: <problem>" (line 0: the file as a whole).
class ReferenceDataError : public std::runtime_error {
public:
    ReferenceDataError(const QString& table, int line, const QString& problem);
    QString Table;
    int Line = 0;
    QString Problem;
};

// The name of the garage file that fills GarTown when the table is first made.
inline constexpr char GarageTownFileName[] = "GAR_TOWN.CSV";
// The deal import's map of staged columns onto registration columns.
inline constexpr char ImportMapFileName[] = "Maimpmap.csv";
// The shipped posting template elements a company's accounting definitions are seeded
// from when its definitions table is first made.
inline constexpr char PostingElementsFileName[] = "AIPostTmpltDef.txt";

// For every shipped table of the TBLS layouts that the folder's database lacks: creates
// it from its layout and loads its rows, each table in one transaction (a failure
// leaves no part of that table). Then, while GarTown does not exist, puts the shipped
// garage file into the folder unless a garage file is already there (names compared
// without regard to case), so that the table's first creation loads it, and the shipped
// import map unless one is there. The names of the
// tables created are appended to created. True when a table was created.
// Throws ReferenceDataError for shipped rows that do not fit their layout, EDatabaseError
// when the database fails and EInOutError when the garage file cannot be written.
bool EnsureReferenceTables(const QString& tblsFolder, QStringList* created = nullptr);

// The layouts of the shipped tables of the TBLS folder.
QList<const TableLayout*> ShippedReferenceLayouts();

// The shipped rows of a table as they are compiled in (empty when it has none).
QByteArray ShippedReferenceRows(const QString& table);

// The shipped garage file.
QByteArray ShippedGarageFile();

// Creates one table from its layout and fills it from csv in one transaction, unless the
// database already has it (checked inside the transaction, so two stations starting at
// once make it once). True when it created the table. Throws ReferenceDataError when the
// header is not the layout's column list, a line has another number of fields, or a
// value does not fit its column (too long for a CHAR, not a whole number for an
// INTEGER, neither True nor False for a BOOLEAN, a duplicate key); the table is then
// not created.
bool CreateReferenceTable(db::Database& database, const TableLayout& layout, const QByteArray& csv);
