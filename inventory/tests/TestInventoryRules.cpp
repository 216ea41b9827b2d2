// The rules of the inventory that need no tables: serial masks and their stepping, plate
// types and the month-series order, item statuses and history actions.

#include "InventoryTest.h"

#include "InvPlateTypes.h"
#include "InvSerialMasks.h"
#include "InvStatusRules.h"

#include <gtest/gtest.h>

namespace {

// Feeds tables of inputs to the mask, plate type and status functions and compares what comes
// back, so a new rule is usually covered by adding a row. The mask tests build on each other:
// matching a serial yields a mask info text, the mask with its month digit, a colon and the order
// of positions, and stepping a serial takes that text as input. Expected values are literals and
// are not computed, so they do not follow a change in the rules. Only the plate method test uses
// the fixture, because it changes a global setting.
QList<InvSerialMask> Masks(std::initializer_list<const char*> masks)
{
    QList<InvSerialMask> list;
    for (const char* m : masks) {
        const QString text = QString::fromLatin1(m);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // Text after the first colon is the row's own increment order, so USnnaa:4365 gives the
        // mask USnnaa and the order 4365. Without a colon the order stays empty and the default
        // one is expected in the result.
        list.append({colon < 0 ? text : text.left(colon), colon < 0 ? QString() : text.mid(colon + 1)});
    }
    return list;
}

} // namespace

