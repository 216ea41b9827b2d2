/*
 * Converts a dataset column's value between its stored form and the types callers ask for. Values
 * are read through Raw() and written through SetRaw(), which pass to the owning DataSet by field
 * index. The column's type picks the conversion, or the current value's type when the column has
 * none. Dates and times are stored as fixed-form text but shown as MM/dd/yyyy and HH:mm:ss, so
 * stored and display text must not be mixed up. Null reads as blank text, zero, false or an
 * invalid date.
 */
#include "db/Field.h"

#include "env/ConvertError.h"
#include "db/DataSet.h"

#include <cmath>
#include <typeinfo>

namespace db {

namespace {

// Day 0 of the day counts, and the date given to a time that has none.
const QDate ZeroDate(1899, 12, 30);
// The stored forms have a fixed width with the largest unit first, so the texts sort in time
// order. AsString reads date and time columns back with exactly these forms.
const QString StoredDate = QStringLiteral("yyyy-MM-dd");
const QString StoredTime = QStringLiteral("HH:mm:ss.zzz");
const QString StoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// A text of the stored form yyyy-MM-dd read digit by digit (the general parser is many
// times slower); false when the text has another form.
bool StoredFormDate(QStringView t, QDate& date)
{
    // The length is tested first, so the fixed positions read below exist.
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            if (t[i] < u'0' || t[i] > u'9')
                return false;
            // Builds the number from the left: "2024" goes 2, 20, 202, 2024.
            parts[part] = parts[part] * 10 + (t[i].unicode() - u'0');
        }
    }
    // True means only that the shape fits: 2024-02-30 gives true with an invalid date, so callers
    // still test isValid().
    date = QDate(parts[0], parts[1], parts[2]);
    return true;
}

// Does not trim, unlike DateFromText, as it is meant for values already in the stored form.
QDate StoredDateFromText(const QString& text)
{
    QDate date;
    return StoredFormDate(text, date) ? date : QDate::fromString(text, StoredDate);
}

QDate DateFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (QDate date; StoredFormDate(t, date))
        return date;
    // The first format that gives a valid date wins, month before day: 3/4/2024 is March 4.
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

