// The simulator's registration answers: what it checks, what a good record gets back,
// the reserved answer, scripting, and the same exchange through the simulator program.

#include "HostSimProgram.h"
#include "LayoutRecord.h"
#include "RegistrationResponder.h"
#include "VinCheck.h"
#include "WirrelTest.h"
#include "host/HostLayouts.h"

#include <QFile>
#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

using wirrel::LayoutRecord;

namespace {

// The dates and times expected of m_responder follow from this moment: processing date 20240315,
// processing time 102030, and an expiry 24 months on, at the end of March 2026.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 20, 30));

struct Column {
    const char* name;
    const char* value;
};

// A new issue that passes every check, written by the request layout's column names.
LayoutRecord GoodRequest(const QByteArray& recordType = "REGT", const char* transType = "NA")
{
    // The good values are what the cases later take away or spoil. The insurance dates
    // (InsCoEffDate, InsCoExpDate) are not among them, so a DDOC record built here is refused
    // until a case adds them.
    const Column columns[] = {
        {"StateCode", "MA01"}, {"CompCode", "KELB0001"}, {"UserID", "DEMO"},
        {"TranType", recordType.constData()}, {"Version", "00100"}, {"Control", "C1234567"},
        {"ProcLevel", "3"}, {"Owner1LastName", "SMITH"}, {"DealerNbr", "D1234"},
        {"VehMake", "MACK"}, {"VehYear", "2019"}, {"VehVIN", "1M8GDM9AXKP042788"},
        {"PlateTypeColor", "PAS/RED"}, {"PlateNo", "1AB234"}, {"TransType", transType},
    };
    LayoutRecord request;
    for (const Column& c : columns)
        EXPECT_TRUE(request.SetValue(HostMapRegtRequest, c.name, c.value)) << c.name;
    request.SetSection(9, "OMA|1 MAIN ST||BOSTON|MA|02101|||@");
    return request;
}

// Sends the record's text through Respond and reads the reply text back as a record. The checks in
// here hold for refused, reserved and scripted replies too: a normal return code, no host text and
// a closing "%".
LayoutRecord Answer(wirrel::RegistrationResponder& responder, const LayoutRecord& request)
{
    QByteArray reply;
    // Not empty on purpose, so that the check after the call proves Respond clears the text itself
    // and does not leave the caller's value standing.
    QString hostText = QStringLiteral("left over");
    EXPECT_EQ(responder.Respond(request.Text(), reply, hostText), wirrel::kReply);
    EXPECT_TRUE(hostText.isEmpty());
    EXPECT_TRUE(reply.endsWith('%'));
    return LayoutRecord::FromText(reply);
}

QList<QByteArray> Messages(const LayoutRecord& reply)
{
    QList<QByteArray> messages;
    for (int i = 1; i <= 10; ++i) {
        const QByteArray text = reply.Value(HostMapRegtReply, ("Msg" + QByteArray::number(i)).constData());
        if (!text.isEmpty())
            messages.append(text);
    }
    return messages;
}

// The status is read by the reply header layout, while fees, key and messages are read from the
// same record by the registration reply layout.
QByteArray Status(const LayoutRecord& reply)
{
    return reply.Value(HostMapReplyHeader, "Status");
}

// GoogleTest builds a new fixture for each test, so each starts with an empty script and the key
// sequence at 0; the first completion in a test therefore gets a key ending in 0001.
class RegistrationResponderTest : public ::testing::Test {
protected:
    void SetUp() override { m_responder.SetClock(kNow); }
    wirrel::RegistrationResponder m_responder;
};

} // namespace

TEST(VinCheck, NorthAmericanCheckDigit)
{
    struct Case {
        const char* vin;
        wirrel::VinProblem problem;
    };
    // The two wrong check digits differ from the good VINs in the ninth character alone. It has
    // weight 0, so the sums stay 351 and 311 (remainders 10 and 3) and only the comparison fails.
    // The Letter cases keep 17 characters, or the length check would answer first.
    const Case cases[] = {
        {"1M8GDM9AXKP042788", wirrel::VinProblem::None},       // check digit X
        {"1HGCM82633A004352", wirrel::VinProblem::None},       // check digit 3
        {"1M8GDM9A1KP042788", wirrel::VinProblem::CheckDigit},
        {"1HGCM82643A004352", wirrel::VinProblem::CheckDigit},
        {"1M8GDM9AXKP04278", wirrel::VinProblem::Length},
        {"1M8GDM9AXKP0427881", wirrel::VinProblem::Length},
        {"1M8GDM9AXKP0427O8", wirrel::VinProblem::Letter},
        {"1M8GDM9AXKP04-788", wirrel::VinProblem::Letter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vin);
        EXPECT_EQ(wirrel::CheckVin(c.vin), c.problem);
    }
}

