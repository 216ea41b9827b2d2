/*
 * Tests how TdmMASS hands out control numbers, creates and upgrades the company and location
 * tables, looks companies up and guards location rows. Most tests follow one pattern: rows are
 * written through the fixture's own table objects, the module acts, and the stored table is read
 * back independently. The control-number tests choose the company through the shared
 * ActiveCompanyId(), while the location tests depend on which row CompanyTbl or CompanyMainTbl
 * stands on. Other stations are played by a second environment, by direct writes between two
 * steps, or by a second process running this same program.
 */
#include "CompanyTestSupport.h"

#include "data/CompanyRow.h"
#include "data/TdmMASS.h"
#include "env/ConvertError.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/RegistrationTables.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <memory>
#include <stdexcept>

// --- the control-number step --------------------------------------------------------------------

TEST(ControlNumberStep, StepsLikeAnOdometerOfDigitsAndLetters)
{
    // The step works from the right: 9 turns to 0 and Z to A, each carrying on to the left, and
    // any other character moves up by one and stops. For "A9Z", Z gives A, 9 gives 0 and A gives
    // B, so "B0A". A carry past the front adds a character only below 8 characters. In "9Z9" the
    // last character to carry is a 9, so "1" goes in front; in "Z9" it is the Z, so "A" does.
    const struct {
        const char* number;
        const char* next;
    } cases[] = {
        {"1000", "1001"},
        {"A0009", "A0010"},
        {"ZZ", "AAA"},                 // letter carry out: "A" in front
        {"999", "1000"},               // digit carry out: "1" in front
        {"A9Z", "B0A"},
        {"A19Z", "A20A"},              // ending in 9Z: 0A and the carry goes on
        {"99999999", "00000000"},      // 8 characters wrap
        {"9999999", "10000000"},       // 7 characters grow to 8
        {"ZZZZZZZ", "AAAAAAAA"},
        {"ZZZZZZZZZ", "AAAAAAAAA"},    // more than 8: wraps too
        {"1234567890123", "1234567891"}, // cut to 10 first
        {"", ""},
        {"AB-", "AB."},                // any other character: the next one
        {"9Z9", "10A0"},               // the last carry (a digit) decides
        {"Z9", "AA0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdmMASS::StepControlNumber(QString::fromLatin1(c.number)), QString::fromLatin1(c.next)) << c.number;
}

// --- reading one company's row -------------------------------------------------------------------

// The columns asked for, as their fields give them; nothing for a company that is not
// there; a value that is no flag is refused only when read as one.
TEST_F(CompanyTablesTest, OneCompanyRowIsReadByItsId)
{
    AddCompany(1, "ALPHA MOTORS", "ALPHA001", "D", true, "A0009");
    AddCompany(2, "BETA CARS", "BETA0002", "I");

    // The column list fixes what the row object can answer later, which is why DMVCode, absent
    // from it, raises a logic error below although the company exists.
    const TCompanyRow alpha(Db(DataFolder()), 1, {"Name1", "UseAutoControl", "ControlNo", "Type"});
    ASSERT_TRUE(alpha.Found());
    EXPECT_EQ(alpha.Text("Name1"), QStringLiteral("ALPHA MOTORS"));
    EXPECT_TRUE(alpha.Flag("UseAutoControl"));
    EXPECT_EQ(alpha.Text("ControlNo"), QStringLiteral("A0009"));
    EXPECT_THROW(alpha.Flag("Name1"), EConvertError);
    EXPECT_EQ(CompanyText(Db(DataFolder()), 2, "KELBCode"), QStringLiteral("BETA0002"));
    EXPECT_FALSE(TCompanyRow(Db(DataFolder()), 2, {"UseAutoControl"}).Flag("UseAutoControl"));

    // A missing company is no error: Found() tells it, and the columns asked for read as empty
    // text and false.
    const TCompanyRow none(Db(DataFolder()), 3, {"Name1", "UseAutoControl"});
    EXPECT_FALSE(none.Found());
    EXPECT_EQ(none.Text("Name1"), QString());
    EXPECT_FALSE(none.Flag("UseAutoControl"));
    // Only the columns read can be asked for.
    EXPECT_THROW((void)alpha.Text("DMVCode"), std::logic_error);
}

// --- handing out control numbers ----------------------------------------------------------------

class ControlNumberTest : public CompanyTablesTest {
protected:
    // The three companies cover the cases of the counter: 1 numbers automatically from A0009, 2
    // has a number but automatic numbering off, and 3 numbers automatically from an empty counter.
    void SetUp() override
    {
        CompanyTablesTest::SetUp();
        AddCompany(1, "ALPHA MOTORS", "ALPHA001", "D", true, "A0009");
        AddCompany(2, "BETA CARS", "BETA0002", "D", false, "5000");
        AddCompany(3, "GAMMA AUTO", "GAMMA003", "D", true, "");
        m_mass = std::make_unique<TdmMASS>();
    }

    std::unique_ptr<TdmMASS> m_mass;
};

// The stored ControlNo is the number to hand out next, not the last one used. A draw returns it
// and stores its step in the same call, so A0009 goes out and A0010 stays behind.
TEST_F(ControlNumberTest, ActiveCompanyHandsOutItsNumberAndStoresTheNext)
{
    ActiveCompanyId() = 1;
    QString number = "unchanged";
    EXPECT_TRUE(m_mass->NextControlNumber(number));
    EXPECT_EQ(number, "A0009");
    EXPECT_EQ(StoredControlNo(1), "A0010");

    m_mass->NextControlNumber(number);
    EXPECT_EQ(number, "A0010");
    EXPECT_EQ(StoredControlNo(1), "A0011");
}

TEST_F(ControlNumberTest, NoNumberWithoutAutomaticNumbersOrCompany)
{
    // Company 2 has automatic numbers off, 0 stands for no company chosen, and 99 has no row. In
    // all three cases the caller's string must stay as it was, which the preset text shows.
    for (int company : {2, 0, 99}) {
        ActiveCompanyId() = company;
        QString number = "unchanged";
        EXPECT_FALSE(m_mass->NextControlNumber(number)) << company;
        EXPECT_EQ(number, "unchanged") << company;
    }
    EXPECT_EQ(StoredControlNo(2), "5000");
}

// An empty counter still counts as a successful draw: the call returns true, overwrites the
// caller's string with an empty one and stores the step of empty, which is empty again. Callers
// therefore cannot take true to mean that there is a number.
TEST_F(ControlNumberTest, EmptyCounterHandsOutEmptyNumbers)
{
    ActiveCompanyId() = 3;
    QString number = "unchanged";
    EXPECT_TRUE(m_mass->NextControlNumber(number));
    EXPECT_EQ(number, "");
    EXPECT_EQ(StoredControlNo(3), "");
}

TEST_F(ControlNumberTest, GivenBackNumberReturnsOnlyWhileNobodyDrewSince)
{
    ActiveCompanyId() = 1;
    QString first;
    m_mass->NextControlNumber(first); // A0009, counter A0010
    // Giving back works when the counter still equals the step of the returned number. Here the
    // step of A0009 is A0010, which is what is stored, so the counter goes back to A0009.
    EXPECT_TRUE(m_mass->GiveBackControlNumber(first));
    EXPECT_EQ(StoredControlNo(1), "A0009");

    QString taken;
    QString later;
    m_mass->NextControlNumber(taken); // A0009 again (it was given back)
    m_mass->NextControlNumber(later); // A0010
    // The wizard that took A0009 is cancelled after A0010 went out: taking A0009 back
    // now would hand out A0010 a second time.
    m_mass->SetControlNumber(taken);
    // After two draws the counter is A0011, while the step of A0009 is A0010. They differ, so
    // neither SetControlNumber nor GiveBackControlNumber moves the counter.
    EXPECT_EQ(StoredControlNo(1), "A0011");
    EXPECT_FALSE(m_mass->GiveBackControlNumber(taken));
}

// The increment is conditional: it takes the number the caller believes to be current and stores
// the step only if that is still what the table holds. Repeating the call with A0009 therefore
// returns false instead of skipping a number.
TEST_F(ControlNumberTest, IncrementStoresTheStepOnlyFromTheCurrentNumber)
{
    ActiveCompanyId() = 1;
    EXPECT_TRUE(m_mass->IncrementControlNumber("A0009"));
    EXPECT_EQ(StoredControlNo(1), "A0010");
    EXPECT_FALSE(m_mass->IncrementControlNumber("A0009")); // already moved on
    EXPECT_EQ(StoredControlNo(1), "A0010");
}

TEST_F(ControlNumberTest, TwoStationsTakingTurnsNeverGetTheSameNumber)
{
    // A second station on the same data root, with its own machine code and module.
    qputenv("KELB_STATION_SERIAL", "0BADF00D");
    // The serial has to be set before this environment is made, or both stations would have the
    // same machine code and the check below would stop the test.
    TKELBApplication otherStation(ProgramFolder());
    otherStation.SetDataRoot();
    ASSERT_NE(otherStation.MachineCode(), m_app->MachineCode());
    // The second module is constructed while the other station's environment is in use, and the
    // first one is put back right after, so that the two modules belong to different stations
    // within one process.
    Context().UseEnvironment(&otherStation);
    TdmMASS other;
    Context().UseEnvironment(m_app.get());

    // Both stations show the company in their selector.
    ASSERT_TRUE(m_mass->OpenCompanyMainTable());
    ASSERT_TRUE(other.OpenCompanyMainTable());

    ActiveCompanyId() = 1;
    QStringList kept;
    // In round 0 this station draws A0009 and the other A0010, leaving A0011. Cancelling A0009
    // then changes nothing, because the counter has moved on. Round 1 draws A0011 and A0012 and
    // keeps both.
    for (int round = 0; round < 6; ++round) {
        QString mine;
        QString theirs;
        m_mass->NextControlNumber(mine);
        other.NextControlNumber(theirs);
        kept << theirs;
        // Every other wizard on this station is cancelled after the other station drew.
        if (round % 2 == 0)
            m_mass->SetControlNumber(mine);
        else
            kept << mine;
    }
    // Nine numbers are kept, six from the other station and three from this one. A set drops
    // duplicates, so equal sizes mean that no number went out twice. The first is A0010 because
    // A0009 was drawn before it and cancelled.
    EXPECT_EQ(QSet<QString>(kept.begin(), kept.end()).size(), kept.size()) << kept.join(' ').toStdString();
    EXPECT_EQ(kept.first(), "A0010");
}

// Another station drawing a number at the moment this one does: the other station's side.
// It runs only when started by the test below (which sets the variables it reads): it
// draws a number inside a write transaction, says so through a file, keeps the
// transaction open a moment and then commits.
TEST(ControlNumberStationProcess, DrawNumberSlowly)
{
    // The output path doubles as the switch: in an ordinary run of the whole test program it is
    // empty and the test skips itself.
    const QString output = qEnvironmentVariable("ZARN_TEST_CONTROL_OUTPUT");
    if (output.isEmpty())
        GTEST_SKIP() << "started only as a station process";
    AppContext context;
    context.CreateEnvironment(qEnvironmentVariable("ZARN_TEST_PROGRAM_FOLDER")).SetDataRoot();
    ActiveCompanyId() = 1;
    QString number;
    {
        TdmMASS mass;
        // The transaction is declared after the module whose database it uses, so it ends before
        // the module does, also when the check below leaves the test early.
        db::Transaction job(*mass.MASSData());
        mass.NextControlNumber(number);
        // The file must appear after the draw and before the commit, as the waiting test takes it
        // as the sign that the number is drawn but not yet committed.
        QFile ready(output + ".ready");
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        // The pause gives the other process time to start its own draw while this transaction is
        // still open. Without it the two draws could simply follow one another and the test would
        // prove little.
        QThread::msleep(700);
        job.Commit();
    }
    // The number is written after the commit, and the parent reads this file once the process has
    // finished, so it does not meet a half-written result.
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(number.toLatin1());
}

// Runs a real overlap between two processes. The child draws A0009 and holds its transaction open,
// and this process draws meanwhile. The draw here has to build on the child's committed step and
// not on the A0009 that was stored when it began.
TEST_F(ControlNumberTest, NumberDrawnWhileAnotherStationDrawsIsNotTheSame)
{
    const QString output = DataRoot() + "other-station.txt";
    QProcess otherStation;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child copies this process's environment and differs by its serial, which makes it
    // another station. The two ZARN_TEST variables tell it where to work and turn the skipped test
    // on.
    environment.insert("KELB_STATION_SERIAL", "22222222");
    environment.insert("ZARN_TEST_PROGRAM_FOLDER", ProgramFolder());
    environment.insert("ZARN_TEST_CONTROL_OUTPUT", output);
    otherStation.setProcessEnvironment(environment);
    otherStation.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again, with a filter that leaves just the station's side to
    // run.
    otherStation.start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=ControlNumberStationProcess.DrawNumberSlowly"});
    // Wait until the other station has drawn and not yet committed.
    QDeadlineTimer deadline(60000);
    // The wait ends when the file appears, when the minute is over or when the child has stopped
    // early. The check after the loop separates the first from the others and shows the child's
    // output.
    while (!QFile::exists(output + ".ready") && !deadline.hasExpired()
           && otherStation.state() != QProcess::NotRunning)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(output + ".ready")) << otherStation.readAll().toStdString();

    ActiveCompanyId() = 1;
    QString mine;
    m_mass->NextControlNumber(mine);

    ASSERT_TRUE(otherStation.waitForFinished(60000));
    // A failed check in the child shows up here as a non-zero exit code, before its number is
    // trusted.
    ASSERT_EQ(otherStation.exitCode(), 0) << otherStation.readAll().toStdString();
    const QString theirs = QString::fromLatin1(ReadFile(output));
    EXPECT_EQ(theirs, "A0009");
    EXPECT_EQ(mine, "A0010");
    // Two draws starting from A0009 must leave A0011; A0010 would mean that one step overwrote the
    // other.
    EXPECT_EQ(StoredControlNo(1), "A0011");
}

// --- the company and location tables ----------------------------------------------------------

class CompanyTableUpgradeTest : public DataTablesTest {
protected:
    // A company table as an older program wrote it: no layout marker, ControlNo as a
    // number, and a column the current layout no longer has.
    void WriteOldCompanyTable(const QString& folder, bool keyed)
    {
        // The old table is derived from the current layout, so a column added to the layout later
        // appears here too, and the differences stay limited to those made below.
        const db::TableDef current = TableDefFromLayout(*FindTableLayout("MACOMPNY"), LayoutColumns::Created);
        db::TableDef old("MACOMPNY");
        for (const db::ColumnDef& column : current.Columns()) {
            if (column.name == "KPEL50A0")
                continue;
            old.AddColumn(column.name == "ControlNo" ? db::ColumnDef::Parse("ControlNo INTEGER") : column);
        }
        old.AddColumns("OldNotes CHAR(40)");
        // Without the key the table accepts two rows with the same CompanyId, which the failing
        // upgrade needs.
        if (keyed)
            old.SetPrimaryKey(current.PrimaryKey());
        Db(folder)->CreateTable(old);
    }

    static void AddOldCompany(const QString& folder, int id, const QString& name, int controlNo)
    {
        db::Table t(Db(folder), "MACOMPNY");
        t.Open();
        t.Append();
        t.FieldByName("CompanyId")->SetAsInteger(id);
        t.FieldByName("Name1")->SetAsString(name);
        t.FieldByName("KELBCode")->SetAsString(QStringLiteral("K%1").arg(id));
        t.FieldByName("UseAutoControl")->SetAsBoolean(true);
        t.FieldByName("ControlNo")->SetAsInteger(controlNo);
        t.FieldByName("OldNotes")->SetAsString("remember me");
        t.Post();
    }
};

// Both functions return true when they had to create the table and false when it was already in
// place. One call serves both folders: the company table is asked for by the data folder's name
// and the location table with an empty name, and each ends up in data and base.
TEST_F(CompanyTableUpgradeTest, MissingTablesAreCreatedInDataAndBaseFolders)
{
    EXPECT_TRUE(TdmMASS::EnsureCompanyTable(DataFolder()));
    EXPECT_TRUE(TdmMASS::EnsureLocationTable(QString()));
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        EXPECT_TRUE(SchemaTableHasMarker(folder, "MACOMPNY"));
        EXPECT_EQ(Db(folder)->ReadTableDef("MACOMPNY").Indexes().size(), 3u);
        ExpectLayout(folder, "MALOCATN");
    }
    EXPECT_FALSE(TdmMASS::EnsureCompanyTable(DataFolder()));
    EXPECT_FALSE(TdmMASS::EnsureLocationTable(DataFolder()));
}