QTime TimeFromText(const QString& text)
{
    const QString t = text.trimmed();
    // "2:30 PM" fits none of the 24-hour forms and reaches the last one, giving 14:30. Seconds
    // that are left out count as zero.
    for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "h:mm:ss AP", "h:mm AP"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

// Reads stored and typed text alike. The stored form is tried first; otherwise the text is split
// at its first space and both parts are read separately. A date alone means midnight, but a time
// part that cannot be read makes the whole result invalid.
QDateTime DateTimeFromText(const QString& text)
{
    const QString t = text.trimmed();
    const QDateTime stored = QDateTime::fromString(t, StoredDateTime);
    if (stored.isValid())
        return stored;
    const int space = t.indexOf(QLatin1Char(' '));
    const QDate date = DateFromText(space < 0 ? t : t.left(space));
    if (!date.isValid())
        return QDateTime();
    if (space < 0)
        return QDateTime(date, QTime(0, 0));
    // Everything after the first space belongs to the time, so "01/05/2024 2:30 PM" keeps its PM.
    const QTime time = TimeFromText(t.mid(space + 1));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

// The date of DateTimeFromText(text), found without making a date and time of the local
// zone (which looks the zone up for every value).
QDate DateOfDateTimeText(const QString& text)
{
    const QString t = text.trimmed();
    const int space = t.indexOf(QLatin1Char(' '));
    const QDate date = DateFromText(space < 0 ? t : t.left(space));
    if (!date.isValid() || space < 0)
        return date;
    // The time is parsed only to be checked: an unreadable one voids the date, as it does in
    // DateTimeFromText.
    return TimeFromText(t.mid(space + 1)).isValid() ? date : QDate();
}

QString DisplayDate(const QDate& d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// Milliseconds are not shown, so writing the display text back into a time column loses them:
// 14:30:05.250 returns as 14:30:05.000.
QString DisplayTime(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// Being noreturn, it can end the default branch of a getter that has no value to return.
[[noreturn]] void CannotConvert(const QString& field, const QString& what)
{
    throw EConvertError(QStringLiteral("Field '%1' cannot be accessed as %2").arg(field, what));
}

} // namespace

// The index that Raw() and SetRaw() pass on is not set here; it has to be right before the first
// access to a value.
Field::Field(DataSet& owner, const ColumnDef& column, bool calculated)
    : m_owner(owner), m_column(column), m_calculated(calculated)
{
}

Field::~Field() = default;

QVariant Field::Raw() const
{
    return m_owner.FieldValue(m_index);
}

void Field::SetRaw(const QVariant& stored)
{
    m_owner.SetFieldValue(m_index, stored);
}

// For an untyped column the answer follows the current value, so it can differ from row to row and
// change after a write. With an integer in the field SetAsInteger(5) stores the number 5; with a
// plain null it stores the text "5".
FieldType Field::EffectiveType() const
{
    if (m_column.type != FieldType::Unknown)
        return m_column.type;
    const QVariant v = Raw();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // Text and a plain null count as Memo, which has no size limit, rather than String, which is
    // cut to the column size.
    default:
        return FieldType::Memo;
    }
}

QString Field::AsString() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return QStringLiteral(""); // blank: empty, not a null string
    switch (EffectiveType()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Currency:
        return Currency::FromDouble(v.toDouble()).ToString();
    case FieldType::Boolean:
        return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: {
        // Only the exact stored form is accepted; any other text in a date column shows as blank
        // and raises nothing.
        const QDate d = QDate::fromString(v.toString(), StoredDate);
        return d.isValid() ? DisplayDate(d) : QString();
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(v.toString(), StoredTime);
        return t.isValid() ? DisplayTime(t) : QString();
    }
    case FieldType::DateTime: {
        const QDateTime dt = DateTimeFromText(v.toString());
        if (!dt.isValid())
            return QString();
        // Midnight is left out of the text; DateTimeFromText reads a date alone as midnight, so
        // nothing is lost.
        return dt.time() == QTime(0, 0) ? DisplayDate(dt.date())
                                        : DisplayDate(dt.date()) + QLatin1Char(' ') + DisplayTime(dt.time());
    }
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        break;
    }
    return v.toString();
}

// Turns typed text into the stored value without writing it. Empty text becomes null in every
// column type. Text and blob columns keep surrounding spaces; the others trim first, so a text of
// spaces is null there but stays as it is in a Memo.
QVariant Field::StoredFromText(const QString& text) const
{
    switch (EffectiveType()) {
    case FieldType::String:
        // Longer text is cut without an error: with size 3, "ABCDE" is stored as "ABC".
        return text.isEmpty() ? QVariant() : QVariant(text.left(m_column.size));
    case FieldType::Memo:
    case FieldType::Unknown:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case FieldType::Blob:
        return text.isEmpty() ? QVariant() : QVariant(text.toUtf8());
    default:
        break;
    }
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    switch (EffectiveType()) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        // Group separators are not accepted: "1,000" raises.
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return n;
    }
    case FieldType::Float: {
        bool ok = false;
        // The decimal sign is a point whatever the user's locale, so "1,5" raises.
        const double d = t.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return d;
    }
    case FieldType::Currency:
        return Currency::FromString(t).ToDouble();
    case FieldType::Boolean: {
        const QString u = t.toUpper();
        // Whole words are compared, ignoring case; AsBoolean on a text column looks at the first
        // letter only.
        if (u == QLatin1String("TRUE") || u == QLatin1String("T") || u == QLatin1String("Y")
            || u == QLatin1String("YES") || u == QLatin1String("1"))
            return qint64(1);
        if (u == QLatin1String("FALSE") || u == QLatin1String("F") || u == QLatin1String("N")
            || u == QLatin1String("NO") || u == QLatin1String("0"))
            return qint64(0);
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    }
    case FieldType::Date: {
        const QDate d = DateFromText(t);
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
        return d.toString(StoredDate);
    }
    case FieldType::Time: {
        const QTime time = TimeFromText(t);
        if (!time.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
        return time.toString(StoredTime);
    }
    case FieldType::DateTime: {
        const QDateTime dt = DateTimeFromText(t);
        if (!dt.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return dt.toString(StoredDateTime);
    }
    default:
        break;
    }
    return QVariant();
}

void Field::SetAsString(const QString& value)
{
    // The conversion runs before the write, so when it raises, the field keeps its old value.
    SetRaw(StoredFromText(value));
}

int Field::AsInteger() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return 0;
    switch (EffectiveType()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return int(v.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return int(std::llround(v.toDouble()));
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        // Text that is not null but blank raises here, as does a number outside the range of int.
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    default:
        CannotConvert(FieldName(), QStringLiteral("an integer"));
    }
}

void Field::SetAsInteger(int value)
{
    switch (EffectiveType()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        // Integers are stored as 64-bit values whatever width the caller used.
        SetRaw(qint64(value));
        break;
    case FieldType::Float:
    case FieldType::Currency:
        SetRaw(double(value));
        break;
    case FieldType::Boolean:
        SetRaw(qint64(value != 0 ? 1 : 0));
        break;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        // Goes through the text conversion, so the column size applies to the digits too.
        SetAsString(QString::number(value));
        break;
    default:
        CannotConvert(FieldName(), QStringLiteral("an integer"));
    }
}

double Field::AsFloat() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return 0.0;
    switch (EffectiveType()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return double(v.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        return v.toDouble();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // Dates become day counts: 1900-01-01 gives 2.0, and a time column holding 06:00 gives
        // 0.25.
        const QDateTime dt = AsDateTime();
        return dt.isValid() ? DaysFromDateTime(dt) : 0.0;
    }
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    default:
        CannotConvert(FieldName(), QStringLiteral("a number"));
    }
}