TEST_F(RegistrationResponderTest, AGoodNewIssueCompletesWithFeesExpiryAndKey)
{
    const LayoutRecord request = GoodRequest();
    const LayoutRecord reply = Answer(m_responder, request);

    EXPECT_EQ(Status(reply), "0");
    EXPECT_TRUE(Messages(reply).isEmpty());
    EXPECT_EQ(reply.Value(HostMapReplyHeader, "ProcDate"), "20240315");
    EXPECT_EQ(reply.Value(HostMapReplyHeader, "Reference"), "C1234567");
    EXPECT_EQ(reply.Value(HostMapReplyHeader, "TranType"), "REGT");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "ProcTime"), "102030");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "TitleFee"), "7500");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "RegtFee"), "6000");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "PltTransFee"), "000");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "MonthsOfReg"), "24");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "PlateIssDate"), "20240315");
    // 24 months after March 2024 is March 2026, and the plate runs to the last day of that month,
    // not to the 15th.
    EXPECT_EQ(reply.Value(HostMapRegtReply, "PlateExpDate"), "20260331");
    // The key is "V", the date 20240315, the time 102030 and a four-digit sequence, 0001. With the
    // clock fixed, only the sequence tells two completions apart.
    EXPECT_EQ(reply.Value(HostMapRegtReply, "ValidatedTransKey"), "V202403151020300001");
    // The record comes back in the reply's places, section blob included.
    for (const char* column : {"Owner1LastName", "DealerNbr", "VehVIN", "PlateTypeColor", "PlateNo", "TransType"})
        EXPECT_EQ(reply.Value(HostMapRegtReply, column), request.Value(HostMapRegtRequest, column)) << column;
    EXPECT_EQ(reply.Section(9), request.Section(9));

    // Every completion gets its own key.
    EXPECT_EQ(Answer(m_responder, request).Value(HostMapRegtReply, "ValidatedTransKey"), "V202403151020300002");
}

