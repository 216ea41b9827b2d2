// The reference-table update: downloads by remote date, loads the fixed-width lines into
// the tables, keeps a table whole when its file is faulty, and bounds what the remote
// description and the local one may name.

#include "DataRootTest.h"
#include "QStringPrinter.h"
#include "ReferenceRows.h"
#include "TKelbDataUpdater.h"
#include "TestTables.h"
#include "Wirrel.h"
#include "WirrelCalls.h"
#include "data/LienholderRefresh.h"
#include "data/SharedTables.h"
#include "db/Table.h"
#include "env/TLog.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <map>

namespace {

// Builds one lienholder line in fixed columns: code 1-8, name 9-53, street 54-83, city 84-103,
// state 104-105, zip 106-110 and the kind letter at 111, then CR LF. A negative width pads on the
// right with blanks but does not cut, so a name over 45 characters would push every later column
// out of place.
QByteArray LienLine(const char* code, const char* name, char kind)
{
    return QStringLiteral("%1%2%3%4%5%6%7\r\n")
        .arg(QLatin1String(code), -8)
        .arg(QLatin1String(name), -45)
        .arg(QStringLiteral("1 MAIN ST"), -30)
        .arg(QStringLiteral("SALEM"), -20)
        .arg(QStringLiteral("MA"))
        .arg(QStringLiteral("01970"))
        .arg(QLatin1Char(kind))
        .toLatin1();
}

} // namespace

