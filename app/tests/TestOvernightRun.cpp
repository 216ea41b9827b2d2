// A whole overnight run of the billing station, launched by the main window's launcher
// on a data root with a day's work: every step in its order in the job log and each
// step's mark on the data root, the backup that fails, and the companies' accounting.

#include "GuiTestBase.h"
#include "OvernightServices.h"
#include "ProgramWiring.h"
#include "QStringPrinter.h"
#include "TPelloxMain.h"
#include "components/TLauncher.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "services/IAccountingServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QDir>
#include <QFile>

namespace {

// Company 2's interface is on; every call is noted.
class CompanyAccounting final : public IAccountingServices, public IOvernightAccounting {
public:
    void CreateGenAITables() override {}
    QString CompanyIdText() const override { return m_company; }
    void SetCompanyIdText(const QString& companyId) override { m_company = companyId; }
    void OpenTables() override { calls.append("open " + m_company); }
    void CloseTables() override { calls.append("close " + m_company); }
    bool IsInterfaceEnabled() override { return m_company == "2"; }
    QString GetRejectedKeys() override { return {}; }
    void PurgePostStatus(TLog&) override { calls.append("purge " + m_company); }
    bool IsOvernightPosting() override { return true; }
    void PostAccountingDate(const QString& mdyDate, TLog&) override { calls.append("post " + m_company + " " + mdyDate); }

    QStringList calls;

private:
    QString m_company;
};

} // namespace

class OvernightRunTest : public GuiTestBase {
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 1, 31), QTime(22, 0)));
        // The maker's file server with the demo's reference files, and the shipped
        // description of them beside the program.
        WriteFile(ProgramFolder() + "WIRREL32/hostsim.ini", kUsers + "\n[FileServer]\nFolder=hostfiles\n");
        QDir().mkpath(ProgramFolder() + "WIRREL32/hostfiles");
        for (const char* file : {"MALien.txt", "MAInsu.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_DEMO_HOSTFILES "/") + file,
                                    ProgramFolder() + "WIRREL32/hostfiles/" + file));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZARN_BIN_DIR") + "/KELBFiles.ini", ProgramFolder() + "KELBFiles.ini"));
        QFile::setPermissions(ProgramFolder() + "KELBFiles.ini", QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        InstallOvernightAccounting(nullptr);
        GuiTestBase::TearDown();
    }

    // The program wired as it runs, two companies, the clerk logged on to the first.
    void Start()
    {
        WireSubsystems();
        TPelloxMain& window = CreateMainWindow();
        window.TerminateApplication = [this] { ++m_terminations; };
        AddCompany(1, "NORTH SHORE MOTORS", "KELB0001");
        ActivateLoggingOn();
        ASSERT_TRUE(LoggedOn);
        AddCompany(2, "CAPE ANN AUTO", "KELB0002");
        m_data = db::Database::ForFolder(KELBApplication->DataFolder());
        Global->SetPurgeRegistrations(30);
        Global->SetPurgeLogs(10);
        // The day's work: an old completed registration, one completed today, one on
        // hold; an old log file.
        AddRegistration("OLD00001", "Z", "2023-06-01");
        AddRegistration("NEW00001", "Z", "2024-01-31");
        WriteFile(KELBApplication->LogsFolder() + "OLD.LOG", "old");
        QFile old(KELBApplication->LogsFolder() + "OLD.LOG");
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2023, 12, 1), QTime(9, 0)), QFileDevice::FileModificationTime));
        m_prompts->Clear();
    }
    void AddRegistration(const QString& control, const QString& status, const QString& procDate)
    {
        m_data->Execute("INSERT INTO MAREGT (CompanyId, Control, Status, ProcDate, BundleDate) VALUES (1, ?, ?, ?, ?)",
                        {control, status, procDate, QStringLiteral("1899-12-30")});
    }
    // The launcher reaches the end of the process date.
    void RunTheNight()
    {
        TLauncher* launcher = Window().LauncherComponent();
        Clock::SetFixed(QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0, 200)));
        launcher->Tick();
        ASSERT_TRUE(WaitUntil([&] { return Window().isEnabled() && !Window().OvernightPending(); }));
    }
    QStringList JobLog()
    {
        QStringList lines = QString::fromUtf8(ReadFile(KELBApplication->LogsFolder() + "ON240201.LOG")).split('\n');
        for (QString& line : lines)
            line = line.trimmed();
        return lines;
    }
    // The lines starting with the texts, in this order.
    static void ExpectInOrder(const QStringList& log, const QStringList& starts)
    {
        qsizetype at = 0;
        for (const QString& start : starts) {
            while (at < log.size() && !log[at].startsWith(start))
                ++at;
            ASSERT_LT(at, log.size()) << "missing or out of order: " << start.toStdString() << "\n"
                                      << log.join('\n').toStdString();
        }
    }
    QStringList Controls() { return QueryRowsOf("SELECT Control FROM MAREGT ORDER BY Control"); }
    QStringList QueryRowsOf(const QString& sql)
    {
        QStringList rows;
        db::Query query(m_data, sql);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            rows.append(query.FieldAt(0)->AsString());
        query.Close();
        return rows;
    }

    std::shared_ptr<db::Database> m_data;
    int m_terminations = 0;
};

