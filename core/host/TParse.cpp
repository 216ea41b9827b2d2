#include "host/TParse.h"

#include "crypto/TInitEnc.h"
#include "env/ConvertError.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Table.h"
#include "Windows1252.h"
#include "ui/MessageBoxes.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

constexpr char FieldEnd = '$';
constexpr char SectionEnd = '^';
constexpr char RecordEnd = '%';

// A value must never hold a separator of the record ("$", "^", "%"): each becomes a blank.
// "|" and "@" stay: they are the address set's own separators, which the address set
// cleans from its values when they are stored, and ordinary fields carry them on purpose
// (e-mail addresses, the "||" joins of the identifier overflow).
void CleanValue(QByteArray& value)
{
    for (char& c : value)
        if (c == FieldEnd || c == SectionEnd || c == RecordEnd)
            c = ' ';
}

// A section blob carries its own fields: only the section and record ends go.
void CleanSectionBlob(QByteArray& value)
{
    for (char& c : value)
        if (c == SectionEnd || c == RecordEnd)
            c = ' ';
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

} // namespace

// The columns the maps resolved to, and the field offsets of the record being parsed.
struct TParseColumns {
    // What one map entry resolved to in its dataset: the field, where it was (so a later
    // walk can tell it is still the same field without a name look-up), and the facts
    // about the column that every walk needs.
    struct Resolved {
        // The map entry's column name it was resolved for (map names are constants: the
        // same pointer is the same name).
        const char* entryName = nullptr;
        db::Field* field = nullptr;
        int index = -1;
        QString name;
        const TEncField* enciphered = nullptr;
        bool keepsCase = false; // KELBRef goes out as it is
        bool plain = false;     // a field of the base class: its stored value is its text
    };

    // The resolved columns of one map over one pair of datasets.
    struct Map {
        const db::DataSet* header = nullptr;
        const db::DataSet* data = nullptr;
        const TFieldMapEntry* entries = nullptr;
        int count = 0;
        const QList<TEncField>* headerEnciphered = nullptr;
        const QList<TEncField>* dataEnciphered = nullptr;
        // The table names the two lists were looked up for.
        QString headerTable;
        QString dataTable;
        std::vector<Resolved> columns;
    };

    // Where a field lies in the record being parsed: [begin, end).
    struct Span {
        qsizetype begin;
        qsizetype end;
    };

    // The most recently used map last; a few are kept.
    std::vector<Map> maps;
    // The sections of the record being parsed, its fields section after section, and
    // where each section's fields start in that list (one more index: the end of the last).
    std::vector<Span> sections;
    std::vector<Span> fields;
    std::vector<std::size_t> sectionFields;
};

