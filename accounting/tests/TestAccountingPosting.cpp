/*
 * Runs whole postings of one accounting date against a simulated DMS and checks three things: the
 * row left in AIPostStatus, the requests the DMS received and the messages in the transfer report.
 * The fixture opens the tables and enables the QJV interface, Post() runs one posting, and
 * Status() reads back what it stored. The DMS keeps its list of requests through a test, so the
 * checks on it cover the postings made so far, while the report starts empty with each Post().
 */
#include "AccountingFixtures.h"
#include "AccountingLayouts.h"
#include "AccountingPosting.h"
#include "AccountingTest.h"
#include "QjvDmsSimulator.h"

#include <QCoreApplication>
#include <QProcess>
#include "QStringPrinter.h"

#include <QSqlQuery>

using namespace accounting;

namespace {

// The same day as the 20261216 under which the registrations are installed and Status() looks up
// the row.
const QString kDate = QStringLiteral("12/16/2026");

// One AIPostStatus row as text. The fields are all empty when the date has no row, so a check for
// a filled status also shows that a row exists.
struct StatusRow {
    QString status;
    QString reference;
    QString errorMessage;
    QString credit;
    QString debit;
    QString postWipRequest;
};

} // namespace

// Adds to the base fixture a running QJV DMS and an enabled interface that points at its port.
class AccountingPostingTest : public AccountingTest {
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        m_port = m_dms.Start();
        ASSERT_NE(m_port, 0);
        // The host knows the registrations the company completed that day.
        InstallCompletedRegistrations();
        // The tables have to exist before the settings can be written into them.
        m_module->OpenTables();
        EnableQjvSettings(*m_module, m_port);
    }

    // Looks the row up by its yyyymmdd key in the module's own database, past the posting code.
    StatusRow Status(const QString& ymd = QStringLiteral("20261216"))
    {
        auto database = m_module->Database();
        QSqlQuery& read = database->Prepare(QStringLiteral(
            "SELECT Status, Reference, ErrorMessage, CreditAmount, DebitAmount, PostWIPRequest FROM \"AIPostStatus\" "
            "WHERE VoucherSeqDate = ?"));
        database->Run(read, {ymd}, QStringLiteral("status"));
        StatusRow row;
        if (read.next())
            row = {read.value(0).toString(), read.value(1).toString(), read.value(2).toString(),
                   read.value(3).toString(), read.value(4).toString(), read.value(5).toString()};
        // The query belongs to the database and is only borrowed here, so it is finished to let go
        // of its result before the next use.
        read.finish();
        return row;
    }

    // Posts kDate with boxes allowed. The retain answer is given when the DMS rejects an entry:
    // true keeps the entry there, false has it removed with a PostWIP request.
    void Post(bool repost = false, bool retain = true)
    {
        m_report = TransferReport();
        AccountingPosting posting(*m_module, m_report, false, [retain](const QString&) { return retain; });
        posting.PostAccountingDate(kDate, false, repost);
    }

    QjvDmsSimulator m_dms;
    quint16 m_port = 0;
    TransferReport m_report;
};

