/*
 * Presents a text field of the same data set as a date and time. It stores nothing itself: each
 * read and write finds the base field through Base and converts with the functions of
 * EncDateText.h. Without a base field it reads as null and writes do nothing.
 */
#include "crypto/TEncDateTimeField.h"

#include "crypto/EncDateText.h"
#include "env/ConvertError.h"
#include "db/DataSet.h"

namespace {

db::ColumnDef CompanionColumn(const QString& name)
{
    db::ColumnDef column;
    column.name = name;
    column.type = db::FieldType::DateTime;
    return column;
}

} // namespace

TEncDateTimeField::TEncDateTimeField(db::DataSet& owner, const QString& name)
    : Field(owner, CompanionColumn(name), true)
{
}

db::Field* TEncDateTimeField::Base() const
{
    const int suffix = int(qstrlen(Suffix));
    // Cuts Suffix off this field's own name to get the base field's name. The lookup is made
    // afresh at each call, so no pointer can go stale.
    return Owner().FindField(FieldName().left(FieldName().size() - suffix));
}

QDateTime TEncDateTimeField::AsDateTime() const
{
    const db::Field* base = Base();
    if (!base || base->IsNull())
        return QDateTime();
    return EncDateTimeFromText(base->AsString());
}

void TEncDateTimeField::SetAsDateTime(const QDateTime& value)
{
    // An invalid value is written as an empty text, whereas Clear calls the base field's own
    // Clear.
    if (db::Field* base = Base())
        base->SetAsString(EncDateTimeText(value));
}

QString TEncDateTimeField::AsString() const
{
    const QString text = EncDateTimeText(AsDateTime());
    return text.isNull() ? QStringLiteral("") : text; // blank: empty, not a null string
}

void TEncDateTimeField::SetAsString(const QString& value)
{
    if (value.trimmed().isEmpty()) {
        Clear();
        return;
    }
    const QDateTime dt = EncDateTimeFromText(value);
    // Thrown before anything is written, so the base field keeps its old text.
    if (!dt.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value));
    SetAsDateTime(dt);
}

bool TEncDateTimeField::IsNull() const
{
    // Tests the base text, not the date: an unreadable text is not null although AsDateTime gives
    // an invalid value.
    const db::Field* base = Base();
    return !base || base->IsNull();
}

void TEncDateTimeField::Clear()
{
    if (db::Field* base = Base())
        base->Clear();
}
