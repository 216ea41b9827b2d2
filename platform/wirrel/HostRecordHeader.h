#pragma once
// Reading the header section (the first segment) of a host record: fields end with "$",
// the segment with "^", the record with "%".

#include <QByteArray>
#include <QList>

namespace wirrel {

// Field numbers of the header section, counted from 1.
constexpr int kHeaderTransactionField = 6;
constexpr int kHeaderStatusField = 7;

// The header section's fields; a zero byte ends the record early.
QList<QByteArray> HeaderFields(const QByteArray& record);
// The transaction code (REGT, RENC, DDOC, ...) of a request record, without blanks.
QByteArray TransactionCode(const QByteArray& record);

} // namespace wirrel