TEST_F(OvernightRunTest, AWholeNightRunsEveryStepInOrderAndLeavesItsMarks)
{
    Start();
    AddRegistration("HOLD0001", "H", "2024-01-31");

    RunTheNight();

    ExpectInOrder(JobLog(), {"PELLOX Overnight Process Begin: ",
                             "Report File: " + KELBApplication->LogsFolder() + "ON240201.LOG",
                             "Purge Inquiry Begin: ", "Purge Inquiry End:   ",
                             "Backup Begin: ", "Compressing files to backup file: ",
                             "Backup File not copied to A:\\PELLOX: Disk does not exist", "Backup End:   ",
                             "Table Maintenance Begin: ", "Table Maintenance End:   ",
                             "Inventory Table Resynchronization Begin: ", "Inventory Table Resynchronization End:   ",
                             "No Bundle Report: ", "Registration on Hold: HOLD0001",
                             "Purge Old Data Begin: ", "Purge Old Data End:   ",
                             "PELLOX Overnight Process End:   ",
                             "Lien Holder and Insurance Update Begin: ",
                             "Installed new Lienholder table containing 4 rows.",
                             "Installed new Insurance table containing 4 rows.",
                             "Lien Holder and Insurance Update End:   "});
    // Each step's mark: the archive of the process date, the old registration and the
    // old log gone, the reference tables loaded, no bundle date set while one is held.
    EXPECT_TRUE(QFile::exists(KELBApplication->DataFolder() + "BACKUP/20240131.ZIP"));
    EXPECT_EQ(Controls(), (QStringList{"HOLD0001", "NEW00001"}));
    EXPECT_FALSE(QFile::exists(KELBApplication->LogsFolder() + "OLD.LOG"));
    EXPECT_EQ(QueryRowsOf("SELECT LienCode FROM MALIENHD WHERE LienCode LIKE 'L00001%' ORDER BY LienCode"),
              (QStringList{"L0000101", "L0000102", "L0000103", "L0000104"}));
    EXPECT_EQ(QueryRowsOf("SELECT InsName FROM MAINSURE WHERE InsNumber = '103'"), QStringList{"CAPE ANN INSURANCE"});
    EXPECT_EQ(QueryRowsOf("SELECT BundleDate FROM MAREGT WHERE Control = 'NEW00001'"), QStringList{"12/30/1899"});
    // The run is over: the next process date is the day it ended, the launcher armed for
    // its end, the maintenance file gone, the window usable, nothing asked.
    EXPECT_EQ(Global->GetOverNightProcDate(), "20240201");
    EXPECT_EQ(Window().LauncherComponent()->GetLaunchDateTime(), QDateTime(QDate(2024, 2, 1), QTime(23, 59, 59, 999)));
    EXPECT_FALSE(QFile::exists(KELBApplication->TempFolder() + "PELLOXMaint.ccf"));
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_EQ(m_terminations, 0);
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->LastText().toStdString();
}

