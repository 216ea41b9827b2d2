/*
 * Converts between a layout's text line and a typed column. Parse matches the whole line against
 * one pattern, maps the type word to a FieldType and then checks the size; TypeText goes back from
 * type and size alone. The way back is normalised: VARCHAR(20) returns as CHAR(20), and BLOB(10,1)
 * as BLOB(1,1).
 */
#include "db/ColumnDef.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>

namespace db {

ColumnDef ColumnDef::Parse(const QString& line)
{
    // Groups are name, type word, first number and second number: "Owner1DOB BLOB(1,1)" gives
    // Owner1DOB, BLOB, 1, 1. The anchors reject trailing text such as NOT NULL.
    static const QRegularExpression pattern(QString::fromLatin1(
        R"re(^\s*"?([A-Za-z_][A-Za-z0-9_]*)"?\s+([A-Za-z]+)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)re"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Invalid column definition: %1").arg(line));
    ColumnDef def;
    def.name = m.captured(1);
    // Type words match in any case, while the name keeps its spelling.
    const QString type = m.captured(2).toUpper();
    const bool sized = m.capturedLength(3) > 0;
    if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR")) {
        def.type = FieldType::String;
        def.size = sized ? m.captured(3).toInt() : 1;
    } else if (type == QLatin1String("BLOB")) {
        // BLOB(n,1) is the memo form; BLOB and BLOB(n) are bytes.
        def.type = m.capturedLength(4) > 0 && m.captured(4) == QLatin1String("1") ? FieldType::Memo
                                                                                   : FieldType::Blob;
    } else if (type == QLatin1String("INTEGER")) {
        // A number in brackets, as in INTEGER(4), passes the pattern but is dropped, leaving size
        // 0.
        def.type = FieldType::Integer;
    } else if (type == QLatin1String("AUTOINC")) {
        def.type = FieldType::AutoInc;
    } else if (type == QLatin1String("DATE")) {
        def.type = FieldType::Date;
    } else if (type == QLatin1String("TIME")) {
        def.type = FieldType::Time;
    } else if (type == QLatin1String("TIMESTAMP")) {
        def.type = FieldType::DateTime;
    } else if (type == QLatin1String("MONEY")) {
        def.type = FieldType::Currency;
    } else if (type == QLatin1String("BOOLEAN")) {
        def.type = FieldType::Boolean;
    } else {
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Invalid column type: %1").arg(line));
    }
    // Stops CHAR(0), and also a length too large for int, because toInt returns 0 on overflow.
    if (def.size < 0 || (def.type == FieldType::String && def.size == 0))
        throw EDatabaseError(EDatabaseError::DataSetError,
                             QStringLiteral("Invalid column size: %1").arg(line));
    return def;
}

QString ColumnDef::TypeText() const
{
    switch (type) {
    case FieldType::String: return QStringLiteral("CHAR(%1)").arg(size);
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::AutoInc: return QStringLiteral("AUTOINC");
    case FieldType::Float: return QStringLiteral("FLOAT");
    case FieldType::Currency: return QStringLiteral("MONEY");
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::Memo: return QStringLiteral("BLOB(1,1)");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::Unknown: break;
    }
    // Unknown has no notation and yields an empty string, where Parse would throw.
    return QString();
}

} // namespace db
