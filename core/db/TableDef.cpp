/*
 * Builds a table layout in memory by splitting a column list and appending the parts. The adders
 * return the object itself, so calls chain and columns keep the order in which they were given.
 * The look-ups scan that same storage from the front, so with duplicate names the first one wins.
 */
#include "db/TableDef.h"

namespace db {

TableDef::TableDef(const QString& name) : m_name(name) {}

TableDef& TableDef::AddColumns(const QString& list)
{
    // Commas inside "BLOB(1,1)" belong to the type, not the list.
    QString current;
    // Tracks open parentheses: in "Id AUTOINC, Pic BLOB(1,1)" the first comma splits at depth 0,
    // while the second is met at depth 1 and stays in the type.
    int depth = 0;
    for (const QChar c : list) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            if (!current.trimmed().isEmpty())
                AddColumn(ColumnDef::Parse(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        AddColumn(ColumnDef::Parse(current));
    return *this;
}

TableDef& TableDef::AddColumn(const ColumnDef& column)
{
    m_columns.push_back(column);
    return *this;
}

TableDef& TableDef::SetPrimaryKey(const QStringList& fields)
{
    m_primaryKey = fields;
    return *this;
}

TableDef& TableDef::AddIndex(const IndexDef& index)
{
    m_indexes.push_back(index);
    return *this;
}

TableDef TableDef::WithName(const QString& name) const
{
    TableDef copy = *this;
    copy.m_name = name;
    return copy;
}

const ColumnDef* TableDef::FindColumn(const QString& name) const
{
    // The result points into the vector, so a later AddColumn can leave it dangling.
    for (const ColumnDef& c : m_columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const IndexDef* TableDef::FindIndex(const QString& name) const
{
    for (const IndexDef& i : m_indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

} // namespace db