namespace {

using ResolvedColumn = TParseColumns::Resolved;
using MapColumns = TParseColumns::Map;
using FieldSpan = TParseColumns::Span;

constexpr std::size_t KeptMaps = 8;

bool SameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The enciphered-column list of a dataset, looked up again only when its table name is
// not the one the list was found for.
const QList<TEncField>* EncipheredColumns(db::DataSet* dataSet, QString& tableName, const QList<TEncField>* known)
{
    const auto* table = dynamic_cast<const db::Table*>(dataSet);
    if (table == nullptr) {
        tableName = QString();
        return nullptr;
    }
    if (!tableName.isNull() && SameText(table->TableName(), tableName))
        return known;
    tableName = table->TableName();
    if (tableName.isNull())
        tableName = QLatin1String("");
    return EncipheredColumns(dataSet);
}

MapColumns& ColumnsOf(TParseColumns& cache, db::DataSet* header, db::DataSet* data, const TFieldMapEntry* map,
                      int count)
{
    auto found = std::find_if(cache.maps.begin(), cache.maps.end(), [&](const MapColumns& m) {
        return m.header == header && m.data == data && m.entries == map && m.count == count;
    });
    if (found == cache.maps.end()) {
        if (cache.maps.size() >= KeptMaps)
            cache.maps.erase(cache.maps.begin());
        MapColumns fresh;
        fresh.header = header;
        fresh.data = data;
        fresh.entries = map;
        fresh.count = count;
        fresh.columns.resize(std::size_t(std::max(count, 0)));
        cache.maps.push_back(std::move(fresh));
        found = cache.maps.end() - 1;
    } else if (found != cache.maps.end() - 1) {
        std::rotate(found, found + 1, cache.maps.end());
        found = cache.maps.end() - 1;
    }
    const QList<TEncField>* headerEnc = EncipheredColumns(header, found->headerTable, found->headerEnciphered);
    const QList<TEncField>* dataEnc = EncipheredColumns(data, found->dataTable, found->dataEnciphered);
    if (found->headerEnciphered != headerEnc || found->dataEnciphered != dataEnc) {
        // Another table behind the same dataset: resolve every entry again.
        found->headerEnciphered = headerEnc;
        found->dataEnciphered = dataEnc;
        for (ResolvedColumn& column : found->columns)
            column = ResolvedColumn();
    }
    return *found;
}

// The field of an entry's column; the look-up by name runs only when the field resolved
// before is no longer the dataset's field of that name. Throws MissingColumn.
db::Field* ColumnOf(db::DataSet* dataSet, const QList<TEncField>* enciphered, const char* name,
                    ResolvedColumn& resolved)
{
    if (dataSet == nullptr)
        throw MissingColumn{};
    if (resolved.field != nullptr && resolved.index < dataSet->FieldCount()
        && dataSet->FieldAt(resolved.index) == resolved.field && SameText(resolved.field->FieldName(), resolved.name)
        && (resolved.entryName == name || std::strcmp(resolved.entryName, name) == 0))
        return resolved.field;
    resolved = ResolvedColumn();
    resolved.entryName = name;
    db::Field* field = dataSet->FindField(QLatin1String(name));
    if (field == nullptr)
        throw MissingColumn{};
    resolved.field = field;
    resolved.index = field->Index();
    resolved.name = field->FieldName();
    resolved.enciphered = FindEnciphered(enciphered, resolved.name);
    resolved.keepsCase = resolved.name.compare(QLatin1String("KELBRef"), Qt::CaseInsensitive) == 0;
    resolved.plain = typeid(*field) == typeid(db::Field);
    return field;
}

// The outgoing byte of each character below U+0100, with and without upper-casing:
// Windows-1252 (U+0080..U+009F only where the code page keeps the byte, else "?"),
// record and address-set separators blanked.
struct OutgoingBytes {
    char keep[256];
    char upper[256];

    constexpr OutgoingBytes() : keep(), upper()
    {
        for (int code = 0; code < 256; ++code) {
            char byte = static_cast<char>(code);
            if (code >= 0x80 && code <= 0x9F) {
                byte = '?';
                for (int i = 0; i < 32; ++i)
                    if (windows1252::HighControls[i] == code)
                        byte = static_cast<char>(0x80 + i);
            }
            if (byte == FieldEnd || byte == SectionEnd || byte == RecordEnd)
                byte = ' ';
            keep[code] = byte;
            upper[code] = byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte;
        }
    }
};
constexpr OutgoingBytes Outgoing;

// Appends a text column's value: Windows-1252, upper-cased unless the column keeps its
// case, record and address-set separators blanked.
void AppendText(QByteArray& out, const QString& text, bool upper)
{
    const char* table = upper ? Outgoing.upper : Outgoing.keep;
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0x100) {
            *to++ = table[code];
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (windows1252::HighControls[i] == code) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        *to++ = byte;
    }
}

