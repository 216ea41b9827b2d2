/*
 * Takes the host's texts apart and judges its replies, without touching a table or keeping state
 * between calls. The split functions cut owner and address texts at fixed separators, and
 * FillInquiryAnswer turns the columns of a decoded row into the values of the answer.
 * FreeInquiryControl asks its callback which control numbers are taken. InquiryReplyFault looks at
 * the raw bytes, so it belongs before the decoding. Parts that a text lacks come back empty.
 */
#include "InquiryRules.h"

#include "services/IInquiryServices.h"

#include <QStringList>

#include <utility>

namespace {

// The name before the first "/" and the number after it, both trimmed; without "/" the
// whole text is the number.
void SplitAtSlash(const QString& text, QString& name, QString& number)
{
    const QString trimmed = text.trimmed();
    // The first slash counts, so further ones stay in the number: "A B/12/3" gives the name "A B"
    // and the number "12/3".
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        name.clear();
        number = trimmed;
        return;
    }
    name = trimmed.left(slash).trimmed();
    number = trimmed.mid(slash + 1).trimmed();
}

// Cuts the text up to and including its first blank off the front; that piece (without
// the blank) is answered. No blank: nothing is cut and the answer is empty.
QString TakeWord(QString& rest)
{
    // Two blanks in a row make the next call answer an empty word, as the second blank then stands
    // at the front.
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QString();
    const QString word = rest.left(blank);
    rest = rest.mid(blank + 1);
    return word.trimmed();
}

// The column's text followed by "/", or empty when the column is empty.
QString Item(const InquiryColumnReader& column, const char* name)
{
    const QString value = column(name).trimmed();
    return value.isEmpty() ? QString() : value + QLatin1Char('/');
}

// Replaces the value with the item when the item is not empty.
void Replace(QString& value, const QString& item)
{
    if (!item.isEmpty())
        value = item;
}

} // namespace

TInquiryOwnerName SplitPersonNameAndDL(const QString& text)
{
    TInquiryOwnerName owner;
    QString name;
    SplitAtSlash(text, name, owner.number);
    // Counted before a word is taken, because TakeWord shortens rest. "MARY ANN LEE SMITH/S1" has
    // three blanks: MARY is the first name, ANN LEE the middle name and SMITH the last. With no
    // blank the first name stays empty and the whole name becomes the last name.
    const qsizetype blanks = name.count(QLatin1Char(' '));
    QString rest = name;
    owner.firstName = TakeWord(rest);
    if (blanks >= 2)
        owner.middleName = TakeWord(rest);
    if (blanks >= 3) {
        // Empty where the blanks are doubled; without the check below the middle name would gain a
        // trailing blank.
        const QString more = TakeWord(rest);
        if (!more.isEmpty())
            owner.middleName += QLatin1Char(' ') + more;
    }
    owner.lastName = rest.trimmed();
    return owner;
}

TInquiryOwnerName SplitCompanyNameAndFID(const QString& text)
{
    TInquiryOwnerName owner;
    QString name;
    SplitAtSlash(text, name, owner.number);
    constexpr int LastNameWidth = 45;
    // A name of 50 characters leaves 45 here and 5 in the first name; with 45 or fewer the first
    // name is empty.
    owner.lastName = name.left(LastNameWidth);
    owner.firstName = name.mid(LastNameWidth);
    return owner;
}

TCityStateZip SplitCityStateZip(const QString& text)
{
    TCityStateZip parts;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return parts;
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    parts.city = (comma < 0 ? trimmed : trimmed.left(comma)).trimmed();
    // Without a comma the whole text is the city, and state and zip stay empty.
    QString rest = comma < 0 ? QString() : trimmed.mid(comma + 1).trimmed();
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    parts.state = blank < 0 ? rest : rest.left(blank);
    QString zip = blank < 0 ? QString() : rest.mid(blank + 1);
    // "BOSTON, MA 02134-1234" ends as BOSTON, MA and 021341234.
    zip.remove(QLatin1Char('-'));
    parts.zip = zip.trimmed();
    return parts;
}

