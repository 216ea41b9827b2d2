/*
 * Runs the sending, the recovery and the posting generation of the accounting tables against a
 * scripted host, and checks the rows and files they leave. ScriptAnswers queues the replies, the
 * transfer takes them as it calls, and it fills the TransferReport it was given. The tests read
 * the results back through SettingsValue, Column and ReadAll. Replies have to be queued before the
 * call they serve, in the order in which the tables are handled.
 */
#include "AccountingLayouts.h"
#include "AccountingTest.h"
#include "AccountingTransfer.h"
#include "TableText.h"

#include <QSqlQuery>

using namespace accounting;

namespace {

// A file that does not open gives an empty array, the same as an empty file, so callers check for
// text that must be there.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Column(db::Database& database, const QString& sql)
{
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, {}, sql);
    const QString value = query.next() ? query.value(0).toString() : QString();
    // The query is held by reference and outlives this function, so no destructor ends the read.
    query.finish();
    return value;
}

// Queues the same answer count times for one named call. Sending takes four, one for each of QJV,
// DEF, HDR and DTL.
void ScriptAnswers(const char* call, int count, const wirrel::ServiceAnswer& answer)
{
    for (int i = 0; i < count; ++i)
        wirrel::Simulator().Services().Push(QString::fromLatin1(call), answer);
}

} // namespace

TEST_F(AccountingTest, SendWritesTableTextMarksHostVersionAndSkipsUnchangedTables)
{
    m_module->OpenTables();
    m_module->SetSettingsValue(QStringLiteral("GroupName"), QStringLiteral("A@B^C"));
    m_module->SetSettingsValue(QStringLiteral("LoginPassword"), QStringLiteral("SECRET1"));
    TransferReport report;
    AccountingTransfer transfer(*m_module, report, true);
    ScriptAnswers("WirrelSendAcctTable", 4, {0, QString(), QByteArray()});
    EXPECT_TRUE(transfer.SendTables(false));

    const QString sent = QString::fromUtf8(ReadAll(m_module->WSXMLPath() + QStringLiteral("AI_QJV_Send.txt")));
    // Without its closing '^' the single settings row splits into one value per column. An '@'
    // left in the group name would give one value too many and shift those after it.
    const QStringList values = sent.chopped(1).split(QLatin1Char('@'));
    ASSERT_EQ(values.size(), int(QjvSettingsLayout().Columns().size()));
    EXPECT_EQ(values.at(9), QStringLiteral("A B C")); // the separators cleaned, no shift
    EXPECT_EQ(values.at(3), QStringLiteral("False"));
    EXPECT_FALSE(sent.contains(QStringLiteral("SECRET1")));
    EXPECT_TRUE(sent.endsWith(QLatin1Char('^')));
    // Equal versions mark the table as sent, which is why the second SendTables below finds
    // nothing to do.
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("HostVersion")), m_module->SettingsValue(QStringLiteral("Version")));

    // Nothing changed since: nothing is sent and no file written.
    for (const QString& code : {QStringLiteral("QJV"), QStringLiteral("DEF"), QStringLiteral("HDR"), QStringLiteral("DTL")})
        QFile::remove(m_module->WSXMLPath() + QStringLiteral("AI_%1_Send.txt").arg(code));
    wirrel::ClearCallLog();
    EXPECT_TRUE(transfer.SendTables(false));
    EXPECT_TRUE(wirrel::CallLog().isEmpty());
    EXPECT_FALSE(QFile::exists(m_module->WSXMLPath() + QStringLiteral("AI_QJV_Send.txt")));
}