void Field::SetAsFloat(double value)
{
    switch (EffectiveType()) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        // Booleans are stored as the rounded number, not forced to 1; AsBoolean tests for nonzero.
        SetRaw(qint64(std::llround(value)));
        break;
    case FieldType::Float:
        SetRaw(value);
        break;
    case FieldType::Currency:
        SetRaw(Currency::FromDouble(value).ToDouble());
        break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // Each column type keeps its own part of the day count: 2.75 is stored as 1900-01-01 in a
        // Date column and as 18:00:00.000 in a Time column.
        SetAsDateTime(DateTimeFromDays(value));
        break;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        SetAsString(QString::number(value, 'g', 15));
        break;
    default:
        CannotConvert(FieldName(), QStringLiteral("a number"));
    }
}

Currency Field::AsCurrency() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return Currency();
    switch (EffectiveType()) {
    case FieldType::String:
    case FieldType::Memo:
        return Currency::FromString(v.toString());
    case FieldType::Integer:
    case FieldType::AutoInc:
        // Scaled as an integer, without a double in between, so large values keep all their
        // digits.
        return Currency::FromScaled(v.toLongLong() * Currency::Scale);
    default:
        return Currency::FromDouble(AsFloat());
    }
}

void Field::SetAsCurrency(Currency value)
{
    switch (EffectiveType()) {
    case FieldType::Float:
    case FieldType::Currency:
        SetRaw(value.ToDouble());
        break;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        SetAsString(value.ToString());
        break;
    default:
        // An Integer column takes the rounded amount: 12.50 is stored as 13.
        SetAsFloat(value.ToDouble());
        break;
    }
}

// Null returns before the type is looked at, so an empty Blob, Boolean or AutoInc field gives an
// invalid date and time, while one with a value raises.
QDateTime Field::AsDateTime() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return QDateTime();
    switch (EffectiveType()) {
    case FieldType::Date: {
        const QDate d = QDate::fromString(v.toString(), StoredDate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(v.toString(), StoredTime);
        // A QDateTime is valid only with a valid date, so a time alone gets the zero date.
        return t.isValid() ? QDateTime(ZeroDate, t) : QDateTime();
    }
    case FieldType::DateTime:
    case FieldType::String:
    case FieldType::Memo:
        return DateTimeFromText(v.toString());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Integer:
        return DateTimeFromDays(v.toDouble());
    default:
        CannotConvert(FieldName(), QStringLiteral("a date"));
    }
}