void FillInquiryAnswer(TVehicleInquiryAnswer& a, const InquiryColumnReader& column)
{
    // Each answer starts empty: a colour, an owner or a plate of the vehicle inquired
    // before must not pass for this one's.
    TVehicleInquiryAnswer fresh;
    // These four values do not come from the row, so they are carried over before the assignment
    // wipes the old answer.
    fresh.ready = a.ready;
    fresh.reinstatementFee = std::move(a.reinstatementFee);
    fresh.reinstatementList = std::move(a.reinstatementList);
    fresh.readyForReinstatement = std::move(a.readyForReinstatement);
    a = std::move(fresh);

    // Both texts feed several values below. Where a value is built from more than one column, the
    // later ones are appended; an empty column adds nothing, not even its slash.
    const QString addressC1 = Item(column, "S4AddressC1");
    const QString addressB1 = Item(column, "S4AddressB1");
    Replace(a.makeModelYear, addressC1);
    a.makeModelYear += addressB1;
    Replace(a.vehicleType, Item(column, "S4SafetyInspectDate"));
    Replace(a.modelYear, addressB1);
    Replace(a.cylinders, Item(column, "S4EntityLocKeyB2"));
    Replace(a.makeModelBody, addressC1);
    Replace(a.fuelType, Item(column, "S4BusinessName2"));
    Replace(a.ownerZip, Item(column, "S4AddressA1"));
    Replace(a.titleNumber, Item(column, "S4TitleNumber"));
    Replace(a.titleType, Item(column, "S6InsurancePolicyNumber"));
    Replace(a.titleIssueDate, Item(column, "S4DateTitleEstablished"));
    a.colors += Item(column, "S4EntityKeyB2");
    Replace(a.grossWeight, Item(column, "S4AddresState2"));
    Replace(a.transmission, Item(column, "S4EntityLocKeyB1"));
    Replace(a.ownershipItems, Item(column, "S5OwnershipRights"));
    Replace(a.doors, Item(column, "S4EntityLocKeyA2"));
    const QString plate = Item(column, "S4AddressD1");
    Replace(a.plateItems, plate);
    a.plateItems += Item(column, "S4AddresState1") + Item(column, "S2PlatetypeColor");
    Replace(a.plateAndType, plate);
    a.plateAndType += Item(column, "S4TitleNumber");
    // The last three values are kept without the closing slash that Item adds.
    Replace(a.ownerNameAndDL, column("S5OwnerNameAndDL").trimmed());
    Replace(a.lienEntityKey, column("S4AddressA2").trimmed());
    Replace(a.registrationKey, column("S6Status4thLienHolder").trimmed());
}

QString FreeInquiryControl(const QString& control, const std::function<bool(const QString&)>& used)
{
    if (!used(control))
        return control;
    // With 12345678 taken, the candidates run from 1234567A through 1234567Z and 12345670 to
    // 12345679, 36 in all.
    const QString stem = control.left(7);
    for (const QChar suffix : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        const QString candidate = stem + suffix;
        if (!used(candidate))
            return candidate;
    }
    return QString();
}

QString InquiryReplyFault(const QByteArray& reply)
{
    QByteArray record = reply;
    while (record.endsWith('\0') || record.endsWith(' '))
        record.chop(1);
    if (record.isEmpty())
        return QStringLiteral("The host's reply is empty.");
    // "A^B%" passes, padded or not; "A%B%" is refused although it ends in "%".
    if (!record.endsWith('%') || record.count('%') != 1)
        return QStringLiteral("The host's reply is cut short.");
    if (record.count('^') > InquiryReplySections)
        return QStringLiteral("The host's reply has more sections than an inquiry answer.");
    // Bytes Windows-1252 leaves undefined, and control characters other than blanks.
    for (const char c : record) {
        // Plain char may be signed, and 0x81 would then compare as a negative number. A tab
        // passes; a line feed or a zero byte inside the record does not.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D
            || (byte < 0x20 && byte != '\t'))
            return QStringLiteral("The host's reply is not Windows-1252 text.");
    }
    return QString();
}
