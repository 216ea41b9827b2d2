/*
 * Drives inquiries from the stored row to the host's answer and on to whatever the answer changes.
 * A test adds rows to KelbInquiry, calls Run or the module's rules, and then reads back the
 * inquiry row, the registration in MAREGT, the printed files, the prompts and the log of host
 * calls. The host is simulated; some tests queue its results or replace its responder to make it
 * misbehave. The call log, the simulator, the session and the vehicle answer are reached through
 * free functions and not held by a test, so the order of clearing, setting and running matters.
 */
#include "InquiryTest.h"
#include "TestTables.h"

#include "HostResponder.h"
#include "session/InquirySession.h"
#include "TKelbInquiryList.h"
#include "TInquiryServices.h"
#include "Wirrel.h"
#include "WirrelResults.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "services/IInquiryServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

// Counts over the whole log, so a test that must not count earlier calls clears the log before it
// runs.
int CallCount(const char* name)
{
    int count = 0;
    for (const wirrel::WirrelCall& call : wirrel::CallLog())
        if (call.name == QLatin1String(name))
            ++count;
    return count;
}

// Answers every inquiry with one fixed reply record.
class FixedReply : public wirrel::HostResponder {
public:
    explicit FixedReply(QByteArray reply) : m_reply(std::move(reply)) {}
    // The request is ignored and the call itself reports success, so a fault in the record can
    // only be found when the reply is decoded.
    int Respond(const QByteArray&, QByteArray& reply, QString&) override
    {
        reply = m_reply;
        return wirrel::kReply;
    }

private:
    QByteArray m_reply;
};

} // namespace

TEST_F(InquiryTest, AKnownVehicleIsAnsweredDecodedPrintedAndHandedToTheEntryDialogs)
{
    AddInquiry(QStringLiteral("Q1"), QStringLiteral("VIN"), KnownVin);
    QString name;
    QString code;
    // Run hands the insurer's name and code back through the two pointers; both are checked below.
    ASSERT_TRUE(Run(&name, &code));
    EXPECT_EQ(InquiryValue("Q1", "Status"), "0");
    EXPECT_EQ(InquiryValue("Q1", "S4AddressC1"), "FORD/FUSION/4D");
    EXPECT_EQ(InquiryValue("Q1", "S4TitleNumber"), "BT300000");
    EXPECT_EQ(InquiryValue("Q1", "S5OwnerNameAndDL"), "AVERY A ALDERWICK/S10000000");
    EXPECT_EQ(InquiryValue("Q1", "S3ReportTitle"), "VIN Inquiry Report for FIRST MOTORS");
    EXPECT_EQ(InquiryValue("Q1", "S3RequestDate"), "05/15/2024");
    EXPECT_EQ(InquiryValue("Q1", "InqRecordPrinted"), "Yes");
    // Compared with "True" and not with "False", so an empty value passes as unmarked too.
    EXPECT_NE(InquiryValue("Q1", "InqRecordSelected"), "True");
    EXPECT_EQ(InquiryValue("Q1", "InqRecordTransmitOK"), "True");
    EXPECT_EQ(code, "101");
    EXPECT_EQ(name, "COMMONWEALTH MUTUAL");
    // The replies were decoded and removed; the report went to the printer.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT Control FROM COMM")).isEmpty());
    // An assertion that stops the test, since first() on an empty list below would be undefined.
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_GT(QFileInfo(m_printed.first()).size(), 0);
    // The owner's name and licence are not on disk in the clear.
    EXPECT_FALSE(Rows(QStringLiteral("SELECT S5OwnerNameAndDL FROM KelbInquiry")).join(QString()).contains("ALDERWICK"));
    // What the entry dialogs read.
    EXPECT_TRUE(VehicleInquiryAnswer().ready);
    // The answer's parts end in a slash, while the same value in the row, S4AddressC1, has none.
    EXPECT_EQ(VehicleInquiryAnswer().makeModelBody, "FORD/FUSION/4D/");
    EXPECT_EQ(VehicleInquiryAnswer().modelYear, "2015/");
    EXPECT_EQ(VehicleInquiryAnswer().vehicleType, "PS/");
}

