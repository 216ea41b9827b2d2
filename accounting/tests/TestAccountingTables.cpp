/*
 * Checks how a company's accounting tables are made, seeded, read and purged, and how template
 * definitions are numbered and looked up. Tests set values through the module and often read them
 * back with plain SQL, so that what is stored can be told apart from what the module returns. Most
 * steps need OpenTables first, since it creates the tables, fills in default settings and loads
 * the definitions from the seed file. The fixed date 12/17/2026 decides the version numbers and
 * the purge limit.
 */
#include "AccountingLayouts.h"
#include "AccountingTest.h"
#include "db/Transaction.h"
#include "env/EAbort.h"
#include "ui/ScriptedPromptService.h"

#include <QSqlQuery>

using namespace accounting;

namespace {

// Gives the first column of the first row. Without a row the value is invalid and turns into 0 or
// an empty string, so a check for either does not prove that a row exists. The statement text also
// serves as the label of the run.
QVariant Scalar(db::Database& database, const QString& sql)
{
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, {}, sql);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

} // namespace

// Follows a new company from no file at all to filled tables, first as QJV and then as ZZ.
TEST_F(AccountingTest, NewCompanyFolderGetsSixTablesWithDefaultsAndSeededDefinitions)
{
    // Has to be asked before OpenTables: the point is that the question alone leaves no database
    // file behind.
    EXPECT_FALSE(m_module->IsInterfaceEnabled()); // creates nothing
    EXPECT_FALSE(QFile::exists(m_module->CompanyPath() + QStringLiteral("tables.sqlite")));

    m_module->OpenTables();
    auto database = m_module->Database();
    for (const auto& layout : AllLayouts())
        EXPECT_TRUE(database->TableExists(layout.Name())) << layout.Name().toStdString();
    EXPECT_TRUE(m_module->CompanyPath().endsWith(QStringLiteral("DATA/COMPANY 3/")));

    // The fixture's seed has three filled rows; its blank line gives no definition, and its
    // unknown column and short row do no harm.
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\"")).toInt(), 3);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\" WHERE CMF = 'KC001'")).toInt(), 3);
    // The version is the day followed by a sequence number: 20261217 and 1 give 202612171.
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT Version FROM \"AIPostTmpltDef\" WHERE SeqNo = 1")).toInt(), 202612171);
    // The state of the company, MA, followed by 01.
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT FileVersion FROM \"AIPostTmpltDef\" WHERE SeqNo = 1")).toString(),
              QStringLiteral("MA01"));
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT DisplayDescription FROM \"AIPostTmpltDef\" WHERE SeqNo = 2")).toString(),
              QStringLiteral("Account Number"));

    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("PortNumber")), QStringLiteral("10224"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("PostingOption")), QStringLiteral("S"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("ProductServerName")), QStringLiteral("QJVPS"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("ProductServerPassword")), QStringLiteral("0A1B2C3D4E"));
    // The column itself holds cipher text, while SettingsValue above gives the same password in
    // clear.
    EXPECT_TRUE(m_cipher.IsCipherText(
        Scalar(*database, QStringLiteral("SELECT ProductServerPassword FROM \"QjvAcctgIntrfc\"")).toString()));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("Version")), QStringLiteral("202612171"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("FileVersion")), QStringLiteral("MA01"));
    // The defaults leave required QJV settings empty, so the interface stays off, although
    // overnight posting is already on.
    EXPECT_FALSE(m_module->IsInterfaceEnabled());
    EXPECT_TRUE(m_module->IsOvernightPosting());

    // The switch needs no second OpenTables: the ZZ settings are there at once, and their defaults
    // are enough to enable the interface.
    m_module->SetCompany(m_module->Company(), QStringLiteral("ZZ"));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("ScriptName")), QStringLiteral("acctg/ServerGenJrnlAdd"));
    EXPECT_TRUE(m_module->IsInterfaceEnabled());

    // A second opening keeps the rows as they are.
    m_module->OpenTables();
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"QjvAcctgIntrfc\"")).toInt(), 1);
}