// Sets up a program folder with a writable copy of the shipped description, a data folder with two
// filled tables, a folder that the simulated server hands files from, and an open job log. A test
// changes the server's files or the description, calls Run, and then compares table rows, ini keys
// and log lines.
class ReferenceUpdateTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The stopped clock lets a test compare a recorded LastUpdate with Clock::Now() for
        // equality. TearDown sets it going again.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
        m_app = &Context().CreateEnvironment(ProgramFolder());
        Context().CreateSettings();
        SchemaEnsureLienholderTable();
        m_data = db::Database::ForFolder(m_app->DataFolder());
        CreateLayoutTables(*m_data, {"MAINSURE"});
        // L0000101 is also in the server's list and carries a favourite mark, which has to outlive
        // the new name. U0000001 is the user's own row, absent from that list, and has to survive
        // the load.
        ExecSql(m_data, "INSERT INTO MALIENHD (LastName, LienCode, LienExtra, FAVOURITE) VALUES "
                        "('OLD BANK', 'L0000101', 'C', 'Z'), ('MY OWN LENDER', 'U0000001', 'U', NULL)");
        // 101 is in the server's file and gets a new name, while 900 is not and must be left
        // alone.
        ExecSql(m_data, "INSERT INTO MAINSURE (InsNumber, InsName) VALUES ('101', 'OLD NAME'), ('900', 'KEPT')");
        // The keys are component names, as DataModuleTableName gives them in the description, and
        // not the names of the database tables.
        m_tables["LienholderTbl"] = std::make_unique<db::Table>(m_data, "MALIENHD");
        m_tables["InsuranceTbl"] = std::make_unique<db::Table>(m_data, "MAINSURE");

        QFile::copy(QStringLiteral(ZARN_SHIPPED_KELBFILES), Settings());
        // QFile::copy carries the permissions of its source along, so a read-only shipped file
        // would give a copy that neither the tests nor the updater could write to.
        QFile::setPermissions(Settings(), QFile::ReadOwner | QFile::WriteOwner);
        // The first line is the header that the load drops. The second lender has a blank kind,
        // which arrives in LienExtra as I.
        WriteFile(Server() + "MALien.txt", "LIENHOLDERS\r\n" + LienLine("L0000101", "HARBOR POINT CREDIT UNION", 'C')
                                               + LienLine("L0000102", "MERRIMACK VALLEY FINANCE", ' '));
        WriteFile(Server() + "MAInsu.txt", "INSURERS\r\n101NORTH SHORE MUTUAL\r\n102BAY STATE CASUALTY\r\n");
        // The region PROD decides which URL keys are used, such as SourceFileDateTime_PROD, which
        // the test of the remote description reads.
        WriteFile(HostConfig(), "[Host]\nRegion=PROD\n[FileServer]\nFolder=" + Server().toUtf8() + "\n");
        wirrel::Reset();
        wirrel::Simulator().LoadConfig(HostConfig());
        m_log = std::make_unique<TLog>();
        ASSERT_TRUE(m_log->Open(m_app->LogsFolder() + "update.LOG"));
    }
    // Undoes SetUp roughly backwards: the tables go before the database they were opened on, and
    // the base class comes last.
    void TearDown() override
    {
        m_log.reset();
        m_tables.clear();
        m_data.reset();
        wirrel::Reset();
        Clock::Reset();
        DataRootTest::TearDown();
    }

    QString Settings() const { return ProgramFolder() + "KELBFiles.ini"; }
    QString Server() const { return m_dir->path() + "/server/"; }
    QString HostConfig() const { return m_dir->path() + "/hostsim.ini"; }

    // Gives the updater everything but the force flag and the record folder. The finder captures
    // this fixture and hands out plain pointers into m_tables, so the fixture keeps ownership and
    // the updater must not outlive it. A name that is not in the map yields null, which is how a
    // test makes a table unavailable.
    void Configure(TKELBBaseUpdater& updater)
    {
        updater.SetPrefix("MA");
        updater.SetJobLog(m_log.get());
        updater.SetDataFolder(m_app->DataFolder());
        updater.SetTableFinder([this](const QString& name) -> db::Table* {
            auto it = m_tables.find(name);
            return it == m_tables.end() ? nullptr : it->second.get();
        });
    }
    // recordFolder: where the record of what was installed is kept (empty: beside the
    // description).
    void Run(bool force = false, const QString& recordFolder = QString())
    {
        // Each run gets a new updater, so what a later run knows of an earlier one comes from the
        // ini files and the tables, as it would after a restart of the program.
        TKelbDataUpdater updater(ProgramFolder());
        Configure(updater);
        updater.SetForce(force);
        // With an empty folder RecordFileName() falls back to the description beside the program,
        // which is where Ini() reads.
        updater.SetRecordFolder(recordFolder);
        updater.Execute();
    }
    // Returns the lines logged so far and leaves the log open for more. Lines of earlier runs stay
    // in the file, so a test that must tell two runs apart by the same message has to remove the
    // log between them.
    QStringList LogLines()
    {
        // Closing first makes sure that what was logged has reached the file before it is read.
        m_log->Close();
        QStringList lines = QString::fromUtf8(ReadFile(m_app->LogsFolder() + "update.LOG")).split('\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.trimmed();
        // Append mode has to be set before the log is reopened, or the lines just read would be
        // lost to the next call.
        m_log->SetAppend(true);
        EXPECT_TRUE(m_log->Open(m_app->LogsFolder() + "update.LOG"));
        return lines;
    }
    // Columns are joined with a slash and a NULL shows as nothing, so a row without a favourite
    // ends in a slash, as in U0000001/MY OWN LENDER/U/.
    QStringList Liens() { return QueryRows(m_data, "SELECT LienCode, LastName, LienExtra, FAVOURITE FROM MALIENHD ORDER BY LienCode"); }
    QStringList Insurers() { return QueryRows(m_data, "SELECT InsNumber, InsName FROM MAINSURE ORDER BY InsNumber"); }
    // The default of a question mark tells a key that is missing from one that is present but
    // empty. The file is opened anew on each call, so the answer includes what the last run wrote.
    QString Ini(const QString& section, const QString& key) { return IniFile(Settings()).ReadString(section, key, "?"); }

    TKELBApplication* m_app = nullptr;
    std::shared_ptr<db::Database> m_data;
    std::map<QString, std::unique_ptr<db::Table>> m_tables;
    std::unique_ptr<TLog> m_log;
};