TEST_F(CompanyTableUpgradeTest, OldLayoutIsArchivedAndItsRowsCopiedBack)
{
    // Both folders get an old table, because the single call below has to upgrade the two of them.
    // The rows go in with id 2 first, and the reads name CompanyId as their order.
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        WriteOldCompanyTable(folder, true);
        AddOldCompany(folder, 2, "BETA CARS", 77);
        AddOldCompany(folder, 1, "ALPHA MOTORS", 12);
    }

    // The result is false although the table was rebuilt: an upgrade does not count as creating a
    // missing table.
    EXPECT_FALSE(TdmMASS::EnsureCompanyTable(DataFolder()));

    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(SchemaTableHasMarker(folder, "MACOMPNY"));
        EXPECT_EQ(Column(folder, "MACOMPNY", "Name1", "CompanyId"), (QStringList{"ALPHA MOTORS", "BETA CARS"}));
        EXPECT_EQ(Column(folder, "MACOMPNY", "KELBCode", "CompanyId"), (QStringList{"K1", "K2"}));
        EXPECT_EQ(Column(folder, "MACOMPNY", "UseAutoControl", "CompanyId"), (QStringList{"True", "True"}));
        // Another type: not copied. Gone from the layout: not copied.
        EXPECT_EQ(Column(folder, "MACOMPNY", "ControlNo", "CompanyId"), (QStringList{"", ""}));
        EXPECT_EQ(Db(folder)->ReadTableDef("MACOMPNY").FindColumn("OldNotes"), nullptr);
        // The archive keeps the old table whole.
        const QString archive = SchemaArchiveFolder(folder);
        EXPECT_EQ(Column(archive, "MACOMPNY", "OldNotes", "CompanyId"), (QStringList{"remember me", "remember me"}));
        EXPECT_EQ(Column(archive, "MACOMPNY", "ControlNo", "CompanyId"), (QStringList{"12", "77"}));
    }
}

