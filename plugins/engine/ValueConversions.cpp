/*
 * Turns the text of one record value into the text to be stored, chosen by a type letter, and maps
 * a DMS code to its stamped form. The functions keep no state but two constant tables built at
 * first use. Amounts that cannot be read as numbers are handed back unchanged instead of being
 * reported.
 */
#include "ValueConversions.h"

#include "env/TextUtils.h"

#include <QHash>

namespace kelbplugin {

namespace {

QString Cents(double amount)
{
    return QString::number(amount, 'f', 2);
}

// The implied-cents rule shared by both amount conversions: "5" gives "0.05", "12" gives "0.12",
// "123" gives "1.23". Longer values are split as text and not parsed, so leading zeros stay:
// "00012345" gives "000123.45".
QString ShortOrPointed(const QString& value)
{
    if (value.size() < 3) {
        bool ok = false;
        const double cents = value.toDouble(&ok);
        return ok ? Cents(cents / 100.0) : value;
    }
    return value.left(value.size() - 2) + QLatin1Char('.') + value.right(2);
}

} // namespace

const QString& StrippedPunctuation()
{
    // "&" stays: a company's name holds it ("SMITH & SONS"), as the entry dialogs let the
    // clerk type it.
    static const QString characters = QStringLiteral("!@#$%^*()[]{}'\";:<>,.?`~-_+=|/\\");
    return characters;
}

QString ConvertAmount(const QString& value)
{
    if (value.isEmpty())
        return value;
    // A written point means whole units, not cents, so nothing is divided: "12.5" gives "12.50".
    // Blanks around the number are ignored, but a value that does not parse keeps them.
    if (value.contains(QLatin1Char('.'))) {
        bool ok = false;
        const double amount = value.trimmed().toDouble(&ok);
        return ok ? Cents(amount) : value;
    }
    return ShortOrPointed(value);
}

QString ConvertAmountNoPoint(const QString& value)
{
    // A value that already holds its decimal point is an amount as it stands: a second
    // point would make it unreadable ("12.50" must not become "12..50").
    if (value.isEmpty() || value.contains(QLatin1Char('.')))
        return value;
    return ShortOrPointed(value);
}

// Blanks are not in the set and stay: "O'Brien, Jr." gives "OBRIEN JR".
QString CleanText(const QString& value)
{
    return StripChars(value.toUpper(), StrippedPunctuation());
}

QString ConvertDashedDate(const QString& value)
{
    if (value.isEmpty())
        return value;
    if (value == QLatin1String("0000-00-00"))
        return QString();
    // The parts are taken by position: "2024-03-07" gives "03/07/2024".
    return QStringLiteral("%1/%2/%3").arg(value.mid(5, 2), value.mid(8, 2), value.left(4));
}

QString ConvertValue(const QString& value, QChar letter)
{
    if (value.isEmpty())
        return value;
    // The comparison is case-sensitive, which is why "s" falls through to the unchanged value.
    if (letter == QLatin1Char('A'))
        return ConvertAmount(value);
    if (letter == QLatin1Char('S'))
        return CleanText(value);
    return value;
}

QString DMSCodeFor(const QString& code)
{
    static const QHash<QString, QString> known = {
        {QStringLiteral("QJV"), QStringLiteral("QJVC")}, {QStringLiteral("ZJR"), QStringLiteral("ZJRC")},
        {QStringLiteral("VQX"), QStringLiteral("VQXC")}, {QStringLiteral("LZQ"), QStringLiteral("LZQC")},
        {QStringLiteral("OJX"), QStringLiteral("OJXC")}, {QStringLiteral("TQZ"), QStringLiteral("TQZC")},
        {QStringLiteral("UXJ"), QStringLiteral("UXJC")}, {QStringLiteral("DQJ"), QStringLiteral("DQJC")},
        {QStringLiteral("XRZ"), QStringLiteral("XRZC")}, {QStringLiteral("PJQ"), QStringLiteral("PJQC")},
        {QStringLiteral("HXQ"), QStringLiteral("HXQC")}, {QStringLiteral("JQW"), QStringLiteral("JQWC")},
        {QStringLiteral("GNX"), QStringLiteral("GNXC")}, {QStringLiteral("XLS"), QStringLiteral("XLSC")},
        {QStringLiteral("XPJ"), QStringLiteral("XPJD")},
    };
    // Tested before the lookup, whose fallback would otherwise turn an empty code into "OTRC".
    if (code.isEmpty())
        return QString();
    return known.value(code.toUpper(), QStringLiteral("OTRC"));
}

} // namespace kelbplugin