// Takes one company through both kinds: the settings go to the host and back, then the same day is
// posted to QJV and after that to ZZ.
TEST_F(AccountingPostingTest, MainRoadPostingToQjvAndZz)
{
    ASSERT_TRUE(m_module->IsInterfaceEnabled());
    // The settings and templates go to the host, which keeps them and gives them back.
    TransferReport report;
    AccountingTransfer transfer(*m_module, report, false);
    EXPECT_TRUE(transfer.SendTables(true)) << report.errorBoxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(wirrel::Simulator().Accounting().HasTable(QStringLiteral("KC001"), QStringLiteral("QJV")));
    // Changed locally after sending, so that GL can only come back from the host's copy.
    m_module->SetSettingsValue(QStringLiteral("GroupName"), QStringLiteral("CHANGED"));
    EXPECT_TRUE(transfer.RecoverTables()) << report.errorLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("GroupName")), QStringLiteral("GL"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("LoginPassword")), QStringLiteral("S3CRET"));

    Post();
    const StatusRow qjv = Status();
    EXPECT_EQ(qjv.status, QStringLiteral("Posted to G/L")) << m_report.errorLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(qjv.reference, QStringLiteral("JE1001"));
    // 6000 + 2550 cents make 85.50; the credit side carries the same sum with a minus sign.
    EXPECT_EQ(qjv.debit, QStringLiteral("85.50"));
    EXPECT_EQ(qjv.credit, QStringLiteral("-85.50"));
    EXPECT_EQ(m_dms.Received(), QList<QByteArray>({"ValidUser", "StartWIP", "TransWIP"})); // no removal
    // Message 2 is the TransWIP request, the third one received.
    EXPECT_TRUE(m_dms.Messages().at(2).contains("TransID=\"C1*GL*JE1001*01\""));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("LoginName")), QStringLiteral("ACCTCLERK*KELB"));

    // The same company posting into a ZZ DMS through the web-service request.
    m_module->SetCompany(m_module->Company(), QStringLiteral("ZZ"));
    // The ZZ kind has settings of its own, so the values given for QJV do not serve here and the
    // flags are worked out again afterwards.
    for (const auto& [column, value] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("ProcSysID"), QStringLiteral("P1")}, {QStringLiteral("BranchNo"), QStringLiteral("01")},
             {QStringLiteral("HostDmsIpAddress"), QStringLiteral("zz.example")}})
        m_module->SetSettingsValue(column, value);
    m_module->UpdateEnabledFlags();
    m_report = TransferReport();
    QByteArray sent;
    AccountingPosting zz(*m_module, m_report, false);
    // Takes the place of the web service: it gets the paths of the request and reply files, keeps
    // the request's bytes for the checks below and writes a successful reply. Both files close
    // when the lambda returns, so the reply is complete before the posting reads it.
    zz.SetZzDelivery([&sent](const QString& request, const QString& reply) {
        QFile in(request);
        sent = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        QFile out(reply);
        return out.open(QIODevice::WriteOnly)
               && out.write("<!DOCTYPE Reply>\n<Reply><Status>Success</Status><StatusCode></StatusCode>"
                            "<GenTransStatus>Saved</GenTransStatus></Reply>") > 0;
    });
    // Reposts, because this date was already posted to QJV above.
    zz.PostAccountingDate(kDate, false, true);
    const StatusRow posted = Status();
    EXPECT_EQ(posted.status, QStringLiteral("Posted to DMS")) << m_report.errorLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(posted.reference, QStringLiteral("JV20261216"));
    EXPECT_EQ(posted.debit, QStringLiteral("85.50"));
    EXPECT_FALSE(sent.contains("<Echo>"));
    // The sTimeStamp text must not go out; the request carries the clock's fixed day, 12/17, which
    // differs from the accounting date 12/16.
    EXPECT_FALSE(sent.contains("sTimeStamp"));
    EXPECT_TRUE(sent.contains("12/17/2026"));
}