TEST_F(CompanyTableUpgradeTest, UpgradeThatCannotCopyEveryRowLeavesTheOldTable)
{
    // An old table without a key that holds one company twice: the new table refuses
    // the second copy.
    WriteOldCompanyTable(DataFolder(), false);
    // Both rows carry id 1, which the keyless table takes, while the new layout's key allows it
    // once.
    AddOldCompany(DataFolder(), 1, "ALPHA MOTORS", 12);
    AddOldCompany(DataFolder(), 1, "ALPHA MOTORS AGAIN", 13);

    EXPECT_THROW(TdmMASS::EnsureCompanyTable(DataFolder()), EDatabaseError);

    // Failure must be all or nothing: the table found afterwards still has no marker, both rows
    // and the OldNotes column. Had the new table stayed with a single copied row, these reads
    // would show it.
    EXPECT_FALSE(SchemaTableHasMarker(DataFolder(), "MACOMPNY"));
    EXPECT_EQ(Column(DataFolder(), "MACOMPNY", "Name1", "Name1"), (QStringList{"ALPHA MOTORS", "ALPHA MOTORS AGAIN"}));
    EXPECT_EQ(Column(DataFolder(), "MACOMPNY", "OldNotes", "Name1"), (QStringList{"remember me", "remember me"}));
}

