#pragma once
// The access codes of the day: two short numbers asked for before a few service
// operations. Each is worked out afresh at every check from today's month and day and
// the installation's secret (the setting AccessCodeSeed, shared by every station of the
// installation and made from the system's random source the first time a code is
// needed), so every station of one installation agrees on them, another installation
// has its own, and the year plays no part. The program never stores, shows, logs or
// sends a code; nor the secret.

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

// The code of its kind for the month and day of the date under the secret: 0 to 9999.
// Only the checks above (and their tests) call it.
int CodeOfDay(AccessCodeKind kind, const QDate& date, const QByteArray& secret);

// The installation secret as bytes, read from the settings; when the setting is empty a
// new one is made (256 random bits, hex) and stored, and what the file then holds is
// used, so stations that start together end up with the same one. The caller wipes the
// bytes when done. Needs Global.
QByteArray InstallationSecret();

} // namespace accesscodes