TEST_F(InquiryTest, EachKindOfInquiryFindsTheVehicleAndAnUnknownOneGetsNoRecord)
{
    struct Case {
        const char* control;
        const char* kind;
        QString value;
        const char* status;
        const char* title;
    };
    // Q1 to Q3 reach one and the same vehicle by its VIN, its title number and its plate; Q4 asks
    // for a VIN the host does not know and gets status 1.
    const Case cases[] = {
        {"Q1", "VIN", KnownVin, "0", "VIN Inquiry Report for FIRST MOTORS"},
        {"Q2", "TLN", QStringLiteral("BT300000"), "0", "Title Inquiry Report FIRST MOTORS"},
        {"Q3", "LIC", QStringLiteral("1AB10"), "0", "Plate Inquiry Report for FIRST MOTORS"},
        {"Q4", "VIN", QStringLiteral("2T1BURHE0JC000000"), "1", "VIN Inquiry Report for FIRST MOTORS"},
    };
    for (const Case& c : cases)
        AddInquiry(QString::fromLatin1(c.control), QString::fromLatin1(c.kind), c.value);
    Run();
    // One run sends the four marked rows, one call for each.
    EXPECT_EQ(CallCount("WirrelKelbHostSendRcv"), 4);
    for (const Case& c : cases) {
        const QString control = QString::fromLatin1(c.control);
        EXPECT_EQ(InquiryValue(control, "Status"), c.status) << c.control;
        EXPECT_EQ(InquiryValue(control, "S3ReportTitle"), c.title) << c.control;
        // Answered "no record": printed, but not counted as printed.
        EXPECT_EQ(InquiryValue(control, "InqRecordPrinted"), *c.status == '0' ? "Yes" : "No") << c.control;
    }
    EXPECT_EQ(InquiryValue("Q4", "S8Message1"), "NO RECORD FOUND");
    // Q2 asked by title number only, so the plate in its row can only have come from the answer.
    EXPECT_EQ(InquiryValue("Q2", "S4AddressD1"), "1AB10");
    // Four reports, although Q4 found nothing: a "no record" answer is printed as well.
    EXPECT_EQ(m_printed.size(), 4);
}

