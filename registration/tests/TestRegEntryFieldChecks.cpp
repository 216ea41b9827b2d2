// The entry dialog's field value checks: the refusals the entry controller shows, and the
// exit checks that ask the clerk (scripted answers) and write the row. Today is 15 May
// 2024 (the fixture's clock).

#include "ValidationTest.h"

#include "RegEntryFieldChecks.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/PromptService.h"

#include <QDate>

#include <optional>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// A null QString compares equal to an empty one, so this stands for "accepted" whichever of the
// two a check returns.
const QString NoError;

} // namespace

class RegEntryFieldChecksTest : public ValidationTest {
protected:
    // The base set-up runs first, since the settings are created on the context it provides. The
    // text source ignores both of its arguments, so every lookup through it gives the same text.
    void SetUp() override
    {
        ValidationTest::SetUp();
        Context().CreateSettings().SetProductTextSource([](int, int) { return QStringLiteral("MA0417"); });
    }

    // One exit check on a fresh row: the answer queued for its question (none when no
    // question is expected), what it answers, the questions and boxes shown, one column.
    struct ExitCase {
        const char* name;
        Values given;
        // With nullopt nothing is queued, so such a case expects either no box at all or a box
        // that only informs, such as the limit refusals.
        std::optional<int> answer;
        bool expectedKeep;
        // Compared as a whole list and in order, so an extra, missing or swapped box fails the
        // case.
        QStringList expectedTexts;
        const char* column;
        // Compared as text: "0" is a value that was reset by the check, "" a column that holds
        // nothing.
        const char* expectedValue;
    };

    // The check is called without arguments, so the callers' lambdas capture the fixture and read
    // m_regt when they run. That matters because NewRegt makes a row for each case, and a
    // reference to the row taken before the loop would not follow it.
    template <typename Check>
    void RunExitCases(const QList<ExitCase>& cases, Check check)
    {
        for (const ExitCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Has to come before the check runs: Texts() is compared whole, and a box left from
            // the previous case would be counted in this one.
            m_prompts->Clear();
            if (c.answer)
                m_prompts->QueueAnswer(*c.answer);
            NewRegt(c.given);
            EXPECT_EQ(check(), c.expectedKeep);
            EXPECT_EQ(m_prompts->Texts(), c.expectedTexts);
            // Read after the check, so it proves both sides: a refused value was replaced in the
            // row, and an accepted one was left exactly as given.
            EXPECT_EQ(Text(QString::fromLatin1(c.column)), QString::fromLatin1(c.expectedValue));
            // Gives up the edited row before the next case makes its own. The expectations above
            // do not stop the loop, so this also runs after a failed case.
            m_regt->Cancel();
        }
    }

};

// Both rules are tried on the day itself and the days beside it, where a wrong comparison would
// show. 15 May passes both, 16 May fails both, and 14 May fails only the issue date, which allows
// no day but today. A null date passes both, so an empty date field gives no refusal.
TEST_F(RegEntryFieldChecksTest, DatesAgainstToday)
{
    EXPECT_EQ(FutureDateError(QDate(2024, 5, 16)), "Date cannot be in the future.");
    EXPECT_EQ(FutureDateError(QDate(2024, 5, 15)), NoError);
    EXPECT_EQ(FutureDateError(QDate(2020, 1, 1)), NoError);
    EXPECT_EQ(FutureDateError(QDate()), NoError);

    EXPECT_EQ(IssueDateError(QDate(2024, 5, 15)), NoError);
    EXPECT_EQ(IssueDateError(QDate(2024, 5, 14)), "Entered date must equal today's date.");
    EXPECT_EQ(IssueDateError(QDate(2024, 5, 16)), "Entered date must equal today's date.");
    EXPECT_EQ(IssueDateError(QDate()), NoError);
}