TEST_F(ReferenceUpdateTest, NewFilesAreLoadedRecordedAndSetAsideAndUnchangedOnesAreNotFetchedAgain)
{
    Run();

    // The lienholder list: header dropped, kind letter in front, rows appended; the
    // user's own row and the favourite come back through the merge.
    EXPECT_EQ(Liens(), (QStringList{"L0000101/HARBOR POINT CREDIT UNION/C/Z", "L0000102/MERRIMACK VALLEY FINANCE/I/",
                                    "U0000001/MY OWN LENDER/U/"}));
    // The insurers: matched on the key, the others left.
    EXPECT_EQ(Insurers(), (QStringList{"101/NORTH SHORE MUTUAL", "102/BAY STATE CASUALTY", "900/KEPT"}));
    // The count is of data lines: the file has three lines, and the header is not counted.
    EXPECT_TRUE(LogLines().contains("Installed new Lienholder table containing 2 rows."));
    EXPECT_TRUE(LogLines().contains("Installed new Insurance table containing 2 rows."));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "MALien.txt"));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "MALien.old"));
    EXPECT_FALSE(Ini("Lienholder", "SourceFileDateTime").isEmpty());
    EXPECT_EQ(IniFile(Settings()).ReadDateTime("Insurance", "LastUpdate", {}), Clock::Now());

    // Same remote dates: nothing is fetched, the tables stay.
    ExecSql(m_data, "UPDATE MAINSURE SET InsName = 'EDITED' WHERE InsNumber = '102'");
    // Without this the fetches of the first run would still be in the call log and the next check
    // would fail. The edit of 102 just before serves the same question from the other side, since
    // a reload would put BAY STATE CASUALTY back.
    wirrel::ClearCallLog();
    Run();
    EXPECT_FALSE(WirrelCallNames().contains("WirrelGetFile"));
    EXPECT_TRUE(LogLines().contains("No update necessary for the Insurance table."));
    EXPECT_TRUE(Insurers().contains("102/EDITED"));

    // Forced: fetched and loaded again although the dates agree.
    Run(true);
    EXPECT_TRUE(Insurers().contains("102/BAY STATE CASUALTY"));
}

TEST_F(ReferenceUpdateTest, AFaultyFileLeavesItsTableAsItWas)
{
    // The lienholder zip as a number, so that letters in it fail the load half-way.
    IniFile(Settings()).WriteString("Lienholder_Zip", "DataType", "INTEGER");
    const QStringList liensBefore = Liens();
    const QStringList insurersBefore = Insurers();
    struct Case {
        const char* what;
        QByteArray lien;
        QByteArray insurance;
    };
    // In the first case the lender FIRST is good and only SECOND fails, so the table stays whole
    // only if the row already taken is rolled back. The zip is replaced by one of equal length to
    // keep the columns in place. The literal 10\x01 is split before BAD because B, A and D are hex
    // digits and would be read as part of the escape. The two-byte array needs its length given,
    // as it starts with a NUL.
    const Case cases[] = {
        {"a zip that is no number in the second line",
         "H\r\n" + LienLine("L0000201", "FIRST", 'C') + LienLine("L0000202", "SECOND", 'C').replace("01970", "0197X"),
         "H\r\n101NEW NAME\r\n10\x01" "BAD BYTE\r\n"},
        {"non-text bytes", "H\r\n" + LienLine("L0000201", "FIRST", 'C') + QByteArray("\x00\x02", 2), "H\r\n101\x7FNAME\r\n"},
    };
    for (const Case& c : cases) {
        WriteFile(Server() + "MALien.txt", c.lien);
        WriteFile(Server() + "MAInsu.txt", c.insurance);
        // Forced, so that the load is tried in both cases whatever dates are recorded or however
        // close together the files were written.
        Run(true);
        EXPECT_EQ(Liens(), liensBefore) << c.what;
        EXPECT_EQ(Insurers(), insurersBefore) << c.what;
        EXPECT_FALSE(m_data->TableExists("MALIENHD") && Liens().isEmpty()) << c.what;
    }
    const QStringList log = LogLines();
    // The two counts show where each load stopped. Two rows means the lines were read and a value
    // then failed, as in the first case. Zero rows means the file was refused while being read,
    // before there were lines to count.
    EXPECT_TRUE(log.contains("An error occurred while attempting to install the new Lienholder table containing 2 rows."));
    EXPECT_TRUE(log.contains("An error occurred while attempting to install the new Insurance table containing 0 rows."));
}

