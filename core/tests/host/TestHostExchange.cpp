// The one host exchange every caller runs, with the link failing at each point: the
// session that does not open, the send the library answers outside its codes once or
// for good, the link errors, the host that stops answering, the reply that is no record,
// and an error in the middle of the session.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "host/HostRecord.h"
#include "host/THostExchange.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"

#include "Wirrel.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// What the clerk reads for the scripted code 42 when the rules have unexpected codes shown.
const QString Unexpected42 = QStringLiteral("Unexpected return code from Wirrel Send Receive. RC = 42");
// A complete reply header; reading it gives the Status 0 that the answered cases expect.
const QByteArray GoodReply = "MA01$KELB0001$$DEMO$$REGT$0$$$$C0000001$$$$$$3^%";
// Start value of a case's status. It remains when no reply came, while an empty status means that
// a reply came but could not be read as a record.
constexpr const char* NoReply = "<no reply>";

// Sets up the cipher, the application, the two tables the exchange writes and the library's
// terminal, so that a test has only to sign on and script the answers.
class HostExchangeTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The library keeps its state for the whole process, so it is reset both here and in
        // TearDown to keep tests independent of each other.
        wirrel::Reset();
        m_enc = std::make_unique<ScopedInitEnc>(Context());
        m_app = std::make_unique<TKELBApplication>(ProgramFolder());
        Context().UseEnvironment(m_app.get());
        ASSERT_TRUE(TdmKELBTbls::EnsureCommHeaderTable(m_app->DataFolder()));
        ASSERT_TRUE(TdmKELBTbls::EnsureCommRegtTable(m_app->DataFolder()));
        m_header = std::make_unique<db::Table>(db::Database::ForFolder(m_app->DataFolder()), QStringLiteral("COMMHDR"));
        // Company, user and password in this file are the ones SignOn passes. It is written before
        // the terminal is set up on the same folder.
        WriteFile(ProgramFolder() + "WIRREL32/hostsim.ini",
                  "[User DEMO]\nCompany=KELB0001\nPassword=Demo2026\nName=Demo Clerk\n");
        WirrelInitTerminal2(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"),
                            QStringLiteral("\\Software\\KELB\\PELLOX"), ProgramFolder() + "WIRREL32/", QString(),
                            QString());
    }

    void TearDown() override
    {
        wirrel::Reset();
        // The table goes before the application and the environment under which it was opened.
        m_header.reset();
        Context().UseEnvironment(nullptr);
        m_app.reset();
        m_enc.reset();
        DataRootTest::TearDown();
    }

    // A failed ASSERT returns from this helper and not from the calling test, which then goes on
    // with the failure recorded.
    static void SignOn()
    {
        ASSERT_TRUE(WirrelPreAuthenticate(QStringLiteral("KELB0001"), QStringLiteral("DEMO"),
                                          QStringLiteral("Demo2026"), QStringLiteral("PELLOX"), QString(), QString(),
                                          QString(), QString()));
    }

    // The names come in the order of the calls, so a test can check both how often and when
    // something was called.
    static QStringList CallNames()
    {
        QStringList names;
        for (const wirrel::WirrelCall& call : wirrel::CallLog())
            names.append(call.name);
        return names;
    }

    // One entry per try, which makes the number of entries the number of sends.
    static QList<QByteArray> SentRequests()
    {
        QList<QByteArray> requests;
        for (const wirrel::WirrelCall& call : wirrel::CallLog())
            if (call.name == QLatin1String("WirrelKelbHostSendRcv"))
                requests.append(call.request);
        return requests;
    }

    std::unique_ptr<ScopedInitEnc> m_enc;
    std::unique_ptr<TKELBApplication> m_app;
    std::unique_ptr<db::Table> m_header;
};