// Appends the outgoing form of a column's value.
void AppendValue(QByteArray& out, db::DataSet* dataSet, db::Field* field, const ResolvedColumn& resolved,
                 char dateMode)
{
    if (resolved.enciphered != nullptr && resolved.enciphered->Kind == 'D') {
        // The plain date lives in the companion field.
        if (db::Field* companion = dataSet->FindField(field->FieldName() + QStringLiteral("Calc"))) {
            if (!companion->IsNull()) {
                QByteArray value = EncodeDate(companion->AsDateTime().date(), dateMode);
                CleanValue(value);
                out.append(value);
            }
            return;
        }
    }
    if (field->DataType() == db::FieldType::String) {
        // A blank text column reads as an empty text: nothing to append either way. A
        // plain field stores its text as it reads.
        if (resolved.plain) {
            const QVariant stored = field->Value();
            if (stored.typeId() == QMetaType::QString)
                AppendText(out, *static_cast<const QString*>(stored.constData()), !resolved.keepsCase);
            else if (!stored.isNull())
                AppendText(out, field->AsString(), !resolved.keepsCase);
            return;
        }
        AppendText(out, field->AsString(), !resolved.keepsCase);
        return;
    }
    if (field->IsNull())
        return;

    QByteArray value;
    switch (field->DataType()) {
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
    if (value.trimmed() == "0")
        return;
    CleanValue(value);
    out.append(value);
}

// Appends the raw bytes of a section blob column, at most HostSectionBlobLimit of them.
void AppendSectionBlob(QByteArray& out, db::Field* field)
{
    if (field->IsNull())
        return;
    QByteArray bytes = field->DataType() == db::FieldType::Blob ? field->AsBytes() : EncodeWindows1252(field->AsString());
    bytes.truncate(HostSectionBlobLimit);
    CleanSectionBlob(bytes);
    out.append(bytes);
}

// The text of a byte run of the record.
struct IncomingCharacters {
    char16_t code[256];

    constexpr IncomingCharacters() : code()
    {
        for (int byte = 0; byte < 256; ++byte)
            code[byte] = byte >= 0x80 && byte <= 0x9F ? windows1252::HighControls[byte - 0x80] : char16_t(byte);
    }
};
constexpr IncomingCharacters Incoming;

QString Decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes)
        *to++ = Incoming.code[static_cast<unsigned char>(byte)];
    return text;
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

// Stores an incoming value (empty: no value) into a column. Throws EConvertError for a
// value that does not read.
void StoreValue(db::Field* field, const ResolvedColumn& resolved, char kind, QByteArrayView value)
{
    if (resolved.enciphered != nullptr) {
        field->SetAsString(Decode(value));
        return;
    }
    if (value.isEmpty()) {
        field->Clear();
        return;
    }
    switch (field->DataType()) {
    case db::FieldType::String:
        field->SetAsString(Decode(field->Size() > 0 ? value.first(std::min<qsizetype>(field->Size(), value.size())) : value));
        break;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
    case db::FieldType::Memo:
        field->SetAsString(Decode(value));
        break;
    case db::FieldType::Currency: {
        const QString text = Decode(value);
        if (text.size() <= 2)
            field->SetAsCurrency(Currency::FromString(text) / 100);
        else
            field->SetAsCurrency(Currency::FromString(text.left(text.size() - 2) + QLatin1Char('.') + text.right(2)));
        break;
    }
    case db::FieldType::Date:
        field->SetAsString(DateText(Decode(value)));
        break;
    case db::FieldType::Time:
        field->SetAsString(TimeText(Decode(value)));
        break;
    case db::FieldType::Blob:
        if (kind == FieldKindSection)
            field->SetAsBytes(value.toByteArray());
        break;
    default:
        break;
    }
}

// Where the sections of a record lie: [begin, end) of each, the separators excluded.
// The last section ends before the record's final byte (the "%").
void SectionSpans(const QByteArray& record, std::vector<FieldSpan>& spans)
{
    spans.clear();
    const qsizetype last = record.isEmpty() ? 0 : record.size() - 1; // the record end
    qsizetype begin = 0;
    for (;;) {
        const qsizetype end = record.indexOf(SectionEnd, begin);
        if (end < 0 || end >= last) {
            spans.push_back({begin, std::max(begin, last)});
            return;
        }
        spans.push_back({begin, end});
        begin = end + 1;
    }
}