TEST_F(ReferenceUpdateTest, ShortLinesTakeTheDefaultsAndADateThatIsNoDateFailsTheLoad)
{
    ExecSql(m_data, "CREATE TABLE RATES (Code TEXT, Name TEXT, Since TIMESTAMP, Active BOOLEAN)");
    db::Table rates(m_data, "RATES");
    // After the type, name, data type and default come the start, counted from 1, the length and
    // the key flag. In 002SECOND    03/01/2024N the code is 1-3, the name 4-13, the date 14-23 and
    // the flag 24.
    const QList<TKelbFieldInfo> fields = {
        {"Rates", "Code", "STRING", "", 1, 3, true},
        {"Rates", "Name", "STRING", "NONE", 4, 10, false},
        {"Rates", "Since", "DATETIME", "", 14, 10, false},
        {"Rates", "Active", "BOOLEAN", "Y", 24, 1, false},
    };
    EXPECT_EQ(LoadReferenceRows(rates, {"001", "002SECOND    03/01/2024N"}, fields, {}), 2);
    EXPECT_EQ(QueryRows(m_data, "SELECT Code, Name, Since, Active FROM RATES ORDER BY Code"),
              (QStringList{"001/NONE//True", "002/SECOND/03/01/2024/False"}));
    EXPECT_THROW(LoadReferenceRows(rates, {"003THIRD     31/31/2024Y"}, fields, {}), std::exception);
    // A failed load must also leave the table closed, not just throw.
    EXPECT_FALSE(rates.Active());
}

TEST_F(ReferenceUpdateTest, MarkedRowsUnassignedValuesAndExcludedRowsFollowTheirSettings)
{
    ExecSql(m_data, "CREATE TABLE CODES (Code TEXT, Name TEXT, Note TEXT, Mine BOOLEAN)");
    ExecSql(m_data, "INSERT INTO CODES VALUES ('A', 'OLD A', 'NOTE A', 1), ('B', 'OLD B', 'NOTE B', 0), "
                    "('C', 'OLD C', 'NOTE C', 0), ('D', 'OLD D', 'NOTE D', 0)");
    db::Table codes(m_data, "CODES");
    // Note has no position, so no line can supply it: its Unassigned default fills new rows only,
    // which is why B keeps NOTE B and E gets NEW NOTE. RecordDeletionIndicator is no column of the
    // table but a mark at position 7: in CNEW CY the name is NEW C and the final Y deletes row C.
    const QList<TKelbFieldInfo> fields = {
        {"Codes", "Code", "STRING", "", 1, 1, true},
        {"Codes", "Name", "STRING", "", 2, 5, false},
        {"Codes", "Note", "STRING", "Unassigned|NEW NOTE", 0, 0, false},
        {"Codes", "RecordDeletionIndicator", "STRING", "", 7, 1, false},
    };
    TKelbTableLoad load;
    // The table's column is called Mine, so this also shows that the field name is matched without
    // regard to case.
    load.BypassFieldName = "MINE";
    load.DeleteExcludedRows = true;
    // A is the user's (kept), B updated, C carries the deletion mark, D is not in the
    // file, E is new.
    LoadReferenceRows(codes, {"ANEW A", "BNEW B", "CNEW CY", "ENEW E"}, fields, load,
                      [](db::Table&) { return true; });
    // A keeps its old name although the file has a new one, because its Mine flag is set. C goes
    // by its mark and D because the file lacks it, both with the consent of the callback.
    EXPECT_EQ(QueryRows(m_data, "SELECT Code, Name, Note, Mine FROM CODES ORDER BY Code"),
              (QStringList{"A/OLD A/NOTE A/True", "B/NEW B/NOTE B/False", "E/NEW E/NEW NOTE/False"}));

    // Now the flag on A no longer protects it. Deleting excluded rows is switched off as well,
    // since this file has a single line and B and E are not in it.
    load.IgnoreBypassField = true;
    load.DeleteExcludedRows = false;
    LoadReferenceRows(codes, {"ANEWER"}, fields, load);
    EXPECT_EQ(QueryRows(m_data, "SELECT Name FROM CODES WHERE Code = 'A'"), QStringList{"NEWER"});
}