// An empty run still opens the host session and must close it again; its false result tells the
// caller that nothing was answered.
TEST_F(InquiryTest, ARunWithoutMarkedRowsOpensAndClosesTheSessionAndSendsNothing)
{
    // Cleared so that the exact counts below cover this run alone.
    wirrel::ClearCallLog();
    EXPECT_FALSE(Run());
    EXPECT_EQ(CallCount("WirrelKelbHostOpen"), 1);
    EXPECT_EQ(CallCount("WirrelKelbHostClose"), 1);
    EXPECT_EQ(CallCount("WirrelKelbHostSendRcv"), 0);
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(InquiryTest, AnAnswerBecomesANewIncompleteRegistration)
{
    // The last argument names the registration the answer goes to. The test inserts neither R1 nor
    // R2 in MAREGT, so the rows read below are made by the run.
    AddInquiry(QStringLiteral("Q1"), QStringLiteral("VIN"), KnownVin, true, QStringLiteral("R1"));
    AddInquiry(QStringLiteral("Q2"), QStringLiteral("VIN"), CompanyVin, true, QStringLiteral("R2"));
    ASSERT_TRUE(Run());
    // The columns come back joined by slashes, so an empty one shows as two slashes in a row, as
    // for R2's middle name. The full name stops at 50 characters: the 45 of the last name and "CES
    // L" out of "CES LLC".
    EXPECT_EQ(Rows(QStringLiteral("SELECT Control, Status, Owner1Type, Owner1FirstName, Owner1MiddleName, "
                                  "Owner1LastName, Owner1DLState, DMSCode, FullName, Owner1EntityKey, "
                                  "OwnerLessee2EntityKey FROM MAREGT WHERE CompanyId = 1 ORDER BY Control")),
              QStringList({"R1/A/I/AVERY/A/ALDERWICK/MA/MANM/ALDERWICK, AVERY/E100/E200",
                           // 45 characters of a company's name are its last name, the rest
                           // its first name; the full name joins them without a blank.
                           "R2/A/C/CES LLC//ROSCARROCK LANDSCAPING AND SNOW REMOVAL SERVI//MANM/"
                           "ROSCARROCK LANDSCAPING AND SNOW REMOVAL SERVICES L//"}));
    // The remaining fields are read through a cursor, which gives the birth date as a QDate to
    // compare.
    TEncTable regt(Data(), QStringLiteral("MAREGT"));
    regt.Open();
    ASSERT_TRUE(regt.Locate(QStringLiteral("Control"), {QStringLiteral("R1")}));
    EXPECT_EQ(regt.FieldByName(QStringLiteral("Owner1DL"))->AsString(), "S10000000");
    EXPECT_EQ(regt.FieldByName(QStringLiteral("Owner1DOBCalc"))->AsDate(), QDate(1950, 1, 1));
    // The city and the zip are looked for separately, so the check does not depend on how Section9
    // arranges them; the zip is stored without its hyphen.
    EXPECT_TRUE(regt.FieldByName(QStringLiteral("Section9"))->AsString().contains(QStringLiteral("BOSTON")));
    EXPECT_TRUE(regt.FieldByName(QStringLiteral("Section9"))->AsString().contains(QStringLiteral("021181000")));
    // For a company the number after the slash belongs in Owner1FID, where a person's goes to
    // Owner1DL.
    ASSERT_TRUE(regt.Locate(QStringLiteral("Control"), {QStringLiteral("R2")}));
    EXPECT_EQ(regt.FieldByName(QStringLiteral("Owner1FID"))->AsString(), "04-3000911");
}

// An answer is copied only into a registration still Incomplete, as it stands when the
// answer is written: the inquiry list's registration cursor was opened before each row
// below took its status, and one row was made by another station only after that.
TEST_F(InquiryTest, AnAnswerIsWrittenOnlyIntoARegistrationThatIsStillIncomplete)
{
    struct Case {
        const char* control;
        const char* status;  // when the answer comes
        const char* stored;  // Status/Owner1LastName afterwards
        const char* told;    // in the inquiry's row: "Registration <control> is <told>; ..."
    };
    // Only RA is still at A when the answer comes, so only its last name changes from KEPT to
    // ALDERWICK and only it expects no message. Q is a status without a word of its own and is
    // named by its letter.
    const Case cases[] = {
        {"RA", "A", "A/ALDERWICK", nullptr}, {"RB", "B", "B/KEPT", "Transmit"},  {"RH", "H", "H/KEPT", "Hold"},
        {"RP", "P", "P/KEPT", "Pending"},     {"RR", "R", "R/KEPT", "Reserved"}, {"RV", "V", "V/KEPT", "Validated"},
        {"RZ", "Z", "Z/KEPT", "Complete"},    {"RQ", "Q", "Q/KEPT", "of status Q"},
    };
    // Builds the whole message expected in the inquiry's row; a null word stands for no message
    // and gives an empty string.
    const auto told = [](const QString& control, const char* word) {
        return word ? QStringLiteral("Registration ") + control + QStringLiteral(" is ") + QString::fromLatin1(word)
                          + QStringLiteral("; the inquiry answer was not copied into it.")
                    : QString();
    };
    // Every registration starts at A, with a last name that shows afterwards whether the answer
    // was copied over it.
    for (const Case& c : cases)
        Data()->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, Owner1LastName) "
                                       "VALUES (1, ?, 'A', 'KEPT')"),
                        {QString::fromLatin1(c.control)});
    // The inquiry list holds the registrations open while the clerks go on working.
    TEncTable& listed = *m_module->MaRegtTbl();
    listed.Open();
    // Walking through all rows makes sure the cursor has seen each registration at A before the
    // statuses change behind it.
    for (listed.First(); !listed.Eof(); listed.Next())
        ASSERT_EQ(listed.FieldByName(QStringLiteral("Status"))->AsString(), QStringLiteral("A"));
    int n = 0;
    for (const Case& c : cases) {
        // The change goes past the open cursor by SQL, as another station's would. A run that
        // trusted the cursor's earlier A would overwrite the row.
        Data()->Execute(QStringLiteral("UPDATE MAREGT SET Status = ? WHERE Control = ?"),
                        {QString::fromLatin1(c.status), QString::fromLatin1(c.control)});
        AddInquiry(QStringLiteral("Q%1").arg(++n), QStringLiteral("VIN"), KnownVin, true, QString::fromLatin1(c.control));
    }
    // RN comes into being after the cursor was opened, so the run cannot learn of it from the rows
    // read above.
    Data()->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, Owner1LastName) "
                                   "VALUES (1, 'RN', 'V', 'KEPT')"));
    // The eight cases took Q1 to Q8, so this inquiry is Q9.
    AddInquiry(QStringLiteral("Q%1").arg(++n), QStringLiteral("VIN"), KnownVin, true, QStringLiteral("RN"));

    ASSERT_TRUE(Run());
    // Counting starts again, so walking the cases in the same order meets the same control
    // numbers, and the increment after the loop arrives at RN's Q9.
    n = 0;
    for (const Case& c : cases) {
        // Adds the registration's control number to any failure inside this pass.
        SCOPED_TRACE(c.control);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Status, Owner1LastName FROM MAREGT WHERE Control = '%1'")
                           .arg(QString::fromLatin1(c.control))),
                  QStringList{QString::fromLatin1(c.stored)});
        const QString control = QStringLiteral("Q%1").arg(++n);
        EXPECT_EQ(InquiryValue(control, "DMVErrorMessage"), told(QString::fromLatin1(c.control), c.told));
        // Answered and printed all the same.
        EXPECT_EQ(InquiryValue(control, "InqRecordPrinted"), "Yes");
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, Owner1LastName FROM MAREGT WHERE Control = 'RN'")),
              QStringList{"V/KEPT"});
    // RN's status is V, so it gets the same words as RV, late arrival or not.
    EXPECT_EQ(InquiryValue(QStringLiteral("Q%1").arg(++n), "DMVErrorMessage"), told(QStringLiteral("RN"), "Validated"));
}

