// A whole overnight run of the billing station, launched by the main window's launcher
// on a data root with a day's work: every step in its order in the job log and each
// step's mark on the data root (the day's bundle and plate report files, a company's
// accounting date posted into its QJV dealer-management system), a registration on
// hold, the backup that fails and the steps that end the run.

#include "AccountingFixtures.h"
#include "AccountingModule.h"
#include "BackupArchive.h"
#include "BackupJob.h"
#include "BackupRows.h"
#include "GuiTestBase.h"
#include "ProgramWiring.h"
#include "QStringPrinter.h"
#include "QjvDmsSimulator.h"
#include "TPelloxMain.h"
#include "components/TLauncher.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "services/IAccountingServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

// The words of every page of a saved report file, joined by blanks.
QString ReportText(const QString& file)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(file);
    if (!document)
        return {};
    QStringList words;
    for (int i = 0; i < document->numPages(); ++i)
        if (const std::unique_ptr<Poppler::Page> page = document->page(i))
            for (const std::unique_ptr<Poppler::TextBox>& box : page->textList())
                words << box->text();
    return words.join(QLatin1Char(' '));
}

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
        AccountingServices().SetCompanyIdText(QString());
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
        ASSERT_TRUE(LoggedOn());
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
    // A new issue with a plate, not yet on a bundle report.
    void AddRegistration(const QString& control, const QString& status, const QString& procDate)
    {
        m_data->Execute("INSERT INTO MAREGT (CompanyId, Control, Status, ProcDate, BundleDate, TransType, PlateNo, "
                        "PlateType) VALUES (1, ?, ?, ?, ?, 'NA', ?, 'PAN')",
                        {control, status, procDate, QStringLiteral("1899-12-30"), control.left(3) + "1AB"});
    }
    // Company 2 posts into a QJV system at night; the host knows its registrations of the
    // process date. Company 1 has no accounting interface.
    void EnableCompany2Accounting()
    {
        m_dmsPort = m_dms.Start();
        ASSERT_NE(m_dmsPort, 0);
        ConfigIniFile()->WriteValue("AcctIntrfcType2", "QJV", vkText, "Defaults");
        AccountingServices().SetCompanyIdText("2");
        accounting::TdmdAI& module = accounting::WorkCompanyModule();
        module.OpenTables();
        EnableQjvSettings(module, m_dmsPort);
        m_company2 = module.Database();
        AccountingServices().SetCompanyIdText(QString());
        InstallCompletedRegistrations("KELB0002", "20240131");
    }
    // Company 2's posting status rows: day, status.
    QStringList PostingStatus()
    {
        QStringList rows;
        QSqlQuery& read = m_company2->Prepare(
            "SELECT VoucherSeqDate, Status FROM \"AIPostStatus\" ORDER BY VoucherSeqDate");
        m_company2->Run(read, {}, "AIPostStatus");
        while (read.next())
            rows << read.value(0).toString() + " " + read.value(1).toString();
        read.finish();
        return rows;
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
    std::shared_ptr<db::Database> m_company2;
    QjvDmsSimulator m_dms;
    quint16 m_dmsPort = 0;
    int m_terminations = 0;
};

