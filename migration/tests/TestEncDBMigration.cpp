// The start-up's migration to enciphered fields: plain personal fields of old tables
// become enciphered memo fields everywhere with every value kept, a second start changes
// nothing, an interrupted migration is finished by the next start, and the verdict's
// messages follow the count of failed attempts.

#include "DataRootTest.h"
#include "EncDBMigration.h"
#include "QStringPrinter.h"
#include "TestTables.h"
#include "TfrmEncDBMigrate.h"
#include "crypto/TEncBase.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Table.h"
#include "settings/TGlobal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

// The personal fields the tests fill, with their plain values.
struct Person {
    const char* control;
    const char* dl;
    const char* dob;
};
// The edge cases are in the rows: the second has an empty birth date, which must come back empty,
// and the third a blank Control, which must not cost the row its licence value.
const Person kPeople[] = {{"C0000001", "S12345678", "01/02/1970"}, {"C0000002", "S87654321", ""}, {"", "BLANKKEY1", "05/06/1980"}};

} // namespace

// Sets up a program folder with one company, a cipher and a fixed time. Each test then makes its
// own old tables in the folders it needs.
class EncDBMigrationTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Backup tables and logs are named by the time, so a fixed clock lets the tests spell out
        // their names.
        Clock::SetFixed(QDateTime(QDate(2024, 5, 10), QTime(7, 30)));
        m_app = &Context().CreateEnvironment(ProgramFolder());
        Context().CreateSettings();
        // Kept as a member because the kill test hands the same key to its helper process, whose
        // cipher text this process must then be able to read.
        m_keyFile = DataRoot() + "KEY/field.key";
        Context().CreateCipher(m_keyFile);
        // This table is what lets MigrateAll start at all, and its single row leads to the one
        // company folder.
        Data()->Execute("CREATE TABLE MACOMPNY (CompanyId INTEGER, Name CHAR(30))");
        Data()->Execute("INSERT INTO MACOMPNY VALUES (1, 'ONE')");
        QDir().mkpath(Company());
    }
    void TearDown() override
    {
        // The fixed time is set through static calls and would otherwise carry over into tests
        // that run later in the same process.
        Clock::Reset();
        DataRootTest::TearDown();
    }

    // Written in capitals, while the migration composes "Company 1", so the tests also go through
    // the matching that ignores letter case.
    QString Company() const { return m_app->DataFolder() + "COMPANY 1/"; }
    std::shared_ptr<db::Database> Data() { return db::Database::ForFolder(m_app->DataFolder()); }

    // The table as an older release made it: its personal fields plain text columns.
    void CreateOldTable(const QString& folder, const char* table)
    {
        const auto database = db::Database::ForFolder(folder);
        // The table is first laid out in its current form and then remade with plain text columns,
        // so it has the full set of fields the migration looks for.
        CreateLayoutTables(*database, {table});
        RemakeAsPlainTextTable(*database, QLatin1String(table));
    }
    // Adds the three people to a new old-style table. The folder must not hold MAREGT yet, which
    // is why the kill test drops it before calling this again.
    void FillRegistrations(const QString& folder)
    {
        CreateOldTable(folder, "MAREGT");
        for (const Person& p : kPeople)
            ExecSql(db::Database::ForFolder(folder),
                    "INSERT INTO MAREGT (CompanyId, Control, Owner1DL, Owner1DOB) VALUES (1, ?, ?, ?)",
                    {p.control, p.dl, p.dob});
    }
    // Every kept value read back through the enciphering table, and every stored one
    // cipher text.
    void ExpectMigrated(const QString& folder)
    {
        const auto database = db::Database::ForFolder(folder);
        const db::TableDef def = database->ReadTableDef("MAREGT");
        EXPECT_EQ(def.FindColumn("Owner1DL")->type, db::FieldType::Memo) << folder.toStdString();
        EXPECT_EQ(def.FindColumn("Owner1DOB")->type, db::FieldType::Memo) << folder.toStdString();
        // The working copy must be gone once the migration of the table was committed.
        EXPECT_FALSE(database->TableExists("MAREGTTableCopy"));
        // Read by plain SQL, past the enciphering table, to see what is really stored. The licence
        // field is used because it is filled in all three rows; a birth date may be empty.
        QStringList stored = QueryRows(database, "SELECT Owner1DL FROM MAREGT ORDER BY rowid");
        ASSERT_EQ(stored.size(), 3);
        for (const QString& value : stored)
            EXPECT_TRUE(InitEnc->Cipher().IsCipherText(value)) << value.toStdString();
        // The second look goes through TEncTable, which gives the values in clear, so the two
        // looks together show that they are enciphered and still readable.
        TEncTable table(database, "MAREGT");
        table.Open();
        QStringList read;
        for (table.First(); !table.Eof(); table.Next())
            read.append(table.FieldByName("Control")->AsString() + "/" + table.FieldByName("Owner1DL")->AsString() + "/"
                        + table.FieldByName("Owner1DOB")->AsString());
        table.Close();
        QStringList expected;
        for (const Person& p : kPeople)
            expected.append(QString("%1/%2/%3").arg(p.control, p.dl, p.dob));
        // Both lists are sorted, so the comparison does not depend on the order in which the table
        // delivers its rows.
        read.sort();
        expected.sort();
        EXPECT_EQ(read, expected) << folder.toStdString();
    }
    // Joins all migration logs of the folder, so a text found here may come from any run of the
    // test so far.
    QString LogText()
    {
        QString text;
        QDirIterator logs(m_app->LogsFolder() + "ENC", {"EncUpdtDB_*.Log"}, QDir::Files);
        while (logs.hasNext())
            text += QString::fromUtf8(ReadFile(logs.next()));
        return text;
    }
    // Looks for the text in the whole path of each file below the data root, directory names
    // included.
    bool AnyFileNamed(const QString& part)
    {
        QDirIterator files(DataRoot(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            if (files.next().contains(part))
                return true;
        return false;
    }

    TKELBApplication* m_app = nullptr;
    QString m_keyFile;
};

TEST_F(EncDBMigrationTest, PlainFieldsOfEveryFolderAreEncipheredWithEveryValueKeptAndASecondStartChangesNothing)
{
    for (const QString& folder : {Company(), m_app->DataFolder(), m_app->BaseFolder()})
        FillRegistrations(folder);
    CreateOldTable(m_app->DataFolder(), "MAREGTPT");
    ExecSql(Data(), "INSERT INTO MAREGTPT (CompanyId, Name, LesseeDL) VALUES (1, 'STD', 'L7654321')");
    // Any value but 1 would do here: the run must raise it by one, and a reset to 1 would show.
    Global->SetEncDBUpdtVer(4);

    EXPECT_TRUE(RunEncDBMigration());
    for (const QString& folder : {Company(), m_app->DataFolder(), m_app->BaseFolder()})
        ExpectMigrated(folder);
    TEncTable templates(Data(), "MAREGTPT");
    templates.Open();
    EXPECT_EQ(templates.FieldByName("LesseeDL")->AsString(), "L7654321");
    templates.Close();
    // The working copy is gone; the backup copy of each table migrated stays in its
    // folder's database, named by the time of the migration, with the values as they were.
    EXPECT_FALSE(AnyFileNamed("TableCopy"));
    // Made of 0510 for the day, 2024, 073000 for the time and 00 for the milliseconds of the fixed
    // clock.
    const QString backup = QStringLiteral("Bkp_0510202407300000_MAREGTTableCopy");
    for (const QString& folder : {Company(), m_app->DataFolder(), m_app->BaseFolder()}) {
        const auto database = db::Database::ForFolder(folder);
        ASSERT_TRUE(database->TableExists(backup)) << folder.toStdString();
        // The backup keeps the old column type as well as the old values, so it shows the table as
        // it was before the change.
        EXPECT_EQ(database->ReadTableDef(backup).FindColumn("Owner1DL")->type, db::FieldType::String);
        QStringList expected;
        for (const Person& p : kPeople)
            expected.append(QString("%1/%2").arg(p.control, p.dl));
        // In SQL, joining null to a text gives null, so COALESCE keeps the licence visible in a
        // row whose Control is null.
        EXPECT_EQ(QueryRows(database, "SELECT COALESCE(Control, '') || '/' || Owner1DL FROM \"" + backup
                                          + "\" ORDER BY rowid"),
                  expected);
    }
    EXPECT_TRUE(db::Database::ForFolder(m_app->DataFolder())->TableExists("Bkp_0510202407300000_MAREGTPTTableCopy"));
    EXPECT_TRUE(LogText().contains("Keeping Table Copy as Bkp"));
    // Without a table named Company there is no verdict: the attempt is only counted.
    EXPECT_EQ(Global->GetEncDBUpdtVer(), 5);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_TRUE(LogText().contains("Migrating the table..."));

    // The stored text is compared, not the deciphered values, so enciphering the values a second
    // time would show up here.
    const QStringList before = QueryRows(Data(), "SELECT Owner1DL, Owner1DOB FROM MAREGT ORDER BY rowid");
    EXPECT_TRUE(RunEncDBMigration());
    EXPECT_EQ(QueryRows(Data(), "SELECT Owner1DL, Owner1DOB FROM MAREGT ORDER BY rowid"), before);
    EXPECT_TRUE(LogText().contains("Skiped Migration - No String field found"));
}

// A listed field kept as a memo field of 240 bytes, as older releases did, is migrated;
// a memo field of any other size is left as it is.
TEST_F(EncDBMigrationTest, AMemoFieldOfTheOldSizeIsMigratedAndOtherMemoFieldsAreLeftAlone)
{
    // The first and last cases take the two ways into FieldsToMigrate: a memo field of size 240,
    // and a field that is no memo at all. The two in the middle are memo fields of another size
    // and must keep their clear value.
    const struct {
        const char* declared;
        bool migrated;
    } cases[] = {{"TEXT(240)", true}, {"TEXT(100)", false}, {"TEXT", false}, {"VARCHAR(25)", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        if (Data()->TableExists("MAREGT"))
            Data()->DropTable("MAREGT");
        // Only one of the listed fields exists here. The migration passes over the missing ones,
        // and they do not fail the run because no table named Company calls for a verdict.
        Data()->Execute(QStringLiteral("CREATE TABLE MAREGT (CompanyId INTEGER, Control VARCHAR(8), Owner1DL %1, "
                                       "PRIMARY KEY (CompanyId, Control))")
                            .arg(QLatin1String(c.declared)));
        ExecSql(Data(), "INSERT INTO MAREGT (CompanyId, Control, Owner1DL) VALUES (1, 'C0000001', 'S12345678')");
        EXPECT_TRUE(RunEncDBMigration());
        const db::TableDef def = Data()->ReadTableDef("MAREGT");
        const db::ColumnDef* column = def.FindColumn("Owner1DL");
        const QString stored = QueryRows(Data(), "SELECT Owner1DL FROM MAREGT").value(0);
        if (c.migrated) {
            EXPECT_EQ(column->type, db::FieldType::Memo);
            // Size 0 keeps the next start from taking the column for an old one again.
            EXPECT_EQ(column->size, 0);
            EXPECT_TRUE(InitEnc->Cipher().IsCipherText(stored)) << stored.toStdString();
            EXPECT_EQ(InitEnc->Cipher().Decrypt(stored).toString(), QStringLiteral("S12345678"));
        } else {
            EXPECT_EQ(stored, QStringLiteral("S12345678"));
        }
        // A backup is made only for a table that is really migrated, so its presence tells the two
        // outcomes apart. It is dropped afterwards because the fixed clock gives the next case the
        // same name.
        EXPECT_EQ(Data()->TableExists("Bkp_0510202407300000_MAREGTTableCopy"), c.migrated);
        if (c.migrated)
            Data()->DropTable("Bkp_0510202407300000_MAREGTTableCopy");
    }
}

// The table with personal fields lies in DATA itself and not in a company folder, yet it too must
// stay as it was when MACOMPNY is missing.
TEST_F(EncDBMigrationTest, WithoutACompanyTableNothingIsMigrated)
{
    FillRegistrations(m_app->DataFolder());
    Data()->DropTable("MACOMPNY");
    EXPECT_TRUE(RunEncDBMigration());
    EXPECT_EQ(Data()->ReadTableDef("MAREGT").FindColumn("Owner1DL")->type, db::FieldType::String);
    EXPECT_EQ(QueryRows(Data(), "SELECT Owner1DL FROM MAREGT WHERE Control = 'C0000001'"), QStringList{"S12345678"});
}

TEST_F(EncDBMigrationTest, AMigrationKilledInTheMiddleIsFinishedByTheNextStart)
{
    struct Case {
        const char* what;
        const char* folder; // "company" or "data": where the run is killed
        const char* stage;
    };
    // The two stages lie on either side of a commit: "done" comes after that of the company
    // folder's table, "altered" in the open transaction of the data folder's table, when it is
    // rebuilt but still holds clear values.
    const Case cases[] = {
        {"killed after the company folder's table was done", "company", "done"},
        {"killed while the data folder's table was half altered", "data", "altered"},
    };
    for (const Case& c : cases) {
        // Each round starts from plain tables again. Backups of the first round remain in DATA and
        // BASE under the fixed clock's name; the migration leaves such a backup alone and still
        // migrates the table.
        for (const QString& folder : {Company(), m_app->DataFolder(), m_app->BaseFolder()}) {
            const auto database = db::Database::ForFolder(folder);
            if (database->TableExists("MAREGT"))
                database->DropTable("MAREGT");
            FillRegistrations(folder);
        }
        const QString killFolder = QLatin1String(c.folder) == QLatin1String("company") ? Company() : m_app->DataFolder();
        QProcess helper;
        // The arguments follow the helper's order. The table carries its ".DB" ending because
        // OnStage reports the name as the migration list has it, and the helper compares it
        // exactly.
        helper.start(QStringLiteral(ZARN_KILL_HELPER),
                     {m_app->DataFolder(), m_app->BaseFolder(), m_keyFile, killFolder, "MAREGT.DB", QLatin1String(c.stage)});
        ASSERT_TRUE(helper.waitForFinished(60000)) << c.what;
        // A normal exit would mean that the stage was never reached and the helper ran to its end.
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << c.what;
        // Killed half-way: the company folder's table is done, the data folder's is as
        // it was (its unfinished change taken back), nothing is lost.
        const auto typeIn = [](const QString& folder) {
            return db::Database::ForFolder(folder)->ReadTableDef("MAREGT").FindColumn("Owner1DL")->type;
        };
        // Holds in both cases, since company folders are migrated before DATA.
        EXPECT_EQ(typeIn(Company()), db::FieldType::Memo) << c.what;
        // In the first case the run never got to DATA; in the second its change was not committed.
        EXPECT_EQ(typeIn(m_app->DataFolder()), db::FieldType::String) << c.what;
        EXPECT_EQ(QueryRows(Data(), "SELECT Owner1DL FROM MAREGT WHERE Control = 'C0000001'"), QStringList{"S12345678"});

        // Run in this process without any cleaning up in between, as a next start would be.
        EXPECT_TRUE(RunEncDBMigration()) << c.what;
        for (const QString& folder : {Company(), m_app->DataFolder(), m_app->BaseFolder()})
            ExpectMigrated(folder);
    }
}

TEST_F(EncDBMigrationTest, AFailedVerdictShowsTheMessageOfTheAttemptAndAPassedOneResetsTheCount)
{
    const QString first = EncDBMigration::FailureMessage(2);
    const QString second = EncDBMigration::FailureMessage(3);
    const QString later = EncDBMigration::FailureMessage(4);
    EXPECT_TRUE(first.startsWith("Release upgrade failed. Please relaunch the application to retry.\n\n"));
    EXPECT_TRUE(second.startsWith("Release upgrade failed again."));
    EXPECT_TRUE(later.startsWith("Please Contact the KELB Support."));
    // The count reaches 1 only from 0, and that value has no message of its own.
    EXPECT_EQ(EncDBMigration::FailureMessage(1), later);

    // A table named Company gives a verdict; a table lacking a listed field fails it.
    Data()->Execute("CREATE TABLE Company (CompanyId INTEGER)");
    FillRegistrations(m_app->DataFolder());
    // A missing field does not stop the migration of the others, but CheckTable counts it as a
    // failure, so each run below ends in a failed verdict.
    Data()->Execute("ALTER TABLE MAREGT DROP COLUMN Owner1ID");
    struct Step {
        int settingBefore;
        const char* message; // null: passed
        int settingAfter;
    };
    Global->SetEncDBUpdtVer(1);
    // The setting is raised before the message is chosen: 1 becomes 2 and gives the first message,
    // 2 becomes 3 and gives the second, 3 becomes 4 and gives the last. Starting from 0 gives 1,
    // which also falls to the last.
    for (const auto& [before, message, after] :
         {Step{1, "first", 2}, Step{2, "second", 3}, Step{3, "later", 4}, Step{0, "later", 1}}) {
        Global->SetEncDBUpdtVer(before);
        m_prompts->Clear();
        EXPECT_FALSE(RunEncDBMigration()) << before;
        const QString expected = QLatin1String(message) == QLatin1String("first") ? first
            : QLatin1String(message) == QLatin1String("second")                   ? second
                                                                                   : later;
        EXPECT_EQ(m_prompts->LastText(), expected) << before;
        EXPECT_EQ(Global->GetEncDBUpdtVer(), after) << before;
    }
    EXPECT_TRUE(LogText().contains("Error: Field is Nil"));

    // Plain TEXT is a memo field without a size, so the new column needs no migration and
    // satisfies the check.
    Data()->Execute("ALTER TABLE MAREGT ADD COLUMN Owner1ID TEXT");
    m_prompts->Clear();
    EXPECT_TRUE(RunEncDBMigration());
    // The last step left the setting at 1; the run raises it to 2 and the passed verdict brings it
    // back.
    EXPECT_EQ(Global->GetEncDBUpdtVer(), 1);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_TRUE(LogText().contains("Validation passed"));
}

TEST_F(EncDBMigrationTest, LogsOlderThanAWeekAreDeleted)
{
    const QString folder = m_app->LogsFolder() + "ENC/";
    // Writes a file and sets its modification time back from the fixed clock, the same clock the
    // deletion measures against.
    const auto aged = [&](const QString& name, int days) {
        WriteFile(folder + name, "x");
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(Clock::Now().addDays(-days), QFileDevice::FileModificationTime));
    };
    // With the limit at seven days, eight is over it and six is not. The third file is far older
    // but does not match the name pattern, so it must survive.
    aged("EncUpdtDB_old.Log", 8);
    aged("EncUpdtDB_young.Log", 6);
    aged("Other.Log", 30);
    EXPECT_TRUE(RunEncDBMigration());
    EXPECT_FALSE(QFile::exists(folder + "EncUpdtDB_old.Log"));
    EXPECT_TRUE(QFile::exists(folder + "EncUpdtDB_young.Log"));
    EXPECT_TRUE(QFile::exists(folder + "Other.Log"));
    // The two literals join into one name; the final "04" is 4 milliseconds padded to two digits.
    EXPECT_EQ(TfrmEncDBMigrate::LogFileName(QDateTime(QDate(2024, 5, 10), QTime(7, 30, 15, 4))),
              "EncUpdtDB_05152024073015" "04.Log");
}
