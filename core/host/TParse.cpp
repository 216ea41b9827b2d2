#include "host/TParse.h"

#include "crypto/TInitEnc.h"
#include "db/ConvertError.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Table.h"
#include "Windows1252.h"
#include "ui/MessageBoxes.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr char FieldEnd = '$';
constexpr char SectionEnd = '^';
constexpr char RecordEnd = '%';

// A value must never hold a separator of the record ("$", "^", "%") or of an address set
// ("|", "@"): each becomes a blank.
void CleanValue(QByteArray& value)
{
    for (char& c : value)
        if (c == FieldEnd || c == SectionEnd || c == RecordEnd || c == '|' || c == '@')
            c = ' ';
}

// A section blob carries its own fields: only the section and record ends go.
void CleanSectionBlob(QByteArray& value)
{
    for (char& c : value)
        if (c == SectionEnd || c == RecordEnd)
            c = ' ';
}

void AsciiUpper(QByteArray& value)
{
    for (char& c : value)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

void RemoveTrailing(QByteArray& out, char byte)
{
    qsizetype n = out.size();
    while (n > 0 && out.at(n - 1) == byte)
        --n;
    out.truncate(n);
}

// Rounds a scaled amount to a multiple of step, halves away from zero.
std::int64_t RoundTo(std::int64_t value, std::int64_t step)
{
    const std::int64_t magnitude = (std::llabs(value) + step / 2) / step * step;
    return value < 0 ? -magnitude : magnitude;
}

// The nearest amount with at most seven significant digits, in fixed notation with two
// decimals, the decimal separator left out: 123.45 -> "12345", 0.5 -> "050",
// 123456.78 -> "12345680". Amounts of 10,000,000 and more follow the same rule
// (12,345,678.90 -> "1234568000").
QByteArray EncodeMoney(Currency amount)
{
    std::int64_t scaled = amount.Scaled();
    int digits = 0;
    for (std::int64_t rest = std::llabs(scaled); rest > 0; rest /= 10)
        ++digits;
    std::int64_t step = 1;
    for (int i = 7; i < digits; ++i)
        step *= 10;
    scaled = RoundTo(RoundTo(scaled, step), Currency::Scale / 100);
    const std::int64_t cents = std::llabs(scaled) / (Currency::Scale / 100);
    QByteArray text = QByteArray::number(cents / 100) + QByteArray::number(cents % 100).rightJustified(2, '0');
    if (scaled < 0)
        text.prepend('-');
    return text;
}

QByteArray EncodeDate(const QDate& date, char mode)
{
    if (!date.isValid())
        return {};
    return date.toString(mode == 'L' ? QStringLiteral("yyyyMMdd") : QStringLiteral("MMddyy")).toLatin1();
}

QString ParsingErrorText(const char* direction, const QString& column, const QString& data)
{
    return QStringLiteral("%1 parsing error - field name = [%2], field data = [%3].")
        .arg(QLatin1String(direction), column, data);
}

// The enciphered-column list of a dataset: that of its table's group, if any.
const QList<TEncField>* EncipheredColumns(db::DataSet* dataSet)
{
    const auto* table = dynamic_cast<const db::Table*>(dataSet);
    if (table == nullptr)
        return nullptr;
    const TEncFieldGroup* group = IsTableInList(table->TableName());
    return group == nullptr ? nullptr : &group->Fields;
}

const TEncField* FindEnciphered(const QList<TEncField>* list, const QString& column)
{
    if (list == nullptr)
        return nullptr;
    for (const TEncField& field : *list)
        if (field.Name.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

// Raised inside the walks for a column the table does not have.
struct MissingColumn {};

db::Field* ColumnOf(db::DataSet* dataSet, const char* name)
{
    db::Field* field = dataSet == nullptr ? nullptr : dataSet->FindField(QLatin1String(name));
    if (field == nullptr)
        throw MissingColumn{};
    return field;
}

// The outgoing form of a column's value (not yet cleaned).
QByteArray EncodeValue(db::DataSet* dataSet, const QList<TEncField>* enciphered, const char* name, char dateMode)
{
    db::Field* field = ColumnOf(dataSet, name);
    const TEncField* enc = FindEnciphered(enciphered, field->FieldName());
    if (enc != nullptr && enc->Kind == 'D') {
        // The plain date lives in the companion field.
        if (db::Field* companion = dataSet->FindField(field->FieldName() + QStringLiteral("Calc")))
            return companion->IsNull() ? QByteArray() : EncodeDate(companion->AsDateTime().date(), dateMode);
    }
    if (field->IsNull())
        return {};

    QByteArray value;
    switch (field->DataType()) {
    case db::FieldType::String:
        value = EncodeWindows1252(field->AsString());
        if (field->FieldName().compare(QLatin1String("KELBRef"), Qt::CaseInsensitive) != 0)
            AsciiUpper(value);
        return value;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        value = QByteArray::number(field->AsInteger());
        break;
    case db::FieldType::Currency:
        value = EncodeMoney(field->AsCurrency());
        break;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        value = EncodeDate(field->AsDateTime().date(), dateMode);
        break;
    default:
        value = EncodeWindows1252(field->AsString());
        break;
    }
    return value.trimmed() == "0" ? QByteArray() : value;
}

// The raw bytes of a section blob column, at most HostSectionBlobLimit of them.
QByteArray SectionBlob(db::DataSet* dataSet, const char* name)
{
    db::Field* field = ColumnOf(dataSet, name);
    if (field->IsNull())
        return {};
    QByteArray bytes = field->DataType() == db::FieldType::Blob ? field->AsBytes() : EncodeWindows1252(field->AsString());
    bytes.truncate(HostSectionBlobLimit);
    CleanSectionBlob(bytes);
    return bytes;
}

// Six-digit dates (mmddyy) take their century from a window: years 00 to 49 are 2000 to
// 2049, years 50 to 99 are 1950 to 1999 (010120 is 1 January 2020, 010150 is 1 January
// 1950).
QString DateText(QString text)
{
    if (text.contains(QLatin1Char('/')))
        return text.replace(QLatin1Char(' '), QLatin1Char('0'));
    if (text.size() == 6) {
        const int year = text.mid(4, 2).toInt();
        return text.left(2) + QLatin1Char('/') + text.mid(2, 2) + (year < 50 ? QStringLiteral("/20") : QStringLiteral("/19"))
               + text.mid(4, 2);
    }
    if (text.size() == 8) {
        bool ok = false;
        const int first = text.left(2).toInt(&ok);
        if (ok && first <= 12)
            return text.left(2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4, 4);
        return text.mid(4, 2) + QLatin1Char('/') + text.mid(6, 2) + QLatin1Char('/') + text.left(4);
    }
    return text;
}

QString TimeText(QString text)
{
    if (text.contains(QLatin1Char(':')))
        return text.replace(QLatin1Char(' '), QLatin1Char('0'));
    if (text.size() == 6)
        return text.left(2) + QLatin1Char(':') + text.mid(2, 2) + QLatin1Char(':') + text.mid(4, 2);
    return text;
}

// Stores an incoming value (null: no value) into a column. Throws EConvertError for a
// value that does not read.
void StoreValue(db::Field* field, const QList<TEncField>* enciphered, char kind, const QByteArray& value)
{
    const QString text = DecodeWindows1252(value);
    if (FindEnciphered(enciphered, field->FieldName()) != nullptr) {
        field->SetAsString(text);
        return;
    }
    if (value.isEmpty()) {
        field->Clear();
        return;
    }
    switch (field->DataType()) {
    case db::FieldType::String:
        field->SetAsString(text.left(field->Size() > 0 ? field->Size() : text.size()));
        break;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        field->SetAsString(text);
        break;
    case db::FieldType::Currency:
        if (text.size() <= 2)
            field->SetAsCurrency(Currency::FromString(text) / 100);
        else
            field->SetAsCurrency(Currency::FromString(text.left(text.size() - 2) + QLatin1Char('.') + text.right(2)));
        break;
    case db::FieldType::Date:
        field->SetAsString(DateText(text));
        break;
    case db::FieldType::Time:
        field->SetAsString(TimeText(text));
        break;
    case db::FieldType::Memo:
        field->SetAsString(text);
        break;
    case db::FieldType::Blob:
        if (kind == FieldKindSection)
            field->SetAsBytes(value);
        break;
    default:
        break;
    }
}

// Where the sections of a record lie: [begin, end) of each, the separators excluded.
struct SectionSpan {
    qsizetype begin;
    qsizetype end;
};

std::vector<SectionSpan> SectionSpans(const QByteArray& record)
{
    std::vector<SectionSpan> spans;
    const qsizetype last = record.isEmpty() ? 0 : record.size() - 1; // the record end
    qsizetype begin = 0;
    for (;;) {
        const qsizetype end = record.indexOf(SectionEnd, begin);
        if (end < 0 || end >= last) {
            spans.push_back({begin, std::max(begin, last)});
            return spans;
        }
        spans.push_back({begin, end});
        begin = end + 1;
    }
}

// The text of a field within its section; null when the field is not there or empty.
QByteArray FieldText(const QByteArray& record, const SectionSpan& section, int fieldNumber)
{
    qsizetype begin = section.begin;
    for (int i = 1; i < fieldNumber; ++i) {
        const qsizetype separator = record.indexOf(FieldEnd, begin);
        if (separator < 0 || separator >= section.end)
            return {};
        begin = separator + 1;
    }
    qsizetype end = record.indexOf(FieldEnd, begin);
    if (end < 0 || end > section.end)
        end = section.end;
    if (end <= begin)
        return {};
    return record.mid(begin, end - begin);
}

} // namespace

bool TParse::BuildRecord(db::DataSet* header, db::DataSet* data, QByteArray& buffer, const TFieldMapEntry* map,
                         int count, quint16& length)
{
    const QList<TEncField>* headerEnc = EncipheredColumns(header);
    const QList<TEncField>* dataEnc = EncipheredColumns(data);

    QByteArray out;
    out.reserve(HostRecordBufferSize);
    int section = 1;
    int field = 1;
    for (int i = 0; i < count; ++i) {
        const TFieldMapEntry& entry = map[i];
        if (entry.Section != section) {
            if (section != 1)
                RemoveTrailing(out, FieldEnd);
            for (; section < entry.Section; ++section)
                out.append(SectionEnd);
            field = 1;
        }
        for (; field < entry.Field; ++field)
            out.append(FieldEnd);

        try {
            if (entry.Kind == FieldKindSection) {
                out.append(SectionBlob(data, entry.ColumnName));
            } else {
                const bool inHeader = entry.Kind == FieldKindHeader;
                QByteArray value = EncodeValue(inHeader ? header : data, inHeader ? headerEnc : dataEnc,
                                               entry.ColumnName, m_dateMode);
                CleanValue(value);
                out.append(value);
            }
        } catch (const MissingColumn&) {
            ShowMessage(ParsingErrorText("Outgoing", QLatin1String(entry.ColumnName), QString()));
        } catch (const EConvertError&) {
            ShowMessage(ParsingErrorText("Outgoing", QLatin1String(entry.ColumnName), QString()));
        }
        out.append(FieldEnd);
        ++field;
    }
    RemoveTrailing(out, FieldEnd);
    RemoveTrailing(out, SectionEnd);
    out.append(RecordEnd);

    if (out.size() > HostRecordBufferSize)
        return false;
    if (buffer.size() < HostRecordBufferSize)
        buffer.resize(HostRecordBufferSize, '\0');
    std::copy(out.cbegin(), out.cend(), buffer.begin());
    length = quint16(out.size());
    return true;
}

void TParse::ParseRecord(db::DataSet* header, db::DataSet* data, const QByteArray& buffer,
                         const MessageHandler& handler, const TFieldMapEntry* map, int count, quint16 length)
{
    DecodeFields(header, data, buffer.left(length), handler, map, count);
}

void TParse::DecodeFields(db::DataSet* header, db::DataSet* data, const QByteArray& record,
                          const MessageHandler& handler, const TFieldMapEntry* map, int count)
{
    const QList<TEncField>* headerEnc = EncipheredColumns(header);
    const QList<TEncField>* dataEnc = EncipheredColumns(data);
    const std::vector<SectionSpan> sections = SectionSpans(record);

    for (int i = 0; i < count; ++i) {
        const TFieldMapEntry& entry = map[i];
        QByteArray value;
        if (std::size_t(entry.Section) <= sections.size()) {
            const SectionSpan& section = sections[entry.Section - 1];
            if (entry.Kind == FieldKindSection) {
                if (section.end > section.begin)
                    value = record.mid(section.begin, section.end - section.begin);
            } else {
                value = FieldText(record, section, entry.Field);
            }
        }

        if (entry.Kind == FieldKindMessage) {
            if (handler)
                handler(value, int(value.size()));
            continue;
        }
        const bool inHeader = entry.Kind == FieldKindHeader;
        try {
            db::Field* field = ColumnOf(inHeader ? header : data, entry.ColumnName);
            StoreValue(field, inHeader ? headerEnc : dataEnc, entry.Kind, value);
        } catch (const MissingColumn&) {
            ShowMessage(ParsingErrorText("Incoming", QLatin1String(entry.ColumnName), DecodeWindows1252(value)));
        } catch (const EConvertError&) {
            ShowMessage(ParsingErrorText("Incoming", QLatin1String(entry.ColumnName), DecodeWindows1252(value)));
        }
    }
}
