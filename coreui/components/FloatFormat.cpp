/*
 * Turns a Currency value into display text by a picture format. FormatCurrency splits the format
 * into sections, picks one by the value's sign and passes on the value without its sign.
 * ApplySection finds the number part, reads the digit rules from it and sets the finished number
 * between the literal texts on either side.
 */
#include "FloatFormat.h"

#include <QStringList>

namespace {

// Splits at ";" outside quotes.
QStringList Sections(const QString& format)
{
    QStringList sections;
    QString current;
    // Null outside quotes, otherwise the quote that opened the text. Only the same character
    // closes it, so the other kind can stand inside.
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // The quotes stay in, because ApplySection must still tell quoted text from
            // placeholders.
            current += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // Added even when empty, so there is at least one section and sections[0] exists for any
    // format.
    sections << current;
    return sections;
}

bool IsPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Literal text with its quotes removed.
QString Literal(const QString& text)
{
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

QString Group(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes where the digits left are a multiple of three: in "26000" at i = 2, giving
        // "26,000".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// One section applied to a value that is not negative.
QString ApplySection(const QString& section, Currency value)
{
    // Find the number part: from the first to the last placeholder outside quotes.
    int first = -1;
    // For "$,0.00" first becomes 1 and last 5, so the number part is ",0.00" and "$" is literal
    // text.
    int last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (IsPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Without a placeholder the value does not appear at all, only the section's text.
    if (first < 0)
        return Literal(section);

    const QString number = section.mid(first, last - first + 1);
    int intZeros = 0;
    int decZeros = 0;
    int decHashes = 0;
    bool thousands = false;
    bool afterPoint = false;
    for (QChar c : number) {
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                thousands = true;
        } else if (c == QLatin1Char('0')) {
            afterPoint ? ++decZeros : ++intZeros;
        } else if (c == QLatin1Char('#')) {
            if (afterPoint)
                ++decHashes;
        }
    }
    // Both kinds of placeholder count, up to four decimals: "0.0#" asks for two.
    const int decimals = qMin(decZeros + decHashes, 4);
    const QString plain = value.ToString(decimals); // digits, "." and decimals
    QString whole = plain.section(QLatin1Char('.'), 0, 0);
    QString fraction = plain.contains(QLatin1Char('.')) ? plain.section(QLatin1Char('.'), 1, 1) : QString();
    // Cuts only the zeros that "#" makes optional: with "0.0#", 2.50 shows as "2.5" and 2.00 as
    // "2.0".
    while (fraction.size() > decZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With "#.00" a half shows as ".50".
    if (whole == QStringLiteral("0") && intZeros == 0)
        whole.clear();
    // Must come before grouping, so that the added zeros are grouped too: "0,000" turns 12 into
    // "0012" and then "0,012".
    while (whole.size() < intZeros)
        whole.prepend(QLatin1Char('0'));
    if (thousands)
        whole = Group(whole);
    QString out = whole;
    // The point is written only with decimals behind it: "0.##" shows 3 as "3".
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return Literal(section.left(first)) + out + Literal(section.mid(last + 1));
}

} // namespace

QString FormatCurrency(const QString& format, Currency value)
{
    if (format.isEmpty())
        return value.ToString();
    const QStringList sections = Sections(format);
    const Currency zero;
    if (value < zero) {
        const Currency magnitude = -value;
        // No minus is added here; the section's own characters, such as brackets, have to mark the
        // value as negative.
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return ApplySection(sections[1], magnitude);
        const QString shown = ApplySection(sections[0], magnitude);
        // A value that rounds to zero shows no sign.
        bool allZero = true;
        for (QChar c : shown)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        // With "0.00", -0.001 shows as "0.00" but -0.01 as "-0.01".
        return allZero ? shown : QStringLiteral("-") + shown;
    }
    // Tested on the value before rounding: 0.001 takes the first section even if it shows as
    // "0.00".
    if (value == zero && sections.size() >= 3 && !sections[2].isEmpty())
        return ApplySection(sections[2], value);
    return ApplySection(sections[0], value);
}
