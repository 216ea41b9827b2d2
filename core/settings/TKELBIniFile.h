#pragma once
// The typed settings files: the program's own INI file and the shared MACONFIG.INI of
// the data root. Values of MACONFIG.INI that an older installation kept in the registry
// are moved into the file the first time they are read.

#include "IniFile.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// Kinds of settings file.
enum TKELBIniKind {
    ikProgramIni = 0, // the program's own INI file in the program folder
    ikConfigIni = 1,  // MACONFIG.INI in the data root, shared by the stations
};

// Kinds of value; the value travels as a QVariant of the type named.
enum TKELBValueKind {
    vkInteger = 0,  // int
    vkBoolean = 1,  // bool, stored "1" / "0"
    vkText = 2,     // QString, stored as it is
    vkFloat = 3,    // double
    vkFloat4 = 4,   // double, the same as vkFloat
    vkDate = 5,     // QDate
    vkTime = 6,     // QTime
    vkDateTime = 7, // QDateTime
};

class TKELBIniFile {
public:
    // Takes its folders from KELBApplication (which must exist).
    explicit TKELBIniFile(int kind);

    int Kind() const { return m_kind; }
    const QString& FileName() const { return m_ini.FileName(); }
    // "\Software\KELB\" + the program file's name without extension (MACONFIG.INI only).
    const QString& ProgramKey() const { return m_programKey; }

    // section: "APPLICATION" when empty. On MACONFIG.INI a value still in the registry
    // (RegistryValueExists) is read from there, written into the file and then deleted
    // from the registry; otherwise the file's value. A missing key gives defaultValue as
    // it is (an invalid QVariant stays invalid); so does an empty value of any kind but
    // text. A text of the wrong form raises EConvertError naming the setting, its section
    // and the file (BadSettingText).
    void ReadValue(const QString& key, int kind, const QVariant& defaultValue, const QString& section,
                   QVariant& value);
    QVariant ReadValue(const QString& key, int kind, const QVariant& defaultValue, const QString& section = QString());
    // Several values of one section, each as ReadValue gives it, the file read once for
    // all those not still in the registry.
    struct Setting {
        QString key;
        int kind;
        QVariant defaultValue;
    };
    std::vector<QVariant> ReadValues(const std::vector<Setting>& settings, const QString& section = QString());
    // section: "APPLICATION" when empty. The file is on disk when this returns.
    void WriteValue(const QString& key, const QVariant& value, int kind, const QString& section = QString());

    // The registry key is the program's key for an empty section, else a key named like
    // the section directly under HKEY_LOCAL_MACHINE. Always false for the program's file.
    bool RegistryValueExists(const QString& key, const QString& section);
    // MACONFIG.INI: in the registry under the program's key or in the file; the program's
    // file: in the file. An empty section means "APPLICATION".
    bool ValueExists(const QString& section, const QString& key);
    bool SectionExists(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    IniFile& Ini() { return m_ini; }
    // The message for a setting of this file that cannot be used: names the key, the
    // section, the file and the problem, and says what to do.
    QString BadSettingText(const QString& key, const QString& section, const QString& problem) const;

private:
    QString RegistryKeyOf(const QString& section) const;
    // A value found in the registry, written into the file and then deleted from the
    // registry.
    QVariant MoveFromRegistry(const QString& key, int kind, const QString& section);
    // The value of the file's text as ReadValue gives it (text: nothing when missing).
    QVariant FileValue(const QString& key, int kind, const QVariant& defaultValue, const QString& section,
                       const std::optional<QString>& text) const;

    int m_kind;
    IniFile m_ini;
    QString m_programKey;
};

// The shared instances, created on first use.
TKELBIniFile* ProgramIniFile();
TKELBIniFile* ConfigIniFile();
// Frees both; the next use creates them again (at program end, when the data root
// changes, and between tests).
void FreeIniFiles();