TEST_F(RegistrationResponderTest, EachRecordTypeIsCheckedByItsTransactionType)
{
    // The changes overwrite columns of the good record, an empty value clearing one.
    // registrationFee is empty for a refused record but "000" for a completed one that pays none;
    // expiry is empty where the host sets no date.
    struct Case {
        const char* name;
        QByteArray recordType;
        const char* transType;
        std::vector<Column> changes;
        QByteArray status;
        QByteArray registrationFee;
        QByteArray expiry;
    };
    // The VIN tail "2788" passes in a renewal but is refused in a new issue. DDOC does without a
    // dealer number, but wants the insurance dates present and in order.
    const Case cases[] = {
        {"renewal", "RENC", "S", {{"VehVIN", ""}, {"VehMake", ""}}, "0", "6000", "20260331"},
        {"cancellation", "REGT", "CP", {{"Owner1LastName", ""}}, "0", "000", ""},
        {"duplicate title", "REGT", "LR", {{"PlateNo", ""}, {"PlateTypeColor", ""}}, "0", "000", ""},
        // The renewal family needs no owner name: the plate finds the registration.
        {"renewal without owner", "RENC", "S", {{"Owner1LastName", ""}, {"VehVIN", ""}}, "0", "6000", "20260331"},
        {"renewal of an earlier transaction (VIN tail)", "RENC", "S", {{"VehVIN", "2788"}}, "0", "6000", "20260331"},
        {"reinstatement without owner", "REGT", "RI", {{"Owner1LastName", ""}}, "0", "6000", "20260331"},
        {"duplicate registration without owner", "REGT", "DR", {{"Owner1LastName", ""}}, "0", "2500", ""},
        {"renewal without plate", "RENC", "S", {{"PlateNo", ""}}, "1", "", ""},
        {"new issue with a VIN tail", "REGT", "NA", {{"VehVIN", "2788"}}, "1", "", ""},
        {"document destruction", "DDOC", "D",
         {{"DealerNbr", ""}, {"InsCoEffDate", "20240301"}, {"InsCoExpDate", "20240331"}}, "0", "000", ""},
        {"destruction dates reversed", "DDOC", "D",
         {{"InsCoEffDate", "20240401"}, {"InsCoExpDate", "20240331"}}, "1", "", ""},
        {"destruction without dates", "DDOC", "D", {}, "1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRecord request = GoodRequest(c.recordType, c.transType);
        for (const Column& change : c.changes)
            request.SetValue(HostMapRegtRequest, change.name, change.value);
        const LayoutRecord reply = Answer(m_responder, request);
        EXPECT_EQ(Status(reply), c.status) << Messages(reply).join('|').toStdString();
        EXPECT_EQ(reply.Value(HostMapRegtReply, "RegtFee"), c.registrationFee);
        if (c.status == "0") {
            // Where the case names no expiry, the reply must hold the request's own PlateExpDate,
            // sent back like the other columns. *c.expiry reads the first character through
            // QByteArray's conversion to const char*, which is '\0' for an empty array.
            EXPECT_EQ(reply.Value(HostMapRegtReply, "PlateExpDate"),
                      *c.expiry ? QByteArray(c.expiry) : request.Value(HostMapRegtRequest, "PlateExpDate"));
            EXPECT_FALSE(reply.Value(HostMapRegtReply, "ValidatedTransKey").isEmpty());
        } else {
            EXPECT_FALSE(Messages(reply).isEmpty());
        }
    }
}

TEST_F(RegistrationResponderTest, APlateTheRmvHoldsBackRefusesTheRenewalFamilyWithTheHoldsMessage)
{
    struct Case {
        QByteArray recordType;
        const char* transType;
    };
    // Each type goes under the record type it belongs to, S as RENC and the others as REGT; a
    // mismatch would draw message 0703E and not the hold's.
    const Case cases[] = {{"RENC", "S"}, {"REGT", "CP"}, {"REGT", "DR"}, {"REGT", "RI"}, {"REGT", "LR"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType);
        LayoutRecord request = GoodRequest(c.recordType, c.transType);
        request.SetValue(HostMapRegtRequest, "PlateNo", "HOLD1");
        const LayoutRecord reply = Answer(m_responder, request);
        EXPECT_EQ(Status(reply), "1");
        const QList<QByteArray> messages = Messages(reply);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].endsWith("E Registration is revoked: excise tax unpaid. Contact the RMV."))
            << messages[0].toStdString();
    }
    // Another family on that plate is not concerned.
    LayoutRecord request = GoodRequest("REGT", "TA");
    request.SetValue(HostMapRegtRequest, "PlateNo", "HOLD1");
    EXPECT_EQ(Status(Answer(m_responder, request)), "0");
}

TEST_F(RegistrationResponderTest, ABadRecordGetsStatus1AndNumberedMessages)
{
    // An empty message list means the changed record must still complete: "PASRW" has no slash,
    // but its first three characters are the known type PAS, and nine characters are the longest
    // dealer number accepted.
    struct Case {
        std::vector<Column> changes;
        QList<QByteArray> messages;
    };
    // The number in front is the column's place in the request: 0605 is section 06, field 05,
    // where VehVIN stands. Messages follow the order of the checks, not of their numbers: the last
    // case gives 0204, 0605, then 0502, as the dealer number is checked after the VIN. An empty
    // VehVIN draws the missing-field message alone, with no length finding beside it.
    const Case cases[] = {
        {{{"VehVIN", "1M8GDM9A1KP042788"}}, {"0605E VIN check digit failure."}},
        {{{"VehVIN", "1M8GDM9AXKP04278"}}, {"0605E VIN is not 17 characters."}},
        {{{"VehVIN", "1M8GDM9AXKP0427O8"}}, {"0605E VIN holds a character it may not hold."}},
        {{{"VehMake", ""}}, {"0602E Required field is missing: VehMake."}},
        {{{"VehVIN", ""}}, {"0605E Required field is missing: VehVIN."}},
        {{{"PlateTypeColor", "XYZ/RED"}}, {"0625E Unknown plate type XYZ."}},
        {{{"PlateTypeColor", "PASRW"}}, {}},
        {{{"DealerNbr", ""}}, {"0502E Dealer number is missing."}},
        {{{"DealerNbr", "123456789"}}, {}},
        {{{"DealerNbr", "1234567890"}}, {"0502E Dealer number is longer than 9 characters."}},
        {{{"TransType", "ZZ"}}, {"0703E Unknown transaction type."}},
        {{{"TransType", "S"}}, {"0703E Transaction type does not belong to a REGT record."}},
        {{{"Owner1LastName", ""}, {"VehVIN", "1M8GDM9A1KP042788"}, {"DealerNbr", ""}},
         {"0204E Required field is missing: Owner1LastName.", "0605E VIN check digit failure.",
          "0502E Dealer number is missing."}},
    };
    for (const Case& c : cases) {
        LayoutRecord request = GoodRequest();
        for (const Column& change : c.changes)
            request.SetValue(HostMapRegtRequest, change.name, change.value);
        SCOPED_TRACE(request.Text().toStdString());
        const LayoutRecord reply = Answer(m_responder, request);
        EXPECT_EQ(Messages(reply), c.messages);
        if (c.messages.isEmpty()) {
            EXPECT_EQ(Status(reply), "0");
            continue;
        }
        EXPECT_EQ(Status(reply), "1");
        EXPECT_TRUE(reply.Value(HostMapRegtReply, "ValidatedTransKey").isEmpty());
        EXPECT_TRUE(reply.Value(HostMapRegtReply, "TitleFee").isEmpty());
        EXPECT_TRUE(reply.Value(HostMapRegtReply, "PlateExpDate").isEmpty());
    }
}