TEST_F(AccountingTest, SentSettingsComeBackWholeOnRecovery)
{
    m_module->OpenTables();
    m_module->SetSettingsValue(QStringLiteral("GroupName"), QStringLiteral("A@B^C"));
    m_module->SetSettingsValue(QStringLiteral("UserID"), QStringLiteral("CLERK"));
    // Holds both separators and a percent sign. Unlike the group name, the password has to come
    // back character for character.
    m_module->SetSettingsValue(QStringLiteral("LoginPassword"), QStringLiteral("pa^ss@%w"));
    TransferReport report;
    AccountingTransfer transfer(*m_module, report, true);
    // The text is made while UserID is still CLERK. Going through UTF-8 bytes and back mimics the
    // way to the host.
    const QByteArray text = transfer.TableToText(QString::fromLatin1(kQjvTable)).toUtf8();

    m_module->SetSettingsValue(QStringLiteral("UserID"), QStringLiteral("OTHER"));
    transfer.LoadTableText(QString::fromLatin1(kQjvTable), QString::fromUtf8(text));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("UserID")), QStringLiteral("CLERK"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("GroupName")), QStringLiteral("A B C"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("PortNumber")), QStringLiteral("10224"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("LoginPassword")), QStringLiteral("pa^ss@%w"));
}

TEST_F(AccountingTest, RecoveryReplacesDetailRowsAndKeepsThemWhenTheCopyIsBroken)
{
    m_module->OpenTables();
    auto database = m_module->Database();
    database->Execute(QStringLiteral("INSERT INTO \"AIPostTmpltDtl\" (CMF, AccountNo) VALUES ('KC001', 9)"));
    TransferReport report;
    AccountingTransfer transfer(*m_module, report, true);

    const int columns = int(DetailLayout().Columns().size());
    // Joins one value per column and adds a last field, the row's number, so a row is one field
    // longer than the layout. For account 2 and number 2, index 4 holds 2 and the row ends in
    // "@2^".
    const auto row = [&](const QString& account, int number) {
        QStringList values(columns, QString());
        values[4] = account;
        return values.join(QLatin1Char('@')) + QStringLiteral("@%1^").arg(number);
    };
    // The cases share one table and run in this order: the first replaces account 9 by 1,2,3, and
    // the failing ones after it must leave those rows standing.
    const struct {
        QString name;
        QString copy;
        bool recovered;
        QString accounts;
    } cases[] = {
        {QStringLiteral("three rows"), row(QStringLiteral("1"), 1) + row(QStringLiteral("2"), 2) + row(QStringLiteral("3"), 3),
         true, QStringLiteral("1,2,3")},
        {QStringLiteral("a row that does not read"), row(QStringLiteral("4"), 1) + row(QStringLiteral("x"), 2), false,
         QStringLiteral("1,2,3")},
        {QStringLiteral("a short row"), row(QStringLiteral("5"), 1) + QStringLiteral("KC001@1^"), false,
         QStringLiteral("1,2,3")},
        {QStringLiteral("no copy at all"), QString(), false, QStringLiteral("1,2,3")},
    };
    for (const auto& c : cases) {
        // RecoverTables asks for the four tables in this order and the queue answers in turn, so
        // the detail copy has to be pushed last.
        ScriptAnswers("WirrelGetAcctTable", 1, {0, QString(), QByteArray()}); // QJV settings: empty copy
        ScriptAnswers("WirrelGetAcctTable", 1, {0, QString(), QByteArray()}); // definitions
        ScriptAnswers("WirrelGetAcctTable", 1, {0, QString(), QByteArray()}); // header
        ScriptAnswers("WirrelGetAcctTable", 1, {0, QString(), c.copy.toUtf8()});
        // The transfer writes into this same object. Without the reset, the panel and the log
        // would still carry the lines of the previous case.
        report = TransferReport();
        // False even for the good detail copy, because the three tables before it got empty
        // copies.
        EXPECT_FALSE(transfer.RecoverTables()) << c.name.toStdString();
        EXPECT_EQ(report.panel.last().startsWith(QStringLiteral("Successful Recovery of ")), c.recovered)
            << c.name.toStdString();
        EXPECT_EQ(Column(*database, QStringLiteral("SELECT group_concat(AccountNo) FROM \"AIPostTmpltDtl\"")), c.accounts)
            << c.name.toStdString();
    }
    // The recovered first row is stamped anew so that the next posting sends it again.
    EXPECT_EQ(Column(*database, QStringLiteral("SELECT FileVersion FROM \"AIPostTmpltDtl\" ORDER BY rowid LIMIT 1")),
              QStringLiteral("MA01"));
    // The settings kept their row although the host sent nothing for them.
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("PortNumber")), QStringLiteral("10224"));
    EXPECT_TRUE(report.errorLog.contains(
        QStringLiteral("Unable to RECOVER posting template AIPostTmpltDtl from the KELB Host for Company Main Road Motors")));
}

