/*
 * Reads one printer section of the configuration into members when constructed; later changes to
 * the file are not seen by that object. SectionOfPurpose supplies the section name for a purpose
 * number, and ReadOr keeps a bad value from failing the whole read.
 */
#include "TPrinterRegistry.h"

#include "settings/TKELBIniFile.h"

#include <exception>

namespace {

// An invalid value and an exception both end in the fallback, so one damaged key leaves the others
// readable.
QVariant ReadOr(TKELBIniFile& ini, const QString& section, const QString& key, int kind, const QVariant& fallback)
{
    try {
        const QVariant value = ini.ReadValue(key, kind, fallback, section);
        return value.isValid() ? value : fallback;
    } catch (const std::exception&) {
        // A value not of its kind reads as the default, as the original profile reader did.
        return fallback;
    }
}

} // namespace

TPrinterRegistry::TPrinterRegistry(const QString& sectionName) : m_section(sectionName)
{
    TKELBIniFile* ini = ConfigIniFile();
    // Without a configuration file the members keep their initial values, which equal the
    // fallbacks below; change both together.
    if (ini == nullptr)
        return;
    m_name = ReadOr(*ini, m_section, QStringLiteral("Name"), vkText, QString()).toString();
    m_paperBin = ReadOr(*ini, m_section, QStringLiteral("PaperBin"), vkInteger, 0).toInt();
    m_copies = ReadOr(*ini, m_section, QStringLiteral("Copies"), vkInteger, 1).toInt();
    m_customerCopy = ReadOr(*ini, m_section, QStringLiteral("CustomerCopy"), vkBoolean, false).toBool();
    m_dl = ReadOr(*ini, m_section, QStringLiteral("DL"), vkInteger, 0).toInt();
}

QString TPrinterRegistry::SectionOfPurpose(int purpose)
{
    switch (purpose) {
    case 1:
        return QStringLiteral("KELB Registration Printer");
    case 2:
        return QStringLiteral("KELB Registration Printer 2");
    case 3:
        return QStringLiteral("KELB Forms Printer");
    case 4:
        return QStringLiteral("KELB Report Printer");
    // Callers must expect an empty name for a purpose outside 1 to 4.
    default:
        return {};
    }
}
