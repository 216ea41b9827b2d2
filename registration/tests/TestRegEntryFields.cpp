// The field rules of the registration entry window as a clerk meets them: keys refused by
// the character filters, the odometer, price and gross weight questions and refusals, the
// dates, lien codes and duplicate licences, the vehicle condition, the lease chosen as
// tax exemption, and the "Add Owner"/"Add Lessee" boxes.

#include "RegEntryDlgTest.h"

#include "FakeServices.h"
#include "KnownVins.h"
#include "RegEntryPreparation.h"
#include "TRegEntryFields.h"
#include "entryform/TEntryForm.h"

#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "data/TdmPELLOXTbls.h"
#include "services/Services.h"
#include "settings/TGlobal.h"
#include "session/SessionState.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// SetUp registers this VIN with the fake decoder; the price given there is what kRange is built
// around, 5000 either side of 20000.
const char* const kPriced = "1HGCM8263LA004352";     // decodes with a price of 20000
const char* const kUnpriced = "1M8GDM9AXKP042788";   // the decoder cannot read it

// The tests compare these texts in full with what the prompt service recorded, so a change of
// wording in the window has to be repeated here.
const char* const kFuture = "Date cannot be in the future.";
const char* const kNotToday = "Entered date must equal today's date.";
const char* const kRange = "Vehicle purchase price is outside the range of 15000 - 25000. OK to continue?";
const char* const kAbove = "Vehicle purchase price is greater than $35,000. OK to continue?";
const char* const kBelow = "Vehicle purchase price is less than $1,000. OK to continue?";
const char* const kOdometer = "Vehicle odometer is greater than 1,000. OK to continue?";
const char* const kTrailer = "Gross weight must be greater than 100 lbs for trailers.";
const char* const kWeightRange =
    "Gross weight must be greater than or equal to 1000 lbs and less than or equal to 999,999 lbs.";
const char* const kLienCode = "Invalid lien code. Must be 6 characters long and first character must be 'C' or 'I'.";
const char* const kDuplicate = "A duplicate drivers license has been entered.";

// Adds a VIN decoder with known answers to the entry window's fixture. The tests share one
// pattern: add a row, show the window, type or choose as a clerk would, then compare the messages,
// the row and the focus. Several cases run in one test, each with its own registration key.
class RegEntryFieldsTests : public RegEntryDlgTest {
protected:
    // The base fixture is set up first. The services are given the address of m_vin, a member of
    // this fixture, so they must not be used beyond its life; TearDown resets them while it still
    // exists.
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        m_vin.known.insert(QString::fromLatin1(kPriced),
                           {{"Type", "P"}, {"Make", "HOND"}, {"Year", "2020"}, {"Price", "20000"}});
        InstallVinServices(&m_vin);
    }
    // Runs even when an assertion ended the test early, which is why the limits are switched off
    // here and not at the end of the tests that set them. Left on, they would reach later tests
    // through Global.
    void TearDown() override
    {
        ResetTestServices();
        Global->SetLimitPrice(false);
        Global->SetLimitGrossWgt(false);
        RegEntryDlgTest::TearDown();
    }

    // Gives nullptr when the control is not a line edit, as for a combo box, so it suits only the
    // plain edit fields.
    QLineEdit* Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }
    bool LesseeTabVisible() const
    {
        return m_dialog->Form().Pages()->isTabVisible(m_dialog->Form().PageIndex(QStringLiteral("tsLesseeSheet")));
    }

    // After leaving a field: a refusal ("" none) was the one message and kept the focus
    // in the field; without one nothing was said and the focus moved on.
    void ExpectRefusal(const char* control, const char* refusal) const
    {
        if (*refusal) {
            EXPECT_EQ(m_prompts->Texts(), QStringList{QString::fromLatin1(refusal)});
            EXPECT_EQ(Focused(), QString::fromLatin1(control));
        } else {
            EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
            EXPECT_NE(Focused(), QString::fromLatin1(control));
        }
    }
    // The weight rules know a vehicle type "C" that the shipped list of types does not
    // hold: the list gets one, and the combo shows the row's type again.
    void ListVehicleTypeC()
    {
        auto* types = qobject_cast<TMapComboBox*>(Control("dblcbVehRegtType"));
        ASSERT_NE(types, nullptr);
        QStringList items;
        // SetComboItems is given the complete list, so the present entries are copied first and
        // the new one is added at the end.
        for (int i = 0; i < types->count(); ++i)
            items << types->itemText(i);
        m_dialog->Form().SetComboItems(QStringLiteral("dblcbVehRegtType"), items << QStringLiteral("COMMERCIAL (C)|C"));
        // The row's type was shown while the list had no "C", so the field has to be shown again
        // now that the entry exists.
        m_dialog->Form().ShowField(QStringLiteral("VehType"));
    }

    KnownVins m_vin;
};