// One request through the whole session, as the callers send it, with the library's
// answers scripted; what the clerk was told, what was sent and what the session ended
// with.
TEST_F(HostExchangeTest, TheLinkFailingAtEachPointEndsTheExchangeAsTheRulesSay)
{
    using Notice = THostExchange::Notice;
    // The three values say how an unexpected code is shown, whether giving up is told, and whether
    // the exchange speaks to the clerk at all. So named shows code 42 on each try but adds nothing
    // after the third, and quiet leaves the telling to the caller.
    const THostExchange::TRules silent{Notice::None, true, true};
    const THostExchange::TRules named{Notice::Error, false, true};
    const THostExchange::TRules warned{Notice::Warning, true, true};
    const THostExchange::TRules quiet{Notice::None, false, false};
    struct Case {
        const char* name;
        bool signedOn;
        // The library's answers in the order in which the sends use them up.
        std::vector<wirrel::ScriptedResult> script;
        bool hostSilentAtSend; // the host stops answering once the session is open
        THostExchange::TRules rules;
        int openResult;
        int returnCode;
        bool gaveUp;
        int sends;
        QStringList told;
        const char* status; // the reply header's Status
    };
    // An unexpected code is sent again, up to three sends in total: 42 then 1 ends with code 1
    // after two sends, while 42 three times becomes code 4 with gaveUp set, and a fourth answer is
    // not fetched. Codes 2, 3, 5 and 6 end the exchange after one send. A host that stops
    // answering also gives 4, but without gaveUp. A reply that is no record keeps code 1 and
    // leaves the status empty.
    const Case cases[] = {
        {"answered at once", true, {{1, GoodReply, {}}}, false, silent, 0, 1, false, 1, {}, "0"},
        {"open fails: not signed on", false, {}, false, silent, wirrel::kNotSignedOn, 0, false, 0, {}, NoReply},
        {"unexpected once, then answered", true, {{42, {}, {}}, {1, GoodReply, {}}}, false, silent, 0, 1, false, 2, {},
         "0"},
        {"unexpected once, named, then answered", true, {{42, {}, {}}, {1, GoodReply, {}}}, false, named, 0, 1, false,
         2, {Unexpected42}, "0"},
        {"unexpected three times: the link error", true, {{42, {}, {}}, {42, {}, {}}, {42, {}, {}}, {1, GoodReply, {}}},
         false, silent, 0, 4, true, 3, {"Communications failure."}, NoReply},
        {"unexpected three times, each warned, then the link error", true,
         {{42, {}, {}}, {42, {}, {}}, {42, {}, {}}}, false, warned, 0, 4, true, 3,
         {Unexpected42, Unexpected42, Unexpected42, "Communications failure."}, NoReply},
        {"unexpected three times, each named, nothing more", true, {{42, {}, {}}, {42, {}, {}}, {42, {}, {}}}, false,
         named, 0, 4, true, 3, {Unexpected42, Unexpected42, Unexpected42}, NoReply},
        {"unexpected three times, told by the caller", true, {{42, {}, {}}, {42, {}, {}}, {42, {}, {}}}, false, quiet,
         0, 4, true, 3, {}, NoReply},
        {"a text of the host", true, {{2, {}, QStringLiteral("HOST IS BUSY")}}, false, silent, 0, 2, false, 1,
         {"HOST IS BUSY"}, NoReply},
        {"the clerk cancels", true, {{3, {}, {}}}, false, silent, 0, 3, false, 1, {"User aborted communications."},
         NoReply},
        {"transmit error", true, {{5, {}, {}}}, false, silent, 0, 5, false, 1, {"Transmit error has occurred."},
         NoReply},
        {"receive error", true, {{6, {}, {}}}, false, silent, 0, 6, false, 1, {"Receive error has occurred."}, NoReply},
        {"the host stops answering", true, {}, true, silent, 0, 4, false, 1, {"Communications failure."}, NoReply},
        {"the host stops answering, told by the caller", true, {}, true, quiet, 0, 4, false, 1, {}, NoReply},
        {"a reply that is no record", true, {{1, "\x01\x02 not a host record", {}}}, false, silent, 0, 1, false, 1, {},
         ""},
        {"a reply cut short", true, {{1, "MA01$KELB0001$$DE", {}}}, false, silent, 0, 1, false, 1, {}, ""},
    };
    // Listens without answering, so a send directed to it has to run into its time limit.
    QTcpServer silentHost;
    ASSERT_TRUE(silentHost.listen(QHostAddress::LocalHost));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh: a sign-on, an answer left unused or the silent host of an
        // earlier case would otherwise carry over. The case that is not signed on depends on this.
        wirrel::Reset();
        WirrelInitTerminal2(QStringLiteral("KELB0001"), QStringLiteral("PELLOX"),
                            QStringLiteral("\\Software\\KELB\\PELLOX"), ProgramFolder() + "WIRREL32/", QString(),
                            QString());
        if (c.signedOn)
            SignOn();
        // Queued after the sign-on and meant for the sends; opening the session does not use one
        // up, as the first case shows with its single answer.
        for (const wirrel::ScriptedResult& result : c.script)
            wirrel::Simulator().PushResult(result);
        // Drops the calls for set-up and sign-on, so the log checked below holds those of the
        // session alone.
        wirrel::ClearCallLog();
        m_prompts->Clear();
        // Each session starts without header rows, as the callers clear them.
        m_header->Close();
        // The rows are deleted by a separate statement while the table is closed, and opening it
        // again starts the case on an empty table.
        db::Database::ForFolder(m_app->DataFolder())->Execute(QStringLiteral("DELETE FROM COMMHDR"), {});
        m_header->Open();

        THostExchange exchange(c.rules);
        ASSERT_TRUE(exchange.CreateParse());
        QStringList progress;
        int closes = 0;
        // Set inside the body, so it stays false when the session does not open and the body is
        // skipped.
        bool activeInside = false;
        QByteArray request;
        QString status = QString::fromLatin1(NoReply);
        QString userId = QStringLiteral("DEMO");
        // RunSession opens the session, runs the body only if that succeeded, closes the session
        // and then calls the last function. The first function receives the progress texts.
        const int opened = exchange.RunSession(
            userId, [&progress](const QString& text) { progress.append(text); },
            [&] {
                activeInside = HostExchangeActive();
                // The request as every caller builds it: the header row, then its record.
                exchange.WriteCommHeader(*m_header, {QStringLiteral("KELB0001"), QStringLiteral("REGT"),
                                                     QStringLiteral("C0000001"), QStringLiteral("3")});
                QByteArray buffer(HostRecordBufferSize, '\0');
                quint16 length = 0;
                // This map is built without a data table, hence the null. A failed ASSERT leaves
                // the body only, and RunSession goes on to close the session.
                ASSERT_TRUE(BuildHostRecord(m_header.get(), nullptr, buffer, exchange.Parse(), HostMapReplyHeader,
                                            length));
                // The buffer carries the request in and the reply out, so the request is copied
                // before the send can overwrite it.
                request = buffer.left(length);
                // The host is switched after the session has opened, which places the failure on
                // the send and not on the open.
                if (c.hostSilentAtSend) {
                    ASSERT_TRUE(wirrel::UseTcpHost(QStringLiteral("127.0.0.1"), silentHost.serverPort(), 200));
                }
                // The header is read after a reply only; with other codes buffer and length
                // describe no reply, and the status keeps its start value.
                if (exchange.SendReceive(buffer, length, QStringLiteral("KELB0001")) == wirrel::kReply)
                    status = exchange.ReadReplyHeader(*m_header, buffer, length);
                if (!c.rules.tellClerk) {
                    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << "the caller tells the clerk itself";
                }
            },
            [&closes] { ++closes; });

        EXPECT_EQ(opened, c.openResult);
        EXPECT_EQ(exchange.OpenResult(), c.openResult);
        // Stays 0 when the session did not open, because nothing was sent; the reason is then in
        // OpenResult.
        EXPECT_EQ(exchange.ReturnCode(), c.returnCode);
        EXPECT_EQ(exchange.GaveUp(), c.gaveUp);
        EXPECT_EQ(m_prompts->Texts(), c.told);
        EXPECT_EQ(status, QString::fromLatin1(c.status));
        // Every try sent the request as it was first built.
        const QList<QByteArray> sent = SentRequests();
        EXPECT_EQ(sent.size(), c.sends);
        for (const QByteArray& one : sent)
            EXPECT_EQ(one, request);
        // The session is closed once, last, whatever happened; the panel refresh follows.
        EXPECT_EQ(CallNames().count(QStringLiteral("WirrelKelbHostClose")), 1);
        // This holds for the failed open too: the close is called even though no session came
        // about.
        EXPECT_EQ(CallNames().last(), QStringLiteral("WirrelKelbHostClose"));
        EXPECT_EQ(closes, 1);
        // Both texts are reported in each case, including the one where the open fails.
        EXPECT_EQ(progress, (QStringList{"Opening communications session.", "Closing communications session."}));
        // HostExchangeActive is true while the body runs and false again once RunSession has
        // returned.
        EXPECT_EQ(activeInside, c.openResult == wirrel::kOpened);
        EXPECT_FALSE(HostExchangeActive());
        if (!c.rules.tellClerk) {
            // The caller tells what the exchange ended with when it chooses to.
            m_prompts->Clear();
            exchange.TellClerk(QByteArray(HostRecordBufferSize, '\0'));
            // Both quiet cases end with code 4. The one that gave up stays silent here as well,
            // because tellGivingUp is false; the one whose host stopped answering has gaveUp unset
            // and brings up the box.
            EXPECT_EQ(m_prompts->Texts(), c.gaveUp && !c.rules.tellGivingUp ? QStringList()
                                                                              : QStringList{"Communications failure."});
        }
    }
}

