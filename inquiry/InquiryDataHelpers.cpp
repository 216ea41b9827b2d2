/*
 * Reads and positions rows for the inquiry data modules and runs one exchange with the host for
 * them. A caller that needs several rows first gets their keys from KeysWhere, then puts a cursor
 * on each key with OpenOn, and gives the cursor back with CloseWhole. Both lookups take field
 * names joined by semicolons and pair them with the values by position. SendReceiveRecord relies
 * on the communication tables being set, because it decodes the reply's header into one of them.
 */
#include "InquiryDataHelpers.h"

#include "WirrelResults.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/SqlDialect.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"

#include <QSqlQuery>

#include <algorithm>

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
    // A value missing from the list becomes a null one, as QList::value returns a default for an
    // index out of range.
    for (int i = 0; i < names.size(); ++i)
        conditions.push_back({names.at(i), db::FilterOp::Equal, values.value(i)});
    // A cursor that is already open and filtered only gets its conditions replaced. Otherwise the
    // filter is set and switched on before Open, so that the table is never opened whole.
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

QList<QVariantList> KeysWhere(db::Database& database, const QString& table, const QStringList& keyColumns,
                              const QString& fieldNames, const QVariantList& values)
{
    QStringList quoted;
    for (const QString& column : keyColumns)
        quoted << db::SqlDialect::Quote(column);
    QStringList where;
    QVariantList bound;
    const QStringList names = fieldNames.split(QLatin1Char(';'));
    for (int i = 0; i < names.size(); ++i) {
        // A blank text is stored as null.
        const QVariant value = values.value(i);
        // Equality with null matches no row in SQL, so a blank value needs IS NULL and binds
        // nothing. Names "A;B" with the values 5 and an empty text give A = ? AND B IS NULL, with
        // 5 as the one bound value.
        const bool blank = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        where << db::SqlDialect::Quote(names.at(i)) + (blank ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        if (!blank)
            bound << value;
    }
    // By row identity first: the engine would rather read a covering index of the key.
    QSqlQuery& query = database.Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %3 FROM %2 WHERE %4)")
            .arg(quoted.join(QStringLiteral(", ")), db::SqlDialect::Quote(table), db::SqlDialect::RowId(),
                 where.join(QStringLiteral(" AND "))));
    // The bound values stand in the order of their question marks, since both lists were filled in
    // the same loop.
    database.Run(query, bound, QStringLiteral("Cannot read keys of %1").arg(table));
    QList<QVariantList> keys;
    while (query.next()) {
        QVariantList key;
        for (int c = 0; c < keyColumns.size(); ++c)
            key << query.value(c);
        keys << key;
    }
    // The statement belongs to the database, which handed out a reference, so its read is ended
    // here and not left open.
    query.finish();
    // The engine's order of texts: null first, then by their characters.
    const auto less = [](const QVariantList& a, const QVariantList& b) {
        for (int c = 0; c < a.size(); ++c) {
            // When exactly one side is null, that side comes first. Two nulls fall through and
            // compare as equal empty texts, so the next column decides.
            if (a.at(c).isNull() != b.at(c).isNull())
                return a.at(c).isNull();
            const int order = a.at(c).toString().compare(b.at(c).toString());
            if (order != 0)
                return order < 0;
        }
        // Equal keys must give false, because std::sort requires a strict order.
        return false;
    };
    std::sort(keys.begin(), keys.end(), less);
    return keys;
}

void CloseWhole(db::Table& table)
{
    // Closed first, so that taking the filter off does not act on an open cursor.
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
    // The application object may not exist yet, for instance early in start-up.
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
    // Carries a length both ways: the bytes to send going in, the length of the reply coming out.
    replyLength = length;
    const int returnCode = exchange.SendReceive(buffer, replyLength, kelbCode);
    // Only a reply has a header to decode. With any other code hostStatus stays "0", so callers
    // must look at the return code first.
    if (returnCode == wirrel::kReply)
        hostStatus = exchange.ReadReplyHeader(*CommTables().CommHdrInqTbl(), buffer, replyLength).trimmed();
    return returnCode;
}

} // namespace inquiry::detail