TEST_F(RegEntryFieldChecksTest, LicencesAndLienCodes)
{
    const QString duplicate = QStringLiteral("A duplicate drivers license has been entered.");
    EXPECT_EQ(DuplicateLicenceError(QStringLiteral("S123"), QStringLiteral("S123")), duplicate);
    EXPECT_EQ(DuplicateLicenceError(QStringLiteral("S123"), QStringLiteral("S124")), NoError);
    // Two empty licences are equal as strings but must not count as duplicates; otherwise each
    // registration without licence numbers would be refused.
    EXPECT_EQ(DuplicateLicenceError(QString(), QString()), NoError);
    EXPECT_EQ(DuplicateLicenceError(QStringLiteral("S123"), QString()), NoError);

    const QString invalid =
        QStringLiteral("Invalid lien code. Must be 6 characters long and first character must be 'C' or 'I'.");
    // The eight characters of "C1234567" pass while the five of "C1234" do not, and the first
    // letter is compared with its case, so "c12345" is refused. An empty code is accepted.
    const QList<std::pair<QString, QString>> codes = {
        {"C12345", NoError}, {"I12345", NoError}, {"C1234567", NoError}, {"", NoError},
        {"C1234", invalid},  {"X12345", invalid}, {"c12345", invalid},
    };
    // The code is added to the failure message because the loop sets no trace; without it a
    // failure would not tell which entry it came from.
    for (const auto& [code, expected] : codes)
        EXPECT_EQ(LienCodeError(code), expected) << code.toStdString();
}

TEST_F(RegEntryFieldChecksTest, GrossWeightRange)
{
    const QString range = QStringLiteral(
        "Gross weight must be greater than or equal to 1000 lbs and less than or equal to 999,999 lbs.");
    // The trailer bound is exclusive: 100 is refused and 101 passes.
    const QString trailer = QStringLiteral("Gross weight must be greater than 100 lbs for trailers.");
    struct WeightCase {
        const char* weight;
        const char* body;
        const char* vehTypeValue;
        QString expected;
    };
    // The body is looked at before the vehicle type: 50 on a "TV" body of type "C" breaks both
    // rules, yet gets the trailer text. For other bodies the range binds type "C" with both ends
    // included, so 999 and 1000000 are refused while 1000 and 999999 pass. Type "P" at 999 passes,
    // and so does an empty weight, even on a trailer body.
    const QList<WeightCase> cases = {
        {"100", "TL", "", trailer},     {"101", "TL", "", NoError},    {"50", "TV", "C", trailer},
        {"999", "4D", "C", range},      {"1000", "4D", "C", NoError},  {"999999", "4D", "C", NoError},
        {"1000000", "4D", "C", range},  {"999", "4D", "P", NoError},   {"", "TL", "C", NoError},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + " " + c.body + " " + c.vehTypeValue);
        EXPECT_EQ(GrossWeightRangeError(QString::fromLatin1(c.weight), QString::fromLatin1(c.body),
                                        QString::fromLatin1(c.vehTypeValue)),
                  c.expected);
    }
}