TEST_F(OvernightRunTest, ABackupThatFailsLeavesTheRepairAndPurgesOutAndIsReported)
{
    Start();
    // A folder where the archive must go: the archive cannot be written.
    QDir().mkpath(KELBApplication->DataFolder() + "BACKUP/20240131.ZIP/inside");

    RunTheNight();

    const QStringList log = JobLog();
    ExpectInOrder(log, {"Backup Begin: ", "Backup failed: ", "Backup End:   ",
                        "Table Maintenance not performed: the backup failed.",
                        "Inventory Table Resynchronization End:   ",
                        "Bundle Report Begin: ", "Bundle and plate reports are not available on this station",
                        "Bundle Report End:   ",
                        "Purge Old Data not performed: the backup failed.",
                        "PELLOX Overnight Process End:   ",
                        "Overnight processing finished without a backup: "});
    EXPECT_EQ(Controls(), (QStringList{"NEW00001", "OLD00001"}));
    EXPECT_TRUE(QFile::exists(KELBApplication->LogsFolder() + "OLD.LOG"));
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_TRUE(m_prompts->LastText().startsWith("Overnight processing finished, but the database backup failed:\r"));
    // Not a failed run: the process date moves on and the program goes on.
    EXPECT_EQ(Global->GetOverNightProcDate(), "20240201");
    EXPECT_EQ(m_terminations, 0);
    EXPECT_TRUE(Window().isEnabled());
}

TEST_F(OvernightRunTest, EachCompanyPostsWhenItsInterfaceIsOnAndTheSelectedCompanyComesBack)
{
    CompanyAccounting accounting;
    Start();
    InstallAccountingServices(&accounting);
    InstallOvernightAccounting(&accounting);
    accounting.SetCompanyIdText("1");
    accounting.calls.clear();

    RunTheNight();

    EXPECT_EQ(accounting.calls, (QStringList{"close 1", "open 1", "close 1", "open 2", "purge 2",
                                             "post 2 01/31/2024", "close 2"}));
    EXPECT_EQ(accounting.CompanyIdText(), "1");
    ExpectInOrder(JobLog(), {"Purge Old Data End:   ", "Accounting Interface Begin: ", "Accounting Interface End:   ",
                             "PELLOX Overnight Process End:   "});
    InstallAccountingServices(nullptr);
}

TEST_F(OvernightRunTest, AFailedStepEndsTheRunKeepsTheProcessDateAndEndsTheProgram)
{
    Start();
    // A file where the backup folder must be made.
    WriteFile(KELBApplication->DataFolder() + "BACKUP", "not a folder");

    RunTheNight();

    const QString folder = KELBApplication->DataFolder() + "BACKUP";
    const QString text = "Error Creating Directory: " + folder + "\n(the folder could not be made)";
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_EQ(m_prompts->LastText(),
              "Overnight processing failed in Database Backup:\r" + text + ".\rPlease contact technical support.");
    const QStringList log = JobLog();
    ExpectInOrder(log, {"Backup Begin: ", "Creating Directory: " + folder, "Error Creating Directory: "});
    EXPECT_FALSE(log.join('\n').contains("Table Maintenance Begin: "));
    // Later steps did not run, the process date stays, the program is told to end.
    EXPECT_EQ(Controls(), (QStringList{"NEW00001", "OLD00001"}));
    EXPECT_EQ(Global->GetOverNightProcDate(), "20240131");
    EXPECT_EQ(m_terminations, 1);
    EXPECT_FALSE(QFile::exists(KELBApplication->TempFolder() + "PELLOXMaint.ccf"));
}