// The elements shipped with the program seed a new company's definitions: every one
// protected, and the Month-13 and Accrual slots a row leaves empty default to "No".
TEST_F(AccountingTest, TheShippedElementsSeedANewCompanysDefinitions)
{
    const QString seed = m_dir.filePath(QStringLiteral("TBLS/AIPostTmpltDef.txt"));
    // QFile::copy does not overwrite, so the fixture's seed must go before the shipped one can
    // take its place.
    ASSERT_TRUE(QFile::remove(seed));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/reference/AIPostTmpltDef.txt"), seed));
    QFile shipped(seed);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly | QIODevice::Text));
    // Counts the lines less the header, with trimmed() dropping the final line break: nine lines
    // give 8. A blank line inside the file would count here but give no definition, and the
    // comparison below would fail.
    const int elements = int(QString::fromUtf8(shipped.readAll()).trimmed().split(QLatin1Char('\n')).size()) - 1;
    shipped.close();

    m_module->OpenTables();
    auto database = m_module->Database();
    // Keeps the comparisons below from passing on an empty file, where 0 would equal 0.
    EXPECT_GE(elements, 8);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\"")).toInt(), elements);
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\" WHERE EntryProtected = 1 "
                                               "AND CMF = 'KC001' AND DisplayDescription <> ''")).toInt(),
              elements);
    // The first element of each of these types, by SeqNo, must be the "No" entry.
    for (const char* use : {"M13Flag", "Accrual"})
        EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT DisplayDescription FROM \"AIPostTmpltDef\" WHERE ElementType = "
                                                   "'%1' ORDER BY SeqNo LIMIT 1").arg(QLatin1String(use))).toString(),
                  QStringLiteral("No")) << use;
    for (const char* use : {"M13Flag", "Accrual", "Sign", "Qualifier"})
        EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\" WHERE ElementType = '%1'")
                                        .arg(QLatin1String(use))).toInt(), 2) << use;
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT Version FROM \"AIPostTmpltDef\" WHERE SeqNo = 1")).toInt(), 202612171);
}

// Without its seed file the definitions table is not made empty: the box names the file,
// the opening ends, and an opening once the file is back seeds the table.
TEST_F(AccountingTest, WithoutTheSeedFileTheDefinitionsAreNotMadeEmpty)
{
    // Must exist before OpenTables, so that the error box is recorded here and answered without a
    // user.
    ScriptedPromptService prompts;
    const QString seed = m_dir.filePath(QStringLiteral("TBLS/AIPostTmpltDef.txt"));
    const QString kept = seed + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(seed, kept));

    EXPECT_THROW(m_module->OpenTables(), EAbort);
    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_EQ(prompts.LastText(), seed + QStringLiteral(" not found!  Contact KELB"));
    EXPECT_EQ(prompts.Asked().last().kind, mtError);
    // The failed opening must leave no definitions table behind; the one made after the file is
    // back has to be filled from it.
    EXPECT_FALSE(m_module->TableExists(QString::fromLatin1(kDefTable)));

    ASSERT_TRUE(QFile::rename(kept, seed));
    m_module->OpenTables();
    EXPECT_EQ(Scalar(*m_module->Database(), QStringLiteral("SELECT count(*) FROM \"AIPostTmpltDef\"")).toInt(), 3);
    // Still the one box from the first attempt: the second opening raised none.
    EXPECT_EQ(prompts.Asked().size(), 1);
}

// Fills the required settings step by step. With the group name missing the interface stays off,
// and adding it turns the interface on.
TEST_F(AccountingTest, EnableTestFollowsRequiredSettingsAndTriggerTheKind)
{
    m_module->OpenTables();
    m_module->SetSettingsValue(QStringLiteral("UserID"), QStringLiteral("CLERK"));
    m_module->SetSettingsValue(QStringLiteral("LoginPassword"), QStringLiteral("SECRET1"));
    m_module->SetSettingsValue(QStringLiteral("HostDmsIpAddress"), QStringLiteral("127.0.0.1"));
    m_module->UpdateEnabledFlags();
    EXPECT_FALSE(m_module->IsInterfaceEnabled());
    m_module->SetSettingsValue(QStringLiteral("GroupName"), QStringLiteral("ACCT"));
    // The flags are worked out again here; storing the group name is not itself the step that
    // enables the interface.
    m_module->UpdateEnabledFlags();
    EXPECT_TRUE(m_module->IsInterfaceEnabled());

    // The trigger takes effect without another UpdateEnabledFlags.
    m_module->SetSettingsValue(QStringLiteral("PostingTrigger"), QStringLiteral("M"));
    EXPECT_FALSE(m_module->IsOvernightPosting());
    m_module->SetCompany(m_module->Company(), QStringLiteral("qjv")); // only the exact kind counts
    EXPECT_FALSE(m_module->IsInterfaceEnabled());
    EXPECT_FALSE(m_module->IsOvernightPosting());
}

TEST_F(AccountingTest, InterfacePasswordIsEncipheredAtRest)
{
    m_module->OpenTables();
    m_module->SetSettingsValue(QStringLiteral("LoginPassword"), QStringLiteral("SECRET1"));
    // Reads the column directly, because SettingsValue would return the password deciphered.
    const QString stored = Scalar(*m_module->Database(), QStringLiteral("SELECT LoginPassword FROM \"QjvAcctgIntrfc\"")).toString();
    EXPECT_NE(stored, QStringLiteral("SECRET1"));
    EXPECT_TRUE(m_cipher.IsCipherText(stored));
    EXPECT_EQ(m_module->SettingsValue(QStringLiteral("LoginPassword")), QStringLiteral("SECRET1"));
}