// An error in the middle of the session still closes it and refreshes the panel; the
// error reaches the caller.
TEST_F(HostExchangeTest, AnErrorInsideTheSessionClosesItAndPassesOn)
{
    SignOn();
    // Built without rules, so the defaults apply; no send takes place in this test.
    THostExchange exchange;
    ASSERT_TRUE(exchange.CreateParse());
    QString userId = QStringLiteral("DEMO");
    int closes = 0;
    const TCommHeaderFields fields{QStringLiteral("KELB0001"), QStringLiteral("REGT"), QStringLiteral("C0000001"),
                                   std::nullopt};
    wirrel::ClearCallLog();
    // The empty second argument shows that a caller may do without progress texts.
    EXPECT_THROW(exchange.RunSession(
                     userId, {},
                     [&] {
                         exchange.WriteCommHeader(*m_header, fields);
                         exchange.WriteCommHeader(*m_header, fields);
                         // Thrown before anything is sent, so the log below must hold the open and
                         // the close with nothing between them.
                         throw std::runtime_error("disk full");
                     },
                     [&closes] { ++closes; }),
                 std::runtime_error);
    EXPECT_EQ(closes, 1);
    // The close is logged although the body was left by an exception.
    EXPECT_EQ(CallNames(), (QStringList{"WirrelKelbHostOpen", "WirrelKelbHostClose"}));
    EXPECT_FALSE(HostExchangeActive());
    // One header row: the second request replaced the first one's.
    EXPECT_EQ(m_header->RecordCount(), 1);
}

