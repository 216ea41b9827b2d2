#pragma once

// Small field and environment helpers shared by the inquiry data modules.

#include <QString>

class TdmKELBTbls;

namespace db {
class DataSet;
}

namespace inquiry::detail {

// The column's text as stored.
QString Text(const db::DataSet& table, const char* column);
// The column's text without surrounding blanks.
QString Trimmed(const db::DataSet& table, const char* column);
void SetText(db::DataSet& table, const char* column, const QString& value);
// True while the data set holds an unposted edit or insert.
bool Editing(const db::DataSet& table);
// This workstation's machine code; empty before the application is set up.
QString MachineCode();
// The communication tables; throws EDatabaseError when they are not set.
TdmKELBTbls& CommTables();

} // namespace inquiry::detail