// The input, the run and the answer's registration read the rows they need by key: among
// other inquiries and registrations each cursor holds the rows it works on only, and the
// run sends the marked row and fills its registration as before.
TEST_F(InquiryTest, TheInputTheRunAndTheTransferHoldTheirOwnRowsOnly)
{
    // U1 to U6 and R1 to R6 are the bystanders: a cursor that read whole tables would show them in
    // its record count.
    for (int n = 1; n <= 6; ++n) {
        const QString control = QStringLiteral("U%1").arg(n);
        AddInquiry(control, QStringLiteral("VIN"), QStringLiteral("VIN") + control);
        Data()->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status) VALUES (1, ?, 'A')"),
                        {QStringLiteral("R%1").arg(n)});
    }
    // Unmarks the rows added so far; it has to come before Q1 is added, or Q1 would not be sent
    // either.
    Data()->Execute(QStringLiteral("UPDATE KelbInquiry SET InqRecordSelected = 0"));
    AddInquiry(QStringLiteral("Q1"), QStringLiteral("VIN"), KnownVin, true, QStringLiteral("R3"));
    // This is the module's own cursor, the one the input rules work on, so its record count tells
    // how many rows they loaded.
    TEncTable& input = *m_module->KelbInquiryInputTbl();

    TInquiryInputRules rules(*m_module);
    InquirySession().companyId = 1;
    TInquiryInput found;
    // Starts as true so that the false expected below proves that FindByControl sets it.
    bool printed = true;
    ASSERT_TRUE(rules.FindByControl(QStringLiteral("U4"), found, printed));
    EXPECT_EQ(found.vin, "VINU4");
    EXPECT_FALSE(printed);
    // One row out of the seven inquiries stored at this point.
    EXPECT_EQ(input.RecordCount(), 1);
    TInquiryInput added;
    added.control = QStringLiteral("N1");
    // Only the title is filled in, which makes this a title inquiry: the stored InqID is the kind
    // TLN, a colon and the number.
    added.title = QStringLiteral("BT300000");
    ASSERT_TRUE(rules.Save(added, true));
    EXPECT_EQ(input.RecordCount(), 1);
    EXPECT_EQ(InquiryValue(QStringLiteral("N1"), "InqID"), "TLN:BT300000");
    // The same inquiry again is refused, as before.
    added.control = QStringLiteral("N1");
    // Same control number, same title: Save answers false, and the count by SQL confirms that N1
    // is still there once.
    EXPECT_FALSE(rules.Save(added, true));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM KelbInquiry WHERE ControlNbr = 'N1'")), QStringList{"1"});

    wirrel::ClearCallLog();
    ASSERT_TRUE(Run());
    // A single send, so neither the unmarked U rows nor the freshly saved N1 went out with Q1.
    EXPECT_EQ(CallCount("WirrelKelbHostSendRcv"), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, Owner1LastName FROM MAREGT WHERE Control = 'R3'")),
              QStringList{"A/ALDERWICK"});
    // Of the six registrations the cursor holds R3 alone, the one Q1 names.
    EXPECT_EQ(m_module->MaRegtTbl()->RecordCount(), 1);
    // Answered, the row is no longer marked: the run's cursor holds nothing more to send.
    EXPECT_EQ(InquiryValue(QStringLiteral("Q1"), "InqRecordPrinted"), "Yes");
    EXPECT_EQ(m_module->KelbInquiryTbl()->RecordCount(), 0);
}

