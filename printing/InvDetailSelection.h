#pragma once
// IDRSEL, the selection table of the inventory detail report, in the station's own
// database under the TEMP folder: a copy of each master range of one company with its
// Selected flag. It exists only while the report is being chosen and printed.

#include <QList>
#include <QString>
#include <memory>

namespace db {
class Database;
}

// The database that holds the table: TEMP/IDRSEL-<station's machine code>/.
std::shared_ptr<db::Database> InvSelectionDatabase();
// Deletes the table (a failure is ignored) and creates it anew, filled with the MAIMST
// rows of the company, none selected.
void InvCreateSelection(const std::shared_ptr<db::Database>& data, int companyId);
// Selects or unselects the master range.
void InvSetSelected(int masterId, bool selected);
// The master ranges selected, in the table's order (type, first serial); none when the
// table is missing.
QList<int> InvSelectedMasters();
// Deletes the table; false with the reason when it cannot.
bool InvDropSelection(QString* error = nullptr);
