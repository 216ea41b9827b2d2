/*
 * Turns a record text into lists of fields and back. Named access goes through Position, which
 * turns a column of a layout map into section and field numbers, and then through Field or
 * SetField. Reads outside the record give an empty value, while writes first grow the record up to
 * the place they need.
 */
#include "LayoutRecord.h"

#include "host/HostLayouts.h"

namespace wirrel {

namespace {

void Blank(QByteArray& value, const char* separators)
{
    for (char& c : value)
        for (const char* s = separators; *s != '\0'; ++s)
            if (c == *s)
                c = ' ';
}

} // namespace

LayoutRecord LayoutRecord::FromText(const QByteArray& text)
{
    qsizetype end = text.size();
    // The earlier of the two terminators wins, so "a$b%c" followed by a zero byte is cut to "a$b".
    for (const char stop : {'\0', '%'}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    LayoutRecord record;
    // Splitting an empty text would give one section with one empty field; the record has no
    // sections instead.
    if (end == 0)
        return record;
    for (const QByteArray& section : text.left(end).split('^'))
        record.m_sections.append(section.split('$'));
    return record;
}

std::optional<FieldPosition> LayoutRecord::Position(int mapNumber, const char* column)
{
    const QString name = QLatin1String(column);
    for (const TFieldMapEntry& entry : HostLayout(mapNumber))
        if (SameColumnName(entry.ColumnName, name))
            return FieldPosition{entry.Section, entry.Field};
    return std::nullopt;
}

QByteArray LayoutRecord::Value(int mapNumber, const char* column) const
{
    const std::optional<FieldPosition> at = Position(mapNumber, column);
    return at ? Field(at->section, at->field) : QByteArray();
}

bool LayoutRecord::SetValue(int mapNumber, const char* column, const QByteArray& value)
{
    const std::optional<FieldPosition> at = Position(mapNumber, column);
    if (!at)
        return false;
    SetField(at->section, at->field, value);
    return true;
}

QByteArray LayoutRecord::Field(int section, int field) const
{
    if (section < 1 || section > m_sections.size())
        return {};
    const QList<QByteArray>& fields = m_sections.at(section - 1);
    return field >= 1 && field <= fields.size() ? fields.at(field - 1) : QByteArray();
}

void LayoutRecord::SetField(int section, int field, const QByteArray& value)
{
    if (section < 1 || field < 1)
        return;
    while (m_sections.size() < section)
        m_sections.append(QList<QByteArray>());
    QList<QByteArray>& fields = m_sections[section - 1];
    while (fields.size() < field)
        fields.append(QByteArray());
    QByteArray clean = value;
    // Blanked on a copy: a separator left inside the value would shift every field after it when
    // the text is read back.
    Blank(clean, "$^%");
    fields[field - 1] = clean;
}

QByteArray LayoutRecord::Section(int section) const
{
    if (section < 1 || section > m_sections.size())
        return {};
    return m_sections.at(section - 1).join('$');
}

void LayoutRecord::SetSection(int section, const QByteArray& text)
{
    if (section < 1)
        return;
    while (m_sections.size() < section)
        m_sections.append(QList<QByteArray>());
    QByteArray clean = text;
    Blank(clean, "^%");
    // Replaces all the fields the section had, also those beyond the new text.
    m_sections[section - 1] = clean.split('$');
}

QByteArray LayoutRecord::Text() const
{
    QList<QByteArray> sections;
    // The loop works on a copy, so trimming leaves the record itself unchanged. Only trailing
    // empties go, because an inner one holds the place of the fields after it: "A", "", "B", ""
    // gives "A$$B".
    for (QList<QByteArray> fields : m_sections) {
        while (!fields.isEmpty() && fields.constLast().isEmpty())
            fields.removeLast();
        sections.append(fields.join('$'));
    }
    while (!sections.isEmpty() && sections.constLast().isEmpty())
        sections.removeLast();
    return sections.join('^') + '%';
}

} // namespace wirrel