// A stored reply is read back within what it holds, what BlobSize says and what a
// buffer takes; the walk over the replies leaves the rows it does not want.
TEST_F(HostExchangeTest, StoredRepliesAreReadWithinTheirBoundsAndDrainedByKind)
{
    db::Table replies(db::Database::ForFolder(m_app->DataFolder()), QStringLiteral("COMMREGT"));
    replies.Open();
    // A hundred bytes more than a buffer takes, to reach the upper bound.
    const QByteArray big(HostRecordBufferSize + 100, 'x');
    // The expected length is the smallest of the record's length, blobSize and the buffer size,
    // and not less than 0.
    struct Stored {
        const char* control;
        const char* type;
        QByteArray record;
        int blobSize;
        int expected;
    };
    // For C2 the smaller of 6 and 3 is 3; for C3 the smaller of 6 and 600 is 6; the -5 of C4 is
    // raised to 0. C5 agrees on both lengths but is cut to the buffer size, which drops its last
    // hundred bytes.
    const Stored rows[] = {
        {"C1", "REGT", "ABCDEF", 6, 6},
        {"C2", "RENC", "ABCDEF", 3, 3},                              // shorter than the record
        {"C3", "INVO", "ABCDEF", 600, 6},                            // longer than the record
        {"C4", "REGT", "ABCDEF", -5, 0},                             // nonsense
        {"C5", "DDOC", big, int(big.size()), HostRecordBufferSize}, // beyond a buffer
    };
    for (const Stored& row : rows) {
        replies.Append();
        replies.FieldByName(QStringLiteral("RecordID"))->SetAsInteger(1);
        replies.FieldByName(QStringLiteral("MachineCode"))->SetAsString(m_app->MachineCode());
        replies.FieldByName(QStringLiteral("Control"))->SetAsString(QString::fromLatin1(row.control));
        replies.FieldByName(QStringLiteral("RecType"))->SetAsString(QString::fromLatin1(row.type));
        replies.FieldByName(QStringLiteral("SortData"))->SetAsString(QString());
        replies.FieldByName(QStringLiteral("Instance"))->SetAsInteger(0);
        TdmKELBTbls::StoreReplyRecord(replies, row.record);
        // StoreReplyRecord writes the true length into BlobSize itself, so the row's own value has
        // to be set after it or it would be overwritten.
        replies.FieldByName(QStringLiteral("BlobSize"))->SetAsInteger(row.blobSize);
        replies.Post();
    }
    for (const Stored& row : rows) {
        SCOPED_TRACE(row.control);
        ASSERT_TRUE(replies.Locate(QStringLiteral("Control"), {QString::fromLatin1(row.control)}));
        // Starts with old content of a different size, to show that loading resizes the buffer and
        // leaves nothing of an earlier reply behind the new one.
        QByteArray buffer("left over from an earlier reply");
        EXPECT_EQ(THostExchange::LoadStoredReply(replies, buffer), row.expected);
        EXPECT_EQ(buffer.size(), HostRecordBufferSize);
        EXPECT_EQ(buffer.left(row.expected), row.record.left(row.expected));
        // The rest of the buffer is zero up to its full size; for C5 this rest is empty.
        EXPECT_EQ(buffer.mid(row.expected), QByteArray(HostRecordBufferSize - row.expected, '\0'));
    }

    QStringList applied;
    // The first function chooses the rows and the second applies them. C3 is refused by the first,
    // so it is neither applied nor deleted.
    THostExchange::DrainReplies(
        replies, [](const db::Table& row) { return row.FieldByName(QStringLiteral("RecType"))->AsString() != QLatin1String("INVO"); },
        [&applied](db::Table& row) {
            // Read while the row is still current, before the delete below takes it away.
            const QString control = row.FieldByName(QStringLiteral("Control"))->AsString();
            applied.append(control);
            // One reply is kept for later; the others are used up.
            if (control == QLatin1String("C4"))
                return false;
            // True reports the row as used up, false as left in place. The walk needs this to
            // reach the following row in both cases without skipping or repeating one.
            row.Delete();
            return true;
        });
    // C1 and C2 are deleted one after the other and C4 is kept before C5, so the list would show a
    // row missed after a delete or visited twice after a refusal.
    EXPECT_EQ(applied, (QStringList{"C1", "C2", "C4", "C5"}));
    // Rereads the table, so the remaining rows are those stored and not a view from before the
    // deletes.
    replies.Refresh();
    QStringList left;
    for (replies.First(); !replies.Eof(); replies.Next())
        left.append(replies.FieldByName(QStringLiteral("Control"))->AsString());
    // Sorted, because the order in which the table yields its rows is not what is checked here.
    left.sort();
    EXPECT_EQ(left, (QStringList{"C3", "C4"}));
}

} // namespace