TEST_F(ReferenceUpdateTest, TheRemoteDescriptionChangesOnlyWhatTheShippedOneAllows)
{
    // Mixes changes that may be taken (version, source file name, field positions) with ones that
    // may not: another address, a new type Owners, a local path and name outside the folder,
    // another table, and settings that would delete rows. Its type list also leaves out
    // Lienholder.
    const QByteArray remote =
        "[URL]\nPROD=https://elsewhere.example/\nSourceFileDateTime_PROD=01/01/2024 00:00:00\n"
        "[KELBFileTypes]\nFileTypeCount=2\nFileType1=Insurance\nFileType2=Owners\n"
        "[Insurance]\nVersion=2\nSourceFileName=MAInsu2.txt\nTargetFilePath=/tmp\nTargetFileName=../../x\n"
        "DataModuleTableName=OwnerTbl\nSourceFileDateTime=remote\nDeleteExcludedRows=T\n"
        "RecordDeletionIndicatorField=InsName\nRecordDeletionIndicatorValue=KEPT\n"
        "[Insurance_Fields]\nFieldCount=2\nField1=Insurance_InsNumber\nField2=Insurance_InsName\n"
        "[Insurance_InsNumber]\nStartsAt=1\nLength=4\nIsKeyValue=T\n"
        "[Insurance_InsName]\nStartsAt=5\nLength=20\n"
        "[Owners]\nVersion=1\nTargetFileName=MAOwner.txt\nDataModuleTableName=OwnerTbl\n";
    WriteFile(Server() + "MA_KELBFiles.ini", remote);
    // A marker for the local bookkeeping, which the merge must not replace with the remote value.
    // The run does not overwrite it either: the merged description asks for MAInsu2.txt, which the
    // server does not have, so no insurance load gets recorded.
    IniFile(Settings()).WriteString("Insurance", "SourceFileDateTime", "kept date");

    Run();

    // The remote copy was fetched beside the program, merged and removed; its date is
    // recorded so that it is not merged again.
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "Source_MA_KELBFiles.ini"));
    EXPECT_FALSE(Ini("URL", "SourceFileDateTime_PROD").isEmpty());
    // What is recorded is the date of the fetched file itself, not the date written inside it.
    EXPECT_NE(Ini("URL", "SourceFileDateTime_PROD"), "01/01/2024 00:00:00");

    EXPECT_EQ(Ini("Insurance", "Version"), "2");
    EXPECT_EQ(Ini("Insurance", "SourceFileName"), "MAInsu2.txt");
    EXPECT_EQ(Ini("Insurance_InsNumber", "Length"), "4");
    EXPECT_EQ(Ini("Insurance", "SourceFileDateTime"), "kept date");
    EXPECT_EQ(Ini("Insurance", "TargetFileName"), "MAInsu.txt");
    EXPECT_EQ(Ini("Insurance", "DataModuleTableName"), "InsuranceTbl");
    // A question mark means that the key is absent: a setting the shipped description lacks is not
    // added by the remote one.
    EXPECT_EQ(Ini("Insurance", "TargetFilePath"), "?");
    // Nor may it have the user's own rows deleted.
    EXPECT_EQ(Ini("Insurance", "DeleteExcludedRows"), "F");
    EXPECT_EQ(Ini("Insurance", "RecordDeletionIndicatorField"), "?");
    EXPECT_EQ(Ini("Insurance", "RecordDeletionIndicatorValue"), "?");
    EXPECT_EQ(Ini("URL", "PROD"), "");
    // The local list holds in both directions: Owners is not added, and Lienholder stays although
    // the remote list omits it.
    EXPECT_EQ(TExecuteUpdate::FileTypes(Settings()), (QStringList{"Lienholder", "Insurance"}));
}

TEST_F(ReferenceUpdateTest, ALocalFileOutsideTheProgramFolderIsRefused)
{
    const QString outside = m_dir->path() + "/outside/";
    // The folder is made so that a missing directory cannot be the reason why no file turns up
    // there later.
    QDir().mkpath(outside);
    // These cover a climb by a relative path, an absolute path, and one that starts inside the
    // program folder and leaves it only once its dots are resolved.
    for (const char* path : {"../outside", "/etc", "sub/../../outside"}) {
        IniFile(Settings()).WriteString("Insurance", "TargetFilePath", path);
        EXPECT_THROW(TExecuteUpdate::TargetPath(Settings(), "Insurance", ProgramFolder()), std::exception) << path;
    }
    IniFile(Settings()).WriteString("Insurance", "TargetFilePath", "REF");
    EXPECT_EQ(TExecuteUpdate::TargetPath(Settings(), "Insurance", ProgramFolder()),
              QDir::cleanPath(ProgramFolder()) + "/REF/MAInsu.txt");
    // The same refusal is now checked through a whole run, where it must end in a log line and an
    // untouched table and not in an exception from Execute.
    IniFile(Settings()).WriteString("Insurance", "TargetFilePath", "../outside");

    Run();
    EXPECT_FALSE(QFile::exists(outside + "MAInsu.txt"));
    EXPECT_TRUE(LogLines().contains("Error initializing new Insurance table."));
    EXPECT_TRUE(Insurers().contains("101/OLD NAME"));
}