// --- the module's company tables ---------------------------------------------------------------

class CompanyModuleTest : public CompanyTablesTest {
protected:
    // The rows are chosen for the tests below. Companies go in out of order, so a sorted list is
    // not just insertion order. Location ids 2 and 4 are left free for the numbering tests.
    // Company 2 has two default locations and company 4 has no location at all.
    void SetUp() override
    {
        CompanyTablesTest::SetUp();
        AddCompany(2, "BETA CARS", "BETA0002", "F");
        AddCompany(1, "ALPHA MOTORS", "ALPHA001", "D");
        AddCompany(4, "DELTA TRUCKS", "DELTA004", "D");
        AddLocation(1, 1, "BILLING CLERK", true);
        AddLocation(3, 2, "FRONT DESK");
        AddLocation(5, 2, "BILLING CLERK", true);
        AddLocation(6, 2, "ANNEX", true);
        m_mass = std::make_unique<TdmMASS>();
    }

    std::unique_ptr<TdmMASS> m_mass;
};

TEST_F(CompanyModuleTest, CompaniesAreFoundByNameAndId)
{
    QStringList names;
    QList<int> ids;
    for (const LogonCompany& company : m_mass->FillCompanyList()) {
        names << company.Name;
        ids << company.CompanyId;
    }
    EXPECT_EQ(names, (QStringList{"ALPHA MOTORS", "BETA CARS", "DELTA TRUCKS"}));
    EXPECT_EQ(ids, (QList<int>{1, 2, 4}));

    QStringList codes;
    for (const CompanyListEntry& entry : m_mass->CompanyDirectory()->FillCompanyList())
        codes << QStringLiteral("%1=%2").arg(entry.CompanyId).arg(entry.KELBCode);
    EXPECT_EQ(codes, (QStringList{"1=ALPHA001", "2=BETA0002", "4=DELTA004"}));
    EXPECT_EQ(m_mass->CompanyDirectory()->GetCompanyKelbCode(4), "DELTA004");

    EXPECT_EQ(m_mass->GetCompanyIdByName("BETA CARS"), 2);
    // Names match by exact case, and 0 means not found.
    EXPECT_EQ(m_mass->GetCompanyIdByName("beta cars"), 0);
    // The quotes count as characters of the name, so the text matches no company.
    EXPECT_EQ(m_mass->GetCompanyIdByName("BETA CARS' OR '1'='1"), 0);
    EXPECT_EQ(m_mass->GetKelbCodeByName("DELTA TRUCKS"), "DELTA004");
    EXPECT_EQ(m_mass->GetKelbCodeByName("NOBODY"), "");
}

