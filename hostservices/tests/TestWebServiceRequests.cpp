// The six requests and their wrappers against the web-service simulator: results,
// retries, messages and every way a call can fail.

#include "Sentrum.h"
#include "SentrumProtocol.h"
#include "TCacheValues.h"
#include "TWebServiceParams.h"
#include "WebServiceRequests.h"
#include "WebServiceSettings.h"
#include "WebServiceTest.h"
#include "env/TAutoLog.h"
#include "env/TKELBApplication.h"
#include "records/WriteErrorLog.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <functional>

using sentrum::ScriptedAnswer;
using sentrum::Service;

namespace {

// The simulator knows this VIN: it decodes to HOND and 2003.
const QString kVin = QStringLiteral("1HGCM82633A004352");

class WebServiceRequestTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        // Comes after the base set-up and fills the credential cache, from which the request
        // objects of the tests take their values.
        LogOn();
    }

    // Scripted answers count as well, so a test can tell the number of tries from it.
    int Calls(Service service) const { return m_simulator.CallCount(service); }
    // Goes through all received calls and keeps overwriting the match, so the latest ticket
    // remains; the text is empty when the service was not called.
    QString LastTicketSent(Service service) const
    {
        QString ticket;
        for (const sentrum::ReceivedCall& call : m_simulator.Received())
            if (call.service == service)
                ticket = call.fields.value(QStringLiteral("ticket")).toString();
        return ticket;
    }
    // The name may carry a subfolder, as in "up/IMG_TITLE.TIF".
    void WriteWorkFile(const QString& name, const QByteArray& content) { WriteFile(WorkFolder() + QLatin1Char('/') + name, content); }
};

// The constructor alone already fills in the customer number, the ticket and the region slot; the
// call then adds the decoded values. The blanks around the VIN must be gone by the time it reaches
// the service.
TEST_F(WebServiceRequestTest, AVinIsDecodedWithTheCachedCredentials)
{
    TVinParams params;
    EXPECT_EQ(params.CMF(), QStringLiteral("KELB0001"));
    EXPECT_EQ(params.Ticket(), QStringLiteral("POLK-TICKET-1"));
    EXPECT_EQ(params.Slot(1), QStringLiteral("0")) << "region PROD";
    params.SetVin(QStringLiteral(" 1HGCM82633A004352 "));
    SendVinRequest(params);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("0"));
    EXPECT_EQ(params.Slot(18), QStringLiteral("HOND"));
    EXPECT_EQ(params.Slot(22), QStringLiteral("2003"));
    EXPECT_TRUE(params.ErrorText().isEmpty());
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    EXPECT_EQ(Calls(Service::Vintelligence), 1);
    EXPECT_EQ(m_simulator.Received().first().fields.value(QStringLiteral("vin")).toString(), kVin);
}

// The word "INEFFECTIVE" decides only when the succeeded flag is not set: the unknown maker gives
// "3" without a box, the same word with the flag gives "0".
TEST_F(WebServiceRequestTest, AnUnknownMakerIsIneffectiveAndShowsNothing)
{
    TVinParams params;
    params.SetVin(QStringLiteral("ZZZCM82633A004352"));
    SendVinRequest(params);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("3"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // "INEFFECTIVE" with the succeeded flag set is a success.
    m_simulator.Script(Service::Vintelligence,
                       ScriptedAnswer::Message(QStringLiteral("status"), QStringLiteral("INEFFECTIVE"), true));
    TVinParams second;
    second.SetVin(kVin);
    SendVinRequest(second);
    EXPECT_EQ(second.ResultCode(), QStringLiteral("0"));
}

// The first call carries POLK-TICKET-1 and is refused, the second carries POLK-TICKET-2 and
// succeeds. The second half scripts one refusal only, so its repeated call again gets a real
// answer.
TEST_F(WebServiceRequestTest, AnExpiredVinTicketIsReplacedOnce)
{
    // The fake numbers its tickets from 1, so the name of the cached one is known in advance.
    m_simulator.ExpireTicket(QStringLiteral("POLK-TICKET-1"));
    TVinParams params;
    params.SetVin(kVin);
    SendVinRequest(params);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("0"));
    EXPECT_EQ(Calls(Service::Vintelligence), 2);
    EXPECT_EQ(LastTicketSent(Service::Vintelligence), QStringLiteral("POLK-TICKET-2"));
    EXPECT_EQ(CacheValuesInstance().Ticket(), QStringLiteral("POLK-TICKET-2")) << "kept after a success";

    // The word anywhere in the status text, in any case.
    m_simulator.Script(Service::Vintelligence,
                       ScriptedAnswer::Message(QStringLiteral("status"), QStringLiteral("ticket Expired")));
    TVinParams again;
    again.SetVin(kVin);
    SendVinRequest(again);
    // The count runs on from the first half: 2 calls there and 2 here.
    EXPECT_EQ(Calls(Service::Vintelligence), 4);
    EXPECT_EQ(again.ResultCode(), QStringLiteral("0"));
}

