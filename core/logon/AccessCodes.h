#pragma once
// The access codes of the day: two short numbers asked for before a few service
// operations. Each is worked out afresh at every check from today's month and day and
// the maker's secret, so the year plays no part and every station of every installation
// agrees on them: the maker's support desk gives them out with the kelbaccesscode
// program. The secret is the setting AccessCodeSecret; the program ships one value for it
// (used whenever the setting is absent or empty), the same for every installation. The
// program never stores, shows, logs or sends a code; nor the secret.

#include <QByteArray>
#include <QDate>
#include <QString>

enum class AccessCodeKind {
    First, // the daily code (Purge, Default Location, the posting templates)
    Root,  // the second code (inventory New, the price page of System Maintenance)
};

// -1 when the text is empty, holds any character but "0" to "9", or does not convert to
// an integer; otherwise its value (leading zeros do not matter).
int AccessCodeValue(const QString& text);

// Accepted exactly when AccessCodeValue of the text is not -1 and equals the first code
// (CheckAccessCode) or the second code (CheckRootAccessCode) of Clock::Today().
void CheckAccessCode(const QString& text, bool& accepted);
void CheckRootAccessCode(const QString& text, bool& accepted);

namespace accesscodes {

// The name of the setting (section APPLICATION of MACONFIG.INI) that holds the secret.
QString SecretSettingName();

// The code of its kind for the month and day of the date under the secret: 0 to 9999.
int CodeOfDay(AccessCodeKind kind, const QDate& date, const QByteArray& secret);

// The secret as bytes for the setting's value: the shipped one when the value is empty.
// The caller wipes the bytes when done.
QByteArray SecretOf(const QString& settingValue);

// The secret of the settings (Global must exist), as SecretOf gives it. An older
// installation's AccessCodeSeed, made at random per installation, no support desk could
// ever know; it plays no part.
QByteArray MakerSecret();

// The code of its kind for the date under the secret of the settings.
int CodeOfDay(AccessCodeKind kind, const QDate& date);

} // namespace accesscodes
