/*
 * Sends single registrations to a simulated host and checks what is left behind in the row, the
 * stored messages, the stock, the printing and the prompts. A case posts a row with
 * NewRegistration, which leaves it current in m_regt, scripts the host, calls Transmit and
 * compares the results. Two kinds of script are used: ScriptNextStatus sets the status inside a
 * host reply, while PushResult sets the return code of the send call itself. Pushed results wait
 * in a queue, so a test that may leave some unused has to clear the script. Request contents and
 * the number of sends are read back after the exchange.
 */
#include "TransmitTest.h"

#include "TTransRegt.h"
#include "TransmitNotice.h"

#include "LayoutRecord.h"
#include "Wirrel.h"
#include "db/Field.h"
#include "host/HostLayouts.h"
#include "records/RegtTexts.h"
#include "records/RegtTransTypes.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The status date expected where a reply stamps the row. Rows that must show whether they were
// stamped start from another date, 2024-05-01.
const QDate Today(2024, 5, 15);

class TTransRegtTest : public TransmitTest {
protected:
    // The calling order of an entry dialog's Transmit, on the current registration.
    void Transmit()
    {
        // The exchange flag is checked on both sides of the call, so each test that goes through
        // this helper also proves that its outcome, failure included, leaves no flag set.
        EXPECT_FALSE(HostExchangeActive());
        TransmitRegistration(*m_regt);
        EXPECT_FALSE(HostExchangeActive());
    }

    // Gathers the text of each box in the order asked, whatever its kind, so an empty list means
    // that the clerk was shown nothing.
    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (const PromptRequest& asked : m_prompts->Asked())
            texts << asked.text;
        return texts;
    }
};

// The request the host received last, read by the request layout.
wirrel::LayoutRecord LastRequest()
{
    // The log also holds other library calls and earlier sends, so it is walked from the end and
    // the first send found is the latest. With no send logged the result is an empty record.
    const QList<wirrel::WirrelCall> calls = wirrel::CallLog();
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
        if (it->name == QLatin1String("WirrelKelbHostSendRcv"))
            return wirrel::LayoutRecord::FromText(it->request);
    return {};
}

} // namespace

TEST_F(TTransRegtTest, TheRecordTypeFollowsTheTransactionType)
{
    struct Case {
        const char* transType;
        const char* recordType;
    };
    // Only S and D have a record type of their own here; a blank transaction type falls back to
    // REGT like NA, TA and CP.
    for (const Case& c : {Case{"NA", "REGT"}, {"TA", "REGT"}, {"CP", "REGT"}, {"S", "RENC"}, {"D", "DDOC"}, {"", "REGT"}})
        EXPECT_EQ(QString(TransTypeOf(QString::fromLatin1(c.transType)).hostRecord), QString::fromLatin1(c.recordType))
            << c.transType;

    // A renewal is sent as RENC and its reply applied (the host refuses a renewal sent
    // under another record type); a document-destruction row goes as DDOC.
    AddQuantityStock();
    // Sent with no scripted status, so the simulated host judges the renewal by its own checks.
    // Status Z without stored messages shows that it was accepted.
    NewRegistration(QStringLiteral("R0000001"), {{"TransType", "S"}});
    Transmit();
    EXPECT_EQ(LastRequest().Value(HostMapRegtRequest, "TranType"), "RENC");
    EXPECT_EQ(Text("Status"), "Z");
    EXPECT_EQ(Messages("R0000001"), QStringList());

    NewRegistration(QStringLiteral("XXXXXXX!"), {{"TransType", "D"}, {"InsCoEffDate", QDate(2024, 3, 1)},
                                                 {"InsCoExpDate", QDate(2024, 3, 31)}});
    Transmit();
    EXPECT_EQ(LastRequest().Value(HostMapRegtRequest, "TranType"), "DDOC");
    EXPECT_EQ(Text("Status"), "Z");
    EXPECT_TRUE(m_regt->FieldByName("Validated")->AsBoolean());
    // The prompts are not cleared between the two exchanges, so this covers the renewal as well as
    // the DDOC row.
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << ErrorTexts().join('|').toStdString();
}

