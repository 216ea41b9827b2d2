// The client's transport against the simulator: every way an answer can fail, the
// address rule, the log that never holds a secret, and the simulator as a program.

#include "Sentrum.h"
#include "SentrumSimulator.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace sentrum;

namespace {

// Drives the client's transport through one service, the VIN decoder, while the simulator gives
// good answers, scripted bad ones or none. Use replaces the process-wide client settings,
// VinRequest builds a complete request, and FailureOf turns a raised SentrumError into a value
// that can be compared. A script has to be placed on the simulator before the call it is meant
// for. The simulator also records what it received, which lets tests prove that a request was sent
// or that none was. Settings are reset before and after each test.
class SentrumTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        ASSERT_TRUE(m_simulator.Listen());
        Use(m_simulator.Address());
    }
    void TearDown() override { Reset(); }

    // Starts from fresh ClientSettings each time, so a short timeout or small cap from an earlier
    // call does not carry over unless it is passed again.
    static void Use(const QString& address, int timeoutMs = kDefaultTimeoutMs, qint64 cap = kDefaultMaxAnswerBytes)
    {
        ClientSettings settings;
        settings.address = address;
        settings.timeoutMs = timeoutMs;
        settings.maxAnswerBytes = cap;
        Configure(settings);
    }

    static Request VinRequest(const QString& vin)
    {
        Request request(Service::Vintelligence, ServiceSlotCount(Service::Vintelligence));
        request.SetSlot(9, QStringLiteral("DEMO"));
        request.SetSlot(10, QStringLiteral("KELB0001"));
        // The values in slots 11 to 13 are searched for by text in the log test; change them in
        // both places or that test no longer proves anything.
        request.SetSlot(11, QStringLiteral("Secret-Pass-1"));
        request.SetSlot(12, QStringLiteral("TICKET-XYZ-123"));
        request.SetSlot(13, QStringLiteral("TOKEN-ABC-987"));
        request.SetSlot(17, vin);
        request.SetSlot(41, QStringLiteral("MA"));
        request.SetSlot(42, QStringLiteral("PRODUCT00000001"));
        return request;
    }

    // The kind of the error the call raised; nullopt-like NoAddress+1 when none.
    static std::optional<SentrumError::Kind> FailureOf(Request& request, QString* text = nullptr)
    {
        // Only SentrumError is caught. Any other exception leaves this helper and fails the test,
        // so a wrong error type is not mistaken for an expected one.
        try {
            Vintelligence(request);
        } catch (const SentrumError& error) {
            if (text)
                *text = error.Text();
            return error.GetKind();
        }
        // An empty optional means the call ended normally; text is then left as it was.
        return std::nullopt;
    }

    SentrumSimulator m_simulator;
};

TEST_F(SentrumTransportTest, AVinIsDecodedThroughTheProtocol)
{
    Request request = VinRequest(QStringLiteral("1HGCM82633A004352"));
    Vintelligence(request);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ(request.Slot(18), QStringLiteral("HOND"));
    // The model year follows from the tenth character of the VIN, here 3 for 2003.
    EXPECT_EQ(request.Slot(22), QStringLiteral("2003"));
    EXPECT_EQ(request.Slot(37), QStringLiteral("00000000000000000000"));
    EXPECT_EQ(request.Slot(35), QStringLiteral("SUCCESS"));
    // Exactly one request per call. The assertion also protects first() below, which needs a
    // non-empty list.
    ASSERT_EQ(m_simulator.Received().size(), 1);
    // Slots travel under field names: what was put in slot 17 arrives as "vin".
    EXPECT_EQ(m_simulator.Received().first().fields.value(QStringLiteral("vin")).toString(),
              QStringLiteral("1HGCM82633A004352"));
}

// One way for an answer to fail: script prepares the simulator just before the call, and kind and
// textPart are what the raised error must show. A part of the text is enough, so the rest of the
// wording may change.
struct FailureCase {
    const char* name;
    std::function<void(SentrumSimulator&)> script;
    SentrumError::Kind kind;
    const char* textPart;
};