TEST_F(AccountingTest, GenerationFailureIsReportedAndClearsOldRequests)
{
    m_module->OpenTables();
    // An empty file stands for the request of an earlier posting. Were it to survive a failed
    // generation, it could be taken for the new date's request.
    const QString stale = m_module->WSXMLPath() + QStringLiteral("AI_PST_START_Request.xml");
    QFile file(stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TransferReport report;
    AccountingTransfer transfer(*m_module, report, false);
    ScriptAnswers("WirrelGeneratePosting", 1, {1, QStringLiteral("No deals"), QByteArray()});
    QString errorText;
    EXPECT_EQ(transfer.GeneratePosting(QStringLiteral("12/16/2026"), errorText), 1);
    EXPECT_FALSE(QFile::exists(stale));
    ASSERT_EQ(report.errorBoxes.size(), 1);
    EXPECT_EQ(report.errorBoxes.first(), QStringLiteral("Processing Error Encountered\rNo deals\r\r"
                                                         "Unable to generate posting transaction for Company Main Road Motors"));
    const auto calls = wirrel::CallLog();
    ASSERT_FALSE(calls.isEmpty());
    // The date goes out as yyyymmdd: 12/16/2026 becomes 20261216.
    EXPECT_EQ(calls.last().arguments.value(1), QStringLiteral("20261216"));
    EXPECT_EQ(calls.last().arguments.value(2), QStringLiteral("QJV"));
}

TEST_F(AccountingTest, SendingTrimsTheTemplateColumnsTheKindDoesNotUse)
{
    m_module->OpenTables();
    auto database = m_module->Database();
    // The templates' first rows (stamped when the tables were made).
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltHdr\" SET BankCode = 4, VendorNo = 5, JournalNo = 6, DocType = 7"));
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltDtl\" SET AllocID = 8, TargetCo = 9"));
    // The header reads BankCode|VendorNo|JournalNo|DocType, the detail AllocID|TargetCo. QJV keeps
    // 6, 7 and 9. ZZ keeps none, and since it runs second on the same rows, those three are what
    // it has left to clear.
    const struct {
        const char* kind;
        const char* header;
        const char* detail;
    } cases[] = {{"QJV", "||6|7", "|9"}, {"ZZ", "|||", "|"}};
    for (const auto& c : cases) {
        m_module->SetCompany(m_module->Company(), QString::fromLatin1(c.kind));
        m_module->OpenTables();
        TransferReport report;
        AccountingTransfer transfer(*m_module, report, true);
        ScriptAnswers("WirrelSendAcctTable", 4, {0, QString(), QByteArray()});
        transfer.SendTables(true);
        // coalesce turns a NULL into an empty string; without it one NULL would make the whole
        // joined text NULL.
        EXPECT_EQ(Column(*database, QStringLiteral("SELECT coalesce(BankCode,'')||'|'||coalesce(VendorNo,'')||'|'||"
                                                   "coalesce(JournalNo,'')||'|'||coalesce(DocType,'') FROM \"AIPostTmpltHdr\"")),
                  QString::fromLatin1(c.header))
            << c.kind;
        EXPECT_EQ(Column(*database, QStringLiteral("SELECT coalesce(AllocID,'')||'|'||coalesce(TargetCo,'') FROM \"AIPostTmpltDtl\"")),
                  QString::fromLatin1(c.detail))
            << c.kind;
    }
}

TEST_F(AccountingTest, ErrorLogLinesGoToTheDaysAccountingLog)
{
    TransferReport report;
    report.errorLog << QStringLiteral("Failed to Send Posting Template Header");
    const QString logs = m_dir.filePath(QStringLiteral("LOGS"));
    QDir().mkpath(logs);
    WriteAccountingErrorLog(report, logs);
    // The name is AI and the day as yymmdd: 261217 is 17 December 2026. This test sets no clock,
    // so that day must already be in force.
    const QByteArray text = ReadAll(logs + QStringLiteral("/AI261217.LOG"));
    EXPECT_TRUE(text.contains("Failed to Send Posting Template Header"));
}
