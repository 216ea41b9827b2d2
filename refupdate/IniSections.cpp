#include "IniSections.h"

#include <QFile>
#include <QStringView>

IniSections::IniSections(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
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

QString TextOf(const char16_t* begin, const char16_t* end)
{
    return QString(reinterpret_cast<const QChar*>(begin), end - begin);
}

} // namespace

void IniSections::Parse(const QByteArray& content)
{
    const QString text = QString::fromUtf8(content);
    // Line by line over the text itself: only the names and values kept are copied.
    const char16_t* const textEnd = reinterpret_cast<const char16_t*>(text.constData()) + text.size();
    QList<QPair<QString, QString>>* values = nullptr;
    const auto takeLine = [&](const char16_t* begin, const char16_t* end) {
        TrimBlanks(begin, end);
        if (begin == end)
            return;
        if (*begin == u'[' && end[-1] == u']' && end - begin >= 2) {
            const char16_t* nameBegin = begin + 1;
            const char16_t* nameEnd = end - 1;
            TrimBlanks(nameBegin, nameEnd);
            m_sections.append({TextOf(nameBegin, nameEnd), {}});
            values = &m_sections.last().values;
            return;
        }
        const char16_t* equals = FindUnit(begin, end, u'=');
        if (!values || equals == end || equals == begin || *begin == u';')
            return;
        const char16_t* keyBegin = begin;
        const char16_t* keyEnd = equals;
        TrimBlanks(keyBegin, keyEnd);
        values->append({TextOf(keyBegin, keyEnd), TextOf(equals + 1, end)});
    };
    const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
    for (;;) {
        const char16_t* next = FindUnit(from, textEnd, u'\n');
        takeLine(from, next);
        if (next == textEnd)
            break;
        from = next + 1;
    }
}

const IniSections::Section* IniSections::Find(const QString& section) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool IniSections::HasSection(const QString& section) const
{
    return Find(section) != nullptr;
}

QList<QPair<QString, QString>> IniSections::Values(const QString& section) const
{
    const Section* s = Find(section);
    return s ? s->values : QList<QPair<QString, QString>>();
}

QStringList IniSections::Keys(const QString& section) const
{
    QStringList keys;
    for (const auto& pair : Values(section))
        keys.append(pair.first);
    return keys;
}

QString IniSections::Value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = Find(section);
    if (!s)
        return defaultValue;
    for (const auto& pair : s->values)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return defaultValue;
}