// A host library that answers outside its codes: the record is sent again a bounded
// number of times, each code named to the clerk, and the row stays marked and unanswered.
TEST_F(InquiryTest, ALibraryAnsweringCode9ForeverEndsTheRunAfterTheBoundedTriesNamingTheCode)
{
    AddInquiry(QStringLiteral("Q1"), QStringLiteral("VIN"), KnownVin);
    AddInquiry(QStringLiteral("Q2"), QStringLiteral("VIN"), CompanyVin);
    // Ten results are more than the tries expected, so the queue does not run dry and let a proper
    // answer end the test early.
    for (int i = 0; i < 10; ++i)
        wirrel::Simulator().PushResult({9, QByteArray(), QString()});
    wirrel::ClearCallLog();
    m_prompts->Clear();
    EXPECT_FALSE(Run());
    // Three sends for two marked rows: the bound ends the whole run. Three tries for each row
    // would have made six.
    EXPECT_EQ(CallCount("WirrelKelbHostSendRcv"), 3);
    const QString unexpected = QStringLiteral("Unexpected return code from Wirrel Send Receive. RC = 9");
    // The whole list is compared, so a further prompt, such as one at the end of the run, would
    // fail here.
    EXPECT_EQ(m_prompts->Texts(), QStringList({unexpected, unexpected, unexpected}));
    // Both rows keep their mark and an empty status, so a later run can send them again.
    for (const char* control : {"Q1", "Q2"}) {
        EXPECT_EQ(InquiryValue(QString::fromLatin1(control), "Status"), "") << control;
        EXPECT_EQ(InquiryValue(QString::fromLatin1(control), "InqRecordSelected"), "True") << control;
    }
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(InquiryTest, BadRepliesAreNamedInTheRowAndLeaveItsDataAsItWas)
{
    // Deliberately without its end, so that each reply below can add its own fault to the same
    // beginning.
    const QByteArray good = "MA02$KELB0001$$DEMO$$TINQ$0$$$$D1234$$$$$$3^^^";
    const QByteArray replies[] = {
        good + "^",                                   // cut short: no end
        good + "^^^^^^^^^^extra^%",                   // more sections than an answer has
        good + "^^^^^^^^RMV \x81\x8D^%",              // bytes that are no Windows-1252 text
    };
    for (const QByteArray& reply : replies) {
        // The distance from the start of the array is the case's index, giving B0, B1 and B2. This
        // holds only because the loop takes each reply by reference; a copy would have an
        // unrelated address.
        const QString control = QStringLiteral("B%1").arg(&reply - replies);
        AddInquiry(control, QStringLiteral("VIN"), KnownVin);
        TEncTable table(Data(), QStringLiteral("KelbInquiry"));
        table.Open();
        ASSERT_TRUE(table.Locate(QStringLiteral("ControlNbr"), {control}));
        // Plants an earlier answer in the row. Edit has to come before the field is set, and Post
        // writes it, so that the check below can tell an untouched row from one emptied by a
        // half-decoded reply.
        table.Edit();
        table.FieldByName(QStringLiteral("S4AddressC1"))->SetAsString(QStringLiteral("EARLIER ANSWER"));
        table.Post();
        // Takes the place of the responder set in the pass before, so the run meets this pass's
        // reply.
        wirrel::Simulator().SetResponder("TINQ", std::make_shared<FixedReply>(reply));
        EXPECT_FALSE(Run());
        // The clerk must find some reason in the row; the wording is left open here, and the reply
        // is streamed to tell the cases apart.
        EXPECT_FALSE(InquiryValue(control, "DMVErrorMessage").isEmpty()) << reply.toStdString();
        EXPECT_EQ(InquiryValue(control, "S4AddressC1"), "EARLIER ANSWER");
        EXPECT_NE(InquiryValue(control, "InqRecordTransmitOK"), "True");
    }
    // Checked once for all three passes: no bad reply led to a report.
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(InquiryTest, TheInsuranceVerificationStoresTheInsurerOnlyWhenItIsTheOneAsked)
{
    // Both registrations carry the same VIN and the flag I, so the host names the same insurer,
    // 101, for each. R1 has no insurer yet; R2 already names 202.
    Data()->Execute(QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, VehVIN, Flag1, InsCoCode) "
                                   "VALUES (1, 'R1', 'A', ?, 'I', ''), (1, 'R2', 'A', ?, 'I', '202')"),
                    {KnownVin, KnownVin});
    TEncTable regt(Data(), QStringLiteral("MAREGT"));
    regt.Open();
    // VerifyInsurance works on the row the cursor stands on, so the cursor has to be placed before
    // each call.
    ASSERT_TRUE(regt.Locate(QStringLiteral("Control"), {QStringLiteral("R1")}));
    EXPECT_TRUE(m_module->VerifyInsurance(regt));
    // The empty text before the first slash is Flag1: success clears the flag and stores the
    // insurer's code and name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Flag1, InsCoCode, InsCoName FROM MAREGT WHERE Control = 'R1'")),
              QStringList({"/101/COMMONWEALTH MUTUAL"}));
    // The inquiry row took the registration's control number.
    EXPECT_EQ(InquiryValue("R1", "Status"), "0");

    // Another insurer than the registration names: reported, nothing stored.
    ASSERT_TRUE(regt.Locate(QStringLiteral("Control"), {QStringLiteral("R2")}));
    // Drops the prompts of the first verification, so the 101 found below was reported for R2.
    m_prompts->Clear();
    EXPECT_FALSE(m_module->VerifyInsurance(regt));
    EXPECT_TRUE(m_prompts->Texts().join(' ').contains(QStringLiteral("101"))) << m_prompts->Texts().join('|').toStdString();
    // Flag and code are as they were inserted, so the registration still counts as not verified.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Flag1, InsCoCode FROM MAREGT WHERE Control = 'R2'")), QStringList({"I/202"}));
}