TEST_F(OvernightRunTest, AWholeNightRunsEveryStepInOrderAndLeavesItsMarks)
{
    Start();
    EnableCompany2Accounting();
    // A posting status row older than the accounting purge days (30).
    m_company2->Execute("INSERT INTO \"AIPostStatus\" (VoucherSeqDate, Reference, SourceCo, VoucherDate, "
                        "TransactionDate, DebitAmount, Status) VALUES ('20231201', 'JE0001', 'C1', '12/01/2023', "
                        "'12/01/2023', '10.00', 'Posted to G/L')");

    RunTheNight();

    const QDir krf(KELBApplication->KrfFolder());
    const QString bundleFile = krf.filePath("B240131A.KRF");
    const QString plateFile = krf.filePath("I240131A.KRF");
    ExpectInOrder(JobLog(), {"PELLOX Overnight Process Begin: ",
                             "Report File: " + KELBApplication->LogsFolder() + "ON240201.LOG",
                             "Purge Inquiry Begin: ", "Purge Inquiry End:   ",
                             "Backup Begin: ", "Compressing files to backup file: ",
                             "Backup File not copied to A:\\PELLOX: Disk does not exist", "Backup End:   ",
                             "Table Maintenance Begin: ", "Table Maintenance End:   ",
                             "Inventory Table Resynchronization Begin: ", "Inventory Table Resynchronization End:   ",
                             "Bundle Report Begin: ", "Regt Report Name:  " + bundleFile,
                             "Plate Report Name:  " + plateFile, "Bundle Report End:   ",
                             "Purge Old Data Begin: ", "Purge Old Data End:   ",
                             "Purging accounting transactions (> 30 days) from ",
                             "Accounting Interface Begin: ", "Accounting Interface End:   ",
                             "PELLOX Overnight Process End:   ",
                             "Lien Holder and Insurance Update Begin: ",
                             "Installed new Lienholder table containing 4 rows.",
                             "Installed new Insurance table containing 4 rows.",
                             "Lien Holder and Insurance Update End:   "});
    // The day's reports, dated with the process date, hold the registrations no bundle
    // held; those now carry that date as their bundle date.
    EXPECT_EQ(krf.entryList(QDir::Files), (QStringList{"B240131A.KRF", "I240131A.KRF"}));
    const QString bundle = ReportText(bundleFile);
    for (const char* expected : {"TRANSACTION REPORT FOR 01/31/2024", "NORTH SHORE MOTORS", "NEW00001", "OLD00001"})
        EXPECT_TRUE(bundle.contains(expected)) << expected << "\n" << bundle.toStdString();
    const QString plates = ReportText(plateFile);
    for (const char* expected : {"PLATE REPORT", "TRANSACTION DATE : 01/31/24", "NEW00001 PAN NEW1AB"})
        EXPECT_TRUE(plates.contains(expected)) << expected << "\n" << plates.toStdString();
    EXPECT_EQ(QueryRowsOf("SELECT BundleDate FROM MAREGT WHERE Control = 'NEW00001'"), QStringList{"01/31/2024"});
    // Company 2's entries of the process date are posted into its DMS and its old status
    // row is gone; the accounting works on the selected company again.
    EXPECT_EQ(m_dms.Received(), (QList<QByteArray>{"ValidUser", "StartWIP", "TransWIP"}));
    EXPECT_EQ(PostingStatus(), QStringList{"20240131 Posted to G/L"});
    EXPECT_EQ(JobLog().filter("Accounting Interface Begin: ").size(), 1) << "company 1 has no interface";
    EXPECT_EQ(AccountingServices().CompanyIdText(), QString());
    // Each other step's mark: the archive of the process date, the old registration and
    // the old log gone, the reference tables loaded.
    EXPECT_TRUE(QFile::exists(KELBApplication->DataFolder() + "BACKUP/20240131.ZIP"));
    EXPECT_EQ(Controls(), QStringList{"NEW00001"});
    EXPECT_FALSE(QFile::exists(KELBApplication->LogsFolder() + "OLD.LOG"));
    EXPECT_EQ(QueryRowsOf("SELECT LienCode FROM MALIENHD WHERE LienCode LIKE '_001%' ORDER BY LienCode"),
              (QStringList{"C00101", "C00104", "I00102", "I00103"}));
    EXPECT_EQ(QueryRowsOf("SELECT InsName FROM MAINSURE WHERE InsNumber = '103'"), QStringList{"CAPE ANN INSURANCE"});
    // The run is over: the next process date is the day it ended, the launcher armed for
    // its end, the maintenance file gone, the window usable, nothing asked.
    EXPECT_EQ(Global->GetOverNightProcDate(), "20240201");
    EXPECT_EQ(Window().LauncherComponent()->GetLaunchDateTime(), QDateTime(QDate(2024, 2, 1), QTime(23, 59, 59, 999)));
    EXPECT_FALSE(QFile::exists(KELBApplication->TempFolder() + "PELLOXMaint.ccf"));
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_EQ(m_terminations, 0);
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->LastText().toStdString();

    // The night's archive restores: every backup table then holds what the archive holds,
    // the registration purged after the backup among them.
    const QString archive = KELBApplication->DataFolder() + "BACKUP/20240131.ZIP";
    const TableRows archived = BackupTableRowsOfArchive(archive, DataRoot() + "rows");
    ASSERT_TRUE(archived.contains("Maregt"));
    RestoreOptions options;
    options.KeyFingerprint = InstallationKeyFingerprint();
    EXPECT_EQ(RestoreBackupArchive(KELBApplication->DataFolder(), KELBApplication->TempFolder(), archive, {}, options), 0);
    EXPECT_EQ(BackupTableRowsOf(KELBApplication->DataFolder() + "tables.sqlite"), archived);
    EXPECT_EQ(Controls(), (QStringList{"NEW00001", "OLD00001"}));
}

