// The rules of composing an order: the company's one open order, line checks and
// duplicates, the choice lists, and the ship-to contact with its checks.

#include "InvOrderTest.h"
#include "TestTables.h"

#include "TInvOrder.h"

#include <gtest/gtest.h>

// EnsureOpenOrder both finds and creates: the first call makes the order, the second must return
// the same id without adding a row.
TEST_F(InvOrderTest, OneOpenOrderPerCompanyAndDefaultLocation)
{
    TInvOrder order;
    int first = 0, second = 0;
    QString error;
    ASSERT_TRUE(order.EnsureOpenOrder(first, error));
    ASSERT_TRUE(order.EnsureOpenOrder(second, error));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Rows(Data(), "SELECT CompanyId||'/'||LocationId||'/'||Status FROM MAIOMST"), QStringList{"1/1/N"});

    // The open order from above still exists, yet the call fails, so the default location is
    // required even when there is nothing to create.
    ExecSql(Data(), "UPDATE MALOCATN SET DefaultLoc = 0");
    EXPECT_FALSE(order.EnsureOpenOrder(first, error));
    EXPECT_EQ(error, "Unable to Locate Default Location for Current Company");
}

TEST_F(InvOrderTest, OrderLineChecks)
{
    struct Case {
        const char* type;
        bool seriesEnabled;
        const char* series;
        const char* units;
        const char* error;
    };
    // LineError gives back one text, empty when the line is good. Empty, negative and non-numeric
    // units are all treated like zero, and the series is demanded only where the type has its
    // series list enabled.
    const Case cases[] = {
        {"PAN", false, "", "2", ""},
        {"DEC", true, "Y25", "1", ""},
        {"DEC", true, "", "1", "Series (Year) must be selected"},
        // The later error replaces the earlier.
        {"DEC", true, "", "0", "Number of units cannot be '0'"},
        {"PAN", false, "", "", "Number of units cannot be '0'"},
        {"PAN", false, "", "-3", "Number of units cannot be '0'"},
        {"PAN", false, "", "X", "Number of units cannot be '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.units);
        EXPECT_EQ(TInvOrder::LineError(c.type, c.seriesEnabled, c.series, c.units), QString::fromLatin1(c.error));
    }

    const int orderId = MakeOrder({"DEC/Y25:1", "TMS:2"});
    TInvOrder order;
    // A line is identified by type and series together, so DEC may appear once for each year but
    // TMS only once. The last argument is the DetailId of the line to leave out of the comparison;
    // 0 leaves out none.
    EXPECT_TRUE(order.IsDuplicateLine(orderId, "DEC", "Y25", 0));
    EXPECT_FALSE(order.IsDuplicateLine(orderId, "DEC", "Y26", 0));
    EXPECT_TRUE(order.IsDuplicateLine(orderId, "TMS", "TMS", 0));
    // A line being edited does not duplicate itself.
    const int tmsLine = Rows(Data(), "SELECT DetailId FROM MAIODTL WHERE IvTagType = 'TMS'").value(0).toInt();
    EXPECT_FALSE(order.IsDuplicateLine(orderId, "TMS", "TMS", tmsLine));
    // A line of another type than DEC carries its type as its series.
    EXPECT_EQ(Rows(Data(), "SELECT IvTagType||'/'||IvSeries FROM MAIODTL ORDER BY DetailId"),
              (QStringList{"DEC/Y25", "TMS/TMS"}));
    // Units times the pack size, 3 x 50 = 150. A pack size that is not a number gives 0 and no
    // error.
    EXPECT_EQ(TInvOrder::ComputeTotal("3", "50"), 150);
    EXPECT_EQ(TInvOrder::ComputeTotal("3", "Box"), 0);
}

TEST_F(InvOrderTest, ChoiceLists)
{
    const auto values = [](const QDate& day) {
        QStringList shown;
        for (const TInvOrderChoice& choice : TInvOrder::DecalSeriesList(day))
            shown << choice.display + "=" + choice.value;
        return shown;
    };
    // Up to the end of September the list holds the current year and the five after it. From
    // October 1 it is one entry longer, so both sides of that day are tested.
    EXPECT_EQ(values(QDate(2024, 9, 30)),
              (QStringList{"2024=Y24", "2025=Y25", "2026=Y26", "2027=Y27", "2028=Y28", "2029=Y29"}));
    EXPECT_EQ(values(QDate(2024, 10, 1)).size(), 7);
    // The value is Y and the year within its century written as a plain number: 2105 leaves 5,
    // which gives Y5 and not Y05.
    EXPECT_EQ(values(QDate(2105, 1, 1)).first(), "2105=Y5");

    TInvOrder order;
    QStringList types;
    // The full list is only searched for two entries, so further types do not break the test. The
    // list for true is compared whole, order included.
    for (const TInvOrderChoice& choice : order.TypeList(false))
        types << choice.value + "=" + choice.display;
    EXPECT_TRUE(types.contains("PAS=ELECTRIC VEHICLE"));
    EXPECT_TRUE(types.contains("PAN=PASSENGER NORMAL"));
    QStringList sleeves;
    for (const TInvOrderChoice& choice : order.TypeList(true))
        sleeves << choice.value;
    EXPECT_EQ(sleeves, (QStringList{"MTS", "TMS"}));
}

TEST_F(InvOrderTest, ShipToContactFromTheCompany)
{
    struct Case {
        const char* contact;
        const char* first;
        const char* last;
    };
    // A one-word contact fills the first name only: the last name stays.
    const Case cases[] = {{"JANE DOE", "JANE", "DOE"}, {"JANE Q DOE", "JANE", "Q DOE"}, {"MARY", "MARY", "Q DOE"}};
    // The cases share one address row and must run in this order: MARY has the last name Q DOE
    // only because the case before left it there. The contact is split at its first space, so JANE
    // Q DOE becomes JANE and Q DOE.
    TInvOrder order;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contact);
        ExecSql(Data(), "UPDATE MACOMPNY SET Contact = ? WHERE CompanyId = 1", {QString::fromLatin1(c.contact)});
        order.EnsureShipAddress(true);
        TInvShipAddress address;
        ASSERT_TRUE(order.LoadShipAddress(address));
        EXPECT_EQ(address.firstName, c.first);
        EXPECT_EQ(address.lastName, c.last);
        EXPECT_EQ(address.phone, "6175551234");
        EXPECT_EQ(address.street1 + "/" + address.city + "/" + address.state + "/" + address.zip, "1 MAIN ST/BOSTON/MA/02101");
        // Filling from the company brings no e-mail address, so that is the one field still
        // reported missing.
        EXPECT_EQ(TInvOrder::MissingShipFields(address), "Email Address");
    }
    // Without force an existing row is kept, its e-mail address included.
    CompleteShipAddress();
    // The changed contact shows which calls rewrite the row: without force MARY stays, with force
    // the name becomes OTHER while the e-mail address entered earlier survives.
    ExecSql(Data(), "UPDATE MACOMPNY SET Contact = 'OTHER PERSON'");
    order.EnsureShipAddress(false);
    TInvShipAddress kept;
    order.LoadShipAddress(kept);
    EXPECT_EQ(kept.firstName, "MARY");
    order.EnsureShipAddress(true);
    order.LoadShipAddress(kept);
    EXPECT_EQ(kept.firstName + "/" + kept.email, "OTHER/JANE.DOE@FIRSTMOTORS.COM");
    EXPECT_TRUE(Inv().HasShipContact());
}

