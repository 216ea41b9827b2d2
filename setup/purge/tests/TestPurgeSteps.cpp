// The purge at a given reference date removes exactly the rows and files older than
// their retention, and nothing else.

#include "DataRootTest.h"
#include "PurgeSteps.h"
#include "TestTables.h"
#include "db/Database.h"
#include "env/TLog.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

// The same day as the Clock is fixed to in SetUp. Steps that take a reference date get it as this
// text, while the order step and RunPurge go by the clock, so the two must change together.
const QString kReference = QStringLiteral("20240630");

} // namespace

// Gives each test a data root with two companies, company 1 active, the date fixed at June 30,
// 2024 and an open log to hand to the steps. Tests add their own rows and files, run a step and
// compare what is left.
class PurgeTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 6, 30), QTime(10, 0)));
        m_app = &Context().CreateEnvironment(ProgramFolder());
        Context().CreateSettings();
        m_data = db::Database::ForFolder(m_app->DataFolder());
        // COMMREGT, KelbInquiry and the inventory and order tables are left out on purpose. Some
        // tests create the ones they need, and others rely on their absence to check the log line
        // for a missing table.
        CreateLayoutTables(*m_data, {"MACOMPNY", "MAREGT", "MAREGMSG", "MAREGCRT", "MAIMPEXP", "COMMHDR", "COMM"});
        // The codes are the first folder level under the image folder, so the tests write the
        // images of company 1 below KC000001.
        ExecSql(m_data, QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode) VALUES (1, 'KC000001'), (2, 'KC000002')"));
        ActiveCompanyId() = 1;
        m_log = std::make_unique<TLog>();
        ASSERT_TRUE(m_log->Open(m_app->LogsFolder() + QStringLiteral("test.LOG")));
    }
    void TearDown() override
    {
        // The log and the database are let go before the base class tears down, as both work on
        // files below the test's folders. The active company and the clock are then set back, so
        // no later test starts with company 1 or on the fixed date.
        m_log.reset();
        m_data.reset();
        ActiveCompanyId() = 0;
        Clock::Reset();
        DataRootTest::TearDown();
    }

    QStringList Rows(const QString& sql) { return QueryRows(m_data, sql); }
    QString LogText()
    {
        // Closed before reading so that all lines are in the file. A step run afterwards would
        // find the log closed, so call this after the last step of the test.
        m_log->Close();
        return QString::fromUtf8(ReadFile(m_app->LogsFolder() + QStringLiteral("test.LOG")));
    }
    // Writes the registration with one message and one certificate row under the same company and
    // control number, so a test can see whether the dependent rows go along. A null QVariant
    // stores a NULL processing date.
    void AddRegistration(int company, const QString& control, const QString& status, const QVariant& procDate)
    {
        ExecSql(m_data, QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, Status, ProcDate) VALUES (?, ?, ?, ?)"),
                {company, control, status, procDate});
        ExecSql(m_data, QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (?, ?, 'm')"), {company, control});
        ExecSql(m_data, QStringLiteral("INSERT INTO MAREGCRT (CompanyId, Control) VALUES (?, ?)"), {company, control});
    }
    // The columns of the inventory tables the range purge reads.
    void CreateInventoryTables()
    {
        ExecSql(m_data, QStringLiteral("CREATE TABLE MAIMST (IvMasterID INTEGER, IvCompanyID INTEGER, IvSerialBeg TEXT, "
                                       "IvSerialEnd TEXT, IvCount INTEGER, IvAvailable INTEGER, IvModDate TEXT)"));
        ExecSql(m_data, QStringLiteral("CREATE TABLE MAILOCMST (IvLocMasterID INTEGER, IvMasterID INTEGER)"));
        ExecSql(m_data, QStringLiteral("CREATE TABLE MAIDET (IvDetailID INTEGER, IvMasterID INTEGER, IvStat TEXT, "
                                       "IvControlID TEXT)"));
        // History rows carry only the detail id, not the range id. They can be tied to a range
        // only through its MAIDET rows, so a purge has to deal with them while those rows still
        // exist.
        ExecSql(m_data, QStringLiteral("CREATE TABLE MAIHST (IvHistoryID INTEGER, IvDetailID INTEGER)"));
    }
    // Ages count back from the fixed June 30, not from the real date: 90 days gives noon on April
    // 1, 2024. The time is set last because writing the file would renew it. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void WriteAged(const QString& path, int daysOld)
    {
        WriteFile(path, "x");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 6, 30).addDays(-daysOld), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    }

    TKELBApplication* m_app = nullptr;
    std::shared_ptr<db::Database> m_data;
    std::unique_ptr<TLog> m_log;
};