TEST_F(AccountingTest, VersionSequenceCarriesAcrossDays)
{
    const QDate today(2026, 12, 17);
    // With no version stored the sequence starts at 1.
    EXPECT_EQ(TdmdAI::NextVersion(QVariant(), today), 202612171);
    // The first eight digits are the day and the rest the sequence: 20260101 and 5 become today's
    // date and 6. The sequence goes on although the day has changed.
    EXPECT_EQ(TdmdAI::NextVersion(202601015, today), 202612176);
    // After 99 the sequence starts again at 1, so 20260101 and 99 give today's date and 1.
    EXPECT_EQ(TdmdAI::NextVersion(2026010199, today), 202612171);
}

TEST_F(AccountingTest, PurgeKeepsRowsInsideTheDaysAndDropsTheCutOffDay)
{
    m_module->OpenTables();
    auto database = m_module->Database();
    // Thirty days before 12/17/2026 is 11/17/2026. The row of that day is dropped and the one of
    // 11/18 stays; the old row without a transaction date goes as well.
    const struct {
        const char* key;
        const char* transactionDate;
    } rows[] = {{"20261118", "11/18/2026"}, {"20261117", "11/17/2026"}, {"20261001", ""}};
    for (const auto& row : rows)
        database->Execute(QStringLiteral("INSERT INTO \"AIPostStatus\" (VoucherSeqDate, TransactionDate) VALUES (?, ?)"),
                          {QString::fromLatin1(row.key), QString::fromLatin1(row.transactionDate)});
    QStringList log;
    m_module->PurgePostStatus(30, log);
    // group_concat joins the keys that are left, so one comparison shows both which row stayed and
    // that no other did.
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT group_concat(VoucherSeqDate) FROM \"AIPostStatus\"")).toString(),
              QStringLiteral("20261118"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Purging accounting transactions (> 30 days) from ")));
}

// Amounts are whole cents as digits, so "5" is 0.05, and text that is no number gives 0.00. Fields
// count from 1, and one past the last is empty. An element without its closing tag still gives the
// text up to the end.
TEST_F(AccountingTest, TextRoutines)
{
    EXPECT_EQ(TdmdAI::FormatAmount(QStringLiteral("5")), QStringLiteral("0.05"));
    EXPECT_EQ(TdmdAI::FormatAmount(QStringLiteral("12345678")), QStringLiteral("123456.78"));
    EXPECT_EQ(TdmdAI::FormatAmount(QStringLiteral("abc")), QStringLiteral("0.00"));
    EXPECT_EQ(TdmdAI::MdyToYmd(QStringLiteral("12/17/2026")), QStringLiteral("20261217"));
    EXPECT_EQ(TdmdAI::ExtractField(QStringLiteral("A*B*C"), 3, QLatin1Char('*')), QStringLiteral("C"));
    EXPECT_EQ(TdmdAI::ExtractField(QStringLiteral("A*B*C"), 4, QLatin1Char('*')), QString());
    EXPECT_EQ(TdmdAI::ExtractElementTexts(QStringLiteral("<ErrMsg>one</ErrMsg><ErrMsg>two"), QStringLiteral("<ErrMsg>"),
                                          QStringLiteral("</ErrMsg>")),
              QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}

namespace {

// Names and values are collected in the same pass over the map, so each placeholder gets the value
// of its column. Values are bound, but table and column names go into the statement as they are.
// The row must hold at least one column; an empty one would not make a valid statement.
void Insert(db::Database& database, const QString& table, const QVariantMap& row)
{
    QStringList names;
    QVariantList values;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        names << it.key();
        values << it.value();
    }
    database.Execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(table, names.join(QLatin1Char(',')),
                              QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                     values);
}

} // namespace