QVariant Field::StoredFromDateTime(const QDateTime& value) const
{
    // An invalid date is stored as null; SetAsDate and ToStored rely on this for dates they cannot
    // use.
    if (!value.isValid())
        return QVariant();
    switch (EffectiveType()) {
    case FieldType::Date:
        return value.date().toString(StoredDate);
    case FieldType::Time:
        return value.time().toString(StoredTime);
    case FieldType::DateTime:
        return value.toString(StoredDateTime);
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        // Text columns receive the display form, e.g. "01/05/2024 14:30:00", which
        // DateTimeFromText reads back without the milliseconds.
        return StoredFromText(value.time() == QTime(0, 0)
                                  ? DisplayDate(value.date())
                                  : DisplayDate(value.date()) + QLatin1Char(' ') + DisplayTime(value.time()));
    case FieldType::Float:
    case FieldType::Currency:
        return DaysFromDateTime(value);
    default:
        CannotConvert(FieldName(), QStringLiteral("a date"));
    }
}

void Field::SetAsDateTime(const QDateTime& value)
{
    SetRaw(StoredFromDateTime(value));
}

// The short cuts have to give the same date as AsDateTime().date(), so a change to the forms
// DateTimeFromText accepts must also reach DateOfDateTimeText.
QDate Field::AsDate() const
{
    // A date column's value is read as a date: a date and time of the local zone would
    // look the zone up for every value. A field of a kind of its own (enciphered) answers
    // through its own AsDateTime.
    if (typeid(*this) != typeid(Field))
        return AsDateTime().date();
    switch (EffectiveType()) {
    case FieldType::Date: {
        const QVariant v = Raw();
        return v.isNull() ? QDate() : StoredDateFromText(v.toString());
    }
    case FieldType::DateTime:
    case FieldType::String:
    case FieldType::Memo: {
        const QVariant v = Raw();
        return v.isNull() ? QDate() : DateOfDateTimeText(v.toString());
    }
    default:
        // Numbers are read as day counts here, and a time column answers with the zero date.
        return AsDateTime().date();
    }
}

void Field::SetAsDate(const QDate& value)
{
    // Only a plain Field takes the short cut; a derived one goes through SetAsDateTime, as does a
    // column of another type.
    if (typeid(*this) == typeid(Field) && EffectiveType() == FieldType::Date) {
        SetRaw(value.isValid() ? QVariant(value.toString(StoredDate)) : QVariant());
        return;
    }
    SetAsDateTime(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
}

bool Field::AsBoolean() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return false;
    switch (EffectiveType()) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return v.toLongLong() != 0;
    case FieldType::String:
    case FieldType::Memo: {
        // Only the first letter counts: "No" is false and "yes" is true. Blank text is false, and
        // "1" raises.
        const QString t = v.toString().trimmed().toUpper();
        if (t.isEmpty() || t.startsWith(QLatin1Char('F')) || t.startsWith(QLatin1Char('N')))
            return false;
        if (t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y')))
            return true;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(v.toString()));
    }
    default:
        CannotConvert(FieldName(), QStringLiteral("a boolean"));
    }
}

void Field::SetAsBoolean(bool value)
{
    switch (EffectiveType()) {
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::AutoInc:
        SetRaw(qint64(value ? 1 : 0));
        break;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        // A single letter fits even a column of size 1, and AsBoolean reads it back.
        SetAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
        break;
    default:
        CannotConvert(FieldName(), QStringLiteral("a boolean"));
    }
}

