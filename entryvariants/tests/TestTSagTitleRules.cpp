// The salvage title's small rules: the brand pairs as stored and shown, the seller out of
// an inquiry's title owner, its city, state and zip, the contact person and the mailing
// type of the alternate address.

#include "TSagTitleRules.h"

#include <gtest/gtest.h>

using namespace TSagTitleRules;

namespace {

TEST(SagTitleRules, BrandPairsKeepExactlyTheChosenBrands)
{
    struct Case {
        const char* a;
        const char* b;
        const char* stored;
    };
    const Case pairs[] = {
        {"RPRB", "", "RPRB|"}, {"RPRB", "FLOOD", "RPRB|FLOOD"}, {"", "FLOOD", "|FLOOD"}, {"", "", ""},
    };
    for (const Case& c : pairs) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PrimaryBrandColumn(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), QString::fromLatin1(c.stored));
        // Both columns join alike: no bar of its own when both brands are empty.
        EXPECT_EQ(SecondaryBrandColumn(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), QString::fromLatin1(c.stored));
        // What was stored shows again as chosen.
        const TBrandPair shown = ShowBrandPair(QString::fromLatin1(c.stored));
        EXPECT_EQ(shown.first, QString::fromLatin1(c.a));
        EXPECT_EQ(shown.second, QString::fromLatin1(c.b));
    }
    // A value without a bar is the first brand alone; an old row's bar alone shows none.
    EXPECT_EQ(ShowBrandPair(QStringLiteral("PART")).first, QStringLiteral("PART"));
    EXPECT_EQ(ShowBrandPair(QStringLiteral("PART")).second, QString());
    EXPECT_EQ(ShowBrandPair(QStringLiteral("|")).first, QString());
    EXPECT_EQ(ShowBrandPair(QStringLiteral("|")).second, QString());
}

TEST(SagTitleRules, SellerNameOfTheTitleOwner)
{
    struct Case {
        const char* type;
        const char* text;
        const char* first;
        const char* middle;
        const char* last;
    };
    const QString fifty = QStringLiteral("ABCDEFGHIJ").repeated(5);
    const QByteArray company = (fifty + QStringLiteral("/FID")).toLatin1();
    const Case cases[] = {
        {"I", " JOHN QUINCY ADAMS SMITH /S12345678", "JOHN", "QUINCY ADAMS", "SMITH"},
        {"I", "JOHN SMITH/S1", "JOHN", "", "SMITH"},
        {"I", "JOHN Q SMITH/S1", "JOHN", "Q", "SMITH"},
        {"I", "SMITH/S1", "", "", "SMITH"},
        {"I", "A B C D E/S1", "A", "B C", "D E"},
        {"", "JANE DOE/S1", "JANE", "", "DOE"},
        // A name without a licence is the whole name (never wiped).
        {"I", "JANE DOE", "JANE", "", "DOE"},
        {"I", "DOE", "", "", "DOE"},
        {"C", "ACME SALVAGE INC/123456789", "", "", "ACME SALVAGE INC"},
        {"C", "ACME SALVAGE INC", "", "", "ACME SALVAGE INC"},
        {"C", company.constData(), "FGHIJ", "", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDE"},
        {"I", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TSellerName name = SellerNameOf(QString::fromLatin1(c.type), QString::fromLatin1(c.text));
        EXPECT_EQ(name.first, QString::fromLatin1(c.first));
        EXPECT_EQ(name.middle, QString::fromLatin1(c.middle));
        EXPECT_EQ(name.last, QString::fromLatin1(c.last));
    }
}

TEST(SagTitleRules, CityStateAndZipOfTheTitleOwner)
{
    struct Case {
        const char* text;
        const char* city;
        const char* state;
        const char* zip;
    };
    const Case cases[] = {
        {"BOSTON, MA 02110-1234", "BOSTON", "MA", "021101234"},
        {" NORTH ANDOVER,MA 01845 ", "NORTH ANDOVER", "MA", "01845"},
        {"NH 03101", "", "NH", "03101"},
        {"WORCESTER, MA", "WORCESTER", "MA", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TCityStateZip place = SplitCityStateZip(QString::fromLatin1(c.text));
        EXPECT_EQ(place.city, QString::fromLatin1(c.city));
        EXPECT_EQ(place.state, QString::fromLatin1(c.state));
        EXPECT_EQ(place.zip, QString::fromLatin1(c.zip));
    }
}

TEST(SagTitleRules, ContactPersonAndAlternateMailingType)
{
    EXPECT_EQ(ContactNameOf(QStringLiteral("MARY ANN LEE")).first, QStringLiteral("MARY"));
    EXPECT_EQ(ContactNameOf(QStringLiteral("MARY ANN LEE")).last, QStringLiteral("ANN LEE"));
    EXPECT_EQ(ContactNameOf(QStringLiteral("MARY")).first, QStringLiteral("MARY"));
    EXPECT_EQ(ContactNameOf(QStringLiteral("MARY")).last, QString());
    EXPECT_EQ(ContactNameOf(QString()).first, QString());

    const std::pair<const char*, const char*> types[] = {
        {"C", "INSDLR"}, {"L", "INSDLR"}, {"R", "INSDLR"}, {"I", "INS"}, {"S", "SLVYRD"}, {"", "SLVYRD"}, {"D", "SLVYRD"},
    };
    for (const auto& t : types)
        EXPECT_EQ(AltMailTypeFor(QString::fromLatin1(t.first)), QString::fromLatin1(t.second)) << t.first;
    // The renewal's duplicate title keeps the clerk's type for any other company.
    EXPECT_EQ(AltMailTypeFor(QStringLiteral("D"), QStringLiteral("OTHER")), QStringLiteral("OTHER"));
    EXPECT_EQ(AltMailTypeFor(QStringLiteral("R"), QStringLiteral("OTHER")), QStringLiteral("INSDLR"));
}

} // namespace
