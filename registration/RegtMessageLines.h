#pragma once
// The stored messages of a registration: the non-empty lines Msg1 to Msg10 of its MAREGMSG
// row (the host's answers and the validation's findings), in column order.

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
}

// The lines of the registration's row; none when it has no row.
QStringList RegtMessageLines(const std::shared_ptr<db::Database>& data, int companyId, const QString& control);
// The same lines, and the row deleted: messages read once.
QStringList TakeRegtMessageLines(const std::shared_ptr<db::Database>& data, int companyId, const QString& control);
