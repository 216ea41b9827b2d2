#pragma once

// Small field and environment helpers shared by the inquiry data modules.

#include <QByteArray>
#include <QString>

class THostExchange;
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

// Sends the first `length` bytes of the buffer through the exchange (which resends and
// tells the clerk by its rules). On a reply (1) the buffer holds it, replyLength its
// length, and its header is decoded into the current row of the inquiry view of COMMHDR
// and posted; hostStatus is then the header's Status, trimmed ("0" until a reply comes).
// The library's code is the result.
int SendReceiveRecord(THostExchange& exchange, QByteArray& buffer, quint16 length, quint16& replyLength,
                      const QString& kelbCode, QString& hostStatus);

} // namespace inquiry::detail
