// The VIN decoding the entry dialogs ask for: what a VIN tells by itself (check digit,
// model year, maker and vehicle type), and the value list the dialogs read by name.

#include "DataRootTest.h"
#include "FakeServices.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "services/VinSelfDecoder.h"

#include <gtest/gtest.h>

namespace {

class VinDecodingTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        ResetTestServices();
        Clock::SetFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    }
    void TearDown() override
    {
        ResetTestServices();
        DataRootTest::TearDown();
    }

    // All values of the last decode under the ten names, "name=value" for each present one.
    static QStringList Values()
    {
        QStringList present;
        for (const char* name : {"Type", "Body", "Make", "Year", "FullModel", "Fuel", "Price", "Cylinders",
                                 "Doors", "Wheels"}) {
            const QString value = VinServices().GetVinValue(QLatin1String(name));
            if (!value.isEmpty())
                present << QLatin1String(name) + QLatin1Char('=') + value;
        }
        return present;
    }
};

TEST_F(VinDecodingTest, AValidVinGivesItsYearMakerAndTypeAndAlwaysAPrice)
{
    struct Case {
        const char* vin;
        QStringList values;
    };
    const Case cases[] = {
        // Seventh character a letter: the 2010s cycle.
        {"1G1ZD5STXJF123456", {"Type=PS", "Make=CHEV", "Year=2018", "Price=0"}},
        {"KNAFX4A68F5123456", {"Type=PS", "Make=KIA", "Year=2015", "Price=0"}},
        {"5YJ3E1EA7PF123456", {"Type=PS", "Make=TSMR", "Year=2023", "Price=0"}},
        // Seventh character a digit: the 1980s cycle.
        {"JH2RC5003KM200000", {"Type=MC", "Make=HONM", "Year=1989", "Price=0"}},
        // A letter but a year past next year: one cycle back.
        {"1FTRX18W71NA12345", {"Type=TK", "Make=FORD", "Year=2001", "Price=0"}},
        {"4T1B11HK7YU123456", {"Type=PS", "Make=TOYT", "Year=2000", "Price=0"}},
        // A trailer is given the decoders' trailer code.
        {"1UYVS2536AU123456", {"Type=C", "Make=UTIL", "Year=1980", "Price=0"}},
        // No year code in the tenth place ("U"): no year.
        {"WBA3B1C53UF123456", {"Type=PS", "Make=BMW", "Price=0"}},
        // A maker the table does not know: year and price only (check digit "X").
        {"1M8GDM9AXKP042788", {"Year=1989", "Price=0"}},
        // Blanks around it and lower case do not matter.
        {" 1g1zd5stxjf123456 ", {"Type=PS", "Make=CHEV", "Year=2018", "Price=0"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VinServices().DecodeVin(QLatin1String(c.vin))) << c.vin;
        EXPECT_EQ(Values(), c.values) << c.vin;
    }
}

TEST_F(VinDecodingTest, AVinThatFailsTheCheckIsNotDecodedAndEmptiesTheLastValues)
{
    const char* refused[] = {
        "1G1ZD5ST1JF123456",   // wrong check digit
        "1G1ZD5STXJF12345",    // 16 characters
        "1G1ZD5STXJF1234567",  // 18 characters
        "1G1ZD5STXJF12345O",   // "O" is no VIN character
        "1G1ZD5STXJF12345!",
        "1G1ZD5STXJF12345\xc3\xa9",
        "",
    };
    for (const char* vin : refused) {
        ASSERT_TRUE(VinServices().DecodeVin(QStringLiteral("1G1ZD5STXJF123456")));
        EXPECT_FALSE(VinServices().DecodeVin(QString::fromUtf8(vin))) << vin;
        EXPECT_TRUE(Values().isEmpty()) << vin << ": " << Values().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(VinDecodingTest, ValuesAreFoundWithoutRegardToCaseAndAnAbsentNameIsEmpty)
{
    ASSERT_TRUE(VinServices().DecodeVin(QStringLiteral("1G1ZD5STXJF123456")));
    EXPECT_EQ(VinServices().GetVinValue(QStringLiteral("make")), QStringLiteral("CHEV"));
    EXPECT_EQ(VinServices().GetVinValue(QStringLiteral("YEAR")), QStringLiteral("2018"));
    EXPECT_TRUE(VinServices().GetVinValue(QStringLiteral("Body")).isEmpty());
    EXPECT_TRUE(VinServices().GetVinValue(QStringLiteral("Nonsense")).isEmpty());
    // The source decodes as the library decoder does.
    EXPECT_EQ(VinServices().PoweredByText(), QStringLiteral("VIN Explosion powered by Polk"));
    // A new decoding object keeps working.
    VinServices().CreateVinExplosion();
    EXPECT_TRUE(VinServices().DecodeVin(QStringLiteral("JH2RC5003KM200000")));
    EXPECT_EQ(VinServices().GetVinValue(QStringLiteral("Type")), QStringLiteral("MC"));
}

TEST(VinModelYear, TheSeventhCharacterPicksTheCycleAndNoYearLiesPastNextYear)
{
    struct Case {
        const char* vin;
        int currentYear;
        const char* year;
    };
    const Case cases[] = {
        {"XXXXXX1XXAXXXXXXX", 2026, "1980"},
        {"XXXXXXAXXAXXXXXXX", 2026, "2010"},
        {"XXXXXX1XX9XXXXXXX", 2026, "2009"},
        {"XXXXXXAXX9XXXXXXX", 2026, "2009"},  // 2039 lies ahead
        {"XXXXXXAXXTXXXXXXX", 2026, "2026"},
        {"XXXXXXAXXVXXXXXXX", 2026, "2027"},  // next year's models are sold now
        {"XXXXXXAXXWXXXXXXX", 2026, "1998"},
        {"XXXXXXAXXYXXXXXXX", 2026, "2000"},
        {"XXXXXXAXXYXXXXXXX", 2029, "2030"},
        {"XXXXXXAXXUXXXXXXX", 2026, ""},
        {"XXXXXXAXXZXXXXXXX", 2026, ""},
        {"XXXXXXAXX0XXXXXXX", 2026, ""},
        {"XXXXXXAXXIXXXXXXX", 2026, ""},
        {"XXXXXXAXXA", 2026, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VinModelYear(QLatin1String(c.vin), c.currentYear), QLatin1String(c.year))
            << c.vin << " in " << c.currentYear;
}

TEST(VinCheckDigit, KnownVinsPassAndEveryChangedCharacterIsCaught)
{
    for (const char* vin : {"1M8GDM9AXKP042788", "1HGCM82633A004352", "1G1ZD5STXJF123456"})
        EXPECT_TRUE(VinCheckDigitOk(QLatin1String(vin))) << vin;
    // A typing error in any weighted place changes the sum: changing one digit by one
    // changes it by the place's weight, which 11 never divides.
    const QString vin = QStringLiteral("1HGCM82633A004352");
    for (int i = 0; i < vin.size(); ++i) {
        if (i == 8 || !vin.at(i).isDigit())
            continue;
        QString changed = vin;
        changed[i] = QChar('0' + (vin.at(i).digitValue() + 1) % 10);
        EXPECT_FALSE(VinCheckDigitOk(changed)) << changed.toStdString();
    }
}

} // namespace
