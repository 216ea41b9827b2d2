#pragma once
// The schema catalogue: every table layout of the program, registered once by the data
// modules that own them and looked up by table name (case-insensitive) when a table has
// to be created.

#include "db/TableDef.h"

#include <QHash>
#include <QString>

namespace db {

class Catalogue {
public:
    static Catalogue& Instance();

    // Adds or replaces the layout of def.Name().
    void Register(const TableDef& def);
    // nullptr when no layout of that name is registered.
    const TableDef* Find(const QString& table) const;

private:
    QHash<QString, TableDef> m_tables; // keyed by the upper-cased table name
};

} // namespace db
