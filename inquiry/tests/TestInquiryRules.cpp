/*
 * Checks the text rules behind an inquiry: splitting owner and address texts, filling the shared
 * answer from a row, choosing a control number and finding the fault in a reply. Each test calls a
 * free function with literal input and compares what it returns or fills. Where a rule needs rows
 * or numbers already in use, the test hands it a lambda over a local container, so the test alone
 * decides what the rule sees.
 */
#include "InquiryRules.h"
#include "QStringPrinter.h"

#include "services/IInquiryServices.h"

#include <QHash>
#include <gtest/gtest.h>

TEST(InquiryRules, OwnerTextsSplitIntoNamesAndNumbers)
{
    struct Case {
        const char* text;
        bool company;
        const char* first;
        const char* middle;
        const char* last;
        const char* number;
    };
    // A person's first word is the first name and the last word the last name, with whatever lies
    // between as the middle name: "JOHN Q R DOE" gives "Q R". A text without a slash is all
    // number. Doubled and outer blanks leave no trace in the parts.
    const Case cases[] = {
        {"JOHN Q DOE/S12345678", false, "JOHN", "Q", "DOE", "S12345678"},
        {"JOHN DOE/S12345678", false, "JOHN", "", "DOE", "S12345678"},
        {"JOHN Q R DOE/S1", false, "JOHN", "Q R", "DOE", "S1"},
        {" JANE  ROE / S9 ", false, "JANE", "", "ROE", "S9"},
        {"S12345678", false, "", "", "", "S12345678"},
        {"ACME TOWING/04-1234567", true, "", "", "ACME TOWING", "04-1234567"},
        // 50 characters: 45 stay the last name, 5 become the first name.
        {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEVWXYZ/FID", true, "VWXYZ", "",
         "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDE", "FID"},
    };
    // The text is streamed into each check because all cases fail on the same lines otherwise.
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const TInquiryOwnerName owner = c.company ? SplitCompanyNameAndFID(text) : SplitPersonNameAndDL(text);
        EXPECT_EQ(owner.firstName, QString::fromLatin1(c.first)) << c.text;
        EXPECT_EQ(owner.middleName, QString::fromLatin1(c.middle)) << c.text;
        EXPECT_EQ(owner.lastName, QString::fromLatin1(c.last)) << c.text;
        EXPECT_EQ(owner.number, QString::fromLatin1(c.number)) << c.text;
    }
}

TEST(InquiryRules, CityStateAndZipComeApartAtTheCommaAndTheBlank)
{
    // The nine digits lose their hyphen: "02118-1000" becomes "021181000".
    const TCityStateZip nine = SplitCityStateZip(QStringLiteral("BOSTON, MA 02118-1000"));
    EXPECT_EQ(nine.city, "BOSTON");
    EXPECT_EQ(nine.state, "MA");
    EXPECT_EQ(nine.zip, "021181000");
    // No blank follows this comma, and the blank inside the city stays, so the city ends at the
    // comma and not at the first blank.
    const TCityStateZip five = SplitCityStateZip(QStringLiteral("NEW BEDFORD,MA 02740"));
    EXPECT_EQ(five.city, "NEW BEDFORD");
    EXPECT_EQ(five.state, "MA");
    EXPECT_EQ(five.zip, "02740");
    const TCityStateZip none = SplitCityStateZip(QStringLiteral("   "));
    EXPECT_TRUE(none.city.isEmpty() && none.state.isEmpty() && none.zip.isEmpty());
}