TEST_F(RegistrationResponderTest, AtMostTenMessagesComeBack)
{
    // Twelve lines are two more than the reply has places for. The record is a good one, so the
    // checks add no message of their own, and those that come back must be the first ten forced,
    // in order.
    QList<QByteArray> forced;
    for (int i = 1; i <= 12; ++i)
        forced.append("9999F MESSAGE " + QByteArray::number(i));
    m_responder.ScriptNextStatus("1", forced);
    const QList<QByteArray> messages = Messages(Answer(m_responder, GoodRequest()));
    EXPECT_EQ(messages, forced.first(10));
}

TEST_F(RegistrationResponderTest, ARecordThatAsksToBeReservedGets2R)
{
    LayoutRecord request = GoodRequest();
    request.SetValue(HostMapRegtRequest, "Status", "R");
    const LayoutRecord reply = Answer(m_responder, request);
    EXPECT_EQ(Status(reply), "2R");
    EXPECT_EQ(Messages(reply), QList<QByteArray>{"0107R Transaction reserved by the RMV."});
    EXPECT_TRUE(reply.Value(HostMapRegtReply, "ValidatedTransKey").isEmpty());

    // A bad record is refused before it can be reserved.
    request.SetValue(HostMapRegtRequest, "DealerNbr", "");
    EXPECT_EQ(Status(Answer(m_responder, request)), "1");
}

TEST_F(RegistrationResponderTest, ScriptedRepliesComeFirstInOrder)
{
    for (const char* status : {"2", "A", "3", "9"})
        m_responder.ScriptNextStatus(status);
    // An empty status leaves the decision to the checks, which the good record passes, so this
    // reply is to be "0" with the forced line added.
    m_responder.ScriptNext({QByteArray(), {"0000I INFORMATION ONLY"}});
    EXPECT_EQ(m_responder.ScriptedCount(), 5);

    const LayoutRecord request = GoodRequest();
    for (const char* status : {"2", "A", "3", "9"}) {
        SCOPED_TRACE(status);
        const LayoutRecord reply = Answer(m_responder, request);
        EXPECT_EQ(Status(reply), status);
        // The record would pass the checks, yet a scripted status completes nothing: no key is
        // issued, though the request's columns are still sent back.
        EXPECT_TRUE(reply.Value(HostMapRegtReply, "ValidatedTransKey").isEmpty());
        EXPECT_EQ(reply.Value(HostMapRegtReply, "VehVIN"), "1M8GDM9AXKP042788");
    }
    // Forced messages ride on the checked status.
    const LayoutRecord informed = Answer(m_responder, request);
    EXPECT_EQ(Status(informed), "0");
    EXPECT_EQ(Messages(informed), QList<QByteArray>{"0000I INFORMATION ONLY"});
    EXPECT_EQ(m_responder.ScriptedCount(), 0);
    EXPECT_EQ(Status(Answer(m_responder, request)), "0");

    m_responder.ScriptNextStatus("2");
    m_responder.ClearScript();
    EXPECT_EQ(Status(Answer(m_responder, request)), "0");
}

// The library in process, with the responders installed as the program does.
class InstalledResponderTest : public WirrelTest {};

