#pragma once

// Small field and environment helpers shared by the inquiry data modules.

#include <QByteArray>
#include <QString>

class TParse;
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

// The most times one record is sent while the host library answers outside its codes.
inline constexpr int MaxSendAttempts = 3;

// Sends the first `length` bytes of the buffer to the host (terminal "T03.") and tells
// the clerk what anything but a reply means: the host's text (2), the link error (3 to
// 6); any other code is named ("Unexpected return code from Wirrel Send Receive. RC = ")
// and the same record sent again, at most MaxSendAttempts times in all, after which the
// exchange ends as a communications failure (4) with nothing more said. On a reply (1)
// the buffer holds it, replyLength its length, and its header is decoded into the current
// row of the inquiry view of COMMHDR and posted; hostStatus is then the header's Status
// ("0" until a reply comes). The library's code is the result.
int SendReceiveRecord(TParse& parse, QByteArray& buffer, quint16 length, quint16& replyLength,
                      const QString& kelbCode, QString& hostStatus);

} // namespace inquiry::detail
