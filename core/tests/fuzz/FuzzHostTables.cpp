/*
 * Builds a header and a data table for every host layout, taking the columns from the layout's own
 * field map, and leaves both open for use through Layout().
 */
#include "FuzzHostTables.h"

#include "db/TableDef.h"

FuzzHostTables::FuzzHostTables(const QString& folder)
    : m_database(db::Database::ForFolder(folder))
{
    for (int mapNumber = 0; mapNumber < HostLayoutCount; ++mapNumber) {
        // All layouts share one database, so the map number keeps their table names apart.
        const QString suffix = QString::number(mapNumber);
        db::TableDef headerDef(QStringLiteral("FUZZHDR") + suffix);
        db::TableDef dataDef(QStringLiteral("FUZZDATA") + suffix);
        headerDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
        dataDef.AddColumns(QStringLiteral("RowKey INTEGER")).SetPrimaryKey({QStringLiteral("RowKey")});
        for (const TFieldMapEntry& e : HostLayout(mapNumber)) {
            // Every kind other than header, sections included, goes to the data table.
            db::TableDef& def = e.Kind == FieldKindHeader ? headerDef : dataDef;
            // Several entries may name the same column, which must be defined only once.
            if (def.FindColumn(QLatin1String(e.ColumnName)) == nullptr)
                def.AddColumns(QLatin1String(e.ColumnName)
                               + (e.Kind == FieldKindSection ? QStringLiteral(" BLOB") : QStringLiteral(" CHAR(40)")));
        }
        // Both tables must exist in the database before they are opened below.
        m_database->CreateTable(headerDef);
        m_database->CreateTable(dataDef);
        HostLayoutTables& t = Layout(mapNumber);
        t.header = std::make_unique<db::Table>(m_database, headerDef.Name());
        t.data = std::make_unique<db::Table>(m_database, dataDef.Name());
        t.header->Open();
        t.data->Open();
    }
}