TEST_F(ReferenceUpdateTest, AFileThatFailsToLoadIsNotRecordedAndLoadsAtTheNextRun)
{
    // No table to take the insurers: the load fails and the remote date stays unrecorded.
    auto insurance = std::move(m_tables["InsuranceTbl"]);
    // With the entry gone the finder answers null for this name, while the lienholder table can
    // still be found.
    m_tables.erase("InsuranceTbl");
    Run();
    EXPECT_TRUE(LogLines().contains("An error occurred while attempting to install the new Insurance table "
                                    "containing 2 rows."));
    EXPECT_EQ(Ini("Insurance", "SourceFileDateTime"), "");
    EXPECT_EQ(Ini("Insurance", "LastUpdate"), "");
    // Types are recorded one by one, so the failure of the insurers does not hold back the
    // lienholders.
    EXPECT_FALSE(Ini("Lienholder", "SourceFileDateTime").isEmpty());

    // The next ordinary run fetches it again and loads it.
    m_tables["InsuranceTbl"] = std::move(insurance);
    // Not forced: the file is fetched again simply because its date was never recorded.
    Run();
    EXPECT_EQ(Insurers(), (QStringList{"101/NORTH SHORE MUTUAL", "102/BAY STATE CASUALTY", "900/KEPT"}));
    EXPECT_FALSE(Ini("Insurance", "SourceFileDateTime").isEmpty());
}

TEST_F(ReferenceUpdateTest, FaultyFieldDescriptionsAreRefusedWithAMessage)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* message;
    };
    // Each case spoils one key of an otherwise shipped description. Positions count from 1, so 0
    // is refused like a word or a negative length. Emptying just one of StartsAt and Length is an
    // error too, since only a field with neither falls back to its default.
    const Case cases[] = {
        {"Insurance_InsName", "StartsAt", "four", "The field Insurance_InsName has no valid StartsAt and Length."},
        {"Insurance_InsName", "StartsAt", "0", "The field Insurance_InsName has no valid StartsAt and Length."},
        {"Insurance_InsName", "Length", "-30", "The field Insurance_InsName has no valid StartsAt and Length."},
        {"Insurance_InsName", "Length", "", "The field Insurance_InsName has no valid StartsAt and Length."},
        {"Insurance_InsNumber", "StartsAt", "", "The field Insurance_InsNumber has no valid StartsAt and Length."},
        {"Insurance_InsName", "DataType", "TEXT", "The field Insurance_InsName has the unknown data type TEXT."},
    };
    const QStringList before = Insurers();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        // QFile::copy does not overwrite, so the old description must be removed first or the
        // faults of earlier cases would pile up.
        QFile::remove(Settings());
        QFile::copy(QStringLiteral(ZARN_SHIPPED_KELBFILES), Settings());
        QFile::setPermissions(Settings(), QFile::ReadOwner | QFile::WriteOwner);
        IniFile(Settings()).WriteString(c.section, c.key, c.value);
        // Each case starts with an empty log, so the count of one error line below belongs to this
        // case alone. Removing the file is necessary because LogLines leaves the log in append
        // mode.
        m_log->Close();
        QFile::remove(m_app->LogsFolder() + "update.LOG");
        ASSERT_TRUE(m_log->Open(m_app->LogsFolder() + "update.LOG"));
        Run();
        EXPECT_EQ(Insurers(), before);
        const QStringList log = LogLines();
        // The message has the path of the local file in its middle, which differs from run to run,
        // so its two ends are matched separately.
        EXPECT_EQ(log.filter("Error determining fields for ").filter("MAInsu.txt table.").size(), 1);
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_EQ(Ini("Insurance", "SourceFileDateTime"), "");
    }
    // A field with no position at all takes its default value, as the shipped lienholder
    // first name does.
    EXPECT_FALSE(Ini("Lienholder", "SourceFileDateTime").isEmpty());
}

