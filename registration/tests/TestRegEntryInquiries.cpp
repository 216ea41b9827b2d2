// The inquiries of the registration entry window: the vehicle inquiry by the row's VIN
// and what its answer writes into the row, the trade-in VIN inquiries, the DL and FID
// name searches of owners and lessees, and the lifetime mark after the imaging frame's
// save. The inquiry exchange is a scripted fake that records what it was asked.

#include "RegEntryDlgTest.h"

#include "FakeServices.h"
#include "TRegEntryInquiries.h"
#include "TdmPELLOXRegt.h"
#include "entryform/TEntryForm.h"

#include "db/Field.h"
#include "records/TBlobAddress.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "ui/PromptService.h"

#include <QPushButton>

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// An inquiry exchange answering as scripted.
class ScriptedInquiries : public IInquiryServices {
public:
    // One entry is added for each exchange call that talks to the host, in order, with its
    // arguments as text. Tests compare this list to prove which steps ran, in which sequence, and
    // where the sequence stopped.
    QStringList calls;
    // Vehicle inquiry.
    bool created = true;              // CreateVehicleInquiry's answer
    // Independent of the answer: with false here the transmission still fills the shared answer
    // and sets its ready flag, so a caller that ignored the return value would write the row and
    // fail the test.
    bool wentOut = true;              // TransmitVehicleInquiry's answer
    bool ready = true;                // the answer-ready flag a transmission leaves
    bool failTransmission = false;    // the transmission raises an error
    TVehicleInquiryAnswer answer;     // the texts a transmission leaves
    bool answerRow = true;            // FindInquiryAnswer finds the row
    QString status = QStringLiteral("0");
    // A copy has to be taken during the call, because the transmission itself may replace the
    // shared text and nothing of the earlier state would be left to check afterwards.
    QString makeModelYearAtTransmit;  // the combined text as the transmission found it
    // Name search.
    bool nameFound = true;
    // Only the entity, name, birth date and address fields are used. The search kind, party code,
    // type, value and flag set here are ignored, so those in the shared record stay as the caller
    // left them.
    TNameSearchRecord nameAnswer;     // its answer fields are copied into the record
    // A copy of the whole shared record made before any answer field is written. Tests must look
    // at this one, since the search flag is already emptied again in the shared record by the time
    // a click returns.
    TNameSearchRecord nameAsked;      // the record as the search found it

    bool VerifyInsurance(db::DataSet&) override { return false; }
    bool CreateVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind,
                              const QString& plateType, const QString& reason) override
    {
        // The kind is written as its number, and the plate type and reason stand in brackets so
        // that empty ones remain visible, as in "create 15103000 1M8GDM9AXKP042788 0 [] []".
        calls << QStringLiteral("create %1 %2 %3 [%4] [%5]").arg(control, value).arg(int(kind)).arg(plateType, reason);
        return created;
    }
    bool TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind,
                                const QString& plateType) override
    {
        // Recorded before the scripted error can be raised, so a failed transmission still counts
        // as a call.
        calls << QStringLiteral("transmit %1 %2 %3 [%4]").arg(control, value).arg(int(kind)).arg(plateType);
        makeModelYearAtTransmit = VehicleInquiryAnswer().makeModelYear;
        // Raised before the shared answer is touched: the error leaves neither texts nor a ready
        // flag of its own behind.
        if (failTransmission)
            throw std::runtime_error("the line dropped");
        if (!answer.makeModelYear.isEmpty())
            VehicleInquiryAnswer().makeModelYear = answer.makeModelYear;
        // The combined text is carried around the assignment of the whole answer. When the script
        // gives no combined text, the one already in the shared record survives, where a plain
        // assignment would blank it. All other texts are replaced, including by empty ones.
        const QString combined = VehicleInquiryAnswer().makeModelYear;
        VehicleInquiryAnswer() = answer;
        VehicleInquiryAnswer().makeModelYear = combined;
        // Set after the assignment, which would otherwise overwrite it with the flag of the
        // scripted answer.
        VehicleInquiryAnswer().ready = ready;
        return wentOut;
    }
    bool FindInquiryAnswer(const QString& control, QHash<QString, QString>& columns) override
    {
        calls << QStringLiteral("find %1").arg(control);
        // Columns left from the caller are dropped first, so a missing row yields an empty hash as
        // well as a false return.
        columns.clear();
        if (answerRow)
            columns.insert(QStringLiteral("Status"), status);
        return answerRow;
    }
    bool ExecuteNameInquiry() override
    {
        calls << QStringLiteral("name search");
        // Must come before the answer is copied in: residenceState and entityKey serve both as
        // request and as answer, and the test needs the request values.
        nameAsked = NameSearchRecord();
        if (!nameFound)
            return false;
        // The answer is copied field by field rather than as a whole record, because a whole
        // assignment would blank the party code by which the caller decides where the answer goes.
        TNameSearchRecord& r = NameSearchRecord();
        const TNameSearchRecord& a = nameAnswer;
        r.entityKey = a.entityKey;
        r.entityLocKey = a.entityLocKey;
        r.lastName = a.lastName;
        r.firstName = a.firstName;
        r.middleName = a.middleName;
        r.suffix = a.suffix;
        r.birthDate = a.birthDate;
        r.residenceLine1 = a.residenceLine1;
        r.residenceLine2 = a.residenceLine2;
        r.residenceZip = a.residenceZip;
        r.residenceCity = a.residenceCity;
        r.residenceState = a.residenceState;
        r.residenceUnitType = a.residenceUnitType;
        r.residenceUnit = a.residenceUnit;
        r.mailingLine1 = a.mailingLine1;
        r.mailingLine2 = a.mailingLine2;
        r.mailingZip = a.mailingZip;
        r.mailingCity = a.mailingCity;
        r.mailingState = a.mailingState;
        r.mailingUnitType = a.mailingUnitType;
        r.mailingUnit = a.mailingUnit;
        return true;
    }
    QString GetHostTicket(const QString&, const QString&) override { return QString(); }
    void OpenEForm(const QString&, const QString&) override {}
};