// --- character filters ------------------------------------------------------------------

TEST_F(RegEntryFieldsTests, KeyFiltersSwallowRefusedKeysWithABeep)
{
    // The columns typed into start empty, and Owner1Add is "A" because the add box is what opens
    // the owner's address line to typing.
    AddRegistration(QStringLiteral("K1"), {{"Owner1Add", "A"}, {"Owner1FirstName", QVariant()},
                                           {"VehModel", QVariant()}, {"VehOdometer", QVariant()},
                                           {"LiensAttached", QVariant()}});
    Show();
    struct Case {
        const char* control;
        const char* typed;
        const char* shown;
        // One beep for each refused key, so this equals the number of typed characters that are
        // missing from the shown text.
        int beeps;
    };
    // In "f-150 xl/t" the hyphen, the space and the slash are refused, which leaves "f150xlt" and
    // three beeps. The long name puts one refused character between each two letters, so 26
    // letters come with 25 beeps. An accepted key may still change: names and the yes/no answer
    // turn to upper case, while codes keep the case typed.
    const Case cases[] = {
        // Names: upper case, no punctuation but the apostrophe, hyphen and ampersand.
        {"odsfOwner1FirstName", "o'br-i.e&n!", "O'BR-IE&N", 2},
        {"odsfOwner2LastName", "a@b#c$d%e^f(g)h[i]j{k}l\"m;n:o<p>q,r.s?t`u~v_w+x=y|z", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 25},
        // Addresses: the name set except # and %.
        {"odsfOwnerAddr1", "12 main st. #4%", "12 MAIN ST #4%", 1},
        // Codes: case kept, no space, hyphen, slash ...
        {"odsfVehModel", "f-150 xl/t", "f150xlt", 3},
        {"odsfCustomerNbr", "a@b'c&d", "abcd", 3},
        // The odometer refuses the space.
        {"odpfVehOdom", "12 345", "12345", 1},
        // An e-mail address keeps - . _ and @.
        {"odsfOwner1Email", "jo doe!", "jodoe", 2},
        {"odsfOwner1Email", "jo_doe@x-y.com", "jo_doe@x-y.com", 0},
        // Numbers take digits only.
        {"odsfVehCyl", "4a", "4", 1},
        {"odsfVehDoors", "x2", "2", 1},
        {"odsfNoSeats", "5!", "5", 1},
        {"odpfVehOdom", "12b3 4", "1234", 2},
        {"odsfVehGW", "5k00", "500", 1},
        {"dblcbOwnGarZip", "ab01970", "01970", 2},
        // A yes/no answer takes Y or N.
        {"odsfLiensAttached", "x", "", 1},
        {"odsfLiensAttached", "y", "Y", 0},
        {"odsfVehYear", "20z24", "2024", 1},
    };
    // All cases type into the same open window, so a field may come up twice, as the e-mail
    // address does; it is emptied before each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EnterControl(c.control, Qt::TabFocusReason);
        QLineEdit* edit = Edit(c.control);
        // For a combo box Edit() gives nullptr. The keys are still sent to the combo itself, but
        // the text has to be read from the line edit inside it.
        if (auto* combo = qobject_cast<QComboBox*>(Control(c.control)))
            edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr);
        // Stops the test if a field is closed, since keys sent to a disabled edit would say
        // nothing about its filter.
        ASSERT_TRUE(edit->isEnabled());
        edit->clear();
        // The beep count runs on through all cases, so each one compares the difference from this
        // point.
        const int before = m_prompts->Beeps();
        QTest::keyClicks(Control(c.control), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(m_prompts->Beeps() - before, c.beeps);
    }
}