// The entry dialogs go by control number through three steps in this order: create the inquiry,
// transmit it, then fetch the answer as a hash keyed by column name.
TEST_F(InquiryTest, TheEntryDialogsInquiryGetsTheHostsAnswerThroughTheServices)
{
    TInquiryServices services(*m_module);
    ASSERT_TRUE(services.CreateVehicleInquiry(QStringLiteral("E1"), KnownVin, VehicleInquiryKind::Vin, QString(), QString()));
    ASSERT_TRUE(services.TransmitVehicleInquiry(QStringLiteral("E1"), KnownVin, VehicleInquiryKind::Vin, QString()));
    QHash<QString, QString> answer;
    ASSERT_TRUE(services.FindInquiryAnswer(QStringLiteral("E1"), answer));
    EXPECT_EQ(answer.value(QStringLiteral("Status")), "0");
    EXPECT_EQ(answer.value(QStringLiteral("S4AddressB1")), "2015");
    EXPECT_TRUE(VehicleInquiryAnswer().ready);

    // A plate inquiry also carries the plate type, here PAN. The host does not know this plate.
    ASSERT_TRUE(services.CreateVehicleInquiry(QStringLiteral("E2"), QStringLiteral("9ZZ99"), VehicleInquiryKind::Plate,
                                              QStringLiteral("PAN"), QString()));
    // Transmitting succeeds even so, since "no record" is an answer; only the status tells the
    // difference.
    ASSERT_TRUE(services.TransmitVehicleInquiry(QStringLiteral("E2"), QStringLiteral("9ZZ99"), VehicleInquiryKind::Plate,
                                                QStringLiteral("PAN")));
    ASSERT_TRUE(services.FindInquiryAnswer(QStringLiteral("E2"), answer));
    // The hash still held E1's "0" before this fetch, so the "1" shows that it was filled anew.
    EXPECT_EQ(answer.value(QStringLiteral("Status")), "1");
    // The report is shown in the preview, not printed.
    EXPECT_TRUE(m_printed.isEmpty());
    // The previews are still there after the calls return, and the test has no pointers to them,
    // so it deletes the top-level windows here before later tests run.
    for (QWidget* window : QApplication::topLevelWidgets())
        delete window;
}

