#pragma once
// Turns a table layout of the schema files into the dataset layer's table definition,
// from which the database creates the table.

#include "db/TableDef.h"
#include "schema/SchemaLayouts.h"

enum class LayoutColumns {
    Created,   // the columns of the creating statement only
    All        // with the columns that are added after creation
};

// The definition of the layout under its own name (or under tableName when given: one
// layout serves several tables). Index names stay logical; the database names them
// <Table>_<index>.
db::TableDef TableDefFromLayout(const TableLayout& layout, LayoutColumns columns = LayoutColumns::All,
                                const QString& tableName = QString());
