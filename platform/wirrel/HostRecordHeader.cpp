/*
 * Cuts a record at its first zero byte, "^" or "%", whichever comes earliest, and splits the rest
 * at "$": "A$B^C%" gives "A" and "B".
 */
#include "HostRecordHeader.h"

namespace wirrel {

QList<QByteArray> HeaderFields(const QByteArray& record)
{
    qsizetype end = record.size();
    for (const char stop : {'\0', '^', '%'}) {
        const qsizetype at = record.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    // Splitting an empty array would give one empty field instead of none.
    if (end == 0)
        return {};
    return record.left(end).split('$');
}

QByteArray TransactionCode(const QByteArray& record)
{
    const QList<QByteArray> fields = HeaderFields(record);
    // Too few fields give an empty code, not an error.
    if (fields.size() < kHeaderTransactionField)
        return {};
    return fields.at(kHeaderTransactionField - 1).trimmed();
}

} // namespace wirrel