TEST_F(InquiryTest, TheClerksViewMatchesItsUserIdAsItIsWhateverQuotesItHolds)
{
    // Ids that would change a filter if they were pasted into its text: a single quote ends a
    // literal early, "X' OR 1" then adds a condition, and % matches everybody where it is taken as
    // a wildcard. DEMO is the plain case.
    const QStringList users = {QStringLiteral("O'BRIEN"), QStringLiteral("A\"B"), QStringLiteral("X' OR 1"),
                               QStringLiteral("%"), QStringLiteral("DEMO")};
    {
        // The cursor lives in a block of its own, so it is gone before the module's view is
        // filtered.
        TEncTable table(Data(), QStringLiteral("KelbInquiry"));
        table.Open();
        // Each user gets one unprinted and one printed row, numbered by the user's place in the
        // list: O'BRIEN has U0No and U0Yes.
        for (int i = 0; i < users.size(); ++i) {
            for (const char* printed : {"No", "Yes"}) {
                // Append starts a new row that takes the values set below; Post stores it.
                table.Append();
                const auto set = [&table](const char* column, const QString& text) {
                    table.FieldByName(QString::fromLatin1(column))->SetAsString(text);
                };
                set("CompanyCode", QStringLiteral("1"));
                set("UserID", users.at(i));
                set("InqID", QStringLiteral("VIN:") + KnownVin);
                set("ControlNbr", QStringLiteral("U%1%2").arg(i).arg(QString::fromLatin1(printed)));
                set("MachineCode", m_app->MachineCode());
                set("InqRecordPrinted", QString::fromLatin1(printed));
                table.Post();
            }
        }
    }
    for (int i = 0; i < users.size(); ++i) {
        // HostUserId gives a reference, so this assignment changes the clerk for the filter that
        // follows and has to come first.
        HostUserId() = users.at(i);
        for (const bool printed : {false, true}) {
            m_module->FilterInquiries(printed);
            QStringList shown;
            TEncTable& view = *m_module->KelbInquiryTbl();
            // Collects the whole view, not just its first row, so that a row of another user
            // showing up is noticed.
            for (view.First(); !view.Eof(); view.Next())
                shown << view.FieldByName(QStringLiteral("ControlNbr"))->AsString();
            // Exactly one row is expected each time, for instance U2No for "X' OR 1" with printed
            // false; a filter that is too wide or too narrow fails alike.
            EXPECT_EQ(shown, QStringList{QStringLiteral("U%1%2").arg(i).arg(printed ? "Yes" : "No")})
                << users.at(i).toStdString();
        }
    }
}
