#pragma once
// The registry of the workstation, kept as a small INI file "KELB/registry.ini" in the
// user's configuration folder (QStandardPaths::GenericConfigLocation, which follows
// XDG_CONFIG_HOME). A key path such as "HKEY_LOCAL_MACHINE\Software\KELB\kelbpellox" is a
// section name; a value is an integer when written "dword:" followed by eight hexadecimal
// digits, else a text (stored in double quotes). A key exists while its section does.

#include "IniFile.h"

#include <QString>

class RegistryStandIn {
public:
    // rootKey: the root every key path is taken under.
    explicit RegistryStandIn(const QString& rootKey = QStringLiteral("HKEY_LOCAL_MACHINE"));

    // The file that holds the stand-in registry.
    static QString FileName();

    // key: a path under the root, with or without a leading backslash. True when the key
    // exists; values can then be read.
    bool OpenKeyReadOnly(const QString& key);
    // Opens the key for reading and changing; a missing key is created (by its first
    // value) when canCreate is set, else the open fails.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();

    bool ValueExists(const QString& name) const;
    // A text value is converted (EConvertError when it cannot be); a missing value
    // raises RegistryError.
    int ReadInteger(const QString& name) const;
    // Non-zero integer is true.
    bool ReadBool(const QString& name) const;
    // A missing value reads as an empty text; an integer value raises RegistryError.
    QString ReadString(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    // False when the value did not exist.
    bool DeleteValue(const QString& name);

private:
    void RequireOpen(bool forWriting) const;

    QString m_rootKey;
    IniFile m_file;
    QString m_section;
    bool m_open = false;
    bool m_writable = false;
};
