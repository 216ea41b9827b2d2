/*
 * Parses the text of a settings file once, on construction, into a list of sections and one flat
 * list of entries, and answers lookups from them. Both lists hold offsets into the kept text, and
 * each section owns a run of neighbouring entries given by its first index and count. The lookups
 * go through Find, which remembers its last hit, and make strings only for what they return.
 */
#include "IniSections.h"

#include <QFile>
#include <QStringView>

IniSections::IniSections(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Parse(file.readAll());
}

IniSections IniSections::FromContent(const QByteArray& content)
{
    IniSections sections;
    sections.Parse(content);
    return sections;
}

namespace {

// The blanks QString::trimmed removes.
bool IsBlankUnit(char16_t ch)
{
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || (ch > 127 && QChar::isSpace(char32_t(ch)));
}

// The text from begin to end without the blanks at its ends.
void TrimBlanks(const char16_t*& begin, const char16_t*& end)
{
    while (begin < end && IsBlankUnit(*begin))
        ++begin;
    while (end > begin && IsBlankUnit(end[-1]))
        --end;
}

// The first ch from begin to end, or end.
const char16_t* FindUnit(const char16_t* begin, const char16_t* end, char16_t ch)
{
    const qsizetype at = QStringView(begin, end - begin).indexOf(QChar(ch));
    return at < 0 ? end : begin + at;
}

} // namespace

void IniSections::Parse(const QByteArray& content)
{
    m_text = QString::fromUtf8(content);
    // Line by line over the text itself: nothing is copied.
    const char16_t* const text = reinterpret_cast<const char16_t*>(m_text.constData());
    const char16_t* const textEnd = text + m_text.size();
    // Each line gives at most one entry, so the number of line breaks plus one is enough room.
    m_entries.reserve(QStringView(m_text).count(QLatin1Char('\n')) + 1);
    const auto span = [text](const char16_t* begin, const char16_t* end) { return Span{begin - text, end - begin}; };
    const auto takeLine = [&](const char16_t* begin, const char16_t* end) {
        TrimBlanks(begin, end);
        if (begin == end)
            return;
        if (*begin == u'[' && end[-1] == u']' && end - begin >= 2) {
            const char16_t* nameBegin = begin + 1;
            const char16_t* nameEnd = end - 1;
            TrimBlanks(nameBegin, nameEnd);
            // The section starts where the entries now end, and its count grows as its keys are
            // read. "[A]", "x=1", "y=2", "[B]", "z=3" give A first 0, count 2, and B first 2,
            // count 1.
            m_sections.append({span(nameBegin, nameEnd), m_entries.size(), 0});
            return;
        }
        const char16_t* equals = FindUnit(begin, end, u'=');
        // Dropped here: lines before the first section, lines without an equals sign or with
        // nothing before it, and comments starting with a semicolon.
        if (m_sections.isEmpty() || equals == end || equals == begin || *begin == u';')
            return;
        const char16_t* keyBegin = begin;
        const char16_t* keyEnd = equals;
        TrimBlanks(keyBegin, keyEnd);
        // Only the key is trimmed again; the value starts right after the first equals sign. "a =
        // b=c" gives the key "a" and the value " b=c".
        m_entries.append({span(keyBegin, keyEnd), span(equals + 1, end)});
        ++m_sections.last().count;
    };
    const char16_t* from = text;
    for (;;) {
        const char16_t* next = FindUnit(from, textEnd, u'\n');
        takeLine(from, next);
        // Tested after the line is taken, so a last line without a line break still counts.
        if (next == textEnd)
            break;
        from = next + 1;
    }
}

QStringView IniSections::View(Span span) const
{
    return QStringView(m_text).sliced(span.at, span.size);
}

QString IniSections::Text(Span span) const
{
    return View(span).toString();
}

const IniSections::Section* IniSections::Find(const QString& section) const
{
    // This test is exact, so the same name in other letter case goes through the search below and
    // then replaces the remembered one. A miss leaves the remembered section as it was.
    if (m_foundAt >= 0 && m_foundName == section)
        return &m_sections[m_foundAt];
    // Names of other lengths never match (the comparison folds each character alone).
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (s.name.size == section.size() && View(s.name).compare(section, Qt::CaseInsensitive) == 0) {
            m_foundName = section;
            m_foundAt = i;
            // The pointer stays good because the list does not change after parsing. Of two
            // sections with the same name, the first is found.
            return &s;
        }
    }
    return nullptr;
}

bool IniSections::HasSection(const QString& section) const
{
    return Find(section) != nullptr;
}

QList<QPair<QString, QString>> IniSections::Values(const QString& section) const
{
    QList<QPair<QString, QString>> values;
    if (const Section* s = Find(section)) {
        values.reserve(s->count);
        for (qsizetype i = s->first; i < s->first + s->count; ++i)
            values.append({Text(m_entries[i].key), Text(m_entries[i].value)});
    }
    return values;
}

QStringList IniSections::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* s = Find(section)) {
        keys.reserve(s->count);
        for (qsizetype i = s->first; i < s->first + s->count; ++i)
            keys.append(Text(m_entries[i].key));
    }
    return keys;
}

QString IniSections::Value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = Find(section);
    if (!s)
        return defaultValue;
    // The first of repeated keys wins, while Values returns them all. A key with nothing after its
    // equals sign gives an empty string, not the default.
    for (qsizetype i = s->first; i < s->first + s->count; ++i)
        if (m_entries[i].key.size == key.size() && View(m_entries[i].key).compare(key, Qt::CaseInsensitive) == 0)
            return Text(m_entries[i].value);
    return defaultValue;
}
