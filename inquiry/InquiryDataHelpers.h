#pragma once

// Small field and environment helpers shared by the inquiry data modules.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariantList>

class THostExchange;
class TdmKELBTbls;

namespace db {
class Database;
class DataSet;
class Table;
} // namespace db

namespace inquiry::detail {

// The column's text as stored.
QString Text(const db::DataSet& table, const char* column);
// The column's text without surrounding blanks.
QString Trimmed(const db::DataSet& table, const char* column);
void SetText(db::DataSet& table, const char* column, const QString& value);
// Puts the cursor (opened when closed) on the rows whose fields (names separated by ";")
// equal the values, and on the first of them; no other row of its table is read. False
// when there is none.
bool OpenOn(db::Table& table, const QString& fieldNames, const QVariantList& values);
// The keys (the values of keyColumns, as stored) of the rows of a table whose fields equal
// the values, in the keys' order. The rows are found by their identity, without an order,
// so that the engine takes the index that fits the fields; OpenOn on a key then reads its
// row alone.
QList<QVariantList> KeysWhere(db::Database& database, const QString& table, const QStringList& keyColumns,
                              const QString& fieldNames, const QVariantList& values);
// Closes a cursor OpenOn put on some rows, for its next user to find it whole again.
void CloseWhole(db::Table& table);
// True while the data set holds an unposted edit or insert.
bool Editing(const db::DataSet& table);
// This workstation's machine code; empty before the application is set up.
QString MachineCode();
// The communication tables; throws EDatabaseError when they are not set.
TdmKELBTbls& CommTables();

// Sends the first `length` bytes of the buffer through the exchange (which resends and
// tells the clerk by its rules). On a reply (1) the buffer holds it, replyLength its
// length, and its header is decoded into the current row of the inquiry view of COMMHDR
// and posted; hostStatus is then the header's Status, trimmed ("0" until a reply comes).
// The library's code is the result.
int SendReceiveRecord(THostExchange& exchange, QByteArray& buffer, quint16 length, quint16& replyLength,
                      const QString& kelbCode, QString& hostStatus);

} // namespace inquiry::detail