TEST_F(InstalledResponderTest, TheSimulatorAnswersEveryRegistrationCode)
{
    Init();
    SignOnAndOpen();
    const std::shared_ptr<wirrel::RegistrationResponder> responder =
        wirrel::InstallRegistrationResponders(wirrel::Simulator());
    responder->ScriptNextStatus("A");

    struct Case {
        QByteArray recordType;
        const char* transType;
        QByteArray status;
    };
    // The first exchange takes the scripted "A"; the same record sent again is judged by the
    // checks and gets "0". The DDOC record gets "1" because GoodRequest gives it no insurance
    // dates.
    const Case cases[] = {{"REGT", "NA", "A"}, {"REGT", "NA", "0"}, {"RENC", "S", "0"}, {"DDOC", "D", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordType.constData());
        const QByteArray record = GoodRequest(c.recordType, c.transType).Text();
        // The exchange works in place: the record goes to the start of a full-size buffer, length
        // tells how much is filled, and after the call the same two hold the reply. Replacing as
        // many bytes as are put in keeps the buffer's size.
        QByteArray buffer(wirrel::kBufferSize, '\0');
        buffer.replace(0, record.size(), record);
        quint16 length = quint16(record.size());
        ASSERT_EQ(WirrelKelbHostSendRcv(buffer, length, QStringLiteral("KELB0001"), QStringLiteral("T03.")),
                  wirrel::kReply);
        EXPECT_EQ(Status(LayoutRecord::FromText(buffer.left(length))), c.status);
    }

    // Return codes and host texts are scripted on the simulator and come first.
    wirrel::Simulator().PushResult({2, QByteArray(), QStringLiteral("HOST DOWN FOR MAINTENANCE")});
    const QByteArray record = GoodRequest().Text();
    QByteArray buffer(wirrel::kBufferSize, '\0');
    buffer.replace(0, record.size(), record);
    quint16 length = quint16(record.size());
    EXPECT_EQ(WirrelKelbHostSendRcv(buffer, length, QStringLiteral("KELB0001"), QStringLiteral("T03.")),
              wirrel::kHostText);
}

// The simulator program answers a registration with the same responder, and serves its
// RMV documents.
TEST_F(InstalledResponderTest, AGoodRegistrationCompletesThroughTheSimulatorProgram)
{
    HostSimProgram program;
    const quint16 port = program.Start(ConfigPath());
    ASSERT_NE(port, 0);

    // The order counts: the program is given the path at its start, the file is removed only then,
    // and Init runs without it.
    QFile::remove(ConfigPath());
    Init();
    // From here on the library talks over local TCP to the program, whose responder has neither
    // its clock nor its script set by this test.
    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), port));
    ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"), QStringLiteral("Demo2026"),
                                      QStringLiteral("PELLOX"), QString(), QString(), QString(), QString()));
    QString userId;
    ASSERT_EQ(WirrelKelbHostOpen(0, userId, QStringLiteral("PELLOX")), 0);

    const QByteArray record = GoodRequest().Text();
    QByteArray buffer(wirrel::kBufferSize, '\0');
    buffer.replace(0, record.size(), record);
    quint16 length = quint16(record.size());
    ASSERT_EQ(WirrelKelbHostSendRcv(buffer, length, QStringLiteral("KELB0001"), QStringLiteral("T03.")),
              wirrel::kReply);
    const LayoutRecord reply = LayoutRecord::FromText(buffer.left(length));
    EXPECT_EQ(Status(reply), "0");
    EXPECT_EQ(reply.Value(HostMapRegtReply, "TitleFee"), "7500");
    // The time of completion is not known here, so key and expiry are not compared by value. The
    // key's length is fixed: "V", 8 digits of date, 6 of time and 4 of sequence make 19.
    EXPECT_EQ(reply.Value(HostMapRegtReply, "ValidatedTransKey").size(), 19);
    EXPECT_FALSE(reply.Value(HostMapRegtReply, "PlateExpDate").isEmpty());
    WirrelKelbHostClose();

    // The program serves the RMV documents of what it completed, and no others.
    const QString fetched = ConfigFolder() + QStringLiteral("regcrt.pdf");
    EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("C1234567-REGCRT.pdf"), fetched),
              wirrel::kRemoteFileFetched);
    QFile document(fetched);
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_TRUE(document.readAll().startsWith("%PDF-"));
    EXPECT_EQ(WirrelGetRemoteFile(QStringLiteral("KELB0001"), QStringLiteral("C7654321-REGCRT.pdf"),
                                  ConfigFolder() + QStringLiteral("other.pdf")),
              wirrel::kRemoteFileNotFound);
    // A document that is not found must not leave a file behind at the target path either.
    EXPECT_FALSE(QFile::exists(ConfigFolder() + QStringLiteral("other.pdf")));
}

} // namespace
