/*
 * Builds the definition by writing each column as text, its name and then its type, and having
 * ColumnDef::Parse read it; key and indexes follow from the layout.
 */
#include "LayoutTableDef.h"

db::TableDef TableDefFromLayout(const TableLayout& layout, LayoutColumns columns, const QString& tableName)
{
    db::TableDef def(tableName.isEmpty() ? layout.Name : tableName);
    const QList<ColumnLayout> chosen = columns == LayoutColumns::All ? layout.Columns : layout.CreatedColumns();
    for (const ColumnLayout& column : chosen)
        def.AddColumn(db::ColumnDef::Parse(column.Name + QLatin1Char(' ') + column.TypeText()));
    if (!layout.Key.isEmpty())
        def.SetPrimaryKey(layout.Key);
    // All indexes are added, whichever set of columns was chosen.
    for (const IndexLayout& index : layout.Indexes)
        def.AddIndex(db::IndexDef{index.Name, index.Fields, index.Unique, index.CaseInsensitive});
    return def;
}