TEST_F(OvernightRunTest, ARegistrationOnHoldLeavesTheBundleForANightWithoutOne)
{
    Start();
    AddRegistration("HOLD0001", "H", "2024-01-31");

    RunTheNight();

    ExpectInOrder(JobLog(), {"Inventory Table Resynchronization End:   ", "No Bundle Report: ",
                             "Registration on Hold: HOLD0001", "Purge Old Data Begin: "});
    EXPECT_TRUE(QDir(KELBApplication->KrfFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QueryRowsOf("SELECT BundleDate FROM MAREGT WHERE Control = 'NEW00001'"), QStringList{"12/30/1899"});
    EXPECT_EQ(m_terminations, 0);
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
                        "Bundle Report Begin: ", "Regt Report Name:  ", "Plate Report Name:  ",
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

// A file stands where a step must make a folder or write into one.
struct BlockedStep {
    const char* blocked; // a folder of the DATA folder, or "KRF"
    const char* task;
    const char* notRun; // the next step's first log line
};

void PrintTo(const BlockedStep& step, std::ostream* out)
{
    *out << step.blocked;
}

class OvernightFailedStepTest : public OvernightRunTest, public testing::WithParamInterface<BlockedStep> {};

TEST_P(OvernightFailedStepTest, AFailedStepEndsTheRunKeepsTheProcessDateAndEndsTheProgram)
{
    const BlockedStep& step = GetParam();
    Start();
    const bool reports = QLatin1String(step.blocked) == QLatin1String("KRF");
    const QString blocked = reports ? QDir(KELBApplication->KrfFolder()).absolutePath()
                                    : KELBApplication->DataFolder() + step.blocked;
    QDir(blocked).removeRecursively();
    WriteFile(blocked, "not a folder");

    RunTheNight();

    const QString text = reports ? "Unable to write the report file " + QDir::toNativeSeparators(blocked + "/B240131A.KRF")
                                 : "Error Creating Directory: " + blocked + "\n(the folder could not be made)";
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Overnight processing failed in ") + step.task + ":\r" + text
                                         + ".\rPlease contact technical support.");
    const QStringList log = JobLog();
    ExpectInOrder(log, {QStringLiteral("PELLOX Overnight Process Begin: "), text.section('\n', 0, 0)});
    EXPECT_FALSE(log.join('\n').contains(step.notRun));
    // Later steps did not run, no registration got a bundle date, the process date stays,
    // the program is told to end.
    EXPECT_EQ(Controls(), (QStringList{"NEW00001", "OLD00001"}));
    EXPECT_EQ(QueryRowsOf("SELECT DISTINCT BundleDate FROM MAREGT"), QStringList{"12/30/1899"});
    EXPECT_EQ(Global->GetOverNightProcDate(), "20240131");
    EXPECT_EQ(m_terminations, 1);
    EXPECT_FALSE(QFile::exists(KELBApplication->TempFolder() + "PELLOXMaint.ccf"));
}

INSTANTIATE_TEST_SUITE_P(Steps, OvernightFailedStepTest,
                         testing::Values(BlockedStep{"BACKUP", "Database Backup", "Table Maintenance Begin: "},
                                         BlockedStep{"KRF", "Creating Bundle Report", "Purge Old Data Begin: "}),
                         [](const testing::TestParamInfo<BlockedStep>& info) {
                             return std::string(info.param.blocked);
                         });