// Four refusals are queued although two calls are expected: with just two, a wrong third call
// would succeed and turn the result into "0".
TEST_F(WebServiceRequestTest, AnAuthenticationErrorOfTheVinServiceGoesRoundOnceMore)
{
    for (int i = 0; i < 4; ++i)
        m_simulator.Script(Service::Vintelligence,
                           ScriptedAnswer::Message(QStringLiteral("errorText"), QStringLiteral("AUTHENTICATION ERROR")));
    TVinParams params;
    params.SetVin(kVin);
    SendVinRequest(params);
    EXPECT_EQ(Calls(Service::Vintelligence), 2) << "no ticket retry (the status holds no EXPIRED), two passes";
    EXPECT_EQ(params.ResultCode(), QStringLiteral("1"));
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    // The service's text comes first, then a carriage return and the wrapper's own line.
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("AUTHENTICATION ERROR\rWeb Service VIN Request was unsuccessful"));
}

// Two passes of two calls each make the four: the ticket is replaced once within a pass, and the
// whole goes round once more. The fifth scripted refusal makes sure that a fifth call would be
// refused too and show up in the count.
TEST_F(WebServiceRequestTest, AnExpiredPostingTicketCallsAtMostFourTimes)
{
    WriteWorkFile(QStringLiteral("post.xml"), "<Posting><Entry/></Posting>");
    for (int i = 0; i < 5; ++i)
        m_simulator.Script(Service::JEXPostZnZ,
                           ScriptedAnswer::Message(QStringLiteral("message"), QStringLiteral("Ticket is expired.")));
    TJEXParams params;
    params.SetFiles(QDir(WorkFolder()).filePath(QStringLiteral("post.xml")), QDir(WorkFolder()).filePath(QStringLiteral("reply.xml")));
    SendJexPosting(params);
    EXPECT_EQ(Calls(Service::JEXPostZnZ), 4);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("1"));
    EXPECT_EQ(params.Message(), QStringLiteral("Ticket is expired.")) << "readable after its box";
    // Four refused calls still lead to a single box, shown when the request has finally failed.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Ticket is expired."));
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