TEST_F(SentrumTransportTest, EveryFailedAnswerRaisesItsClearErrorAndLeavesTheOutputs)
{
    const QList<FailureCase> cases{
        {"not json", [](SentrumSimulator& s) { s.Script(Service::Vintelligence, ScriptedAnswer::Raw("<html>oops</html>")); },
         SentrumError::Kind::Malformed, "not a document of the web-service protocol"},
        {"other protocol",
         [](SentrumSimulator& s) {
             // Valid JSON of the right shape, wrong only in its protocol name.
             s.Script(Service::Vintelligence,
                      ScriptedAnswer::Raw(R"({"protocol":"X/1","service":"Vintelligence","succeeded":true,"fields":{}})"));
         },
         SentrumError::Kind::Malformed, "not a document"},
        {"other service",
         [](SentrumSimulator& s) {
             // The protocol is right but the answer belongs to another service than the one asked,
             // so it must not be read into this request.
             s.Script(Service::Vintelligence, ScriptedAnswer::Raw(
                 R"({"protocol":"KELB-SENTRUM/1","service":"NMVTIS","succeeded":true,"fields":{}})"));
         },
         SentrumError::Kind::Malformed, "not a document"},
        {"field not text",
         [](SentrumSimulator& s) {
             // Field values must be text; an array makes the whole answer malformed instead of
             // being skipped.
             s.Script(Service::Vintelligence, ScriptedAnswer::Raw(
                 R"({"protocol":"KELB-SENTRUM/1","service":"Vintelligence","succeeded":true,"fields":{"make":[1]}})"));
         },
         SentrumError::Kind::Malformed, "not a document"},
        {"no succeeded flag",
         [](SentrumSimulator& s) {
             // A missing flag is an error in the answer and is not taken as false, which would
             // look like a refusal by the service.
             s.Script(Service::Vintelligence, ScriptedAnswer::Raw(
                 R"({"protocol":"KELB-SENTRUM/1","service":"Vintelligence","fields":{}})"));
         },
         SentrumError::Kind::Malformed, "not a document"},
        {"huge", [](SentrumSimulator& s) { s.Script(Service::Vintelligence, ScriptedAnswer::Huge(50000)); },
         SentrumError::Kind::TooLarge, "larger than 10000 bytes"},
        {"http error", [](SentrumSimulator& s) { s.Script(Service::Vintelligence, ScriptedAnswer::HttpError(503)); },
         SentrumError::Kind::HttpStatus, "HTTP status 503"},
        {"silent", [](SentrumSimulator& s) { s.Script(Service::Vintelligence, ScriptedAnswer::Hold()); },
         SentrumError::Kind::Timeout, "did not answer within"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are small on purpose: the silent case ends after 300 ms, and the huge answer
        // of 50000 exceeds the cap of 10000 bytes. The cap also appears in that case's expected
        // text, so change both together.
        Use(m_simulator.Address(), 300, 10000);
        c.script(m_simulator);
        Request request = VinRequest(QStringLiteral("1HGCM82633A004352"));
        // Slot 18 is one a good answer overwrites. If the client filled slots before it had
        // accepted the whole answer, the marker would be lost.
        request.SetSlot(18, QStringLiteral("BEFORE"));
        QString text;
        const auto kind = FailureOf(request, &text);
        // Stops here when no error was raised, since reading an empty optional below is undefined.
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(*kind, c.kind);
        EXPECT_TRUE(text.contains(QLatin1String(c.textPart))) << text.toStdString();
        EXPECT_EQ(request.Slot(18), QStringLiteral("BEFORE"));
        EXPECT_FALSE(request.Succeeded());
    }
}

TEST_F(SentrumTransportTest, AServiceThatIsDownCannotBeReached)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port has to be read while the server still listens, because serverPort gives 0 after
    // close. Binding first and closing again yields a port that nobody is serving.
    const quint16 port = closed.serverPort();
    closed.close();
    Use(QStringLiteral("http://127.0.0.1:%1").arg(port));
    Request request = VinRequest(QStringLiteral("1HGCM82633A004352"));
    QString text;
    EXPECT_EQ(FailureOf(request, &text), SentrumError::Kind::Unreachable);
    EXPECT_TRUE(text.startsWith(QLatin1String("The web service cannot be reached"))) << text.toStdString();
}

