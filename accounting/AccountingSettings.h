#pragma once
// The installation's settings of the accounting interface, in MACONFIG.INI section
// AcctgIntrfc: the QJV vendor's product server (its name and password), which a new
// QJV settings row takes over, and the DMS kind of a company (section Defaults, key
// AcctIntrfcType<CompanyId>). The product-server password is kept enciphered with the
// installation's field cipher; the shipped default applies until one is stored.

#include "TdmdAI.h"

#include <QString>

namespace accounting {

inline constexpr char kSettingsSection[] = "AcctgIntrfc";

// The product server the installation's settings name (the password deciphered).
AiInstallation ReadAiInstallation();
// Stores the product server; the password enciphered (the field cipher is required).
void WriteAiInstallation(const AiInstallation& installation);

// "QJV", "ZZ" or what else the company's setting holds (empty when none).
QString ReadInterfaceKind(int companyId);

} // namespace accounting
