#pragma once

// Table layouts: the columns, keys and indexes of every table the program creates or
// reads, as the schema files under core/schema/defs declare them. The layouts are a
// file format (stored files and the import plug-ins depend on their names, order,
// types and sizes), so they live as data, compiled into the library as a resource.
//
// Schema file format, one statement a line; blank lines and lines starting with "#"
// are ignored:
//
//   LAYOUT <name>                 a column list that several tables share
//   COLUMN <name> <type>          (inside LAYOUT or TABLE) the next column
//   TABLE <name>                  starts a table
//   FOLDER <folder>[, <folder>]   DATA, DATA/BASE, TBLS or TEMP; the first is the main one
//   USES <layout>                 the table's columns are those of a layout of the same file
//   ADD COLUMN <name> <type>      appended by ALTER TABLE after creation
//   MARKER <column> [UNTESTED]    layout-marker column; UNTESTED: present but never checked
//   KEY <field>[, <field>...]     primary key: the leading columns, in order
//   INDEX <name> [UNIQUE] [CASEINSENSITIVE] ON <field>[, <field>...]
//   SHIPPED                       comes with the installation, rows and all: only the
//                                 shipped-data installer (core/reference) creates it
//   RENAMED FROM <table>          only ever made by renaming that table; never created
//
// Types: CHAR(n), CHAR (one character), INTEGER, AUTOINC, DATE, TIME, TIMESTAMP, MONEY,
// BOOLEAN, BLOB(n,1) (memo: text), BLOB, BLOB(n) and BLOB(n,2) (binary).

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct ColumnLayout {
    QString Name;
    QString DeclaredType;          // declared type: CHAR, INTEGER, AUTOINC, DATE, TIME,
                               // TIMESTAMP, MONEY, BOOLEAN or BLOB
    int Size = 0;              // CHAR: characters; BLOB: bytes kept in the record; else 0
    bool Memo = false;         // BLOB holding text (BLOB(n,1)) rather than bytes
    bool AddedLater = false;   // not in the creating statement: appended by ALTER TABLE

    bool IsMemo() const { return DeclaredType == QLatin1String("BLOB") && Memo; }
    bool IsBinary() const { return DeclaredType == QLatin1String("BLOB") && !Memo; }
    // The type as a schema file writes it: "CHAR(8)", "BLOB(1,1)", "BLOB", "DATE".
    QString TypeText() const;
};

struct IndexLayout {
    QString Name;              // logical name; see TableLayout::PhysicalIndexName
    QStringList Fields;
    bool Unique = false;
    bool CaseInsensitive = false;
};

struct TableLayout {
    QString Name;
    QString Folder;            // main folder: DATA, DATA/BASE, TBLS or TEMP
    QStringList Folders;       // every folder that holds the table; Folder is the first
    QString Marker;            // layout-marker column, empty when none
    bool MarkerTested = false; // whether start-up checks the marker
    bool Shipped = false;      // installation data: created only with its shipped rows
    QString RenamedFrom;       // made only by renaming this table; never created
    QString LayoutName;        // shared column list the table uses, empty when its own
    QList<ColumnLayout> Columns; // creation order, then the columns added later
    QStringList Key;           // empty when the table has no primary key
    QList<IndexLayout> Indexes;

    // Case-insensitive, as field names are.
    const ColumnLayout* FindColumn(const QString& name) const;
    int ColumnIndex(const QString& name) const; // -1 when absent
    const IndexLayout* FindIndex(const QString& name) const;
    // The columns of the creating statement (without those added later).
    QList<ColumnLayout> CreatedColumns() const;
    // Index names are per database in SQLite: "<Table>_<index>".
    QString PhysicalIndexName(const IndexLayout& index) const;
};

// A malformed schema text. what() reads "<source>:<line>: <problem>".
class SchemaError : public std::runtime_error {
public:
    SchemaError(const QString& source, int line, const QString& problem);
    QString Source;
    int Line = 0;
    QString Problem;
};

// Parses one schema file. Throws SchemaError on the first problem found.
QList<TableLayout> ParseSchemaText(const QString& text, const QString& sourceName);

// The layouts compiled into the library, loaded on first use. A malformed schema file
// stops the program with the parser's message (a build that ships it is broken).
// The name is matched case-insensitively; a trailing ".DB" is ignored.
const TableLayout* FindTableLayout(const QString& name);
QList<const TableLayout*> AllTableLayouts();