// Splits every section into its fields: a field ends at the next "$" before the section
// end, the last one at the section end.
void FieldSpans(const QByteArray& record, TParseColumns& cache)
{
    std::vector<FieldSpan>& sections = cache.sections;
    SectionSpans(record, sections);
    cache.fields.clear();
    cache.sectionFields.clear();
    const char* bytes = record.constData();
    for (const FieldSpan& section : sections) {
        cache.sectionFields.push_back(cache.fields.size());
        qsizetype begin = section.begin;
        for (qsizetype at = section.begin; at < section.end; ++at) {
            if (bytes[at] == FieldEnd) {
                cache.fields.push_back({begin, at});
                begin = at + 1;
            }
        }
        cache.fields.push_back({begin, section.end});
    }
    cache.sectionFields.push_back(cache.fields.size());
}

} // namespace

TParse::TParse()
    : m_columns(std::make_unique<TParseColumns>())
{
}

TParse::~TParse() = default;

bool TParse::BuildRecord(db::DataSet* header, db::DataSet* data, QByteArray& buffer, const TFieldMapEntry* map,
                         int count, quint16& length)
{
    MapColumns& columns = ColumnsOf(*m_columns, header, data, map, count);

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

        ResolvedColumn& resolved = columns.columns[std::size_t(i)];
        try {
            if (entry.Kind == FieldKindSection) {
                AppendSectionBlob(out, ColumnOf(data, columns.dataEnciphered, entry.ColumnName, resolved));
            } else {
                const bool inHeader = entry.Kind == FieldKindHeader;
                db::DataSet* dataSet = inHeader ? header : data;
                db::Field* column = ColumnOf(dataSet, inHeader ? columns.headerEnciphered : columns.dataEnciphered,
                                             entry.ColumnName, resolved);
                AppendValue(out, dataSet, column, resolved, m_dateMode);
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
    TParseColumns& cache = *m_columns;
    MapColumns& columns = ColumnsOf(cache, header, data, map, count);
    FieldSpans(record, cache);
    const std::size_t sectionCount = cache.sectionFields.size() - 1;

    for (int i = 0; i < count; ++i) {
        const TFieldMapEntry& entry = map[i];
        // The entry's text; a field that is not there or is empty has none.
        QByteArrayView value;
        bool present = false;
        if (entry.Section >= 1 && std::size_t(entry.Section) <= sectionCount) {
            const std::size_t first = cache.sectionFields[entry.Section - 1];
            const std::size_t end = cache.sectionFields[entry.Section];
            if (entry.Kind == FieldKindSection) {
                const qsizetype begin = cache.fields[first].begin;
                const qsizetype stop = cache.fields[end - 1].end;
                present = stop > begin;
                if (present)
                    value = QByteArrayView(record.constData() + begin, stop - begin);
            } else if (entry.Field >= 1 && first + entry.Field - 1 < end) {
                const FieldSpan& span = cache.fields[first + entry.Field - 1];
                present = span.end > span.begin;
                if (present)
                    value = QByteArrayView(record.constData() + span.begin, span.end - span.begin);
            }
        }

        if (entry.Kind == FieldKindMessage) {
            if (handler) {
                const QByteArray text = present ? value.toByteArray() : QByteArray();
                handler(text, int(text.size()));
            }
            continue;
        }
        const bool inHeader = entry.Kind == FieldKindHeader;
        ResolvedColumn& resolved = columns.columns[std::size_t(i)];
        try {
            db::Field* field = ColumnOf(inHeader ? header : data, inHeader ? columns.headerEnciphered : columns.dataEnciphered,
                                        entry.ColumnName, resolved);
            StoreValue(field, resolved, entry.Kind, value);
        } catch (const MissingColumn&) {
            ShowMessage(ParsingErrorText("Incoming", QLatin1String(entry.ColumnName), Decode(value)));
        } catch (const EConvertError&) {
            ShowMessage(ParsingErrorText("Incoming", QLatin1String(entry.ColumnName), Decode(value)));
        }
    }
}
