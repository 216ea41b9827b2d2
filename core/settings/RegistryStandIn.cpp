/*
 * Keeps registry-style keys and values in a settings file: an opened key becomes a section named
 * root key, backslash, path, and its values become entries there. Opening sets the section and the
 * access flags that later calls check, so a key must be opened before reading, and through OpenKey
 * before writing. Strings are stored in quotes and integers as "dword:" with hexadecimal digits,
 * which is how the readers tell them apart.
 */
#include "RegistryStandIn.h"

#include "IniFormats.h"
#include "SettingsErrors.h"

#include <QStandardPaths>

namespace {

const QLatin1String kDwordPrefix("dword:");

bool IsDword(const QString& text)
{
    return text.startsWith(kDwordPrefix, Qt::CaseInsensitive);
}

} // namespace

RegistryStandIn::RegistryStandIn(const QString& rootKey) : m_rootKey(rootKey), m_file(FileName()) {}

QString RegistryStandIn::FileName()
{
    // The path does not depend on the root key, so all instances of one user share the file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/KELB/registry.ini");
}

bool RegistryStandIn::OpenKeyReadOnly(const QString& key)
{
    // Drops write access left from an earlier OpenKey.
    CloseKey();
    QString path = key;
    // Outer backslashes are stripped so that "\Software\App\" and "Software\App" name the same
    // section.
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    m_section = m_rootKey + QLatin1Char('\\') + path;
    m_open = m_file.SectionExists(m_section);
    return m_open;
}

bool RegistryStandIn::OpenKey(const QString& key, bool canCreate)
{
    // m_section is set even when the section is missing. With canCreate the key then counts as
    // open, but nothing is written until the first value is.
    m_open = OpenKeyReadOnly(key) || canCreate;
    m_writable = m_open;
    return m_open;
}

void RegistryStandIn::CloseKey()
{
    m_open = false;
    m_writable = false;
    m_section.clear();
}

void RegistryStandIn::RequireOpen(bool forWriting) const
{
    if (!m_open)
        throw RegistryError(QStringLiteral("No registry key is open"));
    if (forWriting && !m_writable)
        throw RegistryError(QStringLiteral("The registry key %1 is open for reading only").arg(m_section));
}

bool RegistryStandIn::ValueExists(const QString& name) const
{
    // With no key open this answers false instead of raising.
    return m_open && m_file.ValueExists(m_section, name);
}

int RegistryStandIn::ReadInteger(const QString& name) const
{
    RequireOpen(false);
    const std::optional<QString> text = m_file.Lookup(m_section, name);
    if (!text)
        throw RegistryError(QStringLiteral("Registry value %1 of key %2 does not exist").arg(name, m_section));
    if (IsDword(*text)) {
        bool ok = false;
        // Parsed as unsigned, since toInt would refuse the upper half of the range; the cast turns
        // "dword:ffffffff" into -1.
        const uint value = text->mid(kDwordPrefix.size()).toUInt(&ok, 16);
        if (!ok)
            throw RegistryError(QStringLiteral("Invalid data for registry value %1").arg(name));
        return int(value);
    }
    // Text without the prefix is still accepted when it reads as an integer, such as "12".
    return IniFormats::TextToInteger(*text);
}

bool RegistryStandIn::ReadBool(const QString& name) const
{
    return ReadInteger(name) != 0;
}

QString RegistryStandIn::ReadString(const QString& name) const
{
    RequireOpen(false);
    const std::optional<QString> text = m_file.Lookup(m_section, name);
    // A missing string reads as a null QString, whereas ReadInteger raises.
    if (!text)
        return QString();
    if (IsDword(*text))
        throw RegistryError(QStringLiteral("Invalid data type for registry value %1").arg(name));
    return *text;
}

void RegistryStandIn::WriteString(const QString& name, const QString& value)
{
    RequireOpen(true);
    // Reading removes this outer pair of quotes, so blanks at the ends of the value and quotes of
    // its own survive.
    m_file.WriteString(m_section, name, QLatin1Char('"') + value + QLatin1Char('"'));
}

void RegistryStandIn::WriteInteger(const QString& name, int value)
{
    RequireOpen(true);
    // Padded to eight digits: 10 becomes "dword:0000000a", and -1 becomes "dword:ffffffff".
    m_file.WriteString(m_section, name, kDwordPrefix + QStringLiteral("%1").arg(uint(value), 8, 16, QLatin1Char('0')));
}

bool RegistryStandIn::DeleteValue(const QString& name)
{
    RequireOpen(true);
    if (!m_file.ValueExists(m_section, name))
        return false;
    m_file.DeleteKey(m_section, name);
    return true;
}