// A completed new issue or transfer draws its plate, sleeve and decal from the stock.
TEST_F(TTransRegtTest, ACompletedRegistrationIsCountedOutOfTheInventory)
{
    // One registration with the stock expected after it. The plate text is serial and status
    // joined by a slash: 100AA/I once the plate is issued, 100AA/A while it is still in stock.
    struct Case {
        const char* name;
        Values values;
        bool compL2;
        const char* plate;    // the plate item afterwards
        const char* issued;   // IvIssued of DEC 2026, TMS, MTS
    };
    // The issued counts read decal, TMS sleeve, MTS sleeve. For example, 1/1/0 with 100AA/A is a
    // decal and a TMS sleeve drawn while the plate stays; with CompL2 set the same counts go with
    // 100AA/I, as sleeve and plate are both drawn.
    const Case cases[] = {
        {"standard plate issued, decal counted", {}, false, "100AA/I", "1/0/0"},
        {"non-standard plate: a sleeve, no plate", {{"PlateTypeKELB", "COR"}, {"PlateTypeColor", "COR"}}, false,
         "100AA/A", "1/1/0"},
        {"motorcycle sleeve", {{"PlateTypeKELB", "COR"}, {"PlateTypeColor", "COR"}, {"VehType", "MC"}}, false,
         "100AA/A", "1/0/1"},
        {"CompL2: sleeve and plate", {}, true, "100AA/I", "1/1/0"},
        {"transfer of a commercial plate with a new expiry: decal only",
         {{"TransType", "TA"}, {"PlateTypeKELB", "COR"}, {"PlateTypeColor", "COR"}, {"PlateMUExpDate", QDate(2025, 1, 31)}},
         false, "100AA/A", "1/0/0"},
        {"transfer of a passenger plate: nothing", {{"TransType", "TA"}}, false, "100AA/A", "0/0/0"},
    };
    // Numbers the control numbers and also finds the case's printed document. The first case makes
    // it 1, which gives C0000001 and documents index 0.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three stock tables are emptied for each case. Otherwise plate 100AA, issued by the
        // first case, and the issued counts would carry over into the next one.
        Data()->Execute(QStringLiteral("DELETE FROM MAIMST"));
        Data()->Execute(QStringLiteral("DELETE FROM MAILOCMST"));
        Data()->Execute(QStringLiteral("DELETE FROM MAIDET"));
        // Written in each case, also when the flag is off, so that the setting of the CompL2 case
        // does not reach the transfers after it.
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET CompL2 = ?"), {c.compL2 ? QStringLiteral("T") : QString()});
        ReceivePlates(QStringLiteral("PAN"), QStringLiteral("100AA"), 2);
        AddQuantityStock();
        const QString control = QStringLiteral("C%1").arg(++n, 7, 10, QLatin1Char('0'));
        NewRegistration(control, c.values);
        Transmit();

        EXPECT_EQ(Text("Status"), "Z");
        EXPECT_EQ(m_regt->FieldByName("StatDate")->AsDate(), Today);
        EXPECT_EQ(m_regt->FieldByName("BundleDate")->AsDate(), RegtZeroDate());
        EXPECT_FALSE(Text("ValidatedTransKey").isEmpty());
        EXPECT_EQ(Rows("SELECT IvSerial, IvStat FROM MAIDET WHERE IvSerial = '100AA'"), QStringList{c.plate});
        // Items 901, 902 and 903 stand for the three counts in the order of the expected text.
        // COALESCE is needed because GROUP_CONCAT skips nulls: an item never issued would drop out
        // and 1/0/0 would come back shorter.
        EXPECT_EQ(Rows("SELECT GROUP_CONCAT(COALESCE(IvIssued, 0), '/') FROM "
                       "(SELECT IvIssued FROM MAIMST WHERE IvMasterID IN (901, 902, 903) ORDER BY IvMasterID)"),
                  QStringList{c.issued});
        // The document list grows over the whole loop, so this case's entry is at n - 1.
        // QList::value gives an empty text past the end, so a missing document fails the
        // comparison and does not stop the run.
        EXPECT_EQ(m_services.documents.value(n - 1), control);
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << ErrorTexts().join('|').toStdString();
    EXPECT_TRUE(m_services.errorReports.isEmpty());
}

