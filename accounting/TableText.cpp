/*
 * Turns table rows into one delimited text and back. RowsToText passes each value through
 * ValueText and then through CleanValue or, in a protected column, EscapeProtected. TextToRows
 * splits at the same two separators and undoes only the escaping, so both sides must be given the
 * same protected positions.
 */
#include "TableText.h"

namespace accounting {

namespace {
constexpr QChar kValueSeparator = QLatin1Char('@');
constexpr QChar kRowSeparator = QLatin1Char('^');
} // namespace

QString ValueText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString CleanValue(const QString& value)
{
    QString clean = value;
    clean.replace(kValueSeparator, QLatin1Char(' '));
    clean.replace(kRowSeparator, QLatin1Char(' '));
    return clean;
}

QString EscapeProtected(const QString& value)
{
    QString escaped = value;
    // The percent sign goes first: replaced later, it would hit the codes just written and turn
    // %40 into %2540.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%25"));
    escaped.replace(kValueSeparator, QStringLiteral("%40"));
    escaped.replace(kRowSeparator, QStringLiteral("%5E"));
    return escaped;
}

// Decodes in one pass from left to right, so a decoded character is not looked at again: %2540
// gives %40, not @. A percent sign with no known code after it, also one at the very end, stays as
// it is.
QString UnescapeProtected(const QString& value)
{
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QStringView code = QStringView(value).mid(i + 1, 2);
        if (value.at(i) == QLatin1Char('%') && code == QLatin1String("25")) {
            plain += QLatin1Char('%');
            i += 2;
        } else if (value.at(i) == QLatin1Char('%') && code == QLatin1String("40")) {
            plain += kValueSeparator;
            i += 2;
        } else if (value.at(i) == QLatin1Char('%') && code.compare(QLatin1String("5E"), Qt::CaseInsensitive) == 0) {
            plain += kRowSeparator;
            i += 2;
        } else {
            plain += value.at(i);
        }
    }
    return plain;
}

QString RowsToText(const std::vector<QVariantList>& rows, bool numberRows, const QList<int>& protectedColumns)
{
    QString text;
    int number = 0;
    for (const QVariantList& row : rows) {
        QStringList values;
        for (int i = 0; i < row.size(); ++i) {
            const QString value = ValueText(row.at(i));
            values << (protectedColumns.contains(i) ? EscapeProtected(value) : CleanValue(value));
        }
        if (numberRows)
            values << QString::number(++number);
        text += values.join(kValueSeparator) + kRowSeparator;
    }
    return text;
}

std::vector<QStringList> TextToRows(const QString& text, const QList<int>& protectedColumns)
{
    std::vector<QStringList> rows;
    QStringList parts = text.split(kRowSeparator);
    // The separator closing the last row leaves one empty part behind, which is no row. An empty
    // text also splits into a single empty part and so gives no rows.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (const QString& part : parts) {
        QStringList values = part.split(kValueSeparator);
        // A row may be shorter than the highest protected position; such a position is skipped.
        for (int column : protectedColumns)
            if (column < values.size())
                values[column] = UnescapeProtected(values.at(column));
        rows.push_back(values);
    }
    return rows;
}

} // namespace accounting
