#include "InquiryDataHelpers.h"

#include "WirrelResults.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"

namespace inquiry::detail {

QString Text(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsString();
}

QString Trimmed(const db::DataSet& table, const char* column)
{
    return Text(table, column).trimmed();
}

void SetText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

bool Editing(const db::DataSet& table)
{
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

QString MachineCode()
{
    return KELBApplication ? KELBApplication->MachineCode() : QString();
}

TdmKELBTbls& CommTables()
{
    if (!dmKELBTbls)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The communication tables are not set."));
    return *dmKELBTbls;
}

int SendReceiveRecord(THostExchange& exchange, QByteArray& buffer, quint16 length, quint16& replyLength,
                      const QString& kelbCode, QString& hostStatus)
{
    hostStatus = QStringLiteral("0");
    replyLength = length;
    const int returnCode = exchange.SendReceive(buffer, replyLength, kelbCode);
    if (returnCode == wirrel::kReply)
        hostStatus = exchange.ReadReplyHeader(*CommTables().CommHdrInqTbl(), buffer, replyLength).trimmed();
    return returnCode;
}

} // namespace inquiry::detail
