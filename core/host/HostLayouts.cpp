/*
 * Finds a field map by its number and compares the column names in it with those of a table. The
 * range check sits in HostLayout alone, and GetFieldMap goes through it, so both treat a bad
 * number alike.
 */
#include "host/HostLayouts.h"

#include <QLatin1String>

namespace {

// Column names are ASCII: only A-Z fold.
char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

std::span<const TFieldMapEntry> HostLayout(int mapNumber)
{
    if (mapNumber < 0 || mapNumber >= HostLayoutCount)
        return {};
    return HostFieldMaps[mapNumber];
}

const TFieldMapEntry* GetFieldMap(int mapNumber, int& count)
{
    const std::span<const TFieldMapEntry> map = HostLayout(mapNumber);
    count = static_cast<int>(map.size());
    return map.empty() ? nullptr : map.data();
}

bool SameColumnName(const char* mapColumnName, const QString& tableColumnName)
{
    // Without this check a null name would count as an empty one and match an empty column name.
    if (mapColumnName == nullptr)
        return false;
    const QLatin1String name(mapColumnName);
    // Equal lengths keep the shared index below valid in both names.
    if (name.size() != tableColumnName.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (AsciiLower(name.at(i).unicode()) != AsciiLower(tableColumnName.at(i).unicode()))
            return false;
    }
    return true;
}