// The second argument decides whether the lookup table stays open after the call. Leaving it out
// closes the table, even when an earlier call had kept it open, as the last check shows. An
// unknown id gives an empty text.
TEST_F(CompanyModuleTest, CodeAndTypeByIdKeepTheTableOpenOnlyWhenAsked)
{
    EXPECT_EQ(m_mass->GetCompanyKelbCode(2), "BETA0002");
    EXPECT_FALSE(m_mass->CompIdxFindTbl()->Active());
    EXPECT_EQ(m_mass->GetCompanyType(2, true), "F");
    EXPECT_TRUE(m_mass->CompIdxFindTbl()->Active());
    // A company added while the table stays open is found too.
    AddCompany(7, "EPSILON", "EPS00007", "X");
    EXPECT_EQ(m_mass->GetCompanyKelbCode(7, true), "EPS00007");
    EXPECT_EQ(m_mass->GetCompanyKelbCode(3), "");
    EXPECT_EQ(m_mass->GetCompanyType(3), "");
    EXPECT_FALSE(m_mass->CompIdxFindTbl()->Active());
}

TEST_F(CompanyModuleTest, OpeningTheCompanyTablesOpensTheirLocations)
{
    ASSERT_TRUE(m_mass->OpenCompanyMainTable());
    EXPECT_TRUE(m_mass->LocationMainTbl()->Active());
    m_mass->CompanyMainTbl()->Close();
    EXPECT_FALSE(m_mass->LocationMainTbl()->Active());

    ASSERT_TRUE(m_mass->OpenCompanyTable());
    EXPECT_TRUE(m_mass->LocationTbl()->Active());
    EXPECT_TRUE(m_mass->LocationFindTbl()->Active());
    EXPECT_EQ(m_mass->CompanyTbl()->FieldByName("Name1")->AsString(), "ALPHA MOTORS");
    // LocationTbl shows just the locations of the row CompanyTbl stands on: one for company 1 and,
    // after Next(), three for company 2. Code that moves CompanyTbl therefore changes what
    // LocationTbl contains.
    EXPECT_EQ(m_mass->LocationTbl()->RecordCount(), 1);
    m_mass->CompanyTbl()->Next();
    EXPECT_EQ(m_mass->LocationTbl()->RecordCount(), 3);
    m_mass->CompanyTbl()->Close();
    EXPECT_FALSE(m_mass->LocationTbl()->Active());
    EXPECT_FALSE(m_mass->LocationFindTbl()->Active());
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(CompanyModuleTest, CompanyTableThatCannotOpenIsReportedAndStaysClosed)
{
    // Removing the table from the database makes both opens fail, and the module is expected to
    // turn that into one error prompt and a false result, not an exception.
    Db(DataFolder())->DropTable("MACOMPNY");
    // Each case pairs an open method with the accessor of the table it opens, as member pointers,
    // so both go through the same checks.
    const struct {
        bool (TdmMASS::*open)();
        db::Table* (TdmMASS::*table)() const;
        const char* head;
    } cases[] = {
        {&TdmMASS::OpenCompanyTable, &TdmMASS::CompanyTbl, "Unable to open CompanyTbl  - "},
        {&TdmMASS::OpenCompanyMainTable, &TdmMASS::CompanyMainTbl, "Unable to open CompanyMainTbl  - "},
    };
    for (const auto& c : cases) {
        m_prompts->Clear();
        EXPECT_FALSE((m_mass.get()->*c.open)());
        EXPECT_FALSE((m_mass.get()->*c.table)()->Active());
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        const QString text = m_prompts->LastText();
        EXPECT_TRUE(text.startsWith(c.head)) << text.toStdString();
        EXPECT_TRUE(text.endsWith('.')) << text.toStdString();
        // The 1 stands for the closing full stop: the text must be longer than the head and that
        // stop together, so an empty database message would fail here.
        EXPECT_GT(text.size(), QString::fromLatin1(c.head).size() + 1) << "the database's message follows";
    }
}

TEST_F(CompanyModuleTest, OpeningTheMainTableFillsOnlyMissingDefaultLocationSettings)
{
    // Written before the table is opened, because opening is what fills the settings. Location 3
    // is not a default of company 2, so finding 3 afterwards shows that the entry was left alone.
    ConfigIniFile()->WriteValue("DefaultLoc2", 3, vkInteger);
    ASSERT_TRUE(m_mass->OpenCompanyMainTable());
    EXPECT_EQ(DefaultLocSetting(1), 1);
    EXPECT_EQ(DefaultLocSetting(2), 3); // already chosen on this station: kept
    EXPECT_EQ(DefaultLocSetting(4), 0); // no default location
    // The selector stands on the first company afterwards.
    EXPECT_EQ(m_mass->CompanyMainTbl()->FieldByName("Name1")->AsString(), "ALPHA MOTORS");
}

// The result follows the row CompanyMainTbl stands on, not ActiveCompanyId(). Where a company has
// several defaults, the first by name wins, so company 2 gives ANNEX with id 6 although BILLING
// CLERK has the lower id 5. Without a default the result is 0.
TEST_F(CompanyModuleTest, DefaultLocationIsTheFirstDefaultOfTheMainTablesCompany)
{
    EXPECT_EQ(m_mass->GetDefaultLocationID(), 0); // no company chosen
    ASSERT_TRUE(m_mass->OpenCompanyMainTable());
    const struct {
        int company;
        int location;
    } cases[] = {{1, 1}, {2, 6}, {4, 0}}; // company 2: ANNEX comes before BILLING CLERK
    for (const auto& c : cases) {
        ASSERT_TRUE(m_mass->CompanyMainTbl()->Locate("CompanyId", {c.company}));
        EXPECT_EQ(m_mass->GetDefaultLocationID(), c.location) << c.company;
    }
}

// --- location rows -----------------------------------------------------------------------------

class LocationRowsTest : public CompanyModuleTest {
protected:
    // CompanyTbl on a company, its locations open.
    void EditCompany(int companyId)
    {
        // A failed check here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(m_mass->OpenCompanyTable());
        ASSERT_TRUE(m_mass->CompanyTbl()->Locate("CompanyId", {companyId}));
    }

    // Lists the locations of all companies as "id:company:name". It opens a second table on the
    // same database, because the one passed in may be limited to a single company and its position
    // should not move.
    static QStringList Locations(db::Table& table)
    {
        QStringList rows;
        db::Table all(table.SharedDatabase(), "MALOCATN");
        all.Open();
        for (; !all.Eof(); all.Next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(all.FieldByName("LocationID")->AsInteger())
                        .arg(all.FieldByName("CompanyID")->AsInteger())
                        .arg(all.FieldByName("Name")->AsString());
        return rows;
    }
};

TEST_F(LocationRowsTest, NewLocationTakesTheFirstFreeIdOverAllCompanies)
{
    EditCompany(1);
    db::Table& locations = *m_mass->LocationTbl();
    // Append already fills the new row: the lowest unused id, the company CompanyTbl stands on,
    // the version, and DefaultLoc as a stored false and not as null.
    locations.Append();
    EXPECT_EQ(locations.FieldByName("LocationID")->AsInteger(), 2); // 3 belongs to company 2
    EXPECT_EQ(locations.FieldByName("CompanyID")->AsInteger(), 1);
    EXPECT_EQ(locations.FieldByName("Version")->AsString(), "1.00");
    EXPECT_FALSE(locations.FieldByName("DefaultLoc")->AsBoolean());
    EXPECT_FALSE(locations.FieldByName("DefaultLoc")->IsNull());
    locations.FieldByName("Name")->SetAsString("SERVICE");
    locations.Post();

    locations.Append();
    // Ids 1, 2, 3, 5 and 6 are now in use, so the gap at 4 is taken before any id past the end.
    EXPECT_EQ(locations.FieldByName("LocationID")->AsInteger(), 4);
    locations.FieldByName("Name")->SetAsString("PARTS");
    locations.Post();
    EXPECT_EQ(Locations(locations),
              (QStringList{"1:1:BILLING CLERK", "2:1:SERVICE", "3:2:FRONT DESK", "4:1:PARTS", "5:2:BILLING CLERK",
                           "6:2:ANNEX"}));
}

TEST_F(LocationRowsTest, IdTakenByAnotherStationMeanwhileMovesToTheNextFree)
{
    EditCompany(1);
    db::Table& locations = *m_mass->LocationTbl();
    locations.Append();
    ASSERT_EQ(locations.FieldByName("LocationID")->AsInteger(), 2);
    locations.FieldByName("Name")->SetAsString("SERVICE");
    AddLocation(2, 4, "YARD"); // another station, between the new row and its post
    locations.Post();
    // The id given at Append is a proposal until the row is posted. With 2 taken meanwhile, the
    // post looks again, finds 1, 2, 3, 5 and 6 in use and stores the row as 4 without a prompt.
    EXPECT_EQ(locations.FieldByName("LocationID")->AsInteger(), 4);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    EXPECT_EQ(Locations(locations),
              (QStringList{"1:1:BILLING CLERK", "2:4:YARD", "3:2:FRONT DESK", "4:1:SERVICE", "5:2:BILLING CLERK",
                           "6:2:ANNEX"}));
}

TEST_F(LocationRowsTest, DuplicateNameInTheSameCompanyIsRefusedInBothLocationTables)
{
    EditCompany(2);
    for (db::Table* table : {m_mass->LocationTbl(), m_mass->LocationInvTbl()}) {
        SCOPED_TRACE(table == m_mass->LocationTbl() ? "LocationTbl" : "LocationInvTbl");
        m_prompts->Clear();
        // EditCompany opened LocationTbl but not LocationInvTbl, which therefore has to be opened
        // here.
        if (!table->Active())
            table->Open();
        table->Append();
        // The company is set by hand so that the check has the same company to compare in both
        // tables.
        table->FieldByName("CompanyID")->SetAsInteger(2);
        table->FieldByName("Name")->SetAsString("FRONT DESK");
        EXPECT_THROW(table->Post(), EAbort);
        EXPECT_EQ(m_prompts->Texts(), QStringList{"Location already exists."});
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        // The refused row stays in insert state with its values, so it can be corrected and posted
        // again; the test has to cancel it before going on.
        EXPECT_EQ(table->State(), db::DataSetState::Insert);
        table->Cancel();
    }
    EXPECT_EQ(Locations(*m_mass->LocationTbl()).size(), 4);

    // The same name in another company is fine.
    db::Table& inventoryLocations = *m_mass->LocationInvTbl();
    inventoryLocations.Append();
    inventoryLocations.FieldByName("CompanyID")->SetAsInteger(1);
    inventoryLocations.FieldByName("Name")->SetAsString("FRONT DESK");
    inventoryLocations.Post();
    // The refused rows were cancelled and left nothing stored, so id 2 is still the first free
    // one.
    EXPECT_EQ(inventoryLocations.FieldByName("LocationID")->AsInteger(), 2);
}

TEST_F(LocationRowsTest, EditedLocationKeepingItsNameIsSaved)
{
    EditCompany(2);
    db::Table& locations = *m_mass->LocationTbl();
    ASSERT_TRUE(locations.Locate("Name", {"FRONT DESK"}));
    // The name stays as it is, so the row being edited has to be left out of the duplicate check,
    // or no location could be saved again under its own name.
    locations.Edit();
    locations.FieldByName("DefaultLoc")->SetAsBoolean(true);
    locations.Post();
    EXPECT_TRUE(m_prompts->Asked().isEmpty());

    // Renaming it to the name of another of its locations is refused.
    locations.Edit();
    locations.FieldByName("Name")->SetAsString("ANNEX");
    EXPECT_THROW(locations.Post(), EAbort);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Location already exists."});
    EXPECT_EQ(locations.State(), db::DataSetState::Edit);
    locations.Cancel();
}

TEST_F(LocationRowsTest, KeyViolationIsReportedAsAnExistingLocation)
{
    EditCompany(2);
    db::Table& locations = *m_mass->LocationTbl();
    ASSERT_TRUE(locations.Locate("Name", {"FRONT DESK"}));
    locations.Edit();
    // The new name is free in this company, so the name check lets the row through and the refusal
    // comes from the key on LocationID. A new row with a taken id would be given another one, but
    // an edited row is refused.
    locations.FieldByName("Name")->SetAsString("WAREHOUSE");
    locations.FieldByName("LocationID")->SetAsInteger(1); // company 1's location
    EXPECT_THROW(locations.Post(), EAbort);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Location already exists."});
    EXPECT_EQ(locations.State(), db::DataSetState::Edit);
    locations.Cancel();
    // Cancelling restores the old name and id; no part of the refused edit has reached the table.
    EXPECT_EQ(Locations(locations),
              (QStringList{"1:1:BILLING CLERK", "3:2:FRONT DESK", "5:2:BILLING CLERK", "6:2:ANNEX"}));

    // Any other refusal passes on unchanged.
    EXPECT_EQ(m_mass->LocationTblPostError(locations, EDatabaseError(EDatabaseError::GeneralSqlError, "disk full")),
              TDataAction::Fail);
}

TEST_F(LocationRowsTest, LocationQueryListsOneCompanyById)
{
    db::Query& query = *m_mass->qLocation();
    // The company parameter is set before the query opens; the rows of company 2 are 3, 5 and 6.
    query.SetParam("company", 2);
    query.Open();
    QList<int> ids;
    for (; !query.Eof(); query.Next())
        ids << query.FieldByName("LocationID")->AsInteger();
    EXPECT_EQ(ids, (QList<int>{3, 5, 6}));
}
