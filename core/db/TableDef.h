#pragma once
// A table layout of the catalogue: columns with their declared types, the primary key
// and the secondary indexes. Built in the layouts' own notation:
//
//   TableDef("MALIENHD")
//       .AddColumns("LienholderId AUTOINC, LastName CHAR(45), MiddleName CHAR(10)")
//       .SetPrimaryKey({"LienholderId"})
//       .AddIndex({"LienLastNameKey", {"LastName"}});
//
// Database::CreateTable builds the table from it; Database::ReadTableDef gives back the
// layout a table actually has.

#include "db/ColumnDef.h"
#include "db/IndexDef.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class TableDef {
public:
    TableDef() = default;
    explicit TableDef(const QString& name);

    // Columns given as "Name TYPE" lines separated by commas (see ColumnDef::Parse).
    TableDef& AddColumns(const QString& list);
    TableDef& AddColumn(const ColumnDef& column);
    TableDef& SetPrimaryKey(const QStringList& fields);
    TableDef& AddIndex(const IndexDef& index);

    // The same layout under another table name.
    TableDef WithName(const QString& name) const;

    const QString& Name() const { return m_name; }
    const std::vector<ColumnDef>& Columns() const { return m_columns; }
    const QStringList& PrimaryKey() const { return m_primaryKey; }
    const std::vector<IndexDef>& Indexes() const { return m_indexes; }
    // Case-insensitive look-ups; nullptr when absent.
    const ColumnDef* FindColumn(const QString& name) const;
    const IndexDef* FindIndex(const QString& name) const;

private:
    QString m_name;
    std::vector<ColumnDef> m_columns;
    QStringList m_primaryKey;
    std::vector<IndexDef> m_indexes;
};

} // namespace db