TEST_F(AccountingTest, TemplateElementsAreNumberedDescribedAndFoundWhereUsed)
{
    m_module->OpenTables();
    auto database = m_module->Database();
    {
        // The number is only looked up here: nothing is inserted, and the transaction ends with
        // the block without a commit. Three seeded definitions make the next number 4.
        db::Transaction job(*database);
        EXPECT_EQ(m_module->NextDefinitionSeqNo(), 4);
    }

    // A new definition gets the next number and the company; an M13Flag and an Accrual
    // definition become the defaults of the template rows.
    for (const char* type : {"M13Flag", "Accrual"}) {
        QVariantMap definition{{QStringLiteral("ElementType"), QString::fromLatin1(type)},
                               {QStringLiteral("DisplayDescription"), QString::fromLatin1(type)}};
        db::Transaction job(*database);
        // Fills in the number and the company. It runs in the same transaction as the insert, so
        // the number is stored by the job that took it.
        m_module->PrepareDefinitionRow(definition);
        EXPECT_EQ(definition.value(QStringLiteral("CMF")).toString(), QStringLiteral("KC001"));
        Insert(*database, QString::fromLatin1(kDefTable), definition);
        // The next round counts on from the stored rows: M13Flag gets 4 and, once that is
        // committed, Accrual gets 5.
        job.Commit();
    }
    EXPECT_EQ(Scalar(*database, QStringLiteral("SELECT SeqNo FROM \"AIPostTmpltDef\" WHERE ElementType = 'Accrual'")).toInt(), 5);
    QVariantMap header{{QStringLiteral("SourceCo"), 1}};
    m_module->PrepareHeaderRow(header);
    // The M13Flag definition just added, number 4, is filled in because the header row named none.
    EXPECT_EQ(header.value(QStringLiteral("M13Flag")).toInt(), 4);
    QVariantMap detail{{QStringLiteral("Accrual"), 2}};
    m_module->PrepareDetailRow(detail);
    EXPECT_EQ(detail.value(QStringLiteral("Accrual")).toInt(), 2) << "a chosen element stays";
    detail.remove(QStringLiteral("Accrual"));
    m_module->PrepareDetailRow(detail);
    EXPECT_EQ(detail.value(QStringLiteral("Accrual")).toInt(), 5);

    // A list holds definition numbers separated by bars. An unknown number such as 9 is passed
    // over, but an empty slot ends the list, so "3||2" gives "Amount" alone.
    const struct {
        const char* list;
        const char* description;
    } lists[] = {{"3|2|", "Amount, Account Number"}, {"3|9|2", "Amount, Account Number"}, {"3||2", "Amount"}, {"", ""}};
    for (const auto& c : lists)
        EXPECT_EQ(m_module->DefinitionListDescription(QString::fromLatin1(c.list)), QString::fromLatin1(c.description))
            << c.list;
    EXPECT_EQ(m_module->DefinitionDescription(QStringLiteral("9")), QString());
    EXPECT_EQ(TdmdAI::ElementTypeCaption(QStringLiteral("M13Flag")), QStringLiteral("Month-13"));
    EXPECT_EQ(TdmdAI::ElementTypeCaption(QStringLiteral("Other")), QString());

    // The second control column shows ControlNo2 for QJV and AllocID for ZZ.
    const QVariantMap row{{QStringLiteral("AccountNo"), 2}, {QStringLiteral("Amount1"), QStringLiteral("3|")},
                          {QStringLiteral("ControlNo2"), 1}, {QStringLiteral("AllocID"), 2}};
    // Looks up each number's description for display. Amount1 holds a list and AccountNo a single
    // number, and a column missing from the row, such as TargetCo, shows as empty.
    QVariantMap shown = m_module->DetailDisplayColumns(row);
    EXPECT_EQ(shown.value(QStringLiteral("AccountNoCalc")).toString(), QStringLiteral("Account Number"));
    EXPECT_EQ(shown.value(QStringLiteral("Amount1Calc")).toString(), QStringLiteral("Amount"));
    EXPECT_EQ(shown.value(QStringLiteral("ControlNo2Calc")).toString(), QStringLiteral("Company Number"));
    EXPECT_EQ(shown.value(QStringLiteral("TargetCoCalc")).toString(), QString());
    m_module->SetCompany(m_module->Company(), QStringLiteral("ZZ"));
    shown = m_module->DetailDisplayColumns(row);
    EXPECT_EQ(shown.value(QStringLiteral("ControlNo2Calc")).toString(), QStringLiteral("Account Number"));

    // Used: a header's last column, a detail list, a detail column; not: a part of a number.
    EXPECT_FALSE(m_module->IsDefinitionUsed(3));
    // Has no WHERE, so it reaches whatever header rows OpenTables made; the check for 4 below
    // depends on there being one.
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltHdr\" SET M13Flag = 4"));
    database->Execute(QStringLiteral("INSERT INTO \"AIPostTmpltDtl\" (AccountNo, Amount1) VALUES (12, '2|3|')"));
    // 4 is found in the header, 12 in AccountNo, and 2 and 3 inside the list '2|3|'.
    for (int used : {4, 2, 3, 12})
        EXPECT_TRUE(m_module->IsDefinitionUsed(used)) << used;
    // 1 is a digit of the stored 12 but not a number used by itself, so a plain text search would
    // give the wrong answer here.
    EXPECT_FALSE(m_module->IsDefinitionUsed(1));
}
