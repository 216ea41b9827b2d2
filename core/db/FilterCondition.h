#pragma once
// One column condition of a table's filter ("CompanyID = 5", "ProcDate <= cut-off").
// The conditions of a filter are combined with AND. A blank value (an empty text or a
// null) matches blank columns with Equal and non-blank ones with NotEqual; the ordered
// comparisons never match a blank column.

#include <QString>
#include <QVariant>

namespace db {

enum class FilterOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct FilterCondition {
    QString field;
    FilterOp op = FilterOp::Equal;
    QVariant value; // a program value, converted through the field's type
};

} // namespace db
