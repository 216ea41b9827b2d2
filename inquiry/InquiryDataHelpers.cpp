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

bool OpenOn(db::Table& table, const QString& fieldNames, const QVariantList& values)
{
    std::vector<db::FilterCondition> conditions;
    const QStringList names = fieldNames.split(QLatin1Char(';'));
    for (int i = 0; i < names.size(); ++i)
        conditions.push_back({names.at(i), db::FilterOp::Equal, values.value(i)});
    if (table.Active() && table.Filtered()) {
        table.SetFilter(conditions);
    } else {
        table.SetFilter(conditions);
        table.SetFiltered(true);
        if (!table.Active())
            table.Open();
    }
    table.First();
    return !table.IsEmpty();
}

void CloseWhole(db::Table& table)
{
    table.Close();
    table.SetFiltered(false);
    table.SetFilter({});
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