TEST_F(SentrumTransportTest, OnlyHttpAndHttpsAddressesAreUsed)
{
    const QList<std::pair<QString, SentrumError::Kind>> cases{
        {QString(), SentrumError::Kind::NoAddress},
        {QStringLiteral("ftp://127.0.0.1:21"), SentrumError::Kind::BadAddress},
        {QStringLiteral("file:///etc/passwd"), SentrumError::Kind::BadAddress},
        {QStringLiteral("127.0.0.1:8080"), SentrumError::Kind::BadAddress},
        {QStringLiteral("javascript:alert(1)"), SentrumError::Kind::BadAddress},
    };
    for (const auto& [address, kind] : cases) {
        SCOPED_TRACE(address.toStdString());
        Use(address);
        Request request = VinRequest(QStringLiteral("1HGCM82633A004352"));
        QString text;
        EXPECT_EQ(FailureOf(request, &text), kind);
        EXPECT_FALSE(text.isEmpty());
    }
    // The simulator was running all along, so a client that fell back to the address from SetUp
    // would be noticed here.
    EXPECT_EQ(m_simulator.Received().size(), 0);
}

TEST_F(SentrumTransportTest, TheLogNamesTheCallsButNoSecret)
{
    Use(m_simulator.Address().replace(QLatin1String("http://"), QLatin1String("http://user:PROXYSECRET@")));
    Request request = VinRequest(QStringLiteral("1HGCM82633A004352"));
    Vintelligence(request);
    // A second, failing call is added so that the log covers the error path too.
    m_simulator.Script(Service::Vintelligence, ScriptedAnswer::Raw("garbage"));
    Request second = VinRequest(QStringLiteral("1HGCM82633A004352"));
    EXPECT_TRUE(FailureOf(second).has_value());
    const QString log = CallLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QLatin1String("Vintelligence http://127.0.0.1:"))) << log.toStdString();
    for (const char* secret : {"Secret-Pass-1", "TICKET-XYZ-123", "TOKEN-ABC-987", "PROXYSECRET"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

TEST_F(SentrumTransportTest, TheInProcessSimulatorStartsWhenTheSettingSaysSo)
{
    ConfigureFromSetting(QStringLiteral("Simulator"), 5000);
    // This simulator is a separate one from m_simulator; the pointer must be checked before the
    // lines below use it.
    ASSERT_NE(InProcessSimulator(), nullptr);
    EXPECT_EQ(CurrentSettings().address, InProcessSimulator()->Address());
    EXPECT_EQ(CurrentSettings().timeoutMs, 5000);
    Request request = VinRequest(QStringLiteral("5YJ3E1EA7KF317000"));
    Vintelligence(request);
    EXPECT_EQ(request.Slot(18), QStringLiteral("TESL"));
    // The count proves that the call went to the in-process simulator and not to the fixture's.
    EXPECT_EQ(InProcessSimulator()->CallCount(Service::Vintelligence), 1);

    // Only the settings are examined here, and no call is made to this address. A timeout of 0
    // selects the default.
    ConfigureFromSetting(QStringLiteral("http://127.0.0.1:1"), 0);
    EXPECT_EQ(CurrentSettings().address, QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(CurrentSettings().timeoutMs, kDefaultTimeoutMs);
}

TEST_F(SentrumTransportTest, TheSimulatorProgramAnswersOnItsPort)
{
    QProcess program;
    // The program is expected beside the test binary. Port 0 lets it pick a free port, so test
    // runs side by side do not collide.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelbsentrumsim"), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(program.waitForStarted());
    QByteArray line;
    // Output may arrive in pieces, so reading goes on until the line is complete; stopping early
    // could cut a port such as 54321 to 543. If the program stays quiet for ten seconds or exits,
    // the loop ends and the match below fails.
    while (!line.contains('\n') && program.waitForReadyRead(10000))
        line += program.readAllStandardOutput();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)")).match(QString::fromLatin1(line));
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    Use(match.captured(1));
    Request request = VinRequest(QStringLiteral("1FTFW1ET5DFC10312"));
    Vintelligence(request);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ(request.Slot(18), QStringLiteral("FORD"));
    EXPECT_EQ(request.Slot(16), QStringLiteral("T"));
    // The program runs its event loop until it is ended from outside; waiting afterwards makes
    // sure it is gone before the QProcess is destroyed.
    program.kill();
    program.waitForFinished();
}

} // namespace
