#pragma once
// Exceptions of the settings files. They pass to the caller; the application's
// exception handler reports them. A stored text that cannot be read as the type asked
// for raises the program's conversion error, EConvertError (db/ConvertError.h).

#include "env/ConvertError.h"

#include <QString>
#include <stdexcept>

class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The file could not be read, locked or written (the file on disk is left as it was).
class IniFileError : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// A registry stand-in key or value could not be opened, read or changed.
class RegistryError : public SettingsError {
public:
    using SettingsError::SettingsError;
};
