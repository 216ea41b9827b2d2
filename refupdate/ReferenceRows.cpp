/*
 * Loads fixed-width text lines into a database table, guided by a list of field descriptions.
 * LoadReferenceRows guards LoadRows, which finds or appends a row for each line, cuts out the
 * texts with FieldText and converts them with StoreFieldValue. While doing so it collects the keys
 * to keep, and when the settings ask for it, a second pass deletes the rows with other keys. A
 * separate check tells text from binary content.
 */
#include "ReferenceRows.h"

#include "env/ConvertError.h"
#include "db/Currency.h"
#include "db/Field.h"
#include "db/Table.h"

#include <QDateTime>
#include <algorithm>
#include <set>

namespace {

// Marks a value meant for new rows only: "Unassigned|X" puts "X" in an appended row and leaves an
// existing row's field alone.
const QString kUnassigned = QStringLiteral("Unassigned|");

// The first character decides, in either case: "True", "yes" and "1" are true, while "0", "on" and
// empty text are false. No text is an error here, unlike for numbers and dates.
bool IsTrueText(const QString& text)
{
    const QChar first = text.isEmpty() ? QChar() : text.at(0).toUpper();
    return first == QLatin1Char('T') || first == QLatin1Char('Y') || first == QLatin1Char('1');
}

QDateTime ParseDateTime(const QString& text)
{
    static const char* const formats[] = {"MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy HH:mm", "MM/dd/yyyy",
                                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyyMMdd"};
    // A format must fit the whole text, so "03/15/2024 08:30" fails the first for want of seconds
    // and is taken by the second. A format without a time gives midnight.
    for (const char* format : formats) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

// The first named field marked as key wins. Without one, LoadRows appends every line and deletes
// nothing.
const TKelbFieldInfo* KeyField(const QList<TKelbFieldInfo>& fields)
{
    for (const TKelbFieldInfo& field : fields)
        if (field.IsKeyValue && !field.FieldName.isEmpty())
            return &field;
    return nullptr;
}

} // namespace

QString FieldText(const QString& line, const TKelbFieldInfo& field)
{
    if (field.StartsAt <= 0 || field.Length <= 0)
        return QString();
    // StartsAt counts from 1: start 5 and length 3 cut "EFG" from "ABCDEFGHI". A line that ends
    // before the field gives empty text.
    return line.mid(field.StartsAt - 1, field.Length).trimmed();
}

// An empty type counts as STRING, and an unknown type clears the field. Text that is no valid
// integer, float or date throws EConvertError, which ends the whole load.
void StoreFieldValue(db::Field& field, const QString& dataType, const QString& text)
{
    const QString type = dataType.trimmed().toUpper();
    if (type.isEmpty() || type == QLatin1String("STRING")) {
        field.SetAsString(text);
    } else if (type == QLatin1String("BOOLEAN")) {
        field.SetAsBoolean(IsTrueText(text));
    } else if (type == QLatin1String("INTEGER")) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        field.SetAsInteger(value);
    } else if (type == QLatin1String("FLOAT")) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        field.SetAsFloat(value);
    } else if (type == QLatin1String("CURRENCY")) {
        field.SetAsCurrency(Currency::FromString(text));
    } else if (type == QLatin1String("DATETIME")) {
        field.SetAsDateTime(ParseDateTime(text));
    } else {
        field.Clear();
    }
}