// The fixture's clock stands at 15 May 2024 10:30:00.
const char* const kInquiryControl = "15103000";
// The ninth character is the check digit. The weighted sum of the others is 351, and 351 mod 11 is
// 10, which is written X, so this VIN passes validation. Changing any character needs a new check
// digit, or the inquiry tests will send nothing.
const char* const kVin = "1M8GDM9AXKP042788";

// A full answer of the host for a used car.
TVehicleInquiryAnswer FullAnswer()
{
    // Each value ends with a slash and one text may carry several values: doors "4/5/" becomes 4
    // doors and 5 passengers, and ownershipItems "NH/R/S/" becomes the title state and two brands.
    // The combined makeModelYear stays empty here; the trade-in tests fill it themselves.
    TVehicleInquiryAnswer a;
    a.lienEntityKey = QStringLiteral("LE000123");
    a.ownerNameAndDL = QStringLiteral("JOHN Q PUBLIC/S12345678");
    a.vehicleType = QStringLiteral("PS/");
    a.makeModelBody = QStringLiteral("HOND/ACCORD/4D/EX/");
    // The year comes in its own text here, whereas the trade-in inquiries take it from the fifth
    // value of the combined text.
    a.modelYear = QStringLiteral("2019/");
    a.cylinders = QStringLiteral("4/");
    a.doors = QStringLiteral("4/5/");
    a.fuelType = QStringLiteral("G/");
    a.ownerZip = QStringLiteral("A/");
    a.titleNumber = QStringLiteral("BB123456/");
    a.titleType = QStringLiteral("O/");
    a.titleIssueDate = QStringLiteral("20190704/");
    a.colors = QStringLiteral("BLK/WHI/");
    a.grossWeight = QStringLiteral("004500/");
    a.transmission = QStringLiteral("A/");
    a.ownershipItems = QStringLiteral("NH/R/S/");
    return a;
}

// Runs the dialog against the scripted exchange. The vehicle answer and the name search record are
// shared by the exchange, the dialog and the tests, so they are emptied after each test to keep
// one test's answer out of the next.
class RegEntryInquiriesTest : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        // The services get the address of the member. Tests may therefore assign a new
        // ScriptedInquiries to m_fake between cases and the installed exchange remains the same
        // object with a fresh script.
        InstallInquiryServices(&m_fake);
    }
    void TearDown() override
    {
        // The exchange is taken out of the services while m_fake still exists, and before the base
        // fixture is torn down.
        ResetTestServices();
        VehicleInquiryAnswer().Clear();
        NameSearchRecord().Clear();
        RegEntryDlgTest::TearDown();
    }

    // Presses a button as the user would. The assertions end only this helper when they fail, and
    // the calling test goes on with its own checks.
    void Click(const char* button)
    {
        auto* b = m_dialog->Form().As<QPushButton>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        // Qt ignores click() on a disabled button, so without this check a disabled button would
        // look like an inquiry that did nothing.
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
        Settle();
    }
    QString Control(const char* name) const { return m_dialog->Form().Value(QString::fromLatin1(name)); }
    // Reads the column of row C0001 from the database, past the dataset's edit buffer, so a value
    // that is set but not posted does not show. NULL and a missing row both come back as an empty
    // string. The column name goes into the SQL text unchanged.
    QString Stored(const char* column) const
    {
        return Rows(QStringLiteral("SELECT COALESCE(%1, '') FROM MAREGT WHERE Control = 'C0001'")
                        .arg(QString::fromLatin1(column)))
            .value(0);
    }

    ScriptedInquiries m_fake;
};

