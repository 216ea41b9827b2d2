#include "TSagTitleRules.h"

#include <QStringList>

namespace TSagTitleRules {

namespace {
const QChar kBar = QLatin1Char('|');
const QChar kBlank = QLatin1Char(' ');
constexpr int kBusinessNameWidth = 45;

QString JoinPair(const QString& first, const QString& second)
{
    if (first.isEmpty() && second.isEmpty())
        return QString();
    return first + kBar + second;
}

// The name part of a "name/licence" text.
QString NamePart(const QString& nameAndLicence)
{
    const QString text = nameAndLicence.trimmed();
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    return (slash < 0 ? text : text.left(slash)).trimmed();
}
} // namespace

QString PrimaryBrandColumn(const QString& primary, const QString& secondary1)
{
    return JoinPair(primary, secondary1);
}

QString SecondaryBrandColumn(const QString& secondary2, const QString& secondary3)
{
    return JoinPair(secondary2, secondary3);
}

TBrandPair ShowBrandPair(const QString& value)
{
    if (value.isEmpty())
        return {};
    const qsizetype bar = value.indexOf(kBar);
    if (bar < 0)
        return {value, QString()};
    return {value.left(bar), value.mid(bar + 1)};
}

TSellerName SellerNameOf(const QString& ownerType, const QString& nameAndLicence)
{
    const QString name = NamePart(nameAndLicence);
    TSellerName seller;
    if (ownerType == QLatin1String("C")) {
        seller.last = name.left(kBusinessNameWidth).trimmed();
        seller.first = name.mid(kBusinessNameWidth).trimmed();
        return seller;
    }
    const qsizetype blanks = name.count(kBlank);
    if (blanks == 0) {
        seller.last = name;
        return seller;
    }
    QString rest = name;
    const auto takeWord = [&rest]() {
        const qsizetype blank = rest.indexOf(kBlank);
        const QString word = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? QString() : rest.mid(blank + 1);
        return word.trimmed();
    };
    seller.first = takeWord();
    if (blanks >= 2)
        seller.middle = takeWord();
    if (blanks >= 3)
        seller.middle += kBlank + takeWord();
    seller.last = rest.trimmed();
    return seller;
}

TCityStateZip SplitCityStateZip(const QString& text)
{
    TCityStateZip result;
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return result;
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        result.city = rest.left(comma).trimmed();
        rest = rest.mid(comma + 1);
    }
    rest = rest.trimmed();
    const qsizetype blank = rest.indexOf(kBlank);
    result.state = blank < 0 ? rest : rest.left(blank);
    QString zip = blank < 0 ? QString() : rest.mid(blank + 1);
    const qsizetype dash = zip.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        zip.remove(dash, 1);
    result.zip = zip.trimmed();
    return result;
}

TContactName ContactNameOf(const QString& contact)
{
    const qsizetype blank = contact.indexOf(kBlank);
    if (blank < 0)
        return {contact, QString()};
    return {contact.left(blank), contact.mid(blank + 1)};
}

QString AltMailTypeFor(const QString& companyType, const QString& otherwise)
{
    if (companyType == QLatin1String("C") || companyType == QLatin1String("L") || companyType == QLatin1String("R"))
        return QStringLiteral("INSDLR");
    if (companyType == QLatin1String("I"))
        return QStringLiteral("INS");
    return otherwise;
}

} // namespace TSagTitleRules