TEST_F(RegEntryFieldChecksTest, GrossWeightLimit)
{
    Global->SetLimitGrossWgt(true);
    // The setting is stored times one hundred while the weight is compared and shown in whole
    // pounds, hence 26000 in the box text below.
    Global->SetGrossWeightLimit(2600000); // hundredths: 26000 lbs
    const QString box = QStringLiteral("Your Gross Weight: 26001 exceeds the maximum limit: 26000.\r\nPlease adjust "
                                       "the Gross Weight limit in \"Tools-System-General-Options\" to continue.");
    struct LimitCase {
        const char* name;
        const char* weight;
        const char* vehTypeValue;
        bool expectedKeep;
    };
    // The limit itself is allowed, so 26000 passes and 26001 is the first weight refused. Type "P"
    // passes at the same 26001, which shows that the limit depends on the vehicle type.
    const QList<LimitCase> cases = {
        {"at the limit", "26000", "C", true},
        {"above the limit", "26001", "C", false},
        {"above the limit, another vehicle type", "26001", "P", true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        // The weight is put in the row as well as passed to the check, because a refusal must be
        // seen to empty the column. The vehicle type is passed as an argument only.
        NewRegt({{"VehGrossWeight", c.weight}});
        EXPECT_EQ(CheckGrossWeightLimit(*m_regt, QString::fromLatin1(c.weight), QString::fromLatin1(c.vehTypeValue)),
                  c.expectedKeep);
        EXPECT_EQ(m_prompts->Texts(), c.expectedKeep ? QStringList() : QStringList{box});
        // A refused weight leaves the column empty, unlike a refused odometer or price, which
        // becomes 0.
        EXPECT_EQ(Text(QStringLiteral("VehGrossWeight")), c.expectedKeep ? QString::fromLatin1(c.weight) : QString());
        m_regt->Cancel();
    }

    // The limit of 26000 stays set and only the switch goes off, so 99999 passing shows that the
    // switch alone decides whether the limit applies.
    Global->SetLimitGrossWgt(false);
    m_prompts->Clear();
    NewRegt({{"VehGrossWeight", "99999"}});
    EXPECT_TRUE(CheckGrossWeightLimit(*m_regt, QStringLiteral("99999"), QStringLiteral("C")));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    m_regt->Cancel();
}

TEST_F(RegEntryFieldChecksTest, OdometerOfANewVehicle)
{
    const QStringList question = {QStringLiteral("Vehicle odometer is greater than 1,000. OK to continue?")};
    // The question starts above 1000, so 1000 passes silently and 1001 asks. Yes keeps the value;
    // No writes "0" and makes the check return false. Text that is not a number brings no question
    // and is not turned into 0.
    RunExitCases(
        {
            {"new vehicle at 1000", {{"VehNewUsed", "N"}, {"VehOdometer", "1000"}}, std::nullopt, true, {},
             "VehOdometer", "1000"},
            {"new vehicle at 1001 kept", {{"VehNewUsed", "N"}, {"VehOdometer", "1001"}}, mrYes, true, question,
             "VehOdometer", "1001"},
            {"new vehicle at 1001 refused", {{"VehNewUsed", "N"}, {"VehOdometer", "1001"}}, mrNo, false, question,
             "VehOdometer", "0"},
            {"used vehicle", {{"VehNewUsed", "U"}, {"VehOdometer", "50000"}}, std::nullopt, true, {}, "VehOdometer",
             "50000"},
            {"no odometer", {{"VehNewUsed", "N"}}, std::nullopt, true, {}, "VehOdometer", ""},
            {"odometer not a number", {{"VehNewUsed", "N"}, {"VehOdometer", "ABC"}}, std::nullopt, true, {},
             "VehOdometer", "ABC"},
        },
        [this] { return CheckOdometer(*m_regt); });
}

TEST_F(RegEntryFieldChecksTest, PriceAroundTheDecodedPrice)
{
    // Ignores the VIN it is given, so the range stays 5000 either side of 20000 whatever the row
    // holds.
    const auto decodes20000 = [](const QString&) { return 20000; };
    const QStringList range = {
        QStringLiteral("Vehicle purchase price is outside the range of 15000 - 25000. OK to continue?")};
    const Values newVehicle = {{"VehVIN", "1HGCM82633A004352"}, {"VehNewUsed", "N"}};
    // Both ends belong to the range: 15000 and 25000 pass, 14999 and 25001 ask. The prices 40000
    // and 999 would also break the new vehicle bounds of $35,000 and $1,000, but only the range
    // question appears, so a decoded price replaces those bounds.
    RunExitCases(
        {
            {"upper end passes", newVehicle + Values{{"VehSalesPrice", "25000"}}, std::nullopt, true, {},
             "VehSalesPrice", "25000"},
            {"above the range asks", newVehicle + Values{{"VehSalesPrice", "25001"}}, mrYes, true, range,
             "VehSalesPrice", "25001"},
            {"below the range asks", newVehicle + Values{{"VehSalesPrice", "14999"}}, mrYes, true, range,
             "VehSalesPrice", "14999"},
            {"lower end passes", newVehicle + Values{{"VehSalesPrice", "15000"}}, std::nullopt, true, {},
             "VehSalesPrice", "15000"},
            {"refused price becomes 0", newVehicle + Values{{"VehSalesPrice", "40000"}}, mrNo, false, range,
             "VehSalesPrice", "0"},
            {"the $1,000 question is not asked beside a decoded price",
             newVehicle + Values{{"VehSalesPrice", "999"}}, mrYes, true, range, "VehSalesPrice", "999"},
        },
        [this, decodes20000] { return CheckVehiclePrice(*m_regt, decodes20000); });
}

TEST_F(RegEntryFieldChecksTest, PriceBoundsOfANewVehicleWithoutDecodedPrice)
{
    const QStringList above = {QStringLiteral("Vehicle purchase price is greater than $35,000. OK to continue?")};
    const QStringList below = {QStringLiteral("Vehicle purchase price is less than $1,000. OK to continue?")};
    // A decoder result of 0 means that no price is known. The last case of the list has a VIN, so
    // the decoder has something to work on, and the $35,000 question must still come.
    const auto noPrice = [](const QString&) { return 0; };
    // If 99999 were taken as a real price, 999 would bring the range question. Expecting the
    // $1,000 question instead proves that this result is dropped.
    const auto priceOutOfReach = [](const QString&) { return 99999; };
    RunExitCases(
        {
            {"35000 passes", {{"VehNewUsed", "N"}, {"VehSalesPrice", "35000"}}, std::nullopt, true, {},
             "VehSalesPrice", "35000"},
            {"35001 asks", {{"VehNewUsed", "N"}, {"VehSalesPrice", "35001"}}, mrYes, true, above, "VehSalesPrice",
             "35001"},
            {"35001 refused", {{"VehNewUsed", "N"}, {"VehSalesPrice", "35001"}}, mrNo, false, above,
             "VehSalesPrice", "0"},
            {"999 asks", {{"VehNewUsed", "N"}, {"VehSalesPrice", "999"}}, mrYes, true, below, "VehSalesPrice",
             "999"},
            {"1000 passes", {{"VehNewUsed", "N"}, {"VehSalesPrice", "1000"}}, std::nullopt, true, {},
             "VehSalesPrice", "1000"},
            {"used vehicle is not bounded", {{"VehNewUsed", "U"}, {"VehSalesPrice", "99000"}}, std::nullopt, true,
             {}, "VehSalesPrice", "99000"},
            {"zero price is not bounded", {{"VehNewUsed", "N"}, {"VehSalesPrice", "0"}}, std::nullopt, true, {},
             "VehSalesPrice", "0"},
            {"a VIN the decoder prices at 0", {{"VehVIN", "1HGCM82633A004352"}, {"VehNewUsed", "N"},
             {"VehSalesPrice", "35001"}}, mrYes, true, above, "VehSalesPrice", "35001"},
        },
        [this, noPrice] { return CheckVehiclePrice(*m_regt, noPrice); });

    RunExitCases({{"a decoded 99999 is no price", {{"VehVIN", "1HGCM82633A004352"}, {"VehNewUsed", "N"},
                   {"VehSalesPrice", "999"}}, mrYes, true, below, "VehSalesPrice", "999"}},
                 [this, priceOutOfReach] { return CheckVehiclePrice(*m_regt, priceOutOfReach); });
    // A default-constructed TDecodedPrice stands for having no decoder. The check must cope with
    // it even when the row has a VIN, and use the new vehicle bounds.
    RunExitCases({{"no decoder", {{"VehVIN", "1HGCM82633A004352"}, {"VehNewUsed", "N"}, {"VehSalesPrice", "999"}},
                   mrYes, true, below, "VehSalesPrice", "999"}},
                 [this] { return CheckVehiclePrice(*m_regt, TDecodedPrice()); });
}

TEST_F(RegEntryFieldChecksTest, PriceLimitOfTheInstallation)
{
    Global->SetLimitPrice(true);
    Global->SetPriceLimit(5000000); // hundredths: $50,000
    const QStringList box = {QStringLiteral("The Price you entered: 50001 exceeds the maximum limit: 50000.\r\nPlease "
                                            "adjust the Price limit in \"Tools-System-General-Options\" to continue.")};
    const QStringList above = {QStringLiteral("Vehicle purchase price is greater than $35,000. OK to continue?")};
    // The order of the two checks matters. For a new vehicle at 50001 the $35,000 question comes
    // first; after Yes the limit box follows and sets the price to 0. After No the price is
    // already 0, so the limit box must not appear as a second message. The used vehicle skips the
    // question and meets the limit directly.
    RunExitCases(
        {
            {"at the limit", {{"VehNewUsed", "U"}, {"VehSalesPrice", "50000"}}, std::nullopt, true, {},
             "VehSalesPrice", "50000"},
            {"above the limit", {{"VehNewUsed", "U"}, {"VehSalesPrice", "50001"}}, std::nullopt, false, box,
             "VehSalesPrice", "0"},
            {"new vehicle accepted above $35,000 still meets the limit",
             {{"VehNewUsed", "N"}, {"VehSalesPrice", "50001"}}, mrYes, false, above + box, "VehSalesPrice", "0"},
            {"new vehicle refused above $35,000 is not limited again",
             {{"VehNewUsed", "N"}, {"VehSalesPrice", "50001"}}, mrNo, false, above, "VehSalesPrice", "0"},
        },
        [this] { return CheckVehiclePrice(*m_regt, TDecodedPrice()); });

    // The limit of 50000 is still set, so 90000 passes only because the switch is off. A used
    // vehicle keeps the $35,000 question out of the way.
    Global->SetLimitPrice(false);
    RunExitCases({{"limit off", {{"VehNewUsed", "U"}, {"VehSalesPrice", "90000"}}, std::nullopt, true, {},
                   "VehSalesPrice", "90000"}},
                 [this] { return CheckVehiclePrice(*m_regt, TDecodedPrice()); });
}
