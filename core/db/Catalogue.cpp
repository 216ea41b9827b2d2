/*
 * Keeps table layouts in one process-wide map, upper-casing names on both storing and searching.
 */
#include "db/Catalogue.h"

namespace db {

Catalogue& Catalogue::Instance()
{
    static Catalogue instance;
    return instance;
}

void Catalogue::Register(const TableDef& def)
{
    m_tables.insert(def.Name().toUpper(), def);
}

// The pointer leads into the map, so a later Register may invalidate it.
const TableDef* Catalogue::Find(const QString& table) const
{
    const auto it = m_tables.constFind(table.toUpper());
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

} // namespace db