TEST(InquiryRules, AnAnswerHoldsTheValuesOfItsOwnRowOnly)
{
    // The demo's second vehicle was inquired before its first.
    TVehicleInquiryAnswer answer;
    // These values stand for what an earlier vehicle left behind; the fill has to replace or empty
    // those that come from the row.
    answer.fuelType = QStringLiteral("D/");
    answer.colors = QStringLiteral("WT/");
    answer.plateItems = QStringLiteral("2BE27/PAN/");
    answer.reinstatementFee = QStringLiteral("2500");
    const QHash<QString, QString> row = {
        {QStringLiteral("S4AddressC1"), QStringLiteral("FORD/FUSION/4D")},
        {QStringLiteral("S4AddressB1"), QStringLiteral("2015")},
        {QStringLiteral("S4EntityKeyB2"), QStringLiteral("BK")},
        {QStringLiteral("S4AddressD1"), QStringLiteral("1AB10")},
        {QStringLiteral("S4AddresState1"), QStringLiteral("PAN")},
        {QStringLiteral("S4TitleNumber"), QStringLiteral("BT1")},
        {QStringLiteral("S5OwnerNameAndDL"), QStringLiteral("A B/S1 ")},
    };
    // A column missing from the hash reads as an empty string, so the fuel type left above must
    // disappear instead of surviving into this answer.
    FillInquiryAnswer(answer, [&row](const char* column) { return row.value(QString::fromLatin1(column)); });
    EXPECT_EQ(answer.makeModelYear, "FORD/FUSION/4D/2015/");
    EXPECT_EQ(answer.makeModelBody, "FORD/FUSION/4D/");
    EXPECT_EQ(answer.modelYear, "2015/");
    EXPECT_EQ(answer.colors, "BK/");                // the one colour is the first
    EXPECT_EQ(answer.fuelType, "");                 // its column is empty: none
    EXPECT_EQ(answer.plateItems, "1AB10/PAN/");
    EXPECT_EQ(answer.plateAndType, "1AB10/BT1/");
    EXPECT_EQ(answer.titleNumber, "BT1/");
    EXPECT_EQ(answer.ownerNameAndDL, "A B/S1");     // a single value: no "/" added
    EXPECT_EQ(answer.reinstatementFee, "2500");     // not this fill's
}

TEST(InquiryRules, ATakenControlNumberGetsTheFirstFreeVariant)
{
    // The lambda holds the list by reference, so numbers added later in the test count as used at
    // the next call.
    QStringList taken = {QStringLiteral("C2400001")};
    const auto used = [&taken](const QString& control) { return taken.contains(control); };
    EXPECT_EQ(FreeInquiryControl(QStringLiteral("C2400002"), used), "C2400002");
    // Only the last character varies: "C2400001" is taken, so its 1 gives way to A.
    EXPECT_EQ(FreeInquiryControl(QStringLiteral("C2400001"), used), "C240000A");
    for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        taken << QStringLiteral("C240000") + c;
    // With the letters used up the digits follow, starting at 0.
    EXPECT_EQ(FreeInquiryControl(QStringLiteral("C2400001"), used), "C2400000");
    for (const QChar c : QStringLiteral("0123456789"))
        taken << QStringLiteral("C240000") + c;
    // All 36 variants are taken now, and the rule reports that with an empty string.
    EXPECT_EQ(FreeInquiryControl(QStringLiteral("C2400001"), used), "");
}

TEST(InquiryRules, RepliesThatCannotBeDecodedAreNamed)
{
    struct Case {
        QByteArray reply;
        const char* fault;  // a word of the fault, or "" for none
    };
    // The literal with \x01 is split in two because a hex escape swallows following hex digits,
    // and b is one.
    const Case cases[] = {
        {"MA02$KELB0001$$DEMO$$TINQ$0^RI$$$$1FA^C1^^^^^^%", ""},
        {"MA02$KELB0001$$DEMO$$TINQ$0^RI$$$$1FA^C1", "cut short"},
        {"", "empty"},
        {QByteArray("MA02$0^a^b^c^d^e^f^g^h^i^%"), "more sections"},
        {QByteArray("MA02$0^caf\x81^%"), "Windows-1252"},
        {QByteArray("MA02$0^a\x01" "b^%"), "Windows-1252"},
        {QByteArray("MA02$0^caf\xe9^%"), ""},  // an accented letter is Windows-1252 text
    };
    for (const Case& c : cases) {
        const QString fault = InquiryReplyFault(c.reply);
        // An empty expected word needs its own branch: every string contains the empty string, so
        // the other check would pass on any fault.
        if (*c.fault == '\0')
            EXPECT_TRUE(fault.isEmpty()) << c.reply.toStdString() << " " << fault.toStdString();
        else
            EXPECT_TRUE(fault.contains(QString::fromLatin1(c.fault))) << c.reply.toStdString() << " " << fault.toStdString();
    }
}