// The demo's QJV DMS, the program the run command starts, takes a posting as the tests'
// DMS does.
TEST_F(AccountingPostingTest, TheDemosQjvDmsProgramTakesAPosting)
{
    // It runs while the process it is given runs (the demo gives it the program's).
    QProcess program;
    QProcess watched;
    // A harmless process to watch. It ends by itself after 60 seconds, so even a test that stops
    // early does not keep it running for long.
    watched.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(watched.waitForStarted(10000));
    // Port 0 lets the program take a free port, which it then reports in its first line of output.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelbqjvdmssim"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--while"),
                   QString::number(watched.processId())});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const QString line = QString::fromLatin1(program.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("kelbqjvdmssim listening on 127.0.0.1:"))) << line.toStdString();
    // Takes the text after the last colon. Anything that is not a port number turns into 0, which
    // the next check catches.
    const quint16 port = line.section(QLatin1Char(':'), -1).toUShort();
    ASSERT_NE(port, 0);
    // Replaces the port set by the fixture, so m_dms must stay without requests.
    EnableQjvSettings(*m_module, port);
    Post();
    EXPECT_EQ(Status().status, QStringLiteral("Posted to G/L")) << m_report.errorLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_dms.Received().isEmpty()) << "the posting went to the program";
    // Ending the watched process should end the program too. The block at the end kills the
    // program if it does not, so that none is left behind.
    watched.kill();
    ASSERT_TRUE(watched.waitForFinished(10000));
    EXPECT_TRUE(program.waitForFinished(10000)) << "the DMS ends with the process it was given";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(10000);
    }
}

// Declines to retain the rejected entry, so the posting must fetch the errors first and then
// remove the entry from the DMS.
TEST_F(AccountingPostingTest, MainRoadPostingRejectedEntryShowsItsErrorsAndIsRemoved)
{
    m_dms.SetMode(QjvDmsSimulator::Mode::RejectEntry);
    Post(false, false);
    const StatusRow row = Status();
    EXPECT_EQ(row.status, QStringLiteral("Rejected with Error(s)"));
    // The DMS reports two errors; they are stored in one field with two carriage returns between
    // them.
    EXPECT_EQ(row.errorMessage,
              QStringLiteral("Account 4010 is closed for posting\r\rControl 00000042 has no schedule"));
    // ErrorWIP has to come before PostWIP: it asks for the errors while the entry is still there,
    // and PostWIP then removes it.
    EXPECT_EQ(m_dms.Received(), QList<QByteArray>({"ValidUser", "StartWIP", "TransWIP", "ErrorWIP", "PostWIP"}));
    EXPECT_TRUE(m_dms.Messages().last().contains("TransID=\"C1*GL*JE1001*01\""));
    EXPECT_TRUE(row.postWipRequest.contains(QStringLiteral("C1*GL*JE1001*01")));
}

TEST_F(AccountingPostingTest, ADatePostedIsPostedAgainOnlyWhenRePosted)
{
    Post();
    ASSERT_EQ(Status().status, QStringLiteral("Posted to G/L"));
    Post();
    // Still the three requests of the first posting: the second one is refused before the DMS is
    // asked anything.
    EXPECT_EQ(m_dms.Received().size(), 3);
    EXPECT_EQ(Status().reference, QStringLiteral("JE1001"));
    ASSERT_FALSE(m_report.errorBoxes.isEmpty());
    EXPECT_EQ(m_report.errorBoxes.first(), QStringLiteral("The accounting date 12/16/2026 has already been posted."));
    Post(true);
    // A repost opens a new journal entry, so the reference moves on from JE1001 to JE1002.
    EXPECT_EQ(Status().reference, QStringLiteral("JE1002"));
}

// Whatever way the reply breaks, the date must end with a filled status other than a posted one,
// an error message and a log entry.
TEST_F(AccountingPostingTest, BadDmsRepliesEndThePostingAsFailed)
{
    const struct {
        const char* name;
        QjvDmsSimulator::Mode mode;
    } cases[] = {{"socket closes after the header", QjvDmsSimulator::Mode::DropAfterHeader},
                 {"reply without ETX", QjvDmsSimulator::Mode::NoEtx},
                 {"reply over 1 MB", QjvDmsSimulator::Mode::Oversized}};
    for (const auto& c : cases) {
        m_dms.SetMode(c.mode);
        Post();
        const StatusRow row = Status();
        EXPECT_FALSE(row.status.startsWith(QStringLiteral("Posted"))) << c.name;
        EXPECT_FALSE(row.status.isEmpty()) << c.name;
        EXPECT_FALSE(row.errorMessage.isEmpty()) << c.name;
        // The status row of the round before is still in the table, while the report is new each
        // time, so this check ties the failure to the current round.
        EXPECT_FALSE(m_report.errorLog.isEmpty()) << c.name;
    }
}