// Kept in the data root, the record of what was installed is read and written there: the
// description beside the program is not written, and clearing a type's source date in the
// record (as the insurance reset does) has the next run load that type again.
TEST_F(ReferenceUpdateTest, TheRecordOfWhatWasInstalledLivesInTheDataRoot)
{
    // Kept as raw bytes, so that the later comparisons notice any write to the description, even
    // one that changes no value.
    const QByteArray described = ReadFile(Settings());
    const QString record = m_app->DataRoot() + "KELBFiles.ini";
    Run(false, m_app->DataRoot());
    EXPECT_TRUE(LogLines().contains("Installed new Insurance table containing 2 rows."));
    EXPECT_EQ(ReadFile(Settings()), described);
    EXPECT_FALSE(IniFile(record).ReadString("Insurance", "SourceFileDateTime", QString()).isEmpty());
    EXPECT_EQ(IniFile(record).ReadDateTime("Lienholder", "LastUpdate", {}), Clock::Now());

    // The first run logged the same installation message, so the log is started afresh to make the
    // checks below speak for the second run only.
    m_log->Close();
    QFile::remove(m_app->LogsFolder() + "update.LOG");
    ASSERT_TRUE(m_log->Open(m_app->LogsFolder() + "update.LOG"));
    // Clearing one type's date must reload that type alone. Lienholder keeps its date and is
    // reported as needing no update.
    IniFile(record).WriteString("Insurance", "SourceFileDateTime", QString());
    Run(false, m_app->DataRoot());
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("No update necessary for the Lienholder table."));
    EXPECT_TRUE(log.contains("Installed new Insurance table containing 2 rows."));
    EXPECT_EQ(ReadFile(Settings()), described);
}

// A list shipped with the program loads as a fetched one would, and stays where it lies:
// nothing is recorded or put aside. A file that is no text list loads nothing.
TEST_F(ReferenceUpdateTest, AShippedListLoadsAsAFetchedOneAndStaysWhereItLies)
{
    const QByteArray described = ReadFile(Settings());
    TKelbDataUpdater updater(ProgramFolder());
    Configure(updater);
    // LoadFile takes the type and a path of the caller's choice, so the file may lie outside the
    // program folder, as it does here.
    EXPECT_TRUE(updater.LoadFile("Lienholder", Server() + "MALien.txt"));
    EXPECT_TRUE(updater.LoadFile("Insurance", Server() + "MAInsu.txt"));
    EXPECT_EQ(Liens(), (QStringList{"L0000101/HARBOR POINT CREDIT UNION/C/Z", "L0000102/MERRIMACK VALLEY FINANCE/I/",
                                    "U0000001/MY OWN LENDER/U/"}));
    EXPECT_EQ(Insurers(), (QStringList{"101/NORTH SHORE MUTUAL", "102/BAY STATE CASUALTY", "900/KEPT"}));
    // The listing shows that neither file was renamed to .old, as a run does with the files it has
    // fetched.
    EXPECT_EQ(QDir(Server()).entryList(QDir::Files), (QStringList{"MAInsu.txt", "MALien.txt"}));
    EXPECT_EQ(ReadFile(Settings()), described);

    // The length is passed because the text holds a NUL, at which the array would otherwise end,
    // leaving a plain line with 103.
    WriteFile(Server() + "Broken.txt", QByteArray("INSURERS\r\n103\0\x01\x02BINARY\r\n", 22));
    EXPECT_FALSE(updater.LoadFile("Insurance", Server() + "Broken.txt"));
    // A file that does not exist is answered with false, like one that is not text, and no
    // exception reaches the caller.
    EXPECT_FALSE(updater.LoadFile("Insurance", Server() + "Missing.txt"));
    EXPECT_EQ(Insurers(), (QStringList{"101/NORTH SHORE MUTUAL", "102/BAY STATE CASUALTY", "900/KEPT"}));
}
