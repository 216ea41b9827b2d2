#include "IniSections.h"

#include <QFile>
#include <QStringTokenizer>

IniSections::IniSections(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    // Line by line over the text itself: only the names and values kept are copied.
    for (const QStringView raw : QStringTokenizer(text, QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_sections.append({line.mid(1, line.size() - 2).trimmed().toString(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (m_sections.isEmpty() || equals <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        m_sections.last().values.append({line.left(equals).trimmed().toString(), line.mid(equals + 1).toString()});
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
