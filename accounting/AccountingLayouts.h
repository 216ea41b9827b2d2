#pragma once
// The six accounting tables of a company, kept in its company folder. Their column order
// is the order in which a table travels to and from the host as table text.

#include "db/TableDef.h"

#include <QString>
#include <vector>

namespace accounting {

inline constexpr char kQjvTable[] = "QjvAcctgIntrfc";
inline constexpr char kZzTable[] = "ZzAcctgIntrfc";
inline constexpr char kDefTable[] = "AIPostTmpltDef";
inline constexpr char kHdrTable[] = "AIPostTmpltHdr";
inline constexpr char kDtlTable[] = "AIPostTmpltDtl";
inline constexpr char kStatusTable[] = "AIPostStatus";

db::TableDef QjvSettingsLayout();
db::TableDef ZzSettingsLayout();
db::TableDef DefinitionLayout();
db::TableDef HeaderLayout();
db::TableDef DetailLayout();
db::TableDef StatusLayout();
// The layout of one of the six tables by its name; an empty layout for any other name.
db::TableDef LayoutOf(const QString& table);
// The six in the order the module opens them.
std::vector<db::TableDef> AllLayouts();

} // namespace accounting