TEST(InvOrderEmail, AddressChecks)
{
    struct Case {
        const char* address;
        bool valid;
    };
    // Accepted is one @ with text before it and a domain with exactly one dot and text after that
    // dot. Dots before the @ do not count, but FIRST.MOTORS.COM is refused for its second dot.
    const Case cases[] = {
        {"JANE.DOE@FIRST.COM", true}, {"@FIRST.COM", false},       {"JANE@FIRST.MOTORS.COM", false},
        {"JANE@FIRST.", false},       {"JANE@FIRSTCOM", false},    {"JANE@@FIRST.COM", false},
        {"JANE DOE@FIRST.COM", false}, {"J-D_1@FIRST.COM", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TInvOrder::IsValidEmailAddress(c.address), c.valid) << c.address;
    // This check sees a single key and not the address so far. A second @ therefore passes here
    // and is caught only by IsValidEmailAddress.
    for (const QChar key : QStringLiteral("!#$%^&*()[]{}'\";:<>,?`~+=|/\\ "))
        EXPECT_TRUE(TInvOrder::EmailKeyRefused(key)) << key.toLatin1();
    for (const QChar key : QStringLiteral("-.@_aZ9"))
        EXPECT_FALSE(TInvOrder::EmailKeyRefused(key)) << key.toLatin1();
}