namespace {

int LoadRows(db::Table& table, const QStringList& lines, const QList<TKelbFieldInfo>& fields,
             const TKelbTableLoad& settings, const TKelbMayDelete& mayDelete)
{
    const TKelbFieldInfo* key = KeyField(fields);
    // Rows of this table are never looked up, so each line becomes a new row even when its key is
    // already there.
    const bool appendOnly = table.TableName().compare(QStringLiteral("MALIENHD"), Qt::CaseInsensitive) == 0;
    std::set<QString> retained;

    table.Open();
    db::Field* bypass = settings.BypassFieldName.isEmpty() ? nullptr : table.FindField(settings.BypassFieldName);
    for (const QString& line : lines) {
        const QString keyText = key ? FieldText(line, *key) : QString();
        bool found = false;
        if (!appendOnly && key && table.FindField(key->FieldName))
            found = table.Locate(key->FieldName, {keyText}, {.caseInsensitive = true});
        if (found) {
            table.Edit();
            // A row with its bypass field set keeps its values unless the settings override that.
            // Its key is retained, so the second pass leaves it too.
            if (bypass && bypass->AsBoolean() && !settings.IgnoreBypassField) {
                table.Cancel();
                retained.insert(keyText);
                continue;
            }
        } else {
            table.Append();
            if (bypass)
                bypass->SetAsBoolean(false);
        }

        bool deletionIndicator = false;
        for (const TKelbFieldInfo& info : fields) {
            if (info.FileType.isEmpty() || info.FieldName.isEmpty())
                continue;
            QString text = FieldText(line, info);
            db::Field* field = table.FindField(info.FieldName);
            if (!field) {
                // The deletion mark is looked for only in described fields that the table does not
                // have; other such fields are skipped.
                if (settings.DeleteExcludedRows
                    && info.FieldName.compare(settings.DeletionIndicatorField, Qt::CaseInsensitive) == 0
                    && text.compare(settings.DeletionIndicatorValue, Qt::CaseInsensitive) == 0)
                    deletionIndicator = true;
                continue;
            }
            // The default also fills blank text for existing rows, unless it carries the new-row
            // prefix.
            if (text.isEmpty())
                text = info.DefaultValue.trimmed();
            if (text.startsWith(kUnassigned, Qt::CaseInsensitive)) {
                // Only a new row takes it; an existing row keeps its own value.
                if (found)
                    continue;
                text = text.mid(kUnassigned.size());
            }
            if (text.isEmpty())
                field->Clear();
            else
                StoreFieldValue(*field, info.DataType, text);
        }
        // A marked row loses its place only if the callback agrees; without a callback it is kept.
        // The row is still posted below, and the second pass removes it.
        if (settings.DeleteExcludedRows && !(deletionIndicator && mayDelete && mayDelete(table)))
            retained.insert(keyText);
        table.Post();
    }
    table.Close();

    // Rows the lines did not name go as well, without asking the callback. With no lines at all,
    // nothing is retained and deletion is tried on every row.
    if (settings.DeleteExcludedRows && key) {
        table.Open();
        if (table.FindField(key->FieldName)) {
            table.First();
            while (!table.Eof()) {
                const QString value = table.FieldByName(key->FieldName)->AsString().trimmed();
                if (retained.count(value) == 0) {
                    try {
                        table.Delete();
                        // The loop counts on Delete leaving the cursor on the following row, so
                        // calling Next here would skip one. After a failed delete, Next is needed
                        // to move on.
                        continue;
                    } catch (const std::exception&) {
                        // A row that cannot go stays.
                    }
                }
                table.Next();
            }
        }
        table.Close();
    }
    // Counts the lines given, including those whose rows were bypassed, and not the deletions.
    return int(lines.size());
}

} // namespace

int LoadReferenceRows(db::Table& table, const QStringList& lines, const QList<TKelbFieldInfo>& fields,
                      const TKelbTableLoad& settings, const TKelbMayDelete& mayDelete)
{
    try {
        return LoadRows(table, lines, fields, settings, mayDelete);
    } catch (...) {
        // The row being written is given up with the table; the caller's transaction
        // takes back what was posted.
        if (table.Active())
            table.Close();
        throw;
    }
}

bool IsTextContent(const QByteArray& bytes)
{
    // The cast matters where char is signed: byte 0xC3 would be negative, fall below 0x20 and be
    // refused, though UTF-8 letters use it. Empty content counts as text.
    return std::none_of(bytes.cbegin(), bytes.cend(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F;
    });
}