TEST_F(PurgeTest, RegistrationsAndTheirImagesGoByTheirOwnCutOff)
{
    // Cut-off 04/01/2024 for 90 days.
    AddRegistration(1, "OLD00001", "Z", "2024-03-31");  // before the cut-off: gone
    AddRegistration(1, "CUT00001", "Z", "2024-04-01");  // on the cut-off: kept, images gone
    AddRegistration(1, "NEW00001", "Z", "2024-06-29");  // yesterday: kept, images gone
    AddRegistration(1, "TODAY001", "Z", "2024-06-30");  // today: kept with images
    AddRegistration(1, "PEND0001", "A", "2024-01-01");  // not complete: kept with images
    AddRegistration(1, "NODATE01", "Z", QVariant());    // no date: kept
    AddRegistration(2, "OTHER001", "Z", "2024-01-01");  // another company: kept
    const QString images = m_app->ImageFolder();
    for (const char* control : {"OLD00001", "CUT00001", "NEW00001", "TODAY001", "PEND0001"}) {
        WriteFile(images + QStringLiteral("KC000001/%1/IMG_A.TIF").arg(QLatin1String(control)), "tif");
        WriteFile(images + QStringLiteral("KC000001/%1/IMG_B.TIF").arg(QLatin1String(control)), "tif");
    }
    WriteFile(images + QStringLiteral("KC000002/OTHER001/IMG_A.TIF"), "tif");

    // With 1 day the cut-off is June 29 and that day is included, so the folders of OLD00001,
    // CUT00001 and NEW00001 go: three folders of two files make 6. This step has to come before
    // the registration purge, because it finds the folders through the registration rows; run
    // second, it would miss OLD00001 and count 4.
    EXPECT_EQ(PurgeCompletedImages(1, kReference, m_log.get()), 6);
    EXPECT_EQ(PurgeRegistrations(90, kReference, m_log.get()), 1);

    EXPECT_EQ(Rows("SELECT Control FROM MAREGT ORDER BY Control"),
              (QStringList {"CUT00001", "NEW00001", "NODATE01", "OTHER001", "PEND0001", "TODAY001"}));
    // Comparing with the registrations that are left catches both faults at once: dependent rows
    // left behind and dependent rows deleted for a registration that stays.
    EXPECT_EQ(Rows("SELECT Control FROM MAREGMSG ORDER BY Control"), Rows("SELECT Control FROM MAREGT ORDER BY Control"));
    EXPECT_EQ(Rows("SELECT Control FROM MAREGCRT ORDER BY Control"), Rows("SELECT Control FROM MAREGT ORDER BY Control"));
    // The folders themselves must be gone too, not just emptied. OLD00001, CUT00001 and NEW00001
    // would still be listed if only their files had been removed.
    EXPECT_EQ(QDir(images + QStringLiteral("KC000001")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList {"PEND0001", "TODAY001"}));
    EXPECT_TRUE(QFileInfo::exists(images + QStringLiteral("KC000002/OTHER001/IMG_A.TIF")));
    const QString log = LogText();
    EXPECT_TRUE(log.contains("Purging Completed Images and PDFs (>1 days) from "));
    // The log text is matched letter for letter, so a change of its wording or padding in the step
    // needs the same change here. The number is the count of files returned above.
    EXPECT_TRUE(log.contains("PDF and Docement associated registration deleted:     6"));
    EXPECT_TRUE(log.contains("Purging Completed Registration Records (>90 days) from "));
    EXPECT_TRUE(log.contains("Registration records deleted:     1"));
}

