#pragma once
// A header and a data table for each host layout, in a database of their own: the
// map's columns, all text (section blobs as BLOB), so that every entry of a map finds
// its column. The host-record fuzz target parses into them, the seed writer builds from
// them.

#include "db/Database.h"
#include "db/Table.h"
#include "host/HostLayouts.h"

#include <QString>

#include <array>
#include <memory>

struct HostLayoutTables {
    std::unique_ptr<db::Table> header;
    std::unique_ptr<db::Table> data;
};

class FuzzHostTables {
public:
    // Creates the tables in a database in folder and opens them.
    explicit FuzzHostTables(const QString& folder);

    HostLayoutTables& Layout(int mapNumber) { return m_tables.at(std::size_t(mapNumber)); }

private:
    std::shared_ptr<db::Database> m_database;
    std::array<HostLayoutTables, HostLayoutCount> m_tables;
};