// Every character of the serial has to fit its position and the lengths have to agree. Masks are
// tried in list order, and the first that fits supplies the mask info.
TEST(SerialMasks, MatchTakesTheFirstMaskThatAcceptsEveryPosition)
{
    struct Case {
        std::initializer_list<const char*> masks;
        const char* serial;
        int month;
        const char* maskInfo; // null: refused
    };
    // In the mask ##naa only the first # takes the month digit. With month 3 it becomes 3#naa, the
    // second # then stands for itself, and the serial must be 3#1AB. The order 543 names the
    // positions that step, counted from 1 at the left and starting with the rightmost.
    const Case cases[] = {
        {{"nnnaa"}, "123AB", 0, "nnnaa:54321"},
        {{"#nnaa"}, "512AB", 5, "5nnaa:5432"},
        {{"#nnaa"}, "512AB", 4, nullptr},
        // October (10) and any number outside 1-9 put 0 in place of #.
        {{"#nnaa"}, "012AB", 10, "0nnaa:5432"},
        {{"#nnaa"}, "512AB", 10, nullptr},
        {{"##naa"}, "3#1AB", 3, "3#naa:543"},
        // [ takes 1-9 only.
        {{"[nnnn"}, "11234", 0, "[nnnn:54321"},
        {{"[nnnn"}, "01234", 0, nullptr},
        // x leaves out I, O, Q and U; c takes any letter but does not step.
        {{"xxxnn"}, "ABC12", 0, "xxxnn:54321"},
        {{"xxxnn"}, "AIC12", 0, nullptr},
        {{"xxxnn"}, "AUC12", 0, nullptr},
        {{"cnnn"}, "Q123", 0, "cnnn:432"},
        {{"cnnn"}, "1123", 0, nullptr},
        // Other characters stand for themselves.
        {{"USnnn"}, "US174", 0, "USnnn:543"},
        {{"USnnn"}, "UT174", 0, nullptr},
        // Letters are upper case.
        {{"nnnaa"}, "123ab", 0, nullptr},
        // The row's own increment order is kept.
        {{"USnnaa:4365"}, "US12AB", 0, "USnnaa:4365"},
        // The first mask (in the order of the rows) that fits wins.
        {{"nnnnn", "nnnaa"}, "12345", 0, "nnnnn:54321"},
        {{"nnnaa", "nnnnn"}, "12345", 0, "nnnnn:54321"},
        // A serial shorter or longer than every mask is refused, whatever the order.
        {{"nnnaa", "#nnaa", "USnnn"}, "12AB", 1, nullptr},
        {{"USnnn", "#nnaa", "nnnaa"}, "12AB", 1, nullptr},
        {{"nnnaa", "#nnaa", "USnnn"}, "1234AB", 1, nullptr},
        {{"USnnn", "#nnaa", "nnnaa"}, "1234AB", 1, nullptr},
        {{}, "123AB", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // A refused serial must leave the caller's text alone, and this value makes any write
        // visible.
        QString maskInfo = QStringLiteral("untouched");
        const bool matched = InvMatchSerialMask(Masks(c.masks), QString::fromLatin1(c.serial), c.month, maskInfo);
        EXPECT_EQ(matched, c.maskInfo != nullptr);
        EXPECT_EQ(maskInfo, c.maskInfo ? QString::fromLatin1(c.maskInfo) : QStringLiteral("untouched"));
    }
}

// The default order lists the stepping positions from right to left. In #nnaa position 1 is the
// month and never steps, which leaves 5432; in USnnn the two fixed letters drop out and 543
// remains. With ten positions the list starts with a two-digit 10.
TEST(SerialMasks, DefaultOrderAndMonthDigit)
{
    const std::pair<const char*, const char*> orders[] = {
        {"nnnaa", "54321"}, {"#nnaa", "5432"}, {"USnnn", "543"}, {"[nnnn", "54321"},
        {"ccnnn", "543"},   {"xxxnn", "54321"}, {"", ""},        {"nnnnnnnnnn", "10987654321"},
    };
    for (const auto& [mask, order] : orders)
        EXPECT_EQ(InvDefaultIncOrder(QString::fromLatin1(mask)), QString::fromLatin1(order)) << mask;

    // Months 1 to 9 give their own digit and anything else gives 0, so October, November and
    // December cannot be told apart by it.
    const std::pair<int, char> digits[] = {{1, '1'}, {5, '5'}, {9, '9'}, {0, '0'}, {10, '0'}, {12, '0'}, {-1, '0'}};
    for (const auto& [month, digit] : digits)
        EXPECT_EQ(InvMonthDigit(month), QLatin1Char(digit)) << month;
    EXPECT_EQ(InvApplyMonthDigit(QStringLiteral("#nnaa"), 7), QStringLiteral("7nnaa"));
    EXPECT_EQ(InvApplyMonthDigit(QStringLiteral("nnnaa"), 7), QStringLiteral("nnnaa"));
}

// The order says which position steps first and where a carry goes next. With 54321, 129ZZ turns
// both letters back to A, carries into the 9, which becomes 0, and then into the 2, giving 130AA.
// With 4365, US99AZ steps both digits before the letters and becomes US00BA.
TEST(SerialMasks, IncrementStepsLikeAnOdometerAndSkipsTheSerialsNeverIssued)
{
    struct Case {
        const char* serial;
        int steps;
        const char* maskInfo;
        const char* expected; // "" : cannot be stepped
    };
    // A skipped serial does not use up a step: US174 plus 2 passes over US175 and ends at US177.
    // An empty result means the carry ran past the last position, while no mask info or a step
    // count of zero or less returns the serial unchanged, so callers must tell the two apart.
    const Case cases[] = {
        {"123AA", 1, "nnnaa:54321", "123AB"},
        {"123AZ", 1, "nnnaa:54321", "123BA"},
        {"129ZZ", 1, "nnnaa:54321", "130AA"},
        {"123AA", 27, "nnnaa:54321", "123BB"},
        // Past the last position of the order there is no next serial.
        {"999ZZ", 1, "nnnaa:54321", ""},
        // A [ position never holds 0: 9 steps back to 1 with a carry.
        {"09", 1, "n[:21", "11"},
        {"01", 1, "n[:21", "02"},
        {"19999", 1, "[nnnn:54321", "20000"},
        {"99999", 1, "[nnnn:54321", ""},
        // x steps over I, O, Q and U.
        {"AAAH", 1, "xxxx:4321", "AAAJ"},
        {"AAAN", 1, "xxxx:4321", "AAAP"},
        {"AAAZ", 1, "xxxx:4321", "AABA"},
        // A fixed position ends the carry without a change.
        {"9A", 1, "nc:12", "0A"},
        {"9A", 1, "nc:21", "9A"},
        // A character outside the alphabet becomes its first, without carry.
        {"1234?", 1, "nnnnn:54321", "12340"},
        // Only the positions of the order step, in its order.
        {"US19AZ", 1, "USnnaa:4365", "US20AZ"},
        {"US99AZ", 1, "USnnaa:4365", "US00BA"},
        // The skipped serials are stepped over.
        {"US174", 1, "USnnn:543", "US176"},
        {"US174", 2, "USnnn:543", "US177"},
        {"US910", 1, "USnnn:543", "US912"},
        {"US10AA", 1, "USnnaa:4365", "US12AA"},
        // Position 10 is written "10".
        {"0000000009", 1, "nnnnnnnnnn:10987654321", "0000000010"},
        {"0000000099", 1, "nnnnnnnnnn:10987654321", "0000000100"},
        // Nothing to step: no mask info, no steps.
        {"123AA", 1, "", "123AA"},
        {"123AA", 0, "nnnaa:54321", "123AA"},
        {"123AA", -3, "nnnaa:54321", "123AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.serial) + " + " + std::to_string(c.steps) + " " + c.maskInfo);
        EXPECT_EQ(InvIncrementSerial(QString::fromLatin1(c.serial), c.steps, QString::fromLatin1(c.maskInfo)),
                  QString::fromLatin1(c.expected));
    }
}

// The skip test compares the whole text exactly: lower case or a trailing blank makes it an
// ordinary serial.
TEST(SerialMasks, SkippedSerialsAndCounts)
{
    for (const char* s : {"US175", "US911", "US11AA", "US93AA", "US77AA"})
        EXPECT_TRUE(InvIsSkippedSerial(QString::fromLatin1(s))) << s;
    for (const char* s : {"US176", "US174", "us175", "US175 ", ""})
        EXPECT_FALSE(InvIsSkippedSerial(QString::fromLatin1(s))) << s;

    // Negative numbers are accepted, so a caller that needs a count of zero or more has to check
    // that itself. The 99 is the starting value and shows that refused text leaves the variable as
    // it was.
    const std::tuple<const char*, bool, int> counts[] = {{"12", true, 12}, {"0", true, 0}, {"-3", true, -3},
                                                         {"1a", false, 99}, {"", false, 99}, {"1.5", false, 99}};
    for (const auto& [text, ok, value] : counts) {
        int count = 99;
        EXPECT_EQ(InvParseCount(QString::fromLatin1(text), count), ok) << text;
        EXPECT_EQ(count, value) << text;
    }
}

// Follows each plate type to its letter and from the letter to type, series and name. The letter
// is often not taken from the start of the code, and many letters share the type PAS and differ
// only in the series. Lookup is case-sensitive, so pan has no letter.
TEST(PlateTypes, EachPlateTypeHasItsLetterTypeSeriesAndName)
{
    struct Case {
        const char* plateType;
        char letter; // 0: none
        const char* type;
        const char* series;
        const char* name;
    };
    const Case cases[] = {
        {"PAN", 'P', "PAN", "PAN", "Passenger Normal Plate"},
        {"CON", 'C', "CON", "CON", "Commercial Normal plate"},
        {"PBV", 'B', "PAS", "PBV", "Blackstone Valley plate"},
        {"PCI", 'I', "PAS", "PCI", "Cape and Island plate"},
        {"PCL", 'H', "PAS", "PCL", "Choose Life plate"},
        {"PFW", 'F', "PAS", "PFW", "Fish and Wildlife plate"},
        {"PTC", 'T', "PAS", "PTC", "Tender Care plate"},
        {"PRT", 'W', "PAS", "PRT", "Right Whale plate"},
        {"PUS", 'U', "PAS", "PUS", "United We Stand plate"},
        {"PEV", 'E', "PAS", "PEV", "Electric Vehicle plate"},
        {"PBR", 'R', "PAS", "PBR", "Bruins plate"},
        {"PRS", 'X', "PAS", "PRS", "Red Sox plate"},
        {"PNE", 'N', "PAS", "PNE", "New England Patriots plate"},
        {"TRN", 'L', "TRN", "TRN", "Trailer plate"},
        {"MCN", 'M', "MCN", "MCN", "Motorcycle plate"},
        {"LVN", 'V', "LVN", "LVN", "Livery plate"},
        {"DEC", 'D', "DEC", "2026", ""},
        {"COR", 0, "", "", ""},
        {"", 0, "", "", ""},
        {"pan", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plateType);
        const QChar letter = InvPlateTypeLetter(QString::fromLatin1(c.plateType));
        EXPECT_EQ(letter, c.letter ? QChar(QLatin1Char(c.letter)) : QChar());
        // Types without a letter stop here, because the lookup by letter does not refuse an
        // unknown one: it falls back to PAS, as the check after the loop shows.
        if (!c.letter)
            continue;
        QString type, series;
        // The year matters for decals, whose series is the year itself; the other letters in the
        // table return a fixed series.
        InvTypeAndSeriesForLetter(letter, 2026, type, series);
        EXPECT_EQ(type, QString::fromLatin1(c.type));
        EXPECT_EQ(series, QString::fromLatin1(c.series));
        EXPECT_EQ(InvPlateNameForLetter(letter), QString::fromLatin1(c.name));
    }
    QString type, series;
    InvTypeAndSeriesForLetter(QLatin1Char('Z'), 2026, type, series);
    EXPECT_EQ(type + '/' + series, QStringLiteral("PAS/PAS"));
}

// Each order is ten month digits counted down with a wrap from 0 to 9. January to November start
// two below the month, so March starts at 1 and January, wrapping, at 9. December does not go on
// to 0 but starts at 9 like November.
TEST(PlateTypes, MonthSeriesOrderForEveryMonth)
{
    const char* passenger[12] = {"9876543210", "0987654321", "1098765432", "2109876543",
                                 "3210987654", "4321098765", "5432109876", "6543210987",
                                 "7654321098", "8765432109", "9876543210", "9876543210"};
    const char* commercial[12] = {"9876543210", "0987654321", "1098765432", "2109876543",
                                  "3210987654", "4321098765", "5432109876", "6543210987",
                                  "7654321098", "8765432109", "9876543210", "10 987654321"};
    // The value 10 is written with a blank after it, so that it cannot be read as a 1 followed by
    // a 0.
    auto text = [](const QList<int>& order) {
        QString s;
        for (int v : order)
            s += v == 10 ? QStringLiteral("10 ") : QString::number(v);
        return s;
    };
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(text(InvMonthSeriesOrder(QLatin1Char('P'), month)), QString::fromLatin1(passenger[month - 1]));
        EXPECT_EQ(text(InvMonthSeriesOrder(QLatin1Char('B'), month)), QString::fromLatin1(passenger[month - 1]));
        // Commercial plates count from the month itself: in December 10 down to 1.
        EXPECT_EQ(text(InvMonthSeriesOrder(QLatin1Char('C'), month)), QString::fromLatin1(commercial[month - 1]));
    }
}

// Tries every new status against every current one. Issued and reserved items may only keep their
// status, and no other item can be made issued or reserved this way; the remaining five can change
// freely among themselves.
TEST(ItemStatuses, WhichChangesTheClerkMayMake)
{
    const char* statuses = "AIRDMST";
    // new status -> the current statuses it may follow
    const std::pair<const char*, const char*> rules[] = {
        {"A", "ADMST"}, {"D", "ADMST"}, {"M", "ADMST"}, {"S", "ADMST"}, {"T", "ADMST"},
        {"I", "I"},     {"R", "R"},     {"X", ""},      {"", ""},
    };
    for (const auto& [newStatus, allowed] : rules) {
        for (const char* c = statuses; *c; ++c) {
            // The braces are needed: with round brackets the line would declare a function named
            // current instead of a string.
            const QString current(QLatin1Char{*c});
            EXPECT_EQ(InvCanChangeStatus(QString::fromLatin1(newStatus), current),
                      QString::fromLatin1(allowed).contains(current))
                << newStatus << " after " << *c;
        }
    }
    // The first letter of the new status decides.
    EXPECT_TRUE(InvCanChangeStatus(QStringLiteral("Damaged"), QStringLiteral("A")));
}

// The old status matters only when the new one is A: from M or S the item was found, from R it was
// returned, from anything else it was added. Action codes are not status codes: status M gives
// action L and status T gives V, while action T means returned.
TEST(ItemStatuses, HistoryActionOfEachChangeAndItsText)
{
    struct Case {
        const char* oldStatus;
        const char* newStatus;
        const char* action;
        const char* text;
    };
    const Case cases[] = {
        {"M", "A", "F", "Found"},   {"S", "A", "F", "Found"},    {"R", "A", "T", "Returned"},
        {"D", "A", "A", "Added"},   {"T", "A", "A", "Added"},    {"", "A", "A", "Added"},
        {"A", "D", "D", "Damaged"}, {"R", "I", "I", "Issued"},   {"A", "M", "L", "Lost"},
        {"A", "R", "R", "Reserved"}, {"A", "S", "S", ""},        {"A", "T", "V", "Ret. RMV"},
        {"A", "", "", ""},          {"A", "Q", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldStatus) + ">" + c.newStatus);
        const QString action = InvActionFor(QString::fromLatin1(c.oldStatus), QString::fromLatin1(c.newStatus));
        EXPECT_EQ(action, QString::fromLatin1(c.action));
        EXPECT_EQ(InvActionText(action), QString::fromLatin1(c.text));
    }
    // M and P are not the result of any change in the table above, so their texts are checked
    // directly.
    for (const auto& [code, text] : {std::pair{"M", "Moved"}, {"P", "Not Rcvd"}, {"Z", ""}, {"", ""}})
        EXPECT_EQ(InvActionText(QString::fromLatin1(code)), QString::fromLatin1(text)) << code;
}

// Decals must give 0 even while the setting is 1. The plate letter P is checked under both
// settings to show that it really follows them and is not a constant.
TEST_F(InventoryTest, DecalsComeFromTheOldestRangeWhateverThePlateMethod)
{
    Global->SetPlateMethod(1);
    EXPECT_EQ(InvPlateMethodFor(QLatin1Char('D')), 0);
    EXPECT_EQ(InvPlateMethodFor(QLatin1Char('P')), 1);
    Global->SetPlateMethod(0);
    EXPECT_EQ(InvPlateMethodFor(QLatin1Char('P')), 0);
}