TEST_F(PurgeTest, TheImageFolderOfARegistrationStaysInsideTheImageFolder)
{
    const QString images = m_app->ImageFolder();
    struct Case {
        const char* code;
        const char* control;
        bool accepted;
    };
    // An empty or "." control would name the company's whole folder and ".." the image folder
    // above it, so purging one registration would take the images of many. Either kind of slash is
    // refused, since it could add further levels to the path.
    const Case cases[] = {
        {"KC000001", "C0000001", true}, {"KC000001", "..", false},    {"KC000001", "../x", false},
        {"KC000001", "a/b", false},     {"KC000001", "a\\b", false},  {"", "C0000001", false},
        {"..", "C0000001", false},      {"KC000001", "", false},      {"KC000001", ".", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!RegistrationImageFolder(images, QLatin1String(c.code), QLatin1String(c.control)).isEmpty(), c.accepted)
            << c.code << " " << c.control;

    // A completed registration whose folder is a link to somewhere else.
    const QString outside = m_dir->path() + QStringLiteral("/outside");
    WriteFile(outside + QStringLiteral("/keep.txt"), "keep");
    QDir().mkpath(images + QStringLiteral("KC000001"));
    ASSERT_TRUE(QFile::link(outside, images + QStringLiteral("KC000001/LINK0001")));
    // LINK0001 is an acceptable name, so the check on the two parts lets it through and the step
    // has to notice the link itself. The next registration covers the other way out, a control
    // number that climbs up the tree.
    AddRegistration(1, "LINK0001", "Z", "2024-01-01");
    AddRegistration(1, "../../..", "Z", "2024-01-01");
    // Both registrations are complete and far older than the cut-off, so their age would let them
    // be purged. The count of 0 and the surviving keep.txt show that neither path was followed.
    EXPECT_EQ(PurgeCompletedImages(1, kReference, m_log.get()), 0);
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

TEST_F(PurgeTest, ImportsGoByStatusDateWhateverTheirStatus)
{
    // Cut-off 06/23/2024 for 7 days.
    ExecSql(m_data, QStringLiteral("INSERT INTO MAIMPEXP (Control, DlrNo, Status, StatDate) VALUES "
                                   "('I1', 'D', '0', '2024-06-22'), ('I2', 'D', '', '2024-06-22'), "
                                   "('I3', 'D', '0', '2024-06-23'), ('I4', 'D', '', NULL)"));
    // I1 and I2 lie one day before the cut-off and go, one with status 0 and one with an empty
    // status. I3 lies on the cut-off and stays, and so does I4, which has no date to compare.
    EXPECT_EQ(PurgeImports(7, kReference, m_log.get()), 2);
    EXPECT_EQ(Rows("SELECT Control FROM MAIMPEXP ORDER BY Control"), (QStringList {"I3", "I4"}));
    EXPECT_TRUE(LogText().contains("Registration import records deleted:     2"));
}

TEST_F(PurgeTest, OnlyThisStationsCommunicationRowsAreCleared)
{
    const QString mine = m_app->MachineCode();
    // Both stations have rows for the same company, so only the machine code can tell them apart.
    ExecSql(m_data, QStringLiteral("INSERT INTO COMMHDR (CompanyId, MachineCode, StateCode) VALUES (1, ?, 'MA'), (1, 'OTHER001', 'MA')"),
            {mine});
    ExecSql(m_data, QStringLiteral("INSERT INTO COMM (RecordID, MachineCode, Control, InquiryID, Instance) VALUES "
                                   "(1, ?, 'C1', 'X', 1), (2, ?, 'C2', 'X', 1), (3, 'OTHER001', 'C3', 'X', 1)"),
            {mine, mine});
    PurgeCommRecords(m_log.get());
    EXPECT_EQ(Rows("SELECT MachineCode FROM COMMHDR"), QStringList {"OTHER001"});
    EXPECT_EQ(Rows("SELECT MachineCode FROM COMM"), QStringList {"OTHER001"});
    const QString log = LogText();
    EXPECT_TRUE(log.contains("Communication header records deleted:          1"));
    EXPECT_TRUE(log.contains("Communication records deleted:                 2"));
    // SetUp does not create COMMREGT, so this also shows that a missing table does not keep the
    // step from clearing the other two.
    EXPECT_TRUE(log.contains("Table COMMREGT does not exist; nothing purged from it."));
}

TEST_F(PurgeTest, InventoryRangesGoOnlyWhenEveryItemIsOutOfStock)
{
    CreateInventoryTables();
    // Cut-off 04/01/2024 for 90 days.
    ExecSql(m_data, QStringLiteral("INSERT INTO MAIMST VALUES "
                                   "(1, 1, '100AA', '100AB', 2, 0, '2024-03-01'),"  // all issued: gone
                                   "(2, 1, '200AA', '200AB', 2, 0, '2024-03-01'),"  // one available: stays
                                   "(3, 1, '300AA', '300AA', 1, 1, '2024-03-01'),"  // available count: stays
                                   "(4, 1, '400AA', '400AA', 1, 0, '2024-04-01'),"  // on the cut-off: stays
                                   "(5, 2, '500AA', '500AA', 1, 0, '2024-03-01'),"  // another company: stays
                                   "(6, 1, '600AA', '600AB', 2, 0, '2024-03-31')")); // damaged and stolen: gone
    // IvControlID is left NULL in all of these items, so no reservation plays a part in this test.
    ExecSql(m_data, QStringLiteral("INSERT INTO MAIDET (IvDetailID, IvMasterID, IvStat) VALUES (11, 1, 'I'), (12, 1, 'I'), (21, 2, 'I'), (22, 2, 'A'), "
                                   "(31, 3, 'I'), (41, 4, 'I'), (51, 5, 'I'), (61, 6, 'D'), (62, 6, 'S')"));
    ExecSql(m_data, QStringLiteral("INSERT INTO MAIHST VALUES (1, 11), (2, 11), (3, 12), (4, 21), (5, 61)"));
    ExecSql(m_data, QStringLiteral("INSERT INTO MAILOCMST VALUES (101, 1), (102, 2), (106, 6)"));

    // Ranges 1 and 6 go. Range 1 takes items 11 and 12 with history rows 1 to 3, and range 6 takes
    // items 61 and 62 with history row 5. History row 4 belongs to item 21 of range 2 and has to
    // stay.
    EXPECT_EQ(PurgeInventoryRanges(90, kReference, m_log.get()), 2);
    EXPECT_EQ(Rows("SELECT IvMasterID FROM MAIMST ORDER BY 1"), (QStringList {"2", "3", "4", "5"}));
    EXPECT_EQ(Rows("SELECT IvDetailID FROM MAIDET ORDER BY 1"), (QStringList {"21", "22", "31", "41", "51"}));
    EXPECT_EQ(Rows("SELECT IvHistoryID FROM MAIHST ORDER BY 1"), QStringList {"4"});
    EXPECT_EQ(Rows("SELECT IvLocMasterID FROM MAILOCMST ORDER BY 1"), QStringList {"102"});
    const QString log = LogText();
    // The serials are padded on the left to eight characters, which is why three spaces stand
    // before each five-character serial.
    EXPECT_TRUE(log.contains("Range    100AA -    100AB with 2 detail and 3 history items deleted."));
    EXPECT_TRUE(log.contains("Range    600AA -    600AB with 2 detail and 1 history items deleted."));
    EXPECT_TRUE(log.contains("Inventory ranges deleted:     2"));
}

// A range whose plates are all out of stock stays while one of them is reserved for a
// registration that is not completed yet.
TEST_F(PurgeTest, ARangeWithAPlateReservedForAPendingRegistrationStays)
{
    CreateInventoryTables();
    // Each case changes only the registration behind the reserved plate. The range is kept just
    // when the active company has a registration with that control number whose status is not Z;
    // an empty status counts as not completed.
    const struct {
        const char* name;
        int registrationCompany; // 0: no registration
        const char* status;
        bool rangeStays;
    } cases[] = {
        {"reserved for a registration being entered", 1, "A", true},
        {"reserved for a registration without a status", 1, "", true},
        {"reserved for a completed registration", 1, "Z", false},
        {"reserved for a control number no registration holds", 0, "", false},
        {"reserved for the control number of another company's registration", 2, "A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case inserts the same ids and control numbers again, so rows left from the case
        // before would change the counts and the outcome.
        for (const char* table : {"MAIMST", "MAILOCMST", "MAIDET", "MAIHST", "MAREGT", "MAREGMSG", "MAREGCRT"})
            ExecSql(m_data, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ExecSql(m_data, QStringLiteral("INSERT INTO MAIMST VALUES (1, 1, '100AA', '100AB', 2, 0, '2024-03-01')"));
        // Item 12, with status R, is the plate in question. Item 11 carries a control number that
        // no registration holds in any case, so it never keeps the range.
        ExecSql(m_data, QStringLiteral("INSERT INTO MAIDET VALUES (11, 1, 'I', 'C0000001'), (12, 1, 'R', 'C0000002')"));
        // Company 0 means that no row is added, which leaves the reservation pointing at nothing.
        // Company 2 adds the same control number for a company that is not active, and that must
        // not keep the range.
        if (c.registrationCompany)
            AddRegistration(c.registrationCompany, "C0000002", c.status, "2024-06-29");
        EXPECT_EQ(PurgeInventoryRanges(90, kReference, m_log.get()), c.rangeStays ? 0 : 1);
        // The purge takes a range as a whole: either the range and both items stay or all three
        // rows go, never just the plate that is not reserved.
        EXPECT_EQ(Rows("SELECT IvMasterID FROM MAIMST").size(), c.rangeStays ? 1 : 0);
        EXPECT_EQ(Rows("SELECT IvDetailID FROM MAIDET").size(), c.rangeStays ? 2 : 0);
    }
}

TEST_F(PurgeTest, ReceivedOrdersOlderThanTheLimitGoWithTheirLines)
{
    ExecSql(m_data, QStringLiteral("CREATE TABLE MAIOMST (CompanyId INTEGER, OrderID INTEGER, ReceiveDate TEXT, Status TEXT)"));
    ExecSql(m_data, QStringLiteral("CREATE TABLE MAIODTL (MasterId INTEGER, DetailId INTEGER, Status TEXT)"));
    // Today 06/30/2024, 90 days: limit 04/01/2024.
    ExecSql(m_data, QStringLiteral("INSERT INTO MAIOMST VALUES (1, 1, '2024-03-01', 'C'), (1, 2, '2024-03-02', 'C'), "
                                   "(2, 3, NULL, 'C'), (1, 4, '2024-03-01', 'O'), (1, 5, '2024-04-01', 'C')"));
    ExecSql(m_data, QStringLiteral("INSERT INTO MAIODTL VALUES (1, 1, 'C'), (1, 2, 'C'), (2, 3, 'C'), (4, 4, 'O'), (5, 5, 'C')"));
    EXPECT_EQ(PurgeInventoryOrders(90, m_log.get()), 3);
    EXPECT_EQ(Rows("SELECT OrderID FROM MAIOMST ORDER BY 1"), (QStringList {"4", "5"}));
    EXPECT_EQ(Rows("SELECT DetailId FROM MAIODTL ORDER BY 1"), (QStringList {"4", "5"}));
    // The two numbers are the orders and their lines. Both are 3 here, because each deleted order
    // has one line.
    EXPECT_TRUE(LogText().contains("Inventory order records deleted:     3(3)"));
}

TEST_F(PurgeTest, InquiriesGoWhenPrintedOrOldAndAMissingTableIsOnlyLogged)
{
    // The table does not exist yet. The step has to return 0 and log that, and the same call must
    // work once the table has been created below.
    EXPECT_EQ(PurgeInquiries(7, kReference, m_log.get()), 0);
    ExecSql(m_data, QStringLiteral("CREATE TABLE KelbInquiry (InquiryID TEXT, InqRecordPrinted TEXT, InqRecordCreateDate TEXT)"));
    // Rows a to d are one day old, so only the rule for printed inquiries can remove them. It
    // knows the spellings Yes, YES and yes, and d with yEs stays. For the age rule the cut-off is
    // June 23: e lies a day before it and goes, f lies on it and stays.
    ExecSql(m_data, QStringLiteral("INSERT INTO KelbInquiry VALUES ('a', 'Yes', '2024-06-29'), ('b', 'YES', '2024-06-29'), "
                                   "('c', 'yes', '2024-06-29'), ('d', 'yEs', '2024-06-29'), ('e', 'No', '2024-06-22'), "
                                   "('f', 'No', '2024-06-23')"));
    // Only e is counted in the result. The three printed inquiries appear in the log alone, which
    // therefore holds two lines of deleted records, one with 3 and one with 1.
    EXPECT_EQ(PurgeInquiries(7, kReference, m_log.get()), 1);
    EXPECT_EQ(Rows("SELECT InquiryID FROM KelbInquiry ORDER BY 1"), (QStringList {"d", "f"}));
    const QString log = LogText();
    EXPECT_TRUE(log.contains("Table KelbInquiry does not exist; nothing purged from it."));
    EXPECT_TRUE(log.contains("Inquiry records deleted:     3"));
    EXPECT_TRUE(log.contains("Purging Inquiry records (>7 days) from "));
    EXPECT_TRUE(log.contains("Inquiry records deleted:     1"));
}

TEST_F(PurgeTest, DatedFilesOlderThanTheirDaysGoAndSubfoldersStay)
{
    const QString backup = m_app->DataFolder() + QStringLiteral("BACKUP/");
    WriteAged(backup + QStringLiteral("20240401.ZIP"), 90);   // exactly N days: stays
    WriteAged(backup + QStringLiteral("20240331.ZIP"), 91);   // one day older: gone
    WriteAged(backup + QStringLiteral(".hidden"), 200);       // hidden: gone
    WriteAged(backup + QStringLiteral("readonly.ZIP"), 200);  // read-only: gone
    // Set only after WriteAged, which has to open the file for writing to change its time.
    QFile::setPermissions(backup + QStringLiteral("readonly.ZIP"), QFileDevice::ReadOwner);
    WriteAged(backup + QStringLiteral("old/20200101.ZIP"), 1000); // in a subfolder: stays
    PurgeDatedFiles(backup, kReference, 90, m_log.get(), QStringLiteral("Backup"));
    // The Hidden filter is needed here; without it a surviving .hidden would not be listed and the
    // check would pass all the same.
    EXPECT_EQ(QDir(backup).entryList(QDir::Files | QDir::Hidden), QStringList {"20240401.ZIP"});
    EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("old/20200101.ZIP")));
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Purging Backup Files (>90 days) from ") + backup));
    EXPECT_TRUE(log.contains("Files Deleted: 3"));
}

// RunPurge takes no arguments: it goes by the clock, the stored settings and the active company,
// and writes its own log, P240630.LOG, not the one opened in SetUp. The settings are untouched
// here, so the default days apply.
TEST_F(PurgeTest, TheMenuRunLogsEveryStepAndReportsItsCounts)
{
    AddRegistration(1, "OLD00001", "Z", "2024-01-01");
    AddRegistration(1, "OLD00002", "Z", "2024-01-02");
    WriteAged(m_app->LogsFolder() + QStringLiteral("A20240101A.LOG"), 180);
    // The printouts of a station without a printer age as the PDF reports do.
    const QString printouts = m_app->DataFolder() + QStringLiteral("PRINTOUT/");
    QDir().mkpath(printouts);
    // The report setting is 90 days by default, so the cut-off is April 1: the file aged 91 days
    // goes and the one aged 90 days stays.
    WriteAged(printouts + QStringLiteral("P4-Pull_Ticket-N1-20240101-120000-000.pdf"), 91);
    WriteAged(printouts + QStringLiteral("P4-Pull_Ticket-N2-20240401-120000-000.pdf"), 90);
    RunPurge();
    EXPECT_EQ(QDir(printouts).entryList(QDir::Files), QStringList {"P4-Pull_Ticket-N2-20240401-120000-000.pdf"});
    // The count of ranges is 0 because the inventory tables do not exist in this test. The missing
    // table must neither stop the run nor keep the summary box from appearing.
    EXPECT_EQ(m_prompts->LastText(), "2 registration records and 0 inventory ranges have been purged.");
    EXPECT_EQ(m_prompts->Asked().last().kind, mtInformation);
    EXPECT_FALSE(QFileInfo::exists(m_app->LogsFolder() + QStringLiteral("A20240101A.LOG")));
    const QString log = QString::fromUtf8(ReadFile(m_app->LogsFolder() + QStringLiteral("P240630.LOG")));
    const QStringList expected {
        "PELLOX Purge Process Begin: ",
        "Report File: " + m_app->LogsFolder() + "P240630.LOG",
        "Purging Completed Images and PDFs (>1 days) from ",
        "Purging Completed Registration Records (>90 days) from ",
        "Registration records deleted:     2",
        "Purging Completed Registration Import Records (>7 days) from ",
        "Purging Inventory Records (>90 days) from ",
        "Table MAIMST does not exist; nothing purged from it.",
        "Purging Backup Files (>90 days) from " + m_app->DataFolder() + "BACKUP",
        "Purging Log Files (>90 days) from " + m_app->LogsFolder(),
        "Purging Report Files (>90 days) from " + m_app->KrfFolder(),
        "Purging PDF Report Files (>90 days) from " + m_app->PdfFolder(),
        "Purging Printout Files (>90 days) from " + printouts,
        "PELLOX Purge Process End:   ",
    };
    // Each search starts where the line before was found, so the order of the steps is checked and
    // not just their presence. A line that is missing or too early gives -1 and fails, but the
    // position is kept, so the lines after it are still checked.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = log.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString();
        if (found >= at)
            at = found;
    }
}

// A retention setting outside the limits of the Purge Maintenance dialog reads as the
// nearer limit, so neither a negative day count nor the smallest integer (whose
// negation overflows) reaches a purge.
TEST_F(PurgeTest, RetentionSettingsReadWithinTheDialogsLimits)
{
    const struct {
        int (TGlobal::*get)() const;
        void (TGlobal::*set)(int);
        int minimum;
        int maximum;
    } settings[] = {
        {&TGlobal::GetPurgeRegistrations, &TGlobal::SetPurgeRegistrations, 30, 365},
        {&TGlobal::GetPurgeInventory, &TGlobal::SetPurgeInventory, 30, 365},
        {&TGlobal::GetPurgeReports, &TGlobal::SetPurgeReports, 5, 365},
        {&TGlobal::GetPurgeLogs, &TGlobal::SetPurgeLogs, 5, 365},
        {&TGlobal::GetPurgeBackupFiles, &TGlobal::SetPurgeBackupFiles, 5, 365},
        {&TGlobal::GetPurgeInquiries, &TGlobal::SetPurgeInquiries, 1, 30},
        {&TGlobal::GetPurgeImports, &TGlobal::SetPurgeImports, 5, 365},
        {&TGlobal::GetAcctPurgeDays, &TGlobal::SetAcctPurgeDays, 5, 365},
    };
    for (const auto& setting : settings) {
        // For the inquiry setting, with limits 1 to 30, this means that -1 and 0 read as 1 and 31
        // reads as 30. The last two rows make sure that the limits themselves are still allowed.
        const struct {
            int stored;
            int read;
        } values[] = {
            {-1, setting.minimum},
            {0, setting.minimum},
            {std::numeric_limits<int>::min(), setting.minimum},
            {setting.maximum + 1, setting.maximum},
            {std::numeric_limits<int>::max(), setting.maximum},
            {setting.minimum, setting.minimum},
            {setting.maximum, setting.maximum},
        };
        for (const auto& value : values) {
            // The position in the table identifies the setting in a failure message. This works
            // only because the loop variable is a reference to the array element; a copy would
            // have an unrelated address.
            SCOPED_TRACE(testing::Message() << "setting " << (&setting - settings) << ", stored " << value.stored);
            (Global->*setting.set)(value.stored);
            EXPECT_EQ((Global->*setting.get)(), value.read);
        }
    }
}

// With every retention set to -1, or to the smallest integer, the menu run leaves what
// was made today: the logs, the reports, the backup archives and the registrations.
TEST_F(PurgeTest, TheMenuRunKeepsTodaysDataWhateverTheSettingsHold)
{
    // Taken as it stands, -1 would put the cut-off at July 1, a day after the reference date, and
    // everything made today would lie before it. Read as the lower limit, the registration setting
    // becomes 30 days, with its cut-off at May 31.
    for (const int days : {-1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(days);
        Global->SetPurgeRegistrations(days);
        Global->SetPurgeImports(days);
        Global->SetPurgeInventory(days);
        Global->SetPurgeBackupFiles(days);
        Global->SetPurgeLogs(days);
        Global->SetPurgeReports(days);
        // Completed and processed today, so only the cut-off protects this registration; its
        // status would allow the purge.
        AddRegistration(1, "NEW00001", "Z", "2024-06-30");
        const QStringList files = {m_app->LogsFolder() + QStringLiteral("A20240630A.LOG"),
                                   m_app->DataFolder() + QStringLiteral("BACKUP/PELLOX.ZIP"),
                                   m_app->KrfFolder() + QStringLiteral("REPORT.KRF"),
                                   m_app->PdfFolder() + QStringLiteral("DOC.PDF")};
        // One file for each of the log, backup, report and PDF folders, all dated June 30.
        // WriteAged writes them again in the second round.
        for (const QString& file : files)
            WriteAged(file, 0);
        RunPurge();
        EXPECT_EQ(m_prompts->LastText(), "0 registration records and 0 inventory ranges have been purged.");
        EXPECT_EQ(Rows("SELECT Control FROM MAREGT"), QStringList {"NEW00001"});
        for (const QString& file : files)
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // The next round adds NEW00001 again, and the check above expects exactly one row of it.
        for (const char* table : {"MAREGT", "MAREGMSG", "MAREGCRT"})
            ExecSql(m_data, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}