// A DMS that answers the user check with an empty reply has vouched for no one: the check
// fails with "No XML Values Loaded" and no journal entry is sent.
TEST_F(AccountingPostingTest, AnEmptyUserCheckReplyFailsWithNoXmlValuesLoaded)
{
    m_dms.SetMode(QjvDmsSimulator::Mode::EmptyReplies);
    Post();
    // The posting stops at the user check; a StartWIP here would mean that an entry was opened for
    // an unchecked user.
    EXPECT_EQ(m_dms.Received(), QList<QByteArray>({"ValidUser"}));
    const StatusRow row = Status();
    EXPECT_EQ(row.status, QStringLiteral("Processing Error Encountered"));
    EXPECT_EQ(row.errorMessage, QStringLiteral("No XML Values Loaded"));
    EXPECT_EQ(m_report.errorBoxes, QStringList{QStringLiteral("No XML Values Loaded")});
    EXPECT_TRUE(m_report.errorLog.contains(QStringLiteral("No XML Values Loaded")));

    // Silent (the overnight run): logged, no box.
    m_report = TransferReport();
    // Calls the user check directly with the silent flag set. The report is new, so the box from
    // the posting above cannot hide one raised here.
    AccountingPosting silent(*m_module, m_report, true);
    EXPECT_FALSE(silent.ValidateQjvUser(kDate));
    EXPECT_TRUE(m_report.errorBoxes.isEmpty());
    EXPECT_EQ(m_report.errorLog, QStringList{QStringLiteral("No XML Values Loaded")});
}

TEST_F(AccountingPostingTest, BadRequestFilesEndThePostingAsFailed)
{
    // The host's detail request without its placeholder.
    const QString folder = m_module->WSXMLPath();
    // Replaces a request file in the exchange folder. The file closes on return, so its bytes are
    // on disk before the posting reads them.
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        QFile file(folder + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    m_report = TransferReport();
    {
        AccountingPosting posting(*m_module, m_report, false);
        // The files as a host would have written them.
        write("AI_VALID_USER_Request.xml", "<?xml version=\"1.0\"?>\n<ValidUser/>\n");
        write("AI_PST_START_Request.xml", "<?xml version=\"1.0\"?>\n<StartWIP/>\n");
        // The commit file below carries the placeholder sTransIDs, this one does not. StartWIP
        // therefore succeeds and the posting fails with an entry already open in the DMS.
        write("AI_PST_DETAIL_Request.xml", "<?xml version=\"1.0\"?>\n<TransWIP TransID=\"none\"/>\n");
        write("AI_PST_COMMIT_Request.xml", "<?xml version=\"1.0\"?>\n<PostWIP TransID=\"sTransIDs\"/>\n");
        EXPECT_TRUE(posting.ValidateQjvUser(kDate));
        // The steps are called one by one in the order a posting needs, with the user check before
        // the entry.
        posting.PostQjv(kDate);
    }
    EXPECT_EQ(Status().status, QStringLiteral("Processing Error Encountered"));
    EXPECT_TRUE(Status().errorMessage.contains(QStringLiteral("holds no transaction placeholder")));
    EXPECT_EQ(m_dms.Received().last(), QByteArray("PostWIP")); // the opened entry is removed again

    // An exchange folder the host cannot write into.
    QDir(folder).removeRecursively();
    // A folder now has the name of the request file, so the file cannot be opened for writing.
    // mkpath also makes the exchange folder itself again.
    QDir().mkpath(folder + QStringLiteral("AI_PST_START_Request.xml"));
    Post(true);
    EXPECT_EQ(Status().status, QStringLiteral("Processing Error Encountered"));
    EXPECT_TRUE(Status().errorMessage.startsWith(QStringLiteral("Unable to write ")));
}