// --- vehicle inquiry ---------------------------------------------------------------------------

TEST_F(RegEntryInquiriesTest, AVehicleAnswerIsWrittenIntoTheRowWithoutPostingIt)
{
    // The row starts with a second owner and a body style that differ from the answer's JOHN Q
    // PUBLIC and 4D, so that overwriting either of them would be noticed.
    AddRegistration(QStringLiteral("C0001"), {{"VehNewUsed", "U"}, {"Owner2LastName", "OLD"}, {"VehBody", "2D"}});
    Open();
    m_fake.answer = FullAnswer();

    Click("btnVehVINInquiry");

    const QString control = QString::fromLatin1(kInquiryControl);
    // The row must be created, then transmitted, then looked up, all under one control number. The
    // number is the day and time of the fixture's clock: 15 followed by 10:30:00 gives 15103000.
    EXPECT_EQ(m_fake.calls, (QStringList{"create " + control + " " + kVin + " 0 [] []",
                                         "transmit " + control + " " + kVin + " 0 []", "find " + control}));
    struct Expected {
        const char* field;
        const char* value;
    };
    const Expected fields[] = {
        {"Lien1EntityKey", "LE000123"},
        {"Owner2LastName", "OLD"},            // the RMV's owner is no second owner
        {"VehType", "PS"},
        {"VehMake", "HOND"},
        {"VehModel", "ACCORD"},
        {"VehBody", "2D"},                    // not taken from the answer
        {"VehYear", "2019"},
        {"VehCyl", "4"},
        {"VehDoors", "4"},
        {"VehPassenger", "5"},
        {"VehFuelType", "G"},
        {"OwnerZip", "A"},
        {"VehPrvTitleNbr", "BB123456"},
        {"TitleType", "O"},
        {"TitleIssueDate", "07/04/2019"},
        {"VehPrimColor", "BK"},               // the inquiry's colour codes in the list's codes
        {"VehSecondColor", "WH"},
        {"VehColors", "BKWH"},
        {"VehGrossWeight", "004500"},
        {"VehTransmission", "A"},
        {"VehPrvTitleSt", "NH"},
        {"Title1Brand", "R"},
        {"Title2Brand", "S"},
        {"Owner1LastName", "DOE"},            // the owners are not touched otherwise
        {"Owner1FirstName", "JANE"},
    };
    // Value reads the dataset's current row, including edits not yet posted, which is why these
    // differ from what the database holds below.
    for (const Expected& e : fields)
        EXPECT_EQ(Value(e.field), QString::fromLatin1(e.value)) << e.field;

    // The controls show the new values; the row waits in edit state for Finish.
    EXPECT_EQ(Control("odsfVehModel"), QStringLiteral("ACCORD"));
    EXPECT_EQ(Control("odsfOwner2LastName"), QStringLiteral("OLD"));
    EXPECT_EQ(Regt().State(), db::DataSetState::Edit);
    // The database still has the make from before the inquiry although the dataset already says
    // HOND: the proof that nothing was posted.
    EXPECT_EQ(Stored("VehMake"), QStringLiteral("FORD"));
    // A flag left standing could make a later inquiry take this answer for its own.
    EXPECT_FALSE(VehicleInquiryAnswer().ready);
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
}