// Needs no fixture because the filters are static functions of a single character. Each is
// compared with its set in both directions, so a character wrongly refused fails just as one
// wrongly let through.
TEST(RegEntryFieldKeys, EachFilterRefusesItsOwnSet)
{
    // Every printable ASCII character refused by exactly the sets the filters name.
    const QString names = QStringLiteral("!@#$%^()[]{}\";:<>,.?`~_+=|");
    const QString addresses = QStringLiteral("!@$^()[]{}\";:<>,.?`~_+=|");
    // The widest of the sets: it adds to the name set the characters a name may hold, among them
    // the space, hyphen, apostrophe, ampersand and both slashes.
    const QString codes = QStringLiteral("!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\ ");
    // These four are in the code set but pass when the second argument of ControlKeyRefused is
    // true, the variant for e-mail addresses.
    const QString email = QStringLiteral("-._@");
    // Runs from the space, 0x20, to the tilde, 0x7e. Control characters are left out here; Enter
    // and Backspace are tried separately below.
    for (char16_t u = 0x20; u < 0x7f; ++u) {
        const QChar c(u);
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_EQ(TRegEntryFields::NameKeyRefused(c), names.contains(c));
        EXPECT_EQ(TRegEntryFields::AddressKeyRefused(c), addresses.contains(c));
        EXPECT_EQ(TRegEntryFields::ControlKeyRefused(c, false), codes.contains(c));
        EXPECT_EQ(TRegEntryFields::ControlKeyRefused(c, true), codes.contains(c) && !email.contains(c));
    }
    EXPECT_EQ(TRegEntryFields::NameKey(QLatin1Char('q')), QLatin1Char('Q'));
    // Enter and Backspace go through every filter.
    for (QChar c : {QLatin1Char('\r'), QLatin1Char('\b')}) {
        EXPECT_FALSE(TRegEntryFields::NameKeyRefused(c));
        EXPECT_FALSE(TRegEntryFields::AddressKeyRefused(c));
        EXPECT_FALSE(TRegEntryFields::ControlKeyRefused(c, false));
    }
}

// --- odometer ---------------------------------------------------------------------------

