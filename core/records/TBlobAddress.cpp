/*
 * Keeps nine party addresses in memory and converts them to and from the delimited text in a row's
 * Section9 column. Values enter the set through SetField, which cuts them and removes the
 * delimiters, or are copied between entries that were filled that way, so Text can join them
 * without escaping. Reading and writing both look for the renewal marker: the reader drops what
 * follows it, while the writer takes it from the row again and puts it back. LoadFromFields fills
 * the set from separate columns instead, writes it and then empties those columns.
 */
#include "records/TBlobAddress.h"

#include "db/DataSet.h"

#include "Windows1252.h"

#include <exception>

namespace {

// In the order of the Entry numbers, so entry n is at index n - 1; FieldWidths follows the Field
// numbers in the same way. Changing the order here would change which party a stored code is read
// into.
constexpr const char* EntryCodes[TBlobAddress::EntryCount] = {"OMA", "ORA", "SEL", "LN1", "LN2",
                                                               "LMA", "LRA", "GAR", "AML"};
constexpr int FieldWidths[TBlobAddress::FieldCount] = {3, 30, 30, 30, 2, 9, 5, 5, 6};

constexpr QChar FieldDelimiter = QLatin1Char('|');
constexpr QChar EntryDelimiter = QLatin1Char('@');
const QString RenewalMarker = QStringLiteral("@@");
const QString Section9Column = QStringLiteral("Section9");

// Blanks and control characters off both ends.
QString TrimText(const QString& text)
{
    // Differs from QString::trimmed at both edges: control characters such as NUL are removed too,
    // while a non-breaking space (0xA0) stays.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString ReadSection9Text(const db::DataSet& table)
{
    const db::Field* field = table.FieldByName(Section9Column);
    // A blob column carries Windows-1252 bytes and has to be decoded; another column type already
    // gives text. StoreSection9Text makes the same choice, so what is written can be read back.
    if (field->DataType() == db::FieldType::Blob)
        return DecodeWindows1252(field->AsBytes());
    return field->AsString();
}

void StoreSection9Text(db::DataSet& table, const QString& text)
{
    db::Field* field = table.FieldByName(Section9Column);
    if (field->DataType() == db::FieldType::Blob)
        field->SetAsBytes(EncodeWindows1252(text));
    else
        field->SetAsString(text);
}

// The separate address columns of a registration row and the entry each one fills.
// A null name: the field is left as it is; an empty name: the field is emptied.
struct AddressColumns {
    int entry;
    const char* line1;
    const char* line2;
    const char* city;
    const char* state;
    const char* zip;
};

// The lessee's columns fill the residential entry, not the mailing one. The lessee mailing and
// alternate mailing entries have no row here, so loading leaves them as they are.
constexpr AddressColumns LoadedColumns[] = {
    {TBlobAddress::OwnerResidential, "DwellAddr1", "DwellAddr2", "DwellCity", "DwellState", "DwellZip"},
    {TBlobAddress::OwnerMailing, "OwnerAddr1", "OwnerAddr2", "OwnerCity", "OwnerState", "OwnerZip"},
    {TBlobAddress::LesseeResidential, "LesseeAddr1", "", "LesseeCity", "LesseeState", "LesseeZip"},
    {TBlobAddress::Lien1, "Lien1Addr1", nullptr, "Lien1City", "Lien1State", "Lien1Zip"},
    {TBlobAddress::Lien2, "Lien2Addr1", nullptr, "Lien2City", "Lien2State", "Lien2Zip"},
    {TBlobAddress::Seller, "SellerAddr", nullptr, "SellerCity", "SellerState", "SellerZip"},
    {TBlobAddress::Garage, "GarAddr1", nullptr, "GarCity", "GarState", "GarZip"},
};

} // namespace

QString TBlobAddress::EntryCode(int entry)
{
    return ValidEntry(entry) ? QString::fromLatin1(EntryCodes[entry - 1]) : QString();
}

int TBlobAddress::FieldWidth(int field)
{
    return ValidField(field) ? FieldWidths[field - 1] : 0;
}

int TBlobAddress::EntryOfCode(const QString& code)
{
    for (int entry = 1; entry <= EntryCount; ++entry) {
        if (code.compare(QLatin1String(EntryCodes[entry - 1]), Qt::CaseInsensitive) == 0)
            return entry;
    }
    return 0;
}

void TBlobAddress::ClearAddress(int entry)
{
    ClearAddress(entry, EntryCode(entry));
}

void TBlobAddress::ClearAddress(int entry, const QString& code)
{
    if (!ValidEntry(entry))
        return;
    // Replaces all nine fields, so nothing of the former address remains; the code is then set
    // through SetField and cut to 3 characters like any other value.
    m_entries[entry - 1] = Fields();
    SetField(entry, Code, code);
}

void TBlobAddress::ClearAll()
{
    for (int entry = 1; entry <= EntryCount; ++entry)
        ClearAddress(entry);
}

bool TBlobAddress::IsEmptyAddress(int entry) const
{
    // Starts after the code, which a cleared entry still has. An entry number out of range reads
    // as empty texts and so counts as empty.
    for (int field = Address1; field <= FieldCount; ++field) {
        if (!GetField(entry, field).trimmed().isEmpty())
            return false;
    }
    return true;
}

void TBlobAddress::CopyAddress(int fromEntry, int toEntry)
{
    if (!ValidEntry(fromEntry) || !ValidEntry(toEntry) || fromEntry == toEntry)
        return;
    for (int field = Address1; field <= FieldCount; ++field)
        m_entries[toEntry - 1][field - 1] = m_entries[fromEntry - 1][field - 1];
}

QString TBlobAddress::GetField(int entry, int field) const
{
    if (!ValidEntry(entry) || !ValidField(field))
        return QString();
    return m_entries[entry - 1][field - 1];
}

void TBlobAddress::SetField(int entry, int field, const QString& text)
{
    if (!ValidEntry(entry) || !ValidField(field))
        return;
    // Each delimiter is replaced by exactly one blank, so the value stays within the width after
    // the cut: "A|B" becomes "A B".
    QString value = text.left(FieldWidth(field));
    value.replace(FieldDelimiter, QLatin1Char(' '));
    value.replace(EntryDelimiter, QLatin1Char(' '));
    m_entries[entry - 1][field - 1] = value;
}

QString TBlobAddress::Text() const
{
    QString text;
    for (const Fields& fields : m_entries) {
        for (int field = 0; field < FieldCount; ++field) {
            if (field > 0)
                text += FieldDelimiter;
            text += fields[field];
        }
        text += EntryDelimiter;
    }
    return text;
}

void TBlobAddress::ReadSection9(const db::DataSet& table)
{
    ClearAll();
    try {
        QString text = TrimText(ReadSection9Text(table));
        const qsizetype marker = text.indexOf(RenewalMarker);
        // Keeps the first "@" of the marker, which closes the last entry, and drops the second
        // with all that follows.
        if (marker >= 0)
            text.truncate(marker + 1);
        const QStringList pieces = text.split(EntryDelimiter, Qt::SkipEmptyParts);
        for (const QString& piece : pieces) {
            const QStringList parts = piece.split(FieldDelimiter);
            const int entry = EntryOfCode(parts.first());
            if (entry == 0)
                continue;
            // Eight parts are enough because the mailing-address type may be missing; parts.value
            // then gives an empty text for the ninth.
            if (parts.size() < FieldCount - 1)
                break;
            for (int field = Code; field <= FieldCount; ++field)
                SetField(entry, field, parts.value(field - 1));
        }
    } catch (const std::exception&) {
        // The entries read so far stay; the rest stay cleared.
    }
}

void TBlobAddress::WriteSection9(db::DataSet& table) const
{
    try {
        const QString previous = TrimText(ReadSection9Text(table));
        const qsizetype marker = previous.indexOf(RenewalMarker);
        // Starts at the marker's second "@". Text ends with "@", so joining the two restores the
        // marker: from "...@@X" the part kept is "@X", and the new text again ends in "@@X".
        const QString kept = marker >= 0 ? previous.mid(marker + 1) : QString();
        StoreSection9Text(table, Text() + kept);
    } catch (const std::exception&) {
        // Section9 stays as it was.
    }
}

void TBlobAddress::LoadFromFields(db::DataSet& table)
{
    const auto read = [&table](const char* column) { return table.FieldByName(QLatin1String(column))->AsString(); };
    for (const AddressColumns& columns : LoadedColumns) {
        // Only the address fields are set, never the code, so the set needs ClearAll or
        // ReadSection9 beforehand. An entry written without its code would be skipped when
        // Section9 is read again.
        SetField(columns.entry, Address1, read(columns.line1));
        if (columns.line2)
            SetField(columns.entry, Address2, *columns.line2 ? read(columns.line2) : QString());
        SetField(columns.entry, City, read(columns.city));
        SetField(columns.entry, State, read(columns.state));
        SetField(columns.entry, Zip, read(columns.zip));
    }

    WriteSection9(table);

    // Clearing waits for a second pass, so an error while reading a column leaves every column
    // still filled. Null and empty names stand for no column and are passed over.
    for (const AddressColumns& columns : LoadedColumns) {
        for (const char* column : {columns.line1, columns.line2, columns.city, columns.state, columns.zip}) {
            if (column && *column)
                table.FieldByName(QLatin1String(column))->Clear();
        }
    }
}
