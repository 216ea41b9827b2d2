/*
 * Helpers for mappings that rearrange a staged row in place, plus a rewrite of whole file text.
 * The column helpers look fields up by name and move values as text; the name and date helpers
 * work on plain strings and leave the row to their caller.
 */
#include "OwnMappings.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "env/TextUtils.h"

#include <QList>

namespace kelbplugin {

QString Str(const db::DataSet& row, const char* column)
{
    return row.FieldByName(QLatin1String(column))->AsString();
}

void Set(db::DataSet& row, const char* column, const QString& value)
{
    row.FieldByName(QLatin1String(column))->SetAsString(value);
}

void Clear(db::DataSet& row, std::initializer_list<const char*> columns)
{
    for (const char* column : columns)
        row.FieldByName(QLatin1String(column))->Clear();
}

// Pairs the lists by position and stops at the shorter one. Pairs are copied one after another, so
// a source that was an earlier target gives its new value: A, B to B, C puts A's value in both.
void CopyColumns(db::DataSet& row, std::initializer_list<const char*> from, std::initializer_list<const char*> to)
{
    auto target = to.begin();
    for (auto source = from.begin(); source != from.end() && target != to.end(); ++source, ++target)
        Set(row, *target, Str(row, *source));
}

// "SMITH, ANN MARIE LEE" gives last SMITH, first ANN, middle MARIE LEE; without a comma the whole
// text becomes the last name.
TPersonName SplitPersonName(const QString& text)
{
    TPersonName name;
    const QString trimmed = text.trimmed();
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma < 0) {
        name.last = trimmed;
        return name;
    }
    name.last = trimmed.left(comma).trimmed();
    const QString rest = trimmed.mid(comma + 1).trimmed();
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    name.first = blank < 0 ? rest : rest.left(blank);
    name.middle = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    return name;
}

QString SixDigitDate(const QString& value, int pivot)
{
    if (value.size() != 6)
        return value;
    for (const QChar c : value) {
        if (!c.isDigit())
            return value;
    }
    // With pivot 24, "010224" becomes 01/02/2024 and "010225" becomes 01/02/1925.
    const int yy = value.right(2).toInt();
    return QStringLiteral("%1/%2/%3%4")
        .arg(value.left(2), value.mid(2, 2), yy <= pivot ? QStringLiteral("20") : QStringLiteral("19"), value.right(2));
}

int PastDatePivot(const QDate& today)
{
    return today.year() % 100;
}

QByteArray RewriteHeaderDealFile(const QByteArray& data)
{
    static const QByteArray header("HEADER:");
    static const QByteArray deal("DEAL DATA:");
    if (!data.startsWith(header))
        return data;
    QByteArray out;
    QByteArray value;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(header)) {
            const QString item = ExtractDelimitedItem(QString::fromLatin1(line), 2, u',');
            // Kept for every deal line up to the next header.
            value = '"' + item.toLatin1() + "\",";
        } else if (line.startsWith(deal)) {
            out += value + line.mid(deal.size()) + "\r\n";
        }
    }
    return out;
}

} // namespace kelbplugin