TEST_F(RegEntryFieldsTests, OdometerOfANewVehicleAboveAThousandAsks)
{
    struct Case {
        const char* name;
        const char* newUsed;
        const char* typed;
        // mrNone marks the cases in which no question should come; should one appear all the same,
        // the comparison of the texts fails.
        int answer;
        bool asked;
        const char* stored;
        bool sentBack;
    };
    // 1000 is the highest reading that is not asked about. Only the answer No both changes the
    // stored value and puts the clerk back in the field; after Yes the focus moves on with 1001
    // kept.
    const Case cases[] = {
        {"new, 1001, kept on Yes", "N", "1001", mrYes, true, "1001", false},
        {"new, 1001, No makes it 0", "N", "1001", mrNo, true, "0", true},
        {"new, 1000 is not asked", "N", "1000", mrNone, false, "1000", false},
        {"used vehicles are not asked", "U", "90000", mrNone, false, "90000", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The running number gives each case a registration key of its own. The odometer starts
        // empty, so the value found later can only come from the typing or from the refusal.
        AddRegistration(QStringLiteral("O%1").arg(++n), {{"VehNewUsed", c.newUsed}, {"VehOdometer", QVariant()}});
        Show();
        TypeAndLeave("odpfVehOdom", QString::fromLatin1(c.typed), {c.answer});
        EXPECT_EQ(m_prompts->Texts(), c.asked ? QStringList{QString::fromLatin1(kOdometer)} : QStringList()) << AskedTexts();
        // The row and the edit are checked separately: a refusal writes 0 to the row, and the
        // window must show that 0 and not the 1001 that was typed.
        EXPECT_EQ(Value("VehOdometer"), QString::fromLatin1(c.stored));
        EXPECT_EQ(Edit("odpfVehOdom")->text(), QString::fromLatin1(c.stored));
        EXPECT_EQ(Focused() == QLatin1String("odpfVehOdom"), c.sentBack) << Focused().toStdString();
        Cancel();
    }
}

// --- price ------------------------------------------------------------------------------

TEST_F(RegEntryFieldsTests, PriceIsCheckedAroundTheDecodedPriceOrByTheNewVehicleBounds)
{
    struct Case {
        const char* name;
        const char* vin;
        const char* newUsed;
        // Two fields lead to the same check and the same column, VehSalesPrice, but a refusal in
        // either puts the focus on odnfVehPrice.
        const char* control;     // the price field typed into
        const char* typed;
        int answer;
        const char* asked;       // "" for none
        const char* stored;
        bool sentBack;           // the focus is back on the total sales price
    };
    // With a decoded price the range holds for used vehicles too: the gross price of 9000 on a
    // used one is asked about, since it lies below 15000. Without one, only new vehicles have
    // bounds, so 999 passes for a used vehicle and is asked about for a new one.
    const Case cases[] = {
        // The VIN decodes to 20000: 15000 to 25000 pass, the bounds of a new car are not asked.
        {"upper end passes", kPriced, "N", "odnfVehPrice", "25000", mrNone, "", "25000", false},
        {"above the range asks", kPriced, "N", "odnfVehPrice", "25001", mrYes, kRange, "25001", false},
        {"below the range asks", kPriced, "N", "odnfVehPrice", "14999", mrYes, kRange, "14999", false},
        {"lower end passes", kPriced, "N", "odnfVehPrice", "15000", mrNone, "", "15000", false},
        {"no $35,000 question with a decoded price", kPriced, "N", "odnfVehPrice", "40000", mrNo, kRange, "0", true},
        {"gross price refused goes back to the total", kPriced, "U", "odnfSalesPrice", "9000", mrNo, kRange, "0", true},
        // No decoded price: the bounds of a new vehicle.
        {"new, 35000 passes", kUnpriced, "N", "odnfVehPrice", "35000", mrNone, "", "35000", false},
        {"new, 35001 asks", kUnpriced, "N", "odnfVehPrice", "35001", mrYes, kAbove, "35001", false},
        {"new, 35001 refused", kUnpriced, "N", "odnfVehPrice", "35001", mrNo, kAbove, "0", true},
        {"new, 999 asks", kUnpriced, "N", "odnfVehPrice", "999", mrYes, kBelow, "999", false},
        {"used, 999 passes", kUnpriced, "U", "odnfVehPrice", "999", mrNone, "", "999", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The VIN decides which rule applies: kPriced brings the range, kUnpriced the new vehicle
        // bounds. The price starts empty, so nothing stored earlier can pass for the typed value.
        AddRegistration(QStringLiteral("P%1").arg(++n),
                        {{"VehVIN", c.vin}, {"VehNewUsed", c.newUsed}, {"VehSalesPrice", QVariant()}});
        Show();
        TypeAndLeave(c.control, QString::fromLatin1(c.typed), {c.answer});
        EXPECT_EQ(m_prompts->Texts(), *c.asked ? QStringList{QString::fromLatin1(c.asked)} : QStringList()) << AskedTexts();
        // Compared as whole numbers, so the way the column formats a price as text does not
        // matter.
        EXPECT_EQ(Regt().FieldByName(QStringLiteral("VehSalesPrice"))->AsInteger(), QString::fromLatin1(c.stored).toInt());
        EXPECT_EQ(Focused() == QLatin1String("odnfVehPrice"), c.sentBack) << Focused().toStdString();
        Cancel();
    }
}

TEST_F(RegEntryFieldsTests, PriceAboveTheInstallationsLimitIsRefused)
{
    Global->SetLimitPrice(true);
    // 5000000 divided by 100 is the 50000 named in the box; the price typed is in whole dollars.
    Global->SetPriceLimit(5000000); // hundredths: $50,000
    const QString refused = QStringLiteral(
        "The Price you entered: 50001 exceeds the maximum limit: 50000.\r\n"
        "Please adjust the Price limit in \"Tools-System-General-Options\" to continue.");
    const struct {
        const char* typed;
        // The limit is inclusive: 50000 is stored as typed, and 50001 is the first price refused.
        bool refused;
    } cases[] = {{"50000", false}, {"50001", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A used vehicle with a VIN that cannot be decoded brings neither the range question nor
        // the $35,000 one, so a message seen here can only come from the limit.
        AddRegistration(QStringLiteral("L%1").arg(++n), {{"VehVIN", kUnpriced}, {"VehNewUsed", "U"}});
        Show();
        // No answer is passed along, because the limit is reported as an error and leaves the
        // clerk no choice.
        TypeAndLeave("odnfVehPrice", QString::fromLatin1(c.typed));
        EXPECT_EQ(m_prompts->Texts(), c.refused ? QStringList{refused} : QStringList()) << AskedTexts();
        // When the price is accepted no box was shown, and first() must not be called on an empty
        // list.
        if (c.refused) {
            EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        }
        EXPECT_EQ(Regt().FieldByName(QStringLiteral("VehSalesPrice"))->AsInteger(), c.refused ? 0 : 50000);
        EXPECT_EQ(Focused() == QLatin1String("odnfVehPrice"), c.refused);
        Cancel();
    }
}

// --- gross weight -----------------------------------------------------------------------

TEST_F(RegEntryFieldsTests, GrossWeightOutsideItsRangeIsRefusedAndKeepsTheFocus)
{
    struct Case {
        const char* name;
        const char* body;
        const char* vehType;
        const char* control;
        // An empty string leaves the column null. Only the cases on the registered weight fill it,
        // because there the gross weight is the value under test and the typed one is not.
        const char* grossWeight;   // in the row before typing (for the registered weight)
        const char* typed;
        const char* refusal;       // "" when accepted
    };
    // For the registered weight the result follows the other column: 5000 is refused beside a
    // gross weight of 999, while 900 passes beside one of 5000. The trailer bodies have their own
    // bound, so 101 passes there although it is far below 1000.
    const Case cases[] = {
        {"trailer, 100", "TL", "TL", "odsfVehGW", "", "100", kTrailer},
        {"trailer, 101", "TL", "TL", "odsfVehGW", "", "101", ""},
        {"travel trailer, 50", "TV", "TL", "odsfVehGW", "", "50", kTrailer},
        {"type C, 999", "4D", "C", "odsfVehGW", "", "999", kWeightRange},
        {"type C, 1000", "4D", "C", "odsfVehGW", "", "1000", ""},
        {"type C, 999999", "4D", "C", "odsfVehGW", "", "999999", ""},
        // (1000000 does not fit the six places of the field.)
        {"passenger car, 999", "4D", "PS", "odsfVehGW", "", "999", ""},
        // The registered weight is checked by the gross weight it stands beside.
        {"registered weight with a gross weight of 999", "4D", "C", "odsfRegWeight", "999", "5000", kWeightRange},
        {"registered weight with a gross weight of 5000", "4D", "C", "odsfRegWeight", "5000", "900", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRegistration(QStringLiteral("W%1").arg(++n),
                        {{"VehBody", c.body}, {"VehType", c.vehType},
                         {"VehGrossWeight", *c.grossWeight ? QVariant(c.grossWeight) : QVariant()},
                         {"RegisteredWeight", QVariant()}});
        // The body list as an earlier passenger car left it (a type "C" keeps the filter).
        ApplyBodyFilterForVehType(*dmPELLOXTbls->VehBodyTbl(), QStringLiteral("PS"));
        TfrmRegEntryDlg& dlg = Show();
        // Has to follow Show(), as the list belongs to the open window, and come before typing, so
        // that the type "C" is shown when the weight is checked.
        ListVehicleTypeC();
        // Both combos must show the values of the case before anything is typed. A value missing
        // from its list would leave the rule with another body or type, and the case would prove
        // nothing.
        ASSERT_EQ(dlg.Form().Value(QStringLiteral("dblcbVehBody")), QString::fromLatin1(c.body));
        ASSERT_EQ(dlg.Form().Value(QStringLiteral("dblcbVehRegtType")), QString::fromLatin1(c.vehType));

        TypeAndLeave(c.control, QString::fromLatin1(c.typed));
        // The two weight fields share this loop, so the column to read is picked by the control
        // typed into.
        const QString column = QByteArray(c.control) == "odsfVehGW" ? QStringLiteral("VehGrossWeight")
                                                                    : QStringLiteral("RegisteredWeight");
        ExpectRefusal(c.control, c.refusal);
        if (*c.refusal) {
            // A refusal stays pending on the controller, and the typed weight is not written to
            // the row. The value is only compared as different from the typed one, because it
            // depends on what the row held before.
            EXPECT_TRUE(dlg.EntryController()->ErrorPending());
            EXPECT_NE(Regt().FieldByName(column)->AsString(), QString::fromLatin1(c.typed));
        } else {
            EXPECT_EQ(Regt().FieldByName(column)->AsString(), QString::fromLatin1(c.typed));
        }
        // Takes away the pending refusal before the case is cancelled, so that closing starts
        // without one.
        dlg.EntryController()->ClearError();
        Cancel();
    }
}

TEST_F(RegEntryFieldsTests, GrossWeightAboveTheInstallationsLimitIsEmptied)
{
    Global->SetLimitGrossWgt(true);
    // 1000000 divided by 100 gives the 10000 lbs of the box text.
    Global->SetGrossWeightLimit(1000000); // hundredths: 10000 lbs
    const QString refused = QStringLiteral(
        "Your Gross Weight: 10001 exceeds the maximum limit: 10000.\r\n"
        "Please adjust the Gross Weight limit in \"Tools-System-General-Options\" to continue.");
    const struct {
        const char* vehType;
        const char* typed;
        bool refused;
    } cases[] = {{"C", "10000", false}, {"C", "10001", true}, {"TK", "10001", false}};
    // Both weights lie well inside 1000 to 999,999, so the range rule stays silent and only the
    // limit can speak. Type "TK" at 10001 passes, as the limit leaves that type alone.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vehType) + " " + c.typed);
        AddRegistration(QStringLiteral("G%1").arg(++n), {{"VehBody", "4D"}, {"VehType", c.vehType}, {"VehGrossWeight", QVariant()}});
        Show();
        ListVehicleTypeC();

        TypeAndLeave("odsfVehGW", QString::fromLatin1(c.typed));
        EXPECT_EQ(m_prompts->Texts(), c.refused ? QStringList{refused} : QStringList()) << AskedTexts();
        // Unlike a refused price, which becomes 0, a refused weight is removed, both from the row
        // and from the edit, and the focus returns to the empty field.
        EXPECT_EQ(Value("VehGrossWeight"), c.refused ? QString() : QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit("odsfVehGW")->text(), c.refused ? QString() : QString::fromLatin1(c.typed));
        EXPECT_EQ(Focused() == QLatin1String("odsfVehGW"), c.refused);
        Cancel();
    }
}

// --- dates, lien codes, licences --------------------------------------------------------

TEST_F(RegEntryFieldsTests, DatesAreRefusedInTheFutureAndTheIssueDateIsToday)
{
    // Today is 05/15/2024.
    struct Case {
        const char* control;
        const char* typed;
        const char* refusal;
    };
    // Dates are typed as eight digits, month first, without separators. The issue date is refused
    // the day before as well as the day after 05/15/2024, each time with the same text, while
    // 05152024 is accepted in every field tried with it.
    const Case cases[] = {
        {"odpfVehPurchaseDate", "05162024", kFuture},
        {"odpfVehPurchaseDate", "05152024", ""},
        {"odpfInsEffDate", "05162024", kFuture},
        {"odpfInsEffDate", "01012024", ""},
        {"odpfInsExpDate", "06012024", kFuture},
        {"odpfInsExpDate", "05152024", ""},
        {"odpfIssDate", "05142024", kNotToday},
        {"odpfIssDate", "05162024", kNotToday},
        {"odpfIssDate", "05152024", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.typed);
        AddRegistration(QStringLiteral("D%1").arg(++n));
        TfrmRegEntryDlg& dlg = Show();
        TypeAndLeave(c.control, QString::fromLatin1(c.typed));
        // Also checks the focus, so a refused date must keep the clerk in its field and an
        // accepted one must let the focus go.
        ExpectRefusal(c.control, c.refusal);
        dlg.EntryController()->ClearError();
        Cancel();
    }
}

TEST_F(RegEntryFieldsTests, LienCodesAndDuplicateLicencesAreRefused)
{
    struct Case {
        const char* name;
        const char* control;
        const char* typed;
        const char* refusal;
    };
    // The row holds S1234567 for owner 1 and S7654321 for owner 2. Each duplicate case types one
    // owner's number into the other's field, so the comparison is proved from both sides. The
    // second lien field is tried once, to show that it follows the same rule as the first.
    const Case cases[] = {
        {"company lien code", "odsfLien1Code", "C12345", ""},
        {"individual lien code", "odsfLien1Code", "I12345", ""},
        {"five characters", "odsfLien1Code", "C1234", kLienCode},
        {"another first letter", "odsfLien1Code", "A12345", kLienCode},
        {"second lienholder alike", "odsfLien2Code", "X12345", kLienCode},
        {"owner 2 with owner 1's licence", "odsfOwner2DL", "S1234567", kDuplicate},
        {"owner 1 with owner 2's licence", "odsfOwner1DL", "S7654321", kDuplicate},
        {"owner 2 with a licence of its own", "odsfOwner2DL", "S0000001", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lien codes start empty, so the code checked is the one typed. Owner 2 has a type, a
        // name and a licence, so there is a second number to compare with.
        AddRegistration(QStringLiteral("N%1").arg(++n),
                        {{"Owner1DL", "S1234567"}, {"Owner2Type", "I"}, {"Owner2LastName", "ROE"},
                         {"Owner2DL", "S7654321"}, {"Lien1Name", "BANK"}, {"Lien1Code", QVariant()},
                         {"Lien2Code", QVariant()}});
        TfrmRegEntryDlg& dlg = Show();
        TypeAndLeave(c.control, QString::fromLatin1(c.typed));
        ExpectRefusal(c.control, c.refusal);
        // The busy mark must be down again once the field has been left, after a refusal just as
        // after an accepted value or a lien code.
        EXPECT_FALSE(dlg.LicenceCheckBusy());
        dlg.EntryController()->ClearError();
        Cancel();
    }
}

TEST_F(RegEntryFieldsTests, EmptyLicencesAndLienCodesAreNotChecked)
{
    // Both licences are empty and therefore equal, which must not be reported as a duplicate. The
    // lien code is filled, so that leaving its field empty is a real change and not a field that
    // was never touched.
    AddRegistration(QStringLiteral("E1"), {{"Owner1DL", QVariant()}, {"Owner2Type", "I"}, {"Owner2LastName", "ROE"},
                                           {"Owner2DL", QVariant()}, {"Lien1Code", "C12345"}});
    TfrmRegEntryDlg& dlg = Show();
    for (const char* control : {"odsfOwner2DL", "odsfOwner1DL", "odsfLien1Code"}) {
        SCOPED_TRACE(control);
        TypeAndLeave(control, QString());
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        EXPECT_FALSE(dlg.EntryController()->ErrorPending());
    }
    // Shows that emptying the field reached the row: C12345 is gone, and no refusal kept it there.
    EXPECT_EQ(Value("Lien1Code"), QString());
}

// --- vehicle condition and tax exemption ------------------------------------------------

TEST_F(RegEntryFieldsTests, VehicleConditionDecidesTheTitleFields)
{
    AddRegistration(QStringLiteral("V1"),
                    {{"VehNewUsed", "U"}, {"VehPrvTitleSt", "NH"}, {"VehPrvTitleNbr", "T123"}});
    TfrmRegEntryDlg& dlg = Show();
    // The title field has to be open at the start, or finding it closed after choosing "N" would
    // prove nothing.
    ASSERT_TRUE(Control("odsfPrevTitle")->isEnabled());

    // A new vehicle has no title history.
    EnterControl("dblcbVehType", Qt::TabFocusReason);
    // Choosing from the list acts at once, without leaving the combo: the title state and number
    // are emptied, and the title field and the Inquiry button are closed.
    Choose("dblcbVehType", "N");
    EXPECT_EQ(Value("VehPrvTitleSt"), QString());
    EXPECT_EQ(Value("VehPrvTitleNbr"), QString());
    EXPECT_FALSE(Control("odsfPrevTitle")->isEnabled());
    EXPECT_FALSE(Control("btnVehVINInquiry")->isEnabled());

    // Back to the value it had on entry: the list changes nothing, leaving the combo opens
    // the title fields again, the Inquiry button with them (the VIN is valid).
    Choose("dblcbVehType", "U");
    // Still closed, although the row is back at "U". The next two lines leave the combo, and that
    // is the step which opens the field.
    EXPECT_FALSE(Control("odsfPrevTitle")->isEnabled());
    QTest::keyClick(Control("dblcbVehType"), Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(Control("odsfPrevTitle")->isEnabled());
    EXPECT_TRUE(Control("btnVehVINInquiry")->isEnabled());

    // Leaving the title state or number applies the condition shown again.
    for (const char* control : {"dblcbPrevTitleSt", "odsfPrevTitle"}) {
        SCOPED_TRACE(control);
        EnterControl(control, Qt::TabFocusReason);
        // Switched off by hand, so that finding it on again can only be the work of leaving the
        // field. Without this line the button would already be enabled and the loop would pass
        // whatever the exit did.
        dlg.SetControlsEnabled({QStringLiteral("btnVehVINInquiry")}, false);
        // Sent to whichever widget has the focus, which for a combo box may be a child of the
        // control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(Control("btnVehVINInquiry")->isEnabled());
    }

    // Enter with the list open: the list closes, then the focus moves on.
    EnterControl("dblcbVehType", Qt::TabFocusReason);
    // The flag stands for an Enter pressed while the list was open. It has to be set before the
    // choice, because closing the list is what reads it and moves the focus on.
    dlg.SetEnterPressed(true);
    Choose("dblcbVehType", "U");
    EXPECT_NE(Focused(), QStringLiteral("dblcbVehType"));
    // The flag must be used up, or the next choice made with the mouse would move the focus as
    // well.
    EXPECT_FALSE(dlg.EnterPressed());
}

TEST_F(RegEntryFieldsTests, ChoosingTheLeaseExemptionMakesAnUntypedOwnerTheLeasingCompany)
{
    struct Case {
        const char* name;
        const char* owner1Type;   // before
        const char* code;         // chosen
        const char* owner1After;
        bool lesseeTab;
    };
    // The code "L" alone does not open the lessee tab: with an owner of type "I" it stays hidden.
    // It appears in the first case, where the empty owner type was filled with "L". The third case
    // shows that another code leaves an empty type empty.
    const Case cases[] = {
        {"no owner type: leasing company", "", "L", "L", true},
        {"an individual stays one", "I", "L", "I", false},
        {"no owner type, no lease", "", "O", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string in the table becomes a null column, which is the untyped owner the rule
        // looks for.
        AddRegistration(QStringLiteral("T%1").arg(++n),
                        {{"Owner1Type", *c.owner1Type ? QVariant(c.owner1Type) : QVariant()}, {"TaxExemptCode", QVariant()}});
        Show();
        EnterControl("dblcbTaxExCode", Qt::TabFocusReason);
        Choose("dblcbTaxExCode", c.code);
        EXPECT_EQ(Value("TaxExemptCode"), QString::fromLatin1(c.code));
        EXPECT_EQ(Value("Owner1Type"), QString::fromLatin1(c.owner1After));
        EXPECT_EQ(LesseeTabVisible(), c.lesseeTab);
        // The owner type is changed without a word to the clerk, so no box may appear in any of
        // the cases.
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        Cancel();
    }
}

TEST_F(RegEntryFieldsTests, EnterOnTheGiftExemptionEmptiesThePriceAndMovesOn)
{
    // Price and trade-in are both filled, so finding them empty afterwards shows that the
    // exemption removed them.
    AddRegistration(QStringLiteral("T9"), {{"TaxExemptCode", QVariant()}, {"VehSalesPrice", "30000"}, {"TradeInAmt", "500"}});
    TfrmRegEntryDlg& dlg = Show();
    EnterControl("dblcbTaxExCode", Qt::TabFocusReason);
    // Set before the choice, as the Enter that closes the list is also meant to carry the focus
    // on.
    dlg.SetEnterPressed(true);
    Choose("dblcbTaxExCode", "GIFT");
    EXPECT_EQ(Value("VehSalesPrice"), QString());
    EXPECT_EQ(Value("TradeInAmt"), QString());
    EXPECT_FALSE(Control("odnfVehPrice")->isEnabled());
    // The price field has just been closed, so the focus has to find another place; only leaving
    // the combo is checked, not where it lands.
    EXPECT_NE(Focused(), QStringLiteral("dblcbTaxExCode"));
    EXPECT_FALSE(dlg.EnterPressed());
}

// --- add boxes --------------------------------------------------------------------------

TEST_F(RegEntryFieldsTests, AddBoxesMarkThePartyAndLessee2IsUncheckedAsASpace)
{
    struct Case {
        const char* box;
        const char* field;
        const char* unchecked;       // stored when the box is unchecked
        const char* addressControl;  // opened by the box; "" for none
    };
    // Lessee 2 alone stores a space when unchecked, where the others store an empty value. Code
    // that tests these columns for emptiness has to allow for the space. The boxes of the second
    // owner and second lessee have no address control tied to them here.
    const Case cases[] = {
        {"cbAddOwner1", "Owner1Add", "", "odsfOwnerAddr1"},
        {"cbAddOwner2", "Owner2Add", "", ""},
        {"cbAddLessee1", "Lessee1Add", "", "odsfLesseeMailAddr1"},
        {"cbAddLessee2", "Lessee2Add", " ", ""},
    };
    const Values owners = {{"Owner2Type", "I"}, {"Owner2LastName", "ROE"}};
    // The lessee boxes need a lease, so this row has an owner of type "L" and two named lessees;
    // the owner boxes use the plain two-owner row above.
    const Values lease = {{"Owner1Type", "L"}, {"Owner1LastName", "LEASECO"}, {"Lessee1Type", "I"},
                          {"Lessee1LastName", "SMITH"}, {"Lessee2Type", "I"}, {"Lessee2LastName", "JONES"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The start of the field name picks the row. It is a copy, so the values appended below do
        // not pile up from case to case.
        Values values = QByteArray(c.field).startsWith("Owner") ? owners : lease;
        values.append({QString::fromLatin1(c.field), "A"});
        values.append({QStringLiteral("AddrChange"), "N"});
        AddRegistration(QStringLiteral("A%1").arg(++n), values);
        Show();
        auto* box = qobject_cast<QCheckBox*>(Control(c.box));
        ASSERT_NE(box, nullptr);
        // The box must start checked, from the "A" in the row, and enabled; otherwise the first
        // click would check it, or do nothing, and the two halves of the case would change places.
        ASSERT_TRUE(box->isChecked());
        ASSERT_TRUE(box->isEnabled());

        // The first click takes the mark away and closes the address control, the second sets "A"
        // and opens it again, so both directions are tried on the same window.
        box->click();
        EXPECT_EQ(Value(c.field), QString::fromLatin1(c.unchecked));
        if (*c.addressControl) {
            EXPECT_FALSE(Control(c.addressControl)->isEnabled());
        }
        box->click();
        EXPECT_EQ(Value(c.field), QStringLiteral("A"));
        if (*c.addressControl) {
            EXPECT_TRUE(Control(c.addressControl)->isEnabled());
        }
        Cancel();
    }
}

} // namespace