TEST_F(RegEntryInquiriesTest, AnswerValuesThatNeedCare)
{
    struct Case {
        const char* name;
        std::function<void(TVehicleInquiryAnswer&)> answer;
        const char* field;
        const char* expected;
        // The second pair is optional; nullptr skips its check.
        const char* field2 = nullptr;
        const char* expected2 = nullptr;
    };
    // Each case changes one text of the full answer. The row is seeded with a title date of 2001
    // and the colour RD, so an expected empty date proves clearing, and an expected RD proves that
    // the colour was kept. In "/GRY/" the first value is empty and the second becomes GY, which
    // gives RD + GY = RDGY; with no second colour 00 fills its place, giving RD00.
    const Case cases[] = {
        {"a gross weight of zeros is no weight", [](auto& a) { a.grossWeight = "000000/"; }, "VehGrossWeight", ""},
        // The zero date would be written 12/30/1899; an empty date is kept instead.
        {"a title date that is no date", [](auto& a) { a.titleIssueDate = "20190231/"; }, "TitleIssueDate", ""},
        {"a title date of seven digits", [](auto& a) { a.titleIssueDate = "2019070/"; }, "TitleIssueDate", ""},
        {"no title date", [](auto& a) { a.titleIssueDate.clear(); }, "TitleIssueDate", ""},
        {"no colours keep the row's and rebuild the combined code", [](auto& a) { a.colors.clear(); },
         "VehPrimColor", "RD", "VehColors", "RD00"},
        {"a second colour alone keeps the primary", [](auto& a) { a.colors = "/GRY/"; }, "VehPrimColor", "RD",
         "VehColors", "RDGY"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is padded to four digits, so the cases use C0001, C0002 and so on, and each
        // has a row of its own.
        const QString control = QStringLiteral("C%1").arg(++n, 4, 10, QLatin1Char('0'));
        AddRegistration(control, {{"VehNewUsed", "U"},
                                  {"VehPrimColor", "RD"},
                                  {"VehColors", "RD"},
                                  {"TitleIssueDate", QDate(2001, 2, 3)}});
        Open();
        m_fake.answer = FullAnswer();
        // Applied after the full answer is loaded, or the change would be overwritten.
        c.answer(m_fake.answer);

        Click("btnVehVINInquiry");

        EXPECT_EQ(Value(c.field), QString::fromLatin1(c.expected));
        if (c.field2) {
            EXPECT_EQ(Value(c.field2), QString::fromLatin1(c.expected2));
        }
        // The inquiry leaves the row in edit state. The changes are dropped here so that the next
        // case starts without a pending edit.
        Regt().Cancel();
    }
}

// Runs through each point at which an inquiry can stop. The full answer is loaded in every case,
// so any value that leaked into the row would show as HOND, 2019 or a second owner.
TEST_F(RegEntryInquiriesTest, AVehicleInquiryWithoutAUsableAnswerChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedInquiries&)> script;
        int calls;              // of the exchange
        const char* message;    // the one box shown, "" for none
    };
    // The number of calls tells where the inquiry stopped: 1 after the row could not be created, 2
    // after a transmission without a usable result, 3 after the answer row was looked up. Status 1
    // is the one case that tells the user anything. The raised error must neither leave the click
    // nor open a box.
    const Case cases[] = {
        {"no record", [](auto& f) { f.status = "1"; }, 3, "No Records Found"},
        {"another status", [](auto& f) { f.status = "9"; }, 3, ""},
        {"no answer row", [](auto& f) { f.answerRow = false; }, 3, ""},
        {"the inquiry did not go out", [](auto& f) { f.wentOut = false; }, 2, ""},
        {"no answer is ready", [](auto& f) { f.ready = false; }, 2, ""},
        {"the transmission failed with an error", [](auto& f) { f.failTransmission = true; }, 2, ""},
        {"the inquiry row was not stored", [](auto& f) { f.created = false; }, 1, ""},
    };
    AddRegistration(QStringLiteral("C0001"), {{"VehNewUsed", "U"}});
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts every switch back to success and empties the call list, so that a case differs from
        // a good inquiry just by its own script.
        m_fake = ScriptedInquiries();
        m_fake.answer = FullAnswer();
        // Runs last so that it has the final say over the defaults and the answer.
        c.script(m_fake);
        m_prompts->Clear();

        Click("btnVehVINInquiry");

        EXPECT_EQ(m_fake.calls.size(), c.calls) << m_fake.calls.join(", ").toStdString();
        if (*c.message) {
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            EXPECT_EQ(m_prompts->Asked()[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(m_prompts->Asked()[0].kind, mtInformation);
        } else {
            EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
        }
        // All cases share one row, so a value written by one case would also fail the ones after
        // it.
        EXPECT_EQ(Value("VehMake"), QStringLiteral("FORD"));
        EXPECT_EQ(Value("VehYear"), QStringLiteral("2024"));
        EXPECT_EQ(Value("Owner2LastName"), QString());
        // In the first four cases the fake itself raised the flag, so here the dialog must have
        // lowered it, even where it gave up before using the answer.
        EXPECT_FALSE(VehicleInquiryAnswer().ready) << "the ready flag is cleared whatever happened";
    }
}

