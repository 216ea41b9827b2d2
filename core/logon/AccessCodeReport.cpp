/*
 * Turns the program's arguments into a day, fetches the secret from a data root's settings file
 * and formats both codes of that day as text. The caller must check the day before asking for the
 * report, and wipes the secret afterwards.
 */
#include "AccessCodeReport.h"

#include "AccessCodes.h"
#include "WipeSecret.h"
#include "session/Clock.h"
#include "settings/IniFile.h"

#include <QDir>

namespace {

// Codes are plain numbers from 0 to 9999, so 42 is printed as "0042".
QString FourDigits(int code)
{
    return QString::number(code).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QDate AccessCodeDayOf(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return Clock::Today();
    if (arguments.size() != 1)
        return QDate();
    const QString& text = arguments.first();
    // The first form that gives a real day wins; 02/30/2024 fails both and ends as an invalid
    // date.
    for (const QString& format : {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate day = QDate::fromString(text, format);
        if (day.isValid())
            return day;
    }
    return QDate();
}

QString AccessCodeReport(const QDate& day, const QByteArray& secret)
{
    const int first = accesscodes::CodeOfDay(AccessCodeKind::First, day, secret);
    const int root = accesscodes::CodeOfDay(AccessCodeKind::Root, day, secret);
    return QStringLiteral("Access codes of %1:\n").arg(day.toString(QStringLiteral("MM/dd/yyyy")))
         + QStringLiteral("  first code:  %1  (Purge, Default Location, the posting templates)\n").arg(FourDigits(first))
         + QStringLiteral("  second code: %1  (Inventory New, the Price / Trade Allowance page)\n").arg(FourDigits(root));
}

QByteArray AccessCodeSecretOfDataRoot(const QString& dataRoot)
{
    // Reads the file directly, so unlike MakerSecret it needs no Global.
    const IniFile settings(QDir(dataRoot).filePath(QStringLiteral("MACONFIG.INI")));
    // An absent setting becomes an empty text, which SecretOf answers with the shipped secret.
    QString stored = settings.Lookup(QStringLiteral("APPLICATION"), accesscodes::SecretSettingName()).value_or(QString());
    QByteArray secret = accesscodes::SecretOf(stored);
    WipeSecret(stored);
    return secret;
}

QString AccessCodeUsage()
{
    return QStringLiteral("usage: kelbaccesscode [MM/DD/YYYY | YYYY-MM-DD]  (without a date: today)");
}