// What each host answer does to the row, the messages, printing and the clerk.
TEST_F(TTransRegtTest, TheHostStatusSetsTheRegistration)
{
    // Switched on for all cases, so an expected absence of an error report comes from the host's
    // answer and the row, not from the setting.
    Global->SetAutoPrintErrorReport(true);
    struct Case {
        const char* name;
        Values values;
        QByteArray status;          // scripted; empty: the host's own checks
        QList<QByteArray> messages; // scripted message lines
        const char* rowStatus;
        // Today where the reply stamps the row, the earlier date where the status date must stay
        // as it was.
        QDate statDate;
        bool validated;
        QStringList stored;         // MAREGMSG lines afterwards
        bool printed;               // RMV documents
        bool errorReport;
        // In the reserved case the box joins the stored lines and ends each with line feed and
        // carriage return, in that order, the last line too.
        QStringList told;           // boxes shown
    };
    const QDate earlier(2024, 5, 1);
    // Shared by two cases that differ only in ValidatedTransKey. With the same status 1 and the
    // same message, a row without a key goes to A and prints an error report, while a row with a
    // key goes to V, keeps its date and prints its documents.
    const QList<QByteArray> reportLine = {"9999F SEE ERROR REPORT"};
    const Case cases[] = {
        {"refused: back to incomplete with the host's messages", {{"VehVIN", "1M8GDM9AXKP042789"}}, {}, {}, "A", Today,
         false, {"0605E VIN check digit failure."}, false, false, {}},
        {"refused with an error report", {}, "1", reportLine, "A", Today, false, {"9999F SEE ERROR REPORT"}, false, true, {}},
        {"validated with a transaction key", {{"ValidatedTransKey", "V20240501000000001"}}, "1", reportLine, "V", earlier,
         false, {"9999F SEE ERROR REPORT"}, true, false, {}},
        {"reserved: the stored messages are shown", {}, "2R", {"0107R HELD FOR RMV", "0000I CALL DEALER SUPPORT"}, "R",
         Today, false, {"0107R HELD FOR RMV", "0000I CALL DEALER SUPPORT"}, false, false,
         {"0107R HELD FOR RMV\n\r0000I CALL DEALER SUPPORT\n\r"}},
        {"reserved without messages", {}, "2R", {}, "R", Today, false, {}, false, false,
         {"Network Access Temporarily Unavailable."}},
        // As the batch: these leave the row and are told by its messages, not by a box.
        {"VINA reject", {}, "3", {}, "A", earlier, false, {}, false, false, {}},
        {"data overflow", {}, "9", {}, "A", earlier, false, {}, false, false, {}},
        {"an unknown status", {}, "X", {}, "A", earlier, false, {}, false, false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        // Fresh recorders for each case, so the lists compared below hold this case's documents
        // and error reports only.
        m_services = RecordingTransmitServices();
        const QString control = QStringLiteral("C%1").arg(++n, 7, 10, QLatin1Char('0'));
        Values values = c.values;
        values.append({"StatDate", earlier});
        NewRegistration(control, values);
        // Messages of an earlier validation go.
        Data()->Execute(QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, ?, '0101V OLD')"),
                        {control});
        // Without a script the host's own checks answer. In the first case they refuse the VIN and
        // give the 0605E line.
        if (!c.status.isEmpty())
            m_host->ScriptNextStatus(c.status, c.messages);
        Transmit();

        // Whatever the host answered, the row must not be left in edit state.
        EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
        EXPECT_EQ(Text("Control"), control);
        EXPECT_EQ(Text("Status"), c.rowStatus);
        EXPECT_EQ(m_regt->FieldByName("StatDate")->AsDate(), c.statDate);
        EXPECT_EQ(m_regt->FieldByName("Validated")->AsBoolean(), c.validated);
        // The comparison is with the whole stored list, so the old 0101V line must be gone even
        // where the host sent no message of its own.
        EXPECT_EQ(Messages(control), c.stored);
        // The Errors column counts the stored lines: two for the reserved case with messages, zero
        // where none were sent.
        EXPECT_EQ(m_regt->FieldByName("Errors")->AsInteger(), c.stored.size());
        EXPECT_EQ(m_services.documents, c.printed ? QStringList{control} : QStringList());
        EXPECT_EQ(m_services.errorReports, c.errorReport ? QStringList{control} : QStringList());
        EXPECT_EQ(ErrorTexts(), c.told);
        // Neither communication table may keep a row after the exchange, whether the reply was
        // accepted, refused or of an unknown status.
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM COMMREGT"), QStringList{"0"});
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM COMMHDR"), QStringList{"0"});
    }
}