TEST_F(RegEntryInquiriesTest, WithoutAnInquiryExchangeTheAnswerComesFromTheVinItself)
{
    // Takes out the scripted exchange that SetUp installed, so the click must manage without it.
    ResetTestServices();
    AddRegistration(QStringLiteral("C0001"), {{"VehNewUsed", "U"}, {"VehVIN", "1HGCM8263LA004352"}});
    Open();

    Click("btnVehVINInquiry");

    EXPECT_EQ(Value("VehMake"), QStringLiteral("HOND"));
    // The tenth character L stands for 1990 or 2020. The seventh is the digit 2, which selects the
    // earlier of the two; a letter there would mean 2020.
    EXPECT_EQ(Value("VehYear"), QStringLiteral("1990"));  // a digit in seventh place: the older cycle
    EXPECT_EQ(Value("VehType"), QStringLiteral("PS"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->LastText().toStdString();
    EXPECT_FALSE(VehicleInquiryAnswer().ready);
}

// Calls the inquiry directly because the mode is an argument. Each call breaks one condition: a
// good VIN in mode 1, a wrong check digit in mode 0, and an empty VIN in mode 0. All are dropped
// without a message, unlike the trade-in buttons, which report a bad VIN.
TEST_F(RegEntryInquiriesTest, OnlyAValidVinInTheFirstModeIsInquired)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehNewUsed", "U"}});
    Open();
    TRegEntryInquiries inquiries(*m_dialog);
    inquiries.TVehInq(QString::fromLatin1(kVin), 1);
    // The check digit itself has weight 0, so the sum remains 351 and the expected character is
    // still X, not 1.
    inquiries.TVehInq(QStringLiteral("1M8GDM9A1KP042788"), 0);  // check digit should be X
    inquiries.TVehInq(QString(), 0);
    EXPECT_TRUE(m_fake.calls.isEmpty()) << m_fake.calls.join(", ").toStdString();
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// --- trade-in inquiries ----------------------------------------------------------------------

TEST_F(RegEntryInquiriesTest, ATradeInAnswerGivesMakeModelAndTheFifthValueAsYear)
{
    struct Case {
        const char* button;
        const char* vinControl;
        const char* make;
        const char* model;
        const char* year;
    };
    // The field names are not parallel: the model of the first trade-in is kept in TradeInBody,
    // that of the second in TradeIn2Model.
    const Case cases[] = {
        {"btnVINInq", "odsfTradeInVIN", "TradeInMake", "TradeInBody", "TradeInYear"},
        {"btnVINInq2", "odsfTradeInVIN2", "TradeIn2Make", "TradeIn2Model", "TradeIn2Year"},
    };
    // One row serves both cases, so the second inquiry starts while the row is still being edited
    // with the first one's values. The equal VINs leave the control number as the difference
    // between the two requests.
    AddRegistration(QStringLiteral("C0001"), {{"TradeInVIN", kVin}, {"TradeIn2VIN", kVin}});
    Open();
    // Both inquiries start in the same second: the second one takes the next number.
    qint64 inquiryControl = QByteArray(kInquiryControl).toLongLong();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        m_fake = ScriptedInquiries();
        // The make and model column's four values, then the year.
        m_fake.answer.makeModelYear = QStringLiteral("CHEV/SILVERADO/PK/LT/2018/");
        // Plants the text of an earlier inquiry. A transmission can leave the combined text
        // untouched, and then 1990 would be read as the year of this trade-in.
        VehicleInquiryAnswer().makeModelYear = QStringLiteral("OLD/OLD/OLD/OLD/1990/");

        Click(c.button);

        EXPECT_TRUE(m_fake.makeModelYearAtTransmit.isEmpty()) << "the combined text is emptied first";
        // The increment happens once per case, after use: the first inquiry is expected under
        // 15103000 and the second under 15103001, although the fixture's clock has not moved.
        EXPECT_EQ(m_fake.calls.value(0),
                  QStringLiteral("create %1 %2 0 [] []").arg(QString::number(inquiryControl++), QString::fromLatin1(kVin)));
        EXPECT_EQ(Value(c.make), QStringLiteral("CHEV"));
        EXPECT_EQ(Value(c.model), QStringLiteral("SILVERADO"));
        EXPECT_EQ(Value(c.year), QStringLiteral("2018"));
        EXPECT_EQ(Control(c.vinControl), QString::fromLatin1(kVin));
        EXPECT_FALSE(VehicleInquiryAnswer().ready);
    }
    // The model of the second trade-in also reaches its control, whose name puts the 2 at the end.
    EXPECT_EQ(Control("odsfTradeInModel2"), QStringLiteral("SILVERADO"));
    // As with the vehicle inquiry, the answer stays in the edited row and is not posted.
    EXPECT_EQ(Stored("TradeInMake"), QString());
}

TEST_F(RegEntryInquiriesTest, ATradeInVinThatIsEmptyOrInvalidIsNotInquired)
{
    for (const char* vin : {"", "1M8GDM9A1KP042788"}) {
        SCOPED_TRACE(vin);
        // The empty VIN gets row C1 and the one with the wrong check digit row C2.
        AddRegistration(QStringLiteral("C%1").arg(*vin ? 2 : 1), {{"TradeInVIN", vin}});
        Open();
        // Drops whatever was asked while the window opened, so the count below covers the click
        // alone.
        m_prompts->Clear();
        Click("btnVINInq");
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->Asked()[0].text, QStringLiteral("VIN is not completely valid"));
        EXPECT_EQ(m_prompts->Asked()[0].kind, mtInformation);
        EXPECT_TRUE(m_fake.calls.isEmpty());
        EXPECT_EQ(Value("TradeInMake"), QString());
        EXPECT_EQ(Value("TradeInYear"), QString());
    }
}