// Two Entry elements go up and the reply file must say 2, which shows that the content of the
// first file was sent and the answer was written to the second.
TEST_F(WebServiceRequestTest, APostingIsAcceptedWithItsReply)
{
    WriteWorkFile(QStringLiteral("post.xml"), "<Posting><Entry/><Entry/></Posting>");
    TJEXParams params;
    params.SetFiles(QDir(WorkFolder()).filePath(QStringLiteral("post.xml")), QDir(WorkFolder()).filePath(QStringLiteral("reply.xml")));
    SendJexPosting(params);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("0"));
    EXPECT_TRUE(ReadFile(QDir(WorkFolder()).filePath(QStringLiteral("reply.xml"))).contains("<Entries>2</Entries>"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// One of the two stock numbers is known and the other is not. The request still counts as a
// success: deal 10002 lands in the result list and the text about S0000 in the message list,
// without a failure code.
TEST_F(WebServiceRequestTest, DealsAndTheirMessagesAreLoadedFromTheServicesFiles)
{
    TDVXParams params;
    EXPECT_EQ(params.Slot(10), QStringLiteral("22"));
    params.SetCompany(QStringLiteral("DMS1"), QStringLiteral("E1"), QStringLiteral("S1"));
    params.SetNumbers(QStringLiteral("S5502,S0000"), QStringLiteral("StockNumber"));
    SendDvxDealImport(params);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("0"));
    ASSERT_EQ(params.ResultList().size(), 1);
    EXPECT_TRUE(params.ResultList().first().contains(QLatin1String("DealNumber=10002")));
    EXPECT_EQ(params.MessageList(), QStringList{QStringLiteral("StockNumber S0000 was not found.")});
}

// For these two services the words "failed to authenticate" in the message cause the retries, in
// any mix of upper and lower case, up to four calls. A message that only says the ticket expired
// ends the request after one call, unlike the VIN and posting requests above.
TEST_F(WebServiceRequestTest, FailedToAuthenticateInAnyCaseRetriesAnExpiredTicketDoesNot)
{
    struct Case {
        Service service;
        const char* text;
        // The number of calls the service must have received when the request gives up.
        int calls;
    };
    const Case cases[] = {
        {Service::DVXDealImport, "failed to AUTHENTICATE: no", 4},
        {Service::DVXDealImport, "Ticket is expired.", 1},
        {Service::DocImageService, "Failed To Authenticate", 4},
        {Service::DocImageService, "ticket expired", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Also sets the call count back, so each case can compare it with its own number.
        m_simulator.ClearReceived();
        m_prompts->Clear();
        // A case that expects one call leaves three answers queued. This works because such a case
        // is the last of its service; one added after it would meet the old answers first.
        for (int i = 0; i < 4; ++i)
            m_simulator.Script(c.service, ScriptedAnswer::Message(QStringLiteral("message"), QLatin1String(c.text)));
        QString result;
        if (c.service == Service::DVXDealImport) {
            TDVXParams params;
            params.SetNumbers(QStringLiteral("10001"), QStringLiteral("DealNumber"));
            SendDvxDealImport(params);
            result = params.ResultCode();
        } else {
            TDOCIMAGINGParams params;
            params.SetBundleId(QStringLiteral("B1"));
            // Sends the request itself, so no separate call of the wrapper follows.
            params.ClearBundle();
            result = params.ResultCode();
        }
        EXPECT_EQ(Calls(c.service), c.calls);
        EXPECT_EQ(result, QStringLiteral("1"));
        EXPECT_EQ(m_prompts->LastText(), QLatin1String(c.text));
    }
}

// The bundle ID the service gives to the upload is the only link to the second request, which
// fetches the document into another folder. Equal bytes there show that the content made the whole
// way.
TEST_F(WebServiceRequestTest, DocumentsGoUpAndComeBack)
{
    WriteWorkFile(QStringLiteral("up/IMG_TITLE.TIF"), "SUkqAAtitle");
    TDOCIMAGINGParams up;
    up.SetDocuments(QStringLiteral("TITLE"), QStringLiteral("IMG_TITLE.TIF"));
    up.SetFolder(WorkFolder() + QStringLiteral("/up/"));
    up.SetControl(QStringLiteral("C100"));
    up.UploadDocuments();
    EXPECT_EQ(up.ResultCode(), QStringLiteral("0"));
    // Without an ID the second half would have nothing to ask for, so the test stops here.
    ASSERT_FALSE(up.BundleId().isEmpty());

    TDOCIMAGINGParams down;
    down.SetBundleId(up.BundleId());
    down.SetFolder(WorkFolder() + QStringLiteral("/down/"));
    down.FetchDocuments();
    EXPECT_EQ(down.ResultCode(), QStringLiteral("0"));
    EXPECT_EQ(ReadFile(WorkFolder() + QStringLiteral("/down/IMG_TITLE.TIF")), QByteArray("SUkqAAtitle"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// One failing call of each of the four cached-credential wrappers: its result and the
// box the clerk sees.
struct Outcome {
    QString result;
    // Read from the request's message slot, so it can be checked separately from the box.
    QString message;
};
using Wrapper = std::function<Outcome(const QString& workFolder)>;

// The table pairs a name for the trace with the service whose calls are counted and a function
// that builds a new request, sends it and reports the outcome. Two tests below run through it, so
// a wrapper added here is put through all their failures.
const QList<std::pair<const char*, std::pair<Service, Wrapper>>>& Wrappers()
{
    // Built once and shared by the tests. That is why the work folder comes in as an argument: a
    // captured fixture would be gone by the time the next test uses the table.
    static const QList<std::pair<const char*, std::pair<Service, Wrapper>>> wrappers{
        {"VIN",
         {Service::Vintelligence,
          [](const QString&) {
              TVinParams params;
              params.SetVin(kVin);
              SendVinRequest(params);
              return Outcome{params.ResultCode(), params.ErrorText()};
          }}},
        {"JEX",
         {Service::JEXPostZnZ,
          [](const QString& work) {
              TJEXParams params;
              // Only names the files; a test that wants the posting to get as far as the service
              // has to write post.xml first.
              params.SetFiles(work + QStringLiteral("/post.xml"), work + QStringLiteral("/reply.xml"));
              SendJexPosting(params);
              return Outcome{params.ResultCode(), params.Message()};
          }}},
        {"DVX",
         {Service::DVXDealImport,
          [](const QString&) {
              TDVXParams params;
              params.SetNumbers(QStringLiteral("10001"), QStringLiteral("DealNumber"));
              SendDvxDealImport(params);
              return Outcome{params.ResultCode(), params.Message()};
          }}},
        {"DOC",
         {Service::DocImageService,
          [](const QString& work) {
              TDOCIMAGINGParams params;
              params.SetDocuments(QStringLiteral("TITLE"), QStringLiteral("IMG_TITLE.TIF"));
              params.SetFolder(work + QLatin1Char('/'));
              params.UploadDocuments();
              return Outcome{params.ResultCode(), params.Message()};
          }}},
    };
    return wrappers;
}

// Runs four wrappers against four failures, 16 rounds in all. In each one the result must be "1",
// and the slot and the single error box must begin with the same text.
TEST_F(WebServiceRequestTest, EveryWayOfGettingNoAnswerFailsWithItsMessage)
{
    // Both work files must exist, so that posting and upload fail for want of an answer and not
    // for want of a file.
    WriteWorkFile(QStringLiteral("post.xml"), "<Posting/>");
    WriteWorkFile(QStringLiteral("IMG_TITLE.TIF"), "SUkqAA");
    // Listens for a moment just to be given a free port number; once closed, nothing answers at
    // that address.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString downAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    struct Failure {
        const char* name;
        // Brings the failure about and runs after the reset at the start of the round.
        std::function<void(Service)> arrange;
        // Only the beginning is compared, so text that follows it does not matter.
        const char* textStart;
        // Set for the answer that never comes, where the request may be read by the simulator only
        // after the client has given up.
        bool holds = false;
    };
    const QList<Failure> failures{
        {"service down", [&](Service) { SetAddress(downAddress); },
         "The web service cannot be reached"},
        {"slow answer",
         [this](Service s) {
             // The 200 ms come back in the expected text as 0.2 seconds.
             SetTimeoutMs(200);
             m_simulator.Script(s, ScriptedAnswer::Hold());
         },
         "The web service did not answer within 0.2 seconds.", true},
        {"malformed answer",
         [this](Service s) { m_simulator.Script(s, ScriptedAnswer::Raw("<html>busy</html>")); },
         "The web service's answer is not a document of the web-service protocol."},
        {"address not http",
         [this](Service) { SetAddress(QStringLiteral("ftp://127.0.0.1/services")); },
         "The web-service address \"ftp://127.0.0.1/services\" is not an http or https address."},
    };
    for (const auto& [name, wrapper] : Wrappers()) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(name) + ": " + failure.name);
            // Address, timeout and script are put back first, or the failure arranged in the round
            // before would still be in force.
            SetAddress(m_simulator.Address());
            SetTimeoutMs(60000);
            m_prompts->Clear();
            m_simulator.ClearScript();
            // The count is not cleared between rounds, so the wait below needs the value from
            // before the call.
            const int callsBefore = Calls(wrapper.first);
            failure.arrange(wrapper.first);
            const Outcome outcome = wrapper.second(WorkFolder());
            // A client that gave up on a silent service may have gone before its request
            // was read: let the simulator take it in now, so it cannot take the next round's answer.
            if (failure.holds) {
                const Service service = wrapper.first;
                (void)QTest::qWaitFor([&] { return Calls(service) > callsBefore; }, 5000);
            }
            EXPECT_EQ(outcome.result, QStringLiteral("1")) << "never \"0\"";
            EXPECT_TRUE(outcome.message.startsWith(QLatin1String(failure.textStart))) << outcome.message.toStdString();
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            EXPECT_TRUE(m_prompts->LastText().startsWith(QLatin1String(failure.textStart)));
            EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        }
    }
}

// Runs three cases with four wrappers each. In the first the logon did fill the cache, yet the
// library's empty customer number decides and the request is not sent. Neither post.xml nor the
// image is written here, and still the credential text is expected: that check comes before the
// files matter.
TEST_F(WebServiceRequestTest, WithoutCredentialsNothingIsSentAndTheRequestFails)
{
    // The error log the program's main window hands over.
    TAutoLog log;
    log.SetLogFilePath(DataRoot() + QLatin1Char('/'));
    log.SetLogFileName(QStringLiteral("Error.log"));
    SetApplicationErrorLog(&log);
    const struct {
        const char* name;
        bool loggedOn;  // the logon filled the cache (with the company's customer number)
        // Sets the library's jurisdiction the opposite way: it is empty when the customer number
        // is there.
        bool libraryCmf;
        const char* message;
    } cases[] = {
        // The host refuses an empty company and signs the clerk off: it is never asked.
        {"the library has no customer number", true, false, kMissingCmfText},
        {"nothing known at all", false, false, kMissingCmfText},
        {"no jurisdiction, user or product code", false, true, kMissingCredentialsText},
    };
    for (const auto& c : cases) {
        for (const auto& [name, wrapper] : Wrappers()) {
            SCOPED_TRACE(std::string(c.name) + ": " + name);
            // Each round starts with an empty cache, so that no credential from the round before
            // can fill the gap.
            FreeCacheValues();
            if (c.loggedOn)
                LogOn();
            m_host.cmf = c.libraryCmf ? QStringLiteral("KELB0001") : QString();
            m_host.jurisdiction = c.libraryCmf ? QString() : QStringLiteral("MA");
            // Set to zero after the logon, so that only a sign-on caused by the request itself
            // would count.
            m_host.preAuthentications = 0;
            // Removed so that the line looked for below can only come from this round.
            QFile::remove(log.FullFileName());
            m_prompts->Clear();
            const Outcome outcome = wrapper.second(WorkFolder());
            EXPECT_EQ(outcome.result, QStringLiteral("1"));
            EXPECT_EQ(outcome.message, QLatin1String(c.message));
            // No request of this test may reach the simulator, so the count stays at 0 through all
            // the rounds.
            EXPECT_EQ(Calls(wrapper.first), 0);
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            // Compared by its beginning, while the slot is compared whole: a box can carry a
            // further line, as the VIN request's does.
            EXPECT_TRUE(m_prompts->LastText().startsWith(QLatin1String(c.message)));
            // Without a customer number there must not even be an attempt to sign on, and the
            // reason is written to the error log.
            if (!c.libraryCmf) {
                EXPECT_EQ(m_host.preAuthentications, 0);
                EXPECT_TRUE(QString::fromLatin1(ReadFile(log.FullFileName())).contains(QLatin1String("no customer number")));
            }
        }
    }
    // The log is a local object, so the application must let go of it before the test returns.
    SetApplicationErrorLog(nullptr);
}

// Text and succeeded flag together choose the box. "Successfully Inserted." with the flag gives
// the success text, and without it no box at all. A refusal the wrapper recognises puts its own
// first line before the general text; "Something else" gives the general text alone.
TEST_F(WebServiceRequestTest, TheInventoryRangeMessages)
{
    struct Case {
        const char* answer;
        bool succeeded;
        const char* firstLine; // empty: the tail alone; null: no box at all
    };
    const Case cases[] = {
        {"Successfully Inserted.", true, "Your Inventory Order has now been received into the KELB System successfully."},
        {"Error: failed to insert. Row lock", false, "Failed to Insert."},
        {"Successfully Inserted.", false, nullptr},
        {"Inventory already exists for CMF", false, "Inventory already exists"},
        {"Something else", false, ""},
    };
    // The fax line names the installation's number; without one it is left out.
    for (const char* fax : {"1-617-555-0100", ""}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.answer) + " fax " + fax);
            // Written before the request is sent, because the setting is read from the
            // configuration when it is asked for. An empty value counts as no number.
            ConfigIniFile()->Ini().WriteString(QLatin1String(WebServiceSettings::kSection),
                                               QStringLiteral("SupportFaxNumber"), QLatin1String(fax));
            m_prompts->Clear();
            m_simulator.Script(Service::Authentication,
                               ScriptedAnswer::Message(QStringLiteral("message"), QLatin1String(c.answer), c.succeeded));
            TAuthenticateParams params(QStringLiteral("KELB0001"), QStringLiteral("PRODUCT"), QStringLiteral("MA"),
                                       QStringLiteral("DEMO"), QStringLiteral("pw"), QStringLiteral("STATION1"));
            params.SetInventoryType(QStringLiteral("PAS"));
            params.SetSerialRange(QStringLiteral("AB1000"), QStringLiteral("AB1010"));
            SendAuthentication(params);
            if (!c.firstLine) {
                EXPECT_TRUE(m_prompts->Asked().isEmpty());
                continue;
            }
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            const QString text = m_prompts->LastText();
            if (c.succeeded) {
                EXPECT_EQ(text, QLatin1String(c.firstLine) + QStringLiteral("\rYou may now start issuing your inventory."));
                continue;
            }
            // The blank after "Unsuccessful." belongs to the message and stays even when the fax
            // line is left out.
            const QString tail = *fax ? QStringLiteral("Adding Inventory to the KELB System has been Unsuccessful. \rPlease fax "
                                                       "your inventory list to 1-617-555-0100 for immediate assistance.")
                                      : QStringLiteral("Adding Inventory to the KELB System has been Unsuccessful. ");
            // An empty first line must not leave a carriage return at the start of the box.
            EXPECT_EQ(text, QString::fromLatin1(c.firstLine).isEmpty() ? tail : QLatin1String(c.firstLine) + QLatin1Char('\r') + tail);
        }
    }

    // A range the simulator registers, and one it refuses.
    TAuthenticateParams range(QStringLiteral("KELB0001"), QStringLiteral("PRODUCT"), QStringLiteral("MA"),
                              QStringLiteral("DEMO"), QStringLiteral("pw"), QStringLiteral("STATION1"));
    // Three letters go in and four characters come out: the type is filled up to a fixed width.
    range.SetInventoryType(QStringLiteral("PAN"));
    EXPECT_EQ(range.InventoryType().size(), 4);
    range.SetSerialRange(QStringLiteral("D0001"), QStringLiteral("D0010"));
    SendAuthentication(range);
    EXPECT_TRUE(range.Succeeded());
    // The same range once more: the simulator remembers D0001 to D0010 from the call before and
    // refuses them.
    SendAuthentication(range);
    EXPECT_EQ(range.Message(), QStringLiteral("Inventory already exists"));

    SetAddress(QStringLiteral("ftp://nowhere"));
    // Unlike the four wrappers in the table, this call lets the client's exception through, so its
    // caller has to catch it.
    EXPECT_THROW(SendAuthentication(range), sentrum::SentrumError);
}