// The single and the batch transmission tell the clerk by the same rule.
TEST(TransmitNoticeRule, TheHostStatusAndTheLastReturnCodeChooseWhatIsTold)
{
    // The code can outweigh the status: status 3 is told with code 6 but not with code 1, and
    // status 0 is told with code 4 but not with 1. Status A is told even with code 1.
    const struct {
        const char* status;
        int code;
        TransmitNotice notice;
    } cases[] = {
        {"A", 1, TransmitNotice::HostStatus}, {"0", 4, TransmitNotice::HostStatus}, {"3", 6, TransmitNotice::HostStatus},
        {"2", 1, TransmitNotice::Network},    {"2R", 1, TransmitNotice::Network},   {"0", 1, TransmitNotice::None},
        {"1", 1, TransmitNotice::None},       {"3", 1, TransmitNotice::None},       {"9", 1, TransmitNotice::None},
        {"X", 1, TransmitNotice::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransmitNoticeFor(QString::fromLatin1(c.status), c.code), c.notice) << c.status << " " << c.code;
}

TEST_F(TTransRegtTest, AnErrorReportPrintsOnlyWhenTheSettingAsks)
{
    Global->SetAutoPrintErrorReport(false);
    NewRegistration(QStringLiteral("C0000001"));
    m_host->ScriptNextStatus("1", {"9998F SEE ERROR REPORT"});
    Transmit();
    EXPECT_EQ(Text("Status"), "A");
    EXPECT_TRUE(m_services.errorReports.isEmpty());
}

// A refused reply leaves the row as it was posted but for the host's own columns.
TEST_F(TTransRegtTest, ARefusedReplyIsUndoneButForTheHostColumns)
{
    // The tax values show whether the packing was undone: 500 less the overflow of 100 goes to the
    // host, and the row must hold 500 again. Owner1ID and VehColors feed the columns that the
    // reply is expected to fill.
    NewRegistration(QStringLiteral("C0000001"), {{"VehVIN", "1M8GDM9AXKP042789"}, {"VehSalesTax", "500"},
                                                 {"TaxOverflowAmount", "100"}, {"Owner1ID", "S12345678"},
                                                 {"VehColors", "0B0W"}, {"StatDate", QDate(2024, 5, 1)}});
    Snapshot before = Row();
    // The host sends back the request's host columns and its own values.
    m_host->ScriptNextStatus("1");
    Transmit();
    Snapshot after = Row();
    // Columns that the reply may change are taken out of both snapshots, so the comparison below
    // covers all the remaining ones without naming them.
    for (const char* changed : {"Status", "StatusText", "StatDate", "Validated", "Errors"}) {
        before.erase(changed);
        after.erase(changed);
    }
    // The host's values are applied to the row's own columns (identifiers, colours).
    for (const auto& [column, value] : {std::pair{"Owner1DL", "S12345678"}, {"VehPrimColor", "B"}, {"VehSecondColor", "W"}}) {
        // Read before the column is erased from the snapshot. VehColors 0B0W arrives as B in the
        // first colour and W in the second.
        EXPECT_EQ(after[column], value) << column;
        before.erase(column);
        after.erase(column);
    }
    EXPECT_EQ(after, before);
    // Equal snapshots only prove that nothing changed; the fixed amount proves that the posted
    // value was the full tax to begin with.
    EXPECT_EQ(Text("VehSalesTax").toDouble(), 500.0);
    EXPECT_EQ(Text("Status"), "A");
}

// An exchange that applies no reply leaves the row exactly as it was posted: the
// packing for the host (sales tax less the overflow) is never kept.
TEST_F(TTransRegtTest, AnExchangeWithoutAReplyLeavesThePostedRow)
{
    struct Case {
        const char* name;
        // Held as a function and run inside the loop, so each case queues its result just before
        // its own exchange and not while the table is built.
        std::function<void()> script;
        QStringList told;
        int sends;
    };
    const Case cases[] = {
        {"host text", [] { wirrel::Simulator().PushResult({2, QByteArray(), QStringLiteral("HOST DOWN")}); },
         {"HOST DOWN"}, 1},
        {"user aborted", [] { wirrel::Simulator().PushResult({3, {}, {}}); }, {"User aborted communications."}, 1},
        {"communications failure", [] { wirrel::Simulator().PushResult({4, {}, {}}); }, {"Communications failure."}, 1},
        {"transmit error", [] { wirrel::Simulator().PushResult({5, {}, {}}); }, {"Transmit error has occurred."}, 1},
        {"receive error", [] { wirrel::Simulator().PushResult({6, {}, {}}); }, {"Receive error has occurred."}, 1},
        {"network down", [this] { m_host->ScriptNextStatus("2"); }, {"Network Access Temporarily Unavailable."}, 1},
        {"RMV closed", [this] { m_host->ScriptNextStatus("A"); },
         {"The RMV is closed and not available at this time."}, 1},
        {"unexpected code three times: the link error",
         [] {
             // Three results for three attempts: the unexpected code is met each time, and only
             // then does the exchange end as a communications failure.
             for (int i = 0; i < 3; ++i)
                 wirrel::Simulator().PushResult({42, {}, {}});
         },
         {"Communications failure."}, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        // The log is emptied so that the sends counted below belong to this case alone.
        wirrel::ClearCallLog();
        const QString control = QStringLiteral("C%1").arg(++n, 7, 10, QLatin1Char('0'));
        NewRegistration(control, {{"VehSalesTax", "500"}, {"TaxOverflowAmount", "100"},
                                  {"Owner1Email", "JANE.DOE.WITH.A.VERY.LONG.ADDRESS@EXAMPLE.COM"}});
        // Taken before the script and the exchange, so it holds the row as posted, with the sales
        // tax still at 500.
        const Snapshot before = Row();
        c.script();
        Transmit();
        EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
        EXPECT_EQ(Row(), before);
        // The first comparison reads the cursor as the exchange left it. After a refresh the row
        // is looked up again and compared once more, so a change that reached only the table would
        // show too.
        m_regt->Refresh();
        ASSERT_TRUE(m_regt->Locate("CompanyId;Control", {1, control}));
        EXPECT_EQ(Row(), before);
        EXPECT_EQ(ErrorTexts(), c.told);
        EXPECT_EQ(SendCount(), c.sends);
        EXPECT_TRUE(Messages(control).isEmpty());
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM COMMREGT"), QStringList{"0"});
        // A result that an exchange did not use up would otherwise answer the next case.
        wirrel::Simulator().ClearScript();
    }
}

TEST_F(TTransRegtTest, AnUnexpectedCodeSendsTheSameRecordAgain)
{
    AddQuantityStock();
    NewRegistration(QStringLiteral("C0000001"));
    // Two results are queued: code 42, then code 0 with an empty reply. Neither ends the exchange,
    // so the record goes a third time and the simulated host answers it, which makes three sends.
    wirrel::Simulator().PushResult({42, {}, {}});
    wirrel::Simulator().PushResult({0, {}, {}});
    Transmit();
    EXPECT_EQ(SendCount(), 3);
    const QList<wirrel::WirrelCall> calls = wirrel::CallLog();
    QList<QByteArray> requests;
    for (const wirrel::WirrelCall& call : calls)
        if (call.name == QLatin1String("WirrelKelbHostSendRcv"))
            requests << call.request;
    // Stops the test here if the count is wrong, as the comparisons below index the list directly.
    ASSERT_EQ(requests.size(), 3);
    // The requests are compared byte for byte, so a resend must not pack the row again with other
    // contents.
    EXPECT_EQ(requests[1], requests[0]);
    EXPECT_EQ(requests[2], requests[0]);
    EXPECT_EQ(Text("Status"), "Z");
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// A library that keeps answering outside its codes: the record goes three times in all,
// then the exchange ends as a communications failure and the row stays as it was posted.
TEST_F(TTransRegtTest, AnUnexpectedCodeIsResentThreeTimesAtMost)
{
    NewRegistration(QStringLiteral("C0000001"));
    const Snapshot before = Row();
    // One result more than the limit. A fourth attempt would also meet code 42 and be counted; as
    // it must not happen, one result stays queued and is cleared at the end.
    for (int i = 0; i < 4; ++i)
        wirrel::Simulator().PushResult({42, {}, {}});
    Transmit();
    EXPECT_EQ(SendCount(), 3);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Communications failure."});
    EXPECT_EQ(Row(), before);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM COMMREGT"), QStringList{"0"});
    wirrel::Simulator().ClearScript();
}

TEST_F(TTransRegtTest, AFailedOpenSendsNothing)
{
    wirrel::Reset(); // nobody signed on at the host
    NewRegistration(QStringLiteral("C0000001"));
    const Snapshot before = Row();
    Transmit();
    EXPECT_EQ(SendCount(), 0);
    EXPECT_EQ(Row(), before);
    // An assertion, because the next line takes the first prompt and needs one to be there.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
}

namespace {

// Answers with the host's reply, but names another control number in it.
class OtherControlResponder : public wirrel::HostResponder {
public:
    // The real responder works first, so the reply is complete and valid but for the number. Both
    // places that name the registration are then changed alike, and the return code is passed on,
    // so the mismatch with the sent row is all that can give it away.
    int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override
    {
        const int code = m_inner.Respond(request, reply, hostText);
        wirrel::LayoutRecord record = wirrel::LayoutRecord::FromText(reply);
        record.SetValue(HostMapRegtReply, "Control", "C9999999");
        record.SetValue(HostMapReplyHeader, "Reference", "C9999999");
        reply = record.Text();
        return code;
    }

private:
    wirrel::RegistrationResponder m_inner;
};

} // namespace

TEST_F(TTransRegtTest, AReplyForAnotherControlNumberIsNotApplied)
{
    AddQuantityStock();
    // A row with the number named in the reply really exists, so a reply applied by its own
    // control number would find a target. It is made first because the last row made is the one
    // transmitted.
    NewRegistration(QStringLiteral("C9999999"));
    NewRegistration(QStringLiteral("C0000001"), {{"VehSalesTax", "500"}, {"TaxOverflowAmount", "100"}});
    const Snapshot before = Row();
    wirrel::Simulator().SetResponder("REGT", std::make_shared<OtherControlResponder>());
    Transmit();
    EXPECT_EQ(Row(), before);
    // Both rows are read: neither the one sent nor the one named in the reply may leave status A.
    EXPECT_EQ(Rows("SELECT Control, Status FROM MAREGT ORDER BY Control"), (QStringList{"C0000001/A", "C9999999/A"}));
    EXPECT_TRUE(Messages("C9999999").isEmpty());
    EXPECT_TRUE(m_services.documents.isEmpty());
    EXPECT_EQ(ErrorTexts(), QStringList{"An unknown transmission error occurred."});
}

TEST_F(TTransRegtTest, HostMessagesAreStoredInOrderAndMarkTheErrorReport)
{
    Global->SetAutoPrintErrorReport(true);
    NewRegistration(QStringLiteral("C0000001"), {{"VehVIN", ""}, {"Owner1LastName", ""}});
    // An empty status leaves the decision to the host's own checks, and the scripted lines follow
    // theirs. The blank line is not stored, so two missing fields and one note make three
    // messages. The 9999F mark stands at the end of its line here and still calls for the error
    // report.
    m_host->ScriptNextStatus("", {"", "0000I NOTE 9999F"});
    Transmit();
    const QStringList stored = Messages(QStringLiteral("C0000001"));
    EXPECT_EQ(stored, (QStringList{"0605E Required field is missing: VehVIN.", "0204E Required field is missing: Owner1LastName.",
                                   "0000I NOTE 9999F"}));
    EXPECT_EQ(m_regt->FieldByName("Errors")->AsInteger(), 3);
    EXPECT_EQ(m_services.errorReports, QStringList{"C0000001"});
}

TEST_F(TTransRegtTest, ClearReplyQueueDeletesOnlyThisStationsReplies)
{
    // The two rows differ only in station and control number and share RecordID, type and
    // instance, so a delete by anything but the machine code would take both or neither.
    Data()->Execute(QStringLiteral("INSERT INTO COMMREGT (RecordID, MachineCode, Control, RecType, Instance) VALUES "
                                   "(1, ?, 'C1', 'REGT', 0), (1, '0THER5TN', 'C2', 'REGT', 0)"),
                    {m_app->MachineCode()});
    TTransRegt transmitter(*m_regt);
    transmitter.ClearReplyQueue();
    EXPECT_EQ(Rows("SELECT MachineCode, Control FROM COMMREGT"), QStringList{"0THER5TN/C2"});
}

TEST_F(TTransRegtTest, TheHeaderAndTheFlagOfTheExchange)
{
    AddQuantityStock();
    NewRegistration(QStringLiteral("C0000001"));
    bool activeDuringSend = false;
    struct Watch : wirrel::HostResponder {
        // Points to a local of the test and is written through without a check, so it has to be
        // set before the first send.
        bool* seen;
        wirrel::RegistrationResponder inner;
        int Respond(const QByteArray& request, QByteArray& reply, QString& hostText) override
        {
            *seen = HostExchangeActive();
            return inner.Respond(request, reply, hostText);
        }
    };
    auto watch = std::make_shared<Watch>();
    watch->seen = &activeDuringSend;
    wirrel::Simulator().SetResponder("REGT", watch);
    Transmit();
    // Transmit itself sees the flag down before and after; this value was taken inside the host's
    // answer, so the flag is up just for the exchange.
    EXPECT_TRUE(activeDuringSend);
    const wirrel::LayoutRecord request = LastRequest();
    EXPECT_EQ(request.Value(HostMapRegtRequest, "StateCode"), "MA01");
    EXPECT_EQ(request.Value(HostMapRegtRequest, "CompCode"), "KELB0001");
    EXPECT_EQ(request.Value(HostMapRegtRequest, "UserID"), "DEMO");
    EXPECT_EQ(request.Value(HostMapRegtRequest, "ProcLevel"), "3");
    EXPECT_EQ(request.Value(HostMapRegtRequest, "Control"), "C0000001");
    EXPECT_EQ(m_services.panelUpdates, 1);
    // The flag is cleared when an error escapes too.
    {
        // The communication module is withheld for this block only, which makes the exchange
        // throw. TransmitRegistration is called directly, since the exception would skip the
        // second flag check in Transmit.
        const AppContext::Withheld noCommunicationModule(Context(), AppContext::Module::Communication);
        EXPECT_ANY_THROW(TransmitRegistration(*m_regt));
    }
    EXPECT_FALSE(HostExchangeActive());
}

} // namespace