QByteArray Field::AsBytes() const
{
    const QVariant v = Raw();
    if (v.isNull())
        return QByteArray();
    // The value's own type decides, not the column's. Anything but bytes is returned as its
    // display text in UTF-8, so a date gives "01/05/2024" and not the stored form.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : AsString().toUtf8();
}

void Field::SetAsBytes(const QByteArray& value)
{
    if (EffectiveType() == FieldType::Blob)
        SetRaw(value.isEmpty() ? QVariant() : QVariant(value));
    else
        SetAsString(QString::fromUtf8(value));
}

bool Field::IsNull() const
{
    return Raw().isNull();
}

void Field::Clear()
{
    SetRaw(QVariant());
}

QVariant Field::Value() const
{
    return Raw();
}

// Takes a value already in the stored form; other values go through ToStored first. Only text for
// String and Memo columns is adjusted, which cuts it to size and turns empty text into null.
void Field::SetValue(const QVariant& stored)
{
    if (stored.isNull()) {
        SetRaw(QVariant());
        return;
    }
    // Tests the declared type, not EffectiveType(), so an untyped column keeps its text as given,
    // even when empty.
    if (stored.typeId() == QMetaType::QString && (m_column.type == FieldType::String || m_column.type == FieldType::Memo)) {
        SetRaw(StoredFromText(stored.toString()));
        return;
    }
    SetRaw(stored);
}

// Gives the stored form of a value without writing it. The value's type is looked at first and the
// column's second, so a QDate can end up as stored text, display text or a day count.
QVariant Field::ToStored(const QVariant& value) const
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QString:
        return StoredFromText(value.toString());
    case QMetaType::QDate:
        return StoredFromDateTime(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        // The zero date makes the QDateTime valid; a DateTime column then stores 1899-12-30 with
        // the time.
        return StoredFromDateTime(QDateTime(ZeroDate, value.toTime()));
    case QMetaType::QDateTime:
        return StoredFromDateTime(value.toDateTime());
    case QMetaType::Bool:
        return EffectiveType() == FieldType::String ? StoredFromText(value.toBool() ? QStringLiteral("T") : QStringLiteral("F"))
                                                    : QVariant(qint64(value.toBool() ? 1 : 0));
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Double:
    case QMetaType::Float:
        switch (EffectiveType()) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            // Rounds as SetAsFloat does, so 2.5 becomes 3.
            return qint64(std::llround(value.toDouble()));
        case FieldType::Currency:
            return Currency::FromDouble(value.toDouble()).ToDouble();
        case FieldType::String:
        case FieldType::Memo:
            return StoredFromText(QString::number(value.toDouble(), 'g', 15));
        default:
            return value.toDouble();
        }
    default:
        break;
    }
    // Currency gets its type id at run time, so it cannot be a case label in the switch above.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToDouble();
    // Integers.
    switch (EffectiveType()) {
    // An int 7 becomes 7.0 in a Float column, "7" in a String column and a 64-bit 7 in an Integer
    // column.
    case FieldType::Float:
    case FieldType::Currency:
        return value.toDouble();
    case FieldType::String:
    case FieldType::Memo:
        return StoredFromText(QString::number(value.toLongLong()));
    default:
        return value.toLongLong();
    }
}

// Whole days since the zero date plus the elapsed part of the day: 1900-01-01 06:00 gives 2 +
// 21600000 / 86400000 = 2.25. Before the zero date the fraction still runs forward from midnight,
// so 1899-12-29 06:00 gives -1 + 0.25 = -0.75.
double Field::DaysFromDateTime(const QDateTime& value)
{
    return double(ZeroDate.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime Field::DateTimeFromDays(double days)
{
    // Floor, not truncation, undoes that for negative counts: -0.75 splits into day -1 and 0.25,
    // which is 06:00 on 1899-12-29.
    const double whole = std::floor(days);
    // Rounded because the fraction is seldom exact in binary; cutting it off could lose a
    // millisecond.
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    // Added to midnight rather than made into a QTime, since rounding can reach a full 86400000
    // ms, which then carries into the next day.
    return QDateTime(ZeroDate.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

} // namespace db