// One request object is sent twice: the first answer is D009, the second 0000 with the report
// written to the work folder. After that the same unreadable answer is given to both calls, and
// only the quiet one keeps the exception to itself.
TEST_F(WebServiceRequestTest, TheTitleHistoryAsksTwiceAndTheQuietCallSwallowsFailures)
{
    TNMVTISParams params(QStringLiteral("KELB0001"), QStringLiteral("PRODUCT"), QStringLiteral("MA"),
                         QStringLiteral("DEMO"), QStringLiteral("1234ABCD"));
    // The ticket is fetched in the constructor, under the name NMVTIS and not the POLK of the
    // cached one.
    EXPECT_EQ(m_host.ticketNames.last(), QStringLiteral("NMVTIS"));
    params.SetVin(kVin);
    params.SetForceNew(false);
    SendNmvtis(params);
    EXPECT_EQ(params.StatusCode(), QStringLiteral("D009"));
    SendNmvtisQuiet(params);
    EXPECT_EQ(params.StatusCode(), QStringLiteral("0000"));
    EXPECT_TRUE(ReadFile(QDir(WorkFolder()).filePath(QStringLiteral("NMVTIS.PDF"))).startsWith("%PDF"));

    m_simulator.Script(Service::NMVTIS, ScriptedAnswer::Raw("not json"));
    EXPECT_THROW(SendNmvtis(params), sentrum::SentrumError);
    // Scripted anew, because the call before used up the first answer.
    m_simulator.Script(Service::NMVTIS, ScriptedAnswer::Raw("not json"));
    EXPECT_NO_THROW(SendNmvtisQuiet(params));

    // Creating the object is the step under test: its constructor deletes the old report, so
    // nothing needs to be sent.
    TNMVTISParams fresh(QStringLiteral("KELB0001"), QStringLiteral("PRODUCT"), QStringLiteral("MA"),
                        QStringLiteral("DEMO"), QStringLiteral("1234ABCD"));
    EXPECT_FALSE(QFile::exists(QDir(WorkFolder()).filePath(QStringLiteral("NMVTIS.PDF"))))
        << "a new request starts without the old report";
}