// --- name searches ---------------------------------------------------------------------------

TEST_F(RegEntryInquiriesTest, ASearchHandsTheHostThePartyItsTypeAndNumber)
{
    struct Case {
        const char* button;
        Values row;
        const char* kind;
        const char* party;
        const char* type;
        const char* value;
        const char* state;
    };
    const Case cases[] = {
        {"btnOwner1DLSearch", {{"Owner1Type", "I"}, {"Owner1DL", "S11111111"}, {"Owner1DLState", "NH"}}, "D", "O1",
         "I", "S11111111", "NH"},
        // An FID search leaves the residence state empty.
        {"btnOwner1FIDSearch", {{"Owner1Type", "C"}, {"Owner1FID", "041234567"}, {"Owner1DLState", "NH"}}, "C", "O1",
         "C", "041234567", ""},
        {"btnOwner2DLSearch", {{"Owner2Type", "I"}, {"Owner2DL", "S22222222"}, {"Owner2DLState", "MA"}}, "D", "O2",
         "I", "S22222222", "MA"},
        {"btnLessee1FIDSearch", {{"Lessee1Type", "F"}, {"Lessee1FID", "049999999"}}, "F", "L1", "F", "049999999", ""},
        {"btnLessee1DLSearch", {{"Lessee1Type", "L"}, {"Lessee1DL", "S33333333"}}, "L", "L1", "L", "S33333333", ""},
        {"btnLessee2DLSearch", {{"Lessee2Type", "I"}, {"Lessee2DL", "S44444444"}, {"Lessee2DLState", "CT"}}, "D",
         "L2", "I", "S44444444", "CT"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AddRegistration(QStringLiteral("C%1").arg(++n, 4, 10, QLatin1Char('0')), c.row);
        Open();
        m_fake = ScriptedInquiries();
        // With nothing found the fake leaves the record alone, so the checks see the request and
        // the owner in the row must stay DOE.
        m_fake.nameFound = false;
        // A leftover key would otherwise travel with the new request and could be taken for its
        // answer.
        NameSearchRecord().entityKey = QStringLiteral("FROM AN EARLIER SEARCH");

        Click(c.button);

        ASSERT_EQ(m_fake.calls, QStringList{"name search"});
        // Checks the copy made during the search, where the flag is still Y; the shared record has
        // it emptied by now.
        const TNameSearchRecord& asked = m_fake.nameAsked;
        EXPECT_EQ(asked.searchKind, QString::fromLatin1(c.kind));
        EXPECT_EQ(asked.partyCode, QString::fromLatin1(c.party));
        EXPECT_EQ(asked.partyType, QString::fromLatin1(c.type));
        EXPECT_EQ(asked.searchValue, QString::fromLatin1(c.value));
        EXPECT_EQ(asked.residenceState, QString::fromLatin1(c.state));
        EXPECT_EQ(asked.searchFlag, QStringLiteral("Y"));
        EXPECT_TRUE(asked.entityKey.isEmpty()) << "the record is zeroed first";
        EXPECT_TRUE(NameSearchRecord().searchFlag.isEmpty()) << "the flag is emptied afterwards";
        EXPECT_EQ(Value("Owner1LastName"), QStringLiteral("DOE")) << "nothing found, nothing written";
    }
}

TEST_F(RegEntryInquiriesTest, ASearchWithoutTypeOrNumberWarnsAndSendsNothing)
{
    struct Case {
        const char* button;
        Values row;
    };
    // Three ways of being incomplete: no party type, a number made of blanks, which counts as
    // missing, and an FID search on a row that has just a DL number. The last shows that one
    // number does not stand in for the other.
    const Case cases[] = {
        {"btnLessee1DLSearch", {{"Lessee1Type", ""}, {"Lessee1DL", "S33333333"}}},
        {"btnOwner1DLSearch", {{"Owner1Type", "I"}, {"Owner1DL", "  "}}},
        {"btnOwner1FIDSearch", {{"Owner1Type", "C"}, {"Owner1DL", "S11111111"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AddRegistration(QStringLiteral("C%1").arg(++n, 4, 10, QLatin1Char('0')), c.row);
        Open();
        m_prompts->Clear();
        // Set beforehand to show that a refused search empties the flag too, and does not leave
        // that to a completed one.
        NameSearchRecord().searchFlag = QStringLiteral("Y");

        Click(c.button);

        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->Asked()[0].text, QStringLiteral("Owner Type or DL/FID missing\rPlease correct"));
        EXPECT_EQ(m_prompts->Asked()[0].kind, mtWarning);
        EXPECT_TRUE(m_fake.calls.isEmpty());
        EXPECT_TRUE(NameSearchRecord().searchFlag.isEmpty());
    }
}

TEST_F(RegEntryInquiriesTest, AFoundPartyIsCopiedByItsPartyCodeAndPosted)
{
    // The residence and mailing addresses differ in every filled field, so a mix-up of the two
    // shows. The mailing address has no second line and no unit, which must arrive empty instead
    // of being filled from the residence.
    TNameSearchRecord found;
    found.entityKey = QStringLiteral("EK1");
    found.entityLocKey = QStringLiteral("ELK1");
    found.lastName = QStringLiteral("PUBLIC");
    found.firstName = QStringLiteral("JOHN");
    found.middleName = QStringLiteral("Q");
    found.suffix = QStringLiteral("JR");
    found.birthDate = QStringLiteral("19800102");
    found.residenceLine1 = QStringLiteral("1 MAIN ST");
    found.residenceLine2 = QStringLiteral("REAR");
    found.residenceCity = QStringLiteral("BOSTON");
    found.residenceState = QStringLiteral("MA");
    found.residenceZip = QStringLiteral("02101");
    found.residenceUnitType = QStringLiteral("APT");
    found.residenceUnit = QStringLiteral("4");
    found.mailingLine1 = QStringLiteral("PO BOX 9");
    found.mailingCity = QStringLiteral("SALEM");
    found.mailingState = QStringLiteral("MA");
    found.mailingZip = QStringLiteral("01970");

    struct Case {
        const char* button;
        Values row;
        const char* prefix;          // of the name fields
        const char* entityKey;
        const char* entityLocKey;    // nullptr: the party has none
        int residence;               // address entries, 0: none
        int mailing;
        const char* residenceLine1;  // the panel controls showing them
        const char* mailingCity;
    };
    // The second owner and the second lessee share the column OwnerLessee2EntityKey and have
    // neither a location key nor address entries. The first owner and first lessee have keys,
    // addresses and panel controls of their own.
    const Case cases[] = {
        {"btnOwner1DLSearch", {{"Owner1Type", "I"}, {"Owner1DL", "S1"}}, "Owner1", "Owner1EntityKey",
         "Owner1EntityLocKey", TBlobAddress::OwnerResidential, TBlobAddress::OwnerMailing, "odsfDwellAddr1",
         "odsfOwnerCity"},
        {"btnOwner2DLSearch", {{"Owner2Type", "I"}, {"Owner2DL", "S2"}}, "Owner2", "OwnerLessee2EntityKey", nullptr,
         0, 0, nullptr, nullptr},
        {"btnLessee1DLSearch", {{"Lessee1Type", "I"}, {"Lessee1DL", "S3"}}, "Lessee1", "Lessee1EntityKey",
         "Lessee1EntityLocKey", TBlobAddress::LesseeResidential, TBlobAddress::LesseeMailing, "odsfLesseeResAddr1",
         "odsfLesseeMailCity"},
        {"btnLessee2DLSearch", {{"Lessee2Type", "I"}, {"Lessee2DL", "S4"}}, "Lessee2", "OwnerLessee2EntityKey",
         nullptr, 0, 0, nullptr, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString control = QStringLiteral("C%1").arg(++n, 4, 10, QLatin1Char('0'));
        AddRegistration(control, c.row);
        Open();
        m_fake = ScriptedInquiries();
        m_fake.nameAnswer = found;

        Click(c.button);

        // Posted: the stored row holds the answer.
        EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
        // Reads through SQL and not through the dataset, so it sees posted values. It uses this
        // case's control number, where Stored is bound to C0001.
        const auto stored = [&](const QString& column) {
            return Rows(QStringLiteral("SELECT COALESCE(%1, '') FROM MAREGT WHERE Control = '%2'").arg(column, control))
                .value(0);
        };
        const QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(stored(QString::fromLatin1(c.entityKey)), QStringLiteral("EK1"));
        if (c.entityLocKey) {
            EXPECT_EQ(stored(QString::fromLatin1(c.entityLocKey)), QStringLiteral("ELK1"));
        }
        EXPECT_EQ(stored(prefix + "LastName"), QStringLiteral("PUBLIC"));
        EXPECT_EQ(Value(qPrintable(prefix + "FirstName")), QStringLiteral("JOHN"));
        EXPECT_EQ(Value(qPrintable(prefix + "MiddleName")), QStringLiteral("Q"));
        EXPECT_EQ(Value(qPrintable(prefix + "Suffix")), QStringLiteral("JR"));
        // The host's 19800102 is year, month, day and is shown as month/day/year.
        EXPECT_EQ(Value(qPrintable(prefix + "DOBCalc")), QStringLiteral("01/02/1980"));
        EXPECT_TRUE(NameSearchRecord().searchFlag.isEmpty());

        // The addresses of the first owner and the first lessee, in the stored set and on
        // the panels.
        TBlobAddress set;
        // The set is emptied before the row's stored addresses are read, so what is compared below
        // comes from the row.
        set.ClearAll();
        set.ReadSection9(Regt());
        // All four entries are checked in every case, not just the two expected to change. This
        // catches an owner's address landing at the lessee, and any address written for a second
        // owner or lessee.
        for (int entry : {int(TBlobAddress::OwnerResidential), int(TBlobAddress::OwnerMailing),
                          int(TBlobAddress::LesseeResidential), int(TBlobAddress::LesseeMailing)}) {
            SCOPED_TRACE(entry);
            const bool residence = entry == c.residence;
            const bool mailing = entry == c.mailing;
            EXPECT_EQ(set.GetField(entry, TBlobAddress::Address1),
                      residence ? QStringLiteral("1 MAIN ST") : mailing ? QStringLiteral("PO BOX 9") : QString());
            // The mailing address was found without a second line or unit, so these checks expect
            // an empty text for it.
            EXPECT_EQ(set.GetField(entry, TBlobAddress::Address2), residence ? QStringLiteral("REAR") : QString());
            EXPECT_EQ(set.GetField(entry, TBlobAddress::City),
                      residence ? QStringLiteral("BOSTON") : mailing ? QStringLiteral("SALEM") : QString());
            EXPECT_EQ(set.GetField(entry, TBlobAddress::Zip),
                      residence ? QStringLiteral("02101") : mailing ? QStringLiteral("01970") : QString());
            EXPECT_EQ(set.GetField(entry, TBlobAddress::UnitType), residence ? QStringLiteral("APT") : QString());
            EXPECT_EQ(set.GetField(entry, TBlobAddress::Unit), residence ? QStringLiteral("4") : QString());
        }
        if (c.residenceLine1) {
            EXPECT_EQ(Control(c.residenceLine1), QStringLiteral("1 MAIN ST"));
            EXPECT_EQ(Control(c.mailingCity), QStringLiteral("SALEM"));
        }
    }
}

// --- Documents page --------------------------------------------------------------------------

TEST_F(RegEntryInquiriesTest, AValidatedRowWhoseDocumentsWereUploadedIsMarkedLifetime)
{
    struct Case {
        const char* status;
        bool uploaded;
        const char* lifetime;
        bool editing;
    };
    // Both conditions are needed: status V and documents uploaded. Leaving out either one keeps
    // the mark at N and the row out of edit state.
    const Case cases[] = {
        {"V", true, "Y", true},
        {"V", false, "N", false},
        {"A", true, "N", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.status).arg(c.uploaded).toStdString());
        AddRegistration(QStringLiteral("C%1").arg(++n, 4, 10, QLatin1Char('0')),
                        {{"Status", c.status}, {"LifetimeRegt", "N"}, {"DocUploaded", "N"}});
        Open();
        int saves = 0;
        const bool uploaded = c.uploaded;
        // Stands in for the imaging frame and must be installed before the save is triggered. It
        // posts its own changes, so the row is back in browse state when the dialog decides on the
        // lifetime mark.
        RegEntryHooks().saveImages = [&saves, uploaded, this] {
            ++saves;
            // The frame stores the pages and marks the row uploaded.
            Regt().Edit();
            Regt().FieldByName(QStringLiteral("DocBundleID"))->SetAsString(QStringLiteral("B1"));
            // Set inside the hook because the upload state has to be read after the save; the row
            // itself starts with N in every case.
            Regt().FieldByName(QStringLiteral("DocUploaded"))->SetAsBoolean(uploaded);
            Regt().Post();
        };
        TRegEntryInquiries inquiries(*m_dialog);

        inquiries.frameDocImagingbbSaveImagesClick();

        EXPECT_EQ(saves, 1);
        EXPECT_EQ(Value("LifetimeRegt"), QString::fromLatin1(c.lifetime));
        // The hook has posted, so an edit state here comes from setting the lifetime mark, which
        // waits unposted in the row.
        EXPECT_EQ(Regt().State() == db::DataSetState::Edit, c.editing);
        // Drops the pending mark so that the next case can open its own row.
        if (Regt().State() == db::DataSetState::Edit)
            Regt().Cancel();
    }
}

} // namespace