// The comparison with "PROD" is exact, so "prod" and an empty region lead to the test service as
// well. A new request object is made for each region because the slot is filled by the
// constructor.
TEST_F(WebServiceRequestTest, ARegionOtherThanExactlyProdIsTheTestService)
{
    for (const char* region : {"prod", "TEST", ""}) {
        m_host.region = QLatin1String(region);
        TVinParams params;
        EXPECT_EQ(params.Slot(1), QStringLiteral("1")) << region;
    }
}

// Two simulators are in play: the fixture's own and the one inside the program. One call on the
// inner one and none on the other show which of them answered.
TEST_F(WebServiceRequestTest, TheSimulatorInsideTheProgramAnswersWhenTheSettingSaysSo)
{
    SetAddress(QStringLiteral("simulator"));
    TVinParams params;
    params.SetVin(kVin);
    SendVinRequest(params);
    EXPECT_EQ(params.ResultCode(), QStringLiteral("0"));
    ASSERT_NE(sentrum::InProcessSimulator(), nullptr);
    EXPECT_EQ(sentrum::InProcessSimulator()->CallCount(Service::Vintelligence), 1);
    EXPECT_EQ(Calls(Service::Vintelligence), 0);
}

TEST_F(WebServiceRequestTest, NoPasswordTokenOrTicketReachesALog)
{
    CacheValuesInstance().SetExpiry(600);
    QStringList sunk;
    sentrum::SetLogSink([&sunk](const QString& line) { sunk << line; });
    // The expired ticket forces a second call, so the replacement of a ticket leaves its traces in
    // the logs too.
    m_simulator.ExpireTicket(QStringLiteral("POLK-TICKET-1"));
    TVinParams vin;
    vin.SetVin(kVin);
    SendVinRequest(vin);
    // An unreadable answer takes the failing path, where messages are likely to be written.
    m_simulator.Script(Service::DVXDealImport, ScriptedAnswer::Raw("junk"));
    TDVXParams dvx;
    SendDvxDealImport(dvx);
    // With nothing logged, the search below would pass without showing anything.
    ASSERT_FALSE(sunk.isEmpty());

    // The beginnings "TOKEN-" and "TICKET-" match any number the fake hands out, such as
    // POLK-TICKET-2.
    QStringList secrets{QStringLiteral("Pass-Word-9"), QStringLiteral("TOKEN-"), QStringLiteral("TICKET-")};
    // Three places are searched as one text: the client's call log, the lines the sink received,
    // and all files below the data folder.
    QString logs = sentrum::CallLog().join(QLatin1Char('\n')) + sunk.join(QLatin1Char('\n'));
    QDirIterator files(DataRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        logs += QString::fromLatin1(ReadFile(files.next()));
    for (const QString& secret : secrets)
        EXPECT_FALSE(logs.contains(secret)) << secret.toStdString();
}

} // namespace
